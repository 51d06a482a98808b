// The end of a won game and the foundation glow.
//
// gameOverAni forgets the game, flies every card that is not yet home onto the
// foundation of its suit (aces first, one card every 0.1 s, a glow and the
// rising stacking sound for each), then dims the table and plays one of three
// celebration movements; when it ends, the result dialog opens. Its two
// buttons come back here: okCallback clears the table, againCallback deals the
// same order again. playParticale is the suit-coloured glow, also played
// whenever a card lands on a foundation during play.
#include <stdlib.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/MusicManager.h"
#include "bridge/BridgeAd.h"
#include "cards/EmptyPoker.h"
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletalAnimation.h"
#include "engine/render/PicturePreparer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Layout.h"
#include "table/MainScene.h"
#include "ui/UIGameSetting.h"
#include "ui/UIOver.h"

namespace {

struct SuitGlow {
    const char* particles;
    const char* flash;
};

// By BasePoker::Type: heart, diamond, spade, club.
constexpr SuitGlow kSuitGlows[] = {
    {"animation/Glimmer_hongtao.plist", "animation/Glimmer_hongdi.png"},
    {"animation/Glimmer_fangkuai.plist", "animation/Glimmer_hongdi.png"},
    {"animation/Glimmer_heitao.plist", "animation/Glimmer_heidi.png"},
    {"animation/Glimmer_meihua.plist", "animation/Glimmer_heidi.png"},
};

constexpr int kGlowZOrder = 1;
constexpr int kFlashZOrder = 0;
constexpr float kFlashStartScale = 0.8f;
constexpr float kFlashSwellTime = 0.2f;
constexpr float kFlashFadeTime = 0.6f;

// The cascade: one card leaves every step and each flight takes one step.
constexpr float kCascadeStep = 0.1f;
constexpr uint8_t kVeilOpacity = 150;
constexpr const char* kEndAnimationName = "Glimmer_tx_end";
constexpr int kEndMovementCount = 3;  // movements "1", "2", "3"

}  // namespace

struct WinHelpers {
    static void addGlowParticles(MainScene* table, const char* file, const engine::Vec2& position) {
        engine::ParticleSystem* glow = engine::ParticleSystem::create(file);
        if (!glow) return;  // the engine has logged the bad file
        // The particles follow the emitter, and it goes away once it has burnt out.
        glow->setPositionType(engine::ParticleSystem::PositionType::Grouped);
        glow->setAutoRemoveOnFinish(true);
        glow->setPosition(position);
        table->addChild(glow, kGlowZOrder);
    }

    // A short flash under the glow that swells, fades and shrinks back within 0.8 s.
    static void addFlash(MainScene* table, const char* file, const engine::Vec2& position) {
        engine::Sprite* flash = engine::Sprite::create(file);
        if (!flash) return;
        flash->setPosition(position);
        table->addChild(flash, kFlashZOrder);
        flash->setScale(kFlashStartScale);
        flash->setOpacity(0);
        flash->runAction(engine::Sequence::create(engine::ScaleTo::create(kFlashSwellTime, 1.0f),
                                                  engine::FadeOut::create(kFlashFadeTime),
                                                  engine::RemoveSelf::create()));
        flash->runAction(engine::Sequence::create(engine::FadeIn::create(kFlashSwellTime),
                                                  engine::ScaleTo::create(kFlashFadeTime, kFlashStartScale)));
    }

