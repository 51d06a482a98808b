// The end of a won game and the foundation glow.
//
// playParticale is the suit-coloured glow played whenever a card lands on a
// foundation. gameOverAni here is an interim version: the win sequence proper
// (collecting the remaining cards onto the foundations, the dimming veil, the
// celebration animation and the result dialog with its two callbacks) is not
// built yet. Until it is, a won game only stops: the per-frame check has
// already stopped the tickers and the card touches, and this forgets the game
// so that it is neither saved nor undone nor hinted any more.
#include "data/DataManager.h"
#include "engine/action/Actions.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "table/MainScene.h"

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
};

void MainScene::playParticale(int type, const engine::Vec2& position) {
    if (type < BasePoker::Heart || type > BasePoker::Club) return;  // a slot's suit: no glow
    const SuitGlow& glow = kSuitGlows[type];
    WinHelpers::addGlowParticles(this, glow.particles, position);
    WinHelpers::addFlash(this, glow.flash, position);
}

void MainScene::gameOverAni() {
    // Interim: see the top of this file. A won game is no longer saved,
    // hinted or undone; the table stays as it is and the start panel deals
    // the next game.
    _canArchive = false;
    _isPromptOpen = false;
    _promptTime = 0;
    DataManager* data = DataManager::getInstance();
    data->setCurStepsIdx(0);
    data->setArchieveSucessBool(false);
    data->setCurFlipNumber(0);
    for (int slot = 0; slot < BasePoker::kSlotCount; ++slot) data->setMaxVectorNumber(slot, 0);
}
