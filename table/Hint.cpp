// The hint: on demand (the toolbar button) the suggested card jitters; after
// 21 idle seconds of a game a pulsing glow lies under it until the next touch.
// With nothing playable the hint points at the stock: its top card, or the
// empty stock slot when only a recycle is left.
//
// The search is the taps' (TableModel's) without committing anything; only
// the top card of the waste and of each column is ever suggested.
#include "audio/MusicManager.h"
#include "cards/Shake.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "model/TableModel.h"
#include "table/MainScene.h"

namespace {

constexpr const char* kGlowFile = "animation/Glimmer_huangdi.png";
// The automatic hint shows once the idle count passes this many seconds.
constexpr int kIdleSecondsBeforeHint = 20;
constexpr float kJitterDuration = 0.2f;
constexpr float kJitterStrengthX = 12;
constexpr float kGlowFadeDuration = 1.0f;
// The glow's opacity changes by at most 8 of 255 a step at this rate, and
// the table redraws only the glow's box at it.
constexpr float kGlowStepsPerSecond = 30;
constexpr float kStockPulseScale = 1.05f;
constexpr float kStockPulseDuration = 0.08f;
constexpr float kStockBlinkDuration = 0.15f;

}  // namespace

struct HintHelpers {
    static bool fits(const MainScene& table, const BasePoker* poker, tablemodel::Rule rule) {
        return tablemodel::destinationByRule(table.tableModel(), poker->getID(), rule).has_value();
    }

    // The endless fade-out / fade-in of the glow.
    static engine::Action* glowPulse() {
        return engine::Paced::create(
            engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeOut::create(kGlowFadeDuration), engine::FadeIn::create(kGlowFadeDuration))),
            kGlowStepsPerSecond);
    }

    // The glow under a card or slot: it is re-ordered after the glow so that it draws above it.
    static void showGlowUnder(MainScene& table, BasePoker* target, int zOrder) {
        engine::Sprite* glow = engine::Sprite::create(kGlowFile);
        if (!glow) return;
        table._promptNode = glow;
        target->setZOrder(zOrder + 1);
        glow->setPosition(target->getPosition());
        table.addChild(glow, zOrder);
        target->setZOrder(zOrder);
        glow->runAction(glowPulse());
    }

    static void jitter(MainScene& table, BasePoker* poker) {
        // Nothing may be touched while the card shakes.
        table._touchMask->setTouchEnabled(true);
        auto* sequence =
            engine::Sequence::create(FallOffShake::createWithStrength(kJitterDuration, kJitterStrengthX, 0),
                                     engine::CallFunc::create([&table] { table.liftTouchMask(); }));
        sequence->setTag(MainScene::kCardAnimationTag);
        poker->runAction(sequence);
    }

    static void pulseStockSlot(BasePoker* slot) {
        if (slot->getActionByTag(MainScene::kCardAnimationTag)) return;
        auto* grow = engine::ScaleBy::create(kStockPulseDuration, kStockPulseScale);
        auto* pulse = engine::Sequence::create(grow, grow->reverse());
        pulse->setTag(MainScene::kCardAnimationTag);
        slot->runAction(pulse);
        auto* blink = engine::Blink::create(kStockBlinkDuration, 1);
        blink->setTag(MainScene::kCardAnimationTag);
        slot->runAction(blink);
    }
};

void MainScene::onPromptEvt(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    MusicManager::getInstance()->playAnNiu();
    promptPoker(0);
}

void MainScene::updatePromptTime(float dt) {
    if (!_isPromptOpen || _promptNode) return;
    _promptTime = static_cast<int>(static_cast<float>(_promptTime) + dt);
    if (_promptTime > kIdleSecondsBeforeHint) {
        promptPoker(1);
        _promptTime = 0;
    }
}

void MainScene::promptPoker(int mode) {
    BasePoker* suggested = checkPrompt();
    // A card still jittering from the previous press counts as nothing found.
    if (suggested && !suggested->getActionByTag(kCardAnimationTag)) {
        if (mode == 0) {
            HintHelpers::jitter(*this, suggested);
        } else {
            HintHelpers::showGlowUnder(*this, suggested, kPileZOrder);
        }
        return;
    }
    if (_model.piles[BasePoker::kWasteSlot].empty() || _emptyVector.empty()) return;
    BasePoker* stockSlot = _emptyVector[BasePoker::kStockSlot];
    if (mode == 0) {
        HintHelpers::pulseStockSlot(stockSlot);
    } else {
        HintHelpers::showGlowUnder(*this, stockSlot, kStockZOrder);
    }
}

BasePoker* MainScene::checkPrompt() {
    auto playable = [this](int id) { return id >= 0 && tablemodel::findDestination(_model, id).has_value(); };
    if (const int top = _model.topOf(BasePoker::kWasteSlot); playable(top)) return view(top);
    for (int slot = BasePoker::kFirstTableauSlot; slot <= BasePoker::kLastTableauSlot; ++slot) {
        if (const int top = _model.topOf(slot); playable(top)) return view(top);
    }
    return stockTop();
}

bool MainScene::checkAAndOrderPrompt(BasePoker* poker) {
    return HintHelpers::fits(*this, poker, tablemodel::Rule::AceToEmptyFoundation);
}

bool MainScene::checkPokerAndOrderPrompt(BasePoker* poker) {
    return HintHelpers::fits(*this, poker, tablemodel::Rule::OntoFoundationCard);
}

bool MainScene::checkKAndOrderPrompt(BasePoker* poker) {
    return HintHelpers::fits(*this, poker, tablemodel::Rule::KingToEmptyColumn);
}

bool MainScene::checkPokerAndDealPrompt(BasePoker* poker) {
    return HintHelpers::fits(*this, poker, tablemodel::Rule::OntoColumnCard);
}