    // The won game is no more: no save, no undo log, no recycle count, no
    // snapshot. Called inside the win's transaction.
    static void forgetGame() {
        DataManager* data = DataManager::getInstance();
        MainScene::forgetGameInProgress();
        for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) data->setMaxVectorNumber(slot, 0);
    }

    // Suit -> foundation slot. A suit already on a foundation stays there; the
    // others keep heart 2, diamond 3, spade 4, club 5 unless another suit lies
    // on that slot, and then take the lowest foundation left free.
    static void assignFoundations(MainScene* table) {
        std::map<int, int>& order = table->_typeOrderMap;
        order.clear();
        std::set<int> taken;
        std::set<int> placed;
        for (int slot = BasePoker::kFirstFoundationSlot; slot <= BasePoker::kLastFoundationSlot; ++slot) {
            const tablemodel::Pile& pile = table->_model.piles[slot];
            if (pile.empty()) continue;
            const int suit = cardids::suitOf(pile.front().id);
            order[suit] = slot;
            taken.insert(slot);
            placed.insert(suit);
        }
        std::vector<int> homeless;
        for (int suit = 0; suit < cardids::kSuitCount; ++suit) {
            if (placed.count(suit) > 0) continue;
            const int ownSlot = BasePoker::kFirstFoundationSlot + suit;
            if (taken.count(ownSlot) == 0) {
                order[suit] = ownSlot;
                taken.insert(ownSlot);
            } else {
                homeless.push_back(suit);
            }
        }
        for (int suit : homeless) {
            int slot = BasePoker::kFirstFoundationSlot;
            while (taken.count(slot) > 0) ++slot;
            order[suit] = slot;
            taken.insert(slot);
        }
    }

    // The views of the columns come apart now, so that no flying card carries
    // another; each card leaves its pile in the model when it lands home, and
    // a column's top is always its lowest rank, so it is then the top.
    static void emptyPlayingPiles(MainScene* table) {
        for (int slot = BasePoker::kFirstTableauSlot; slot <= BasePoker::kLastTableauSlot; ++slot) {
            table->_emptyVector[slot]->setNextPoker(nullptr);
        }
    }

    // Sends one card on its way; returns whether it had to fly.
    static bool collect(MainScene* table, BasePoker* poker, int flightIndex, bool isLast) {
        poker->setTouchEnabled(false);
        if (BasePoker::isFoundationSlot(table->slotOf(poker))) return false;
        const int target = table->_typeOrderMap[poker->getType()];
        poker->setPrePoker(nullptr);
        poker->setNextPoker(nullptr);
        // Scored from the slot its view holds: a drawn card that had not
        // landed yet still comes from the stock, which scores nothing.
        table->score(poker->getRowPosition(), target);
        poker->runAction(engine::Sequence::create(
            engine::DelayTime::create(flightIndex * kCascadeStep),
            engine::CallFunc::create([poker] { poker->setZOrder(MainScene::kMovingZOrder); }),
            engine::MoveTo::create(kCascadeStep, table->_emptyPosition[target]),
            engine::CallFunc::create(
                [table, poker, target, isLast] { land(table, poker, target, isLast); })));
        return true;
    }

    static void land(MainScene* table, BasePoker* poker, int target, bool isLast) {
        table->_model.move(poker->getID(), target);
        table->showPile(target);
        poker->setZOrder(MainScene::kPileZOrder);
        table->playParticale(poker->getType(), poker->getPosition());
        if (isLast) {
            startEndAnimation(table);
        } else {
            MusicManager::getInstance()->playDieJia();
        }
    }

    // The end animation's and the result dialog's pictures.
    static std::vector<std::string> endPictures() {
        std::vector<std::string> pictures =
            engine::SkeletalAnimationCache::getInstance().pictures(kEndAnimationName);
        for (std::string& picture : UIOver::pictures()) pictures.push_back(std::move(picture));
        return pictures;
    }

    // Readies the pictures a step a frame under the timer key, so their first frames do not pay for them.
    static void preparePictures(MainScene* table, std::vector<std::string> pictures, const char* key) {
        auto preparer = std::make_shared<engine::PicturePreparer>(std::move(pictures));
        table->schedule(
            [table, preparer, key](float) {
                if (!preparer->step(engine::Engine::getInstance().getRenderer())) table->unschedule(key);
            },
            key);
    }

    // Once the result dialog has gone (a frame later, when its nodes are freed),
    // the end's pictures go too: the next game readies them again.
    static void releaseEndPictures(MainScene* table) {
        table->scheduleOnce([](float) { engine::TextureCache::getInstance().release(endPictures()); },
                            MainScene::kReleaseEndPicturesKey, 0);
    }

    static int countCardsToCollect(const MainScene* table) {
        int count = static_cast<int>(table->_model.cardOrder.size());
        for (int slot = BasePoker::kFirstFoundationSlot; slot <= BasePoker::kLastFoundationSlot; ++slot)
            count -= static_cast<int>(table->_model.piles[slot].size());
        return count;
    }

    static void startEndAnimation(MainScene* table) {
        BridgeAd::hideAds();
        engine::Layout* veil = engine::Layout::create();
        veil->setContentSize(table->_winSize);
        veil->setTouchEnabled(true);  // swallows every touch on the table
        veil->setBackgroundColor(engine::Color3B::BLACK);
        veil->setBackgroundColorOpacity(kVeilOpacity);
        veil->setBackgroundColorType(engine::Layout::BackgroundColorType::Solid);
        table->addChild(veil, MainScene::kMaskZOrder);

        const long movement = lrand48() % kEndMovementCount;
        MusicManager::getInstance()->playJieShu1();
        engine::SkeletalAnimation* animation = engine::SkeletalAnimation::create(kEndAnimationName);
        if (animation == nullptr) {
            // Without the celebration the result still comes.
            veil->removeFromParent();
            openResultDialog(table);
            return;
        }
        animation->setPosition(table->_winSize.width / 2, table->_winSize.height / 2);
        veil->addChild(animation);
        animation->setMovementCallback([table, veil](engine::SkeletalAnimation*,
                                                     engine::SkeletalAnimation::MovementEvent,
                                                     const std::string&) {
            veil->removeFromParent();
            openResultDialog(table);
        });
        animation->play(std::to_string(movement + 1));
    }

    static void openResultDialog(MainScene* table) {
        engine::Scene* scene = engine::Engine::getInstance().getRunningScene();
        if (scene == nullptr || scene->getChildByTag(UIOver::kDialogTag) != nullptr) return;
        MusicManager::getInstance()->playJieShu2();
        UIOver* dialog = UIOver::create(table->_winResult);
        if (dialog == nullptr) {
            // The player must not be left behind the mask: the won game ends as by "ok".
            engine::log("result dialog could not be built: leaving the won game");
            table->okCallback();
            return;
        }
        dialog->setCallback([table] { table->okCallback(); }, [table] { table->againCallback(); });
        scene->addChild(dialog, UIOver::kDialogZOrder, UIOver::kDialogTag);
    }

    // The toolbar slides back in when it was hidden.
    static void showFooter(MainScene* table) {
        if (!table->_isFooterShown) table->slideFooter(true);
    }
};

void MainScene::playParticale(int type, const engine::Vec2& position) {
    if (type < BasePoker::Heart || type > BasePoker::Club) return;  // a slot's suit: no glow
    const SuitGlow& glow = kSuitGlows[type];
    WinHelpers::addGlowParticles(this, glow.particles, position);
    WinHelpers::addFlash(this, glow.flash, position);
}

void MainScene::gameOverAni() {
    _touchMask->setTouchEnabled(true);
    _canArchive = false;
    _isPromptOpen = false;
    _promptTime = 0;
    stopLandingDraw();
    WinHelpers::assignFoundations(this);

    const int toCollect = WinHelpers::countCardsToCollect(this);
    WinHelpers::emptyPlayingPiles(this);
    int flights = 0;
    {
        // The win is stored whole or not at all: the game forgotten, the
        // collection's points, the count, the final score and the best.
        engine::KeyValueStore::Batch batch;
        WinHelpers::forgetGame();
        // Aces first, and within a rank heart, diamond, spade, club.
        for (int rank = 1; rank <= cardids::kRankCount; ++rank) {
            for (int suit = 0; suit < cardids::kSuitCount; ++suit) {
                auto found = _pokerMap.find(cardids::idOf(suit, rank));
                if (found == _pokerMap.end()) continue;
                const bool isLast = flights + 1 == toCollect;
                if (WinHelpers::collect(this, found->second, flights, isLast)) ++flights;
            }
        }
        _winResult = DataManager::getInstance()->recordWin();
    }
    if (flights == 0) {
        WinHelpers::startEndAnimation(this);
    } else {
        // While the cards fly, in case the game was won before they were ready.
        WinHelpers::preparePictures(this, WinHelpers::endPictures(), kPrepareEndPicturesKey);
    }
}

void MainScene::okCallback() {
    _touchMask->setTouchEnabled(false);
    BridgeAd::showAds();
    DataManager* data = DataManager::getInstance();
    {
        engine::KeyValueStore::Batch batch;
        data->setCurMoveTimes(0);
        data->setCurScore(0);
        data->setCurPlayTime(0);
    }
    removeAllPoker();
    clearAllVectorData();
    updateScore();
    updateTime();
    updateMove();
    WinHelpers::showFooter(this);
    WinHelpers::releaseEndPictures(this);
}

void MainScene::againCallback() {
    _touchMask->setTouchEnabled(false);
    BridgeAd::showAds();
    againGame();
    WinHelpers::showFooter(this);
    WinHelpers::releaseEndPictures(this);
}

void MainScene::prepareLaterPictures() {
    std::vector<std::string> pictures = UIGameSetting::pictures();
    for (std::string& picture : WinHelpers::endPictures()) pictures.push_back(std::move(picture));
    WinHelpers::preparePictures(this, std::move(pictures), kPrepareLaterPicturesKey);
}
