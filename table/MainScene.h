// The game table: one full-screen layer in the only scene the game runs. It
// owns (through the scene graph) the thirteen pile slots, all card views, the
// score, move and time labels, the bottom toolbar and the start panel; every
// pointer member below is a plain, non-owning pointer into that graph.
//
// Where each card lies is held once, in the TableModel `_model`: the piles,
// the stock/waste cycle list and the card order. A player action changes the
// model first; the card views then follow it: their links, slot indexes and
// faces show the model (showPile), their flights animate the change.
//
// Its methods are spread over one source per concern:
//   Layout.cpp     factories, set-up, initData, geometry, labels, toolbar, start panel, destruction
//   Deal.cpp       newGame, againGame, shuffleAR, slots and cards, dealAR, clearing, debug dumps
//   Rules.cpp      move rules and drop resolution (checkClick, checkMoveCollide, ...)
//   Touch.cpp      card, stock-slot and table touches
//   Stock.cpp      stock and waste: draws, fan, recycle
//   Score.cpp      score, moves, clock and the per-frame win check
//   Hint.cpp       on-demand and automatic hint
//   Undo.cpp       undo
//   Redo.cpp       redo of what undo took back
//   KeyboardPlay   the keyboard's focus over the piles, a part of its own (KeyboardPlay.h)
//   Win.cpp        win sequence, playParticale
//   Archive.cpp    saved-game save and restore; validate
//   Appearance.cpp background, card back and hand-mode callbacks, toolbar handlers
//
// Everything runs on the engine's rendering thread; the table has no locks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cards/BasePoker.h"
#include "data/WinResult.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "model/TableModel.h"

namespace engine {
class Label;
class Layout;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class KeyboardPlay;

class UINotice;

class MainScene : public engine::Layer {
  public:
    // Action tags with one meaning everywhere on the table.
    static constexpr int kDealActionTag = 99;       // a dealing flight
    static constexpr int kStartPanelFadeTag = 101;  // the start panel's fade in or out
    static constexpr int kFooterSlideTag = 999;     // the toolbar slide
    static constexpr float kFooterSlideTime = 0.2f;
    static constexpr int kCardAnimationTag = BasePoker::kCardAnimationTag;  // jitter / turn-over (1001)

    // Draw order on the table.
    static constexpr int kStockZOrder = 0;
    static constexpr int kPileZOrder = 1;
    static constexpr int kStartPanelZOrder = 200;
    static constexpr int kMovingZOrder = 300;
    static constexpr int kMaskZOrder = 999;
    static constexpr int kHintResetZOrder = 1000;
    static constexpr int kNoticeZOrder = 990;  // over the cards, under the masks

    // Scheduler keys of the table's timers (schedule / unschedule by these).
    static constexpr const char* kTickKey = "MainScene::update";                  // per-frame win check
    static constexpr const char* kPlayTimeKey = "MainScene::updatePlayTime";      // one-second clock
    static constexpr const char* kPromptTimeKey = "MainScene::updatePromptTime";  // idle hint tick
    // While a won game's cards fly home: a step a frame of readying the end's pictures.
    static constexpr const char* kPrepareEndPicturesKey = "MainScene::prepareEndPictures";
    // Once a game is on the table: a step a frame of readying the settings' and the end's pictures.
    static constexpr const char* kPrepareLaterPicturesKey = "MainScene::prepareLaterPictures";
    // A frame after the result dialog closes: its and the end animation's pictures are let go.
    static constexpr const char* kReleaseEndPicturesKey = "MainScene::releaseEndPictures";
    // Twice a second: whether progress can be kept, shown by the save notice.
    static constexpr const char* kSaveNoticeKey = "MainScene::updateSaveNotice";
    // 1/60 s in single precision (0.016666668), the interval of the per-frame tick.
    static constexpr float kTickInterval = 1.0f / 60.0f;

    // --- 3.1 factories, set-up, layout --------------------------------------------
    // The scene holding the table; called once at launch.
    static engine::Scene* createScene();
    // The table, autoreleased; null when the layer cannot be initialised.
    static MainScene* create();
    bool init() override;
    ~MainScene() override;
    const char* typeName() const override { return "MainScene"; }

    void initData();
    void createStartLayout();
    void closeStartLayout();

    // --- 3.2 shuffle and deal ---------------------------------------------------------
    void newGame();
    void againGame();
    // Fisher-Yates over the current contents, lrand48 seeded with the calendar
    // second of the engine's clock; count 0 does nothing.
    static void shuffleAR(int* values, int count);
    void createEmptyPoker();
    void createPoker();
    void dealAR(int row, int column, int index);
    void clearAllVectorData();
    void removeAllPoker();
    void printArchieve();
    void printPocker();
    void printEmptyNextPoker();
    void printBeganPoker();
    void printDealPoker();

    // --- 3.3 move rules and drop resolution (each takes the moving card) -----------
    bool checkMoveCollide(BasePoker* poker);
    bool checkClick(BasePoker* poker);
    bool checkAAndOrderClick(BasePoker* poker);
    bool checkKAndOrderClick(BasePoker* poker);
    bool checkPokerAndDealClick(BasePoker* poker);
    bool checkPokerAndOrderClick(BasePoker* poker);
    bool checkPokerAndAll(BasePoker* poker);
    bool checkKAndOrder(BasePoker* poker);
    bool checkAAndOrder(BasePoker* poker);
    void checkDeal(BasePoker* poker);
    bool checkFlip(BasePoker* poker);

    // --- 3.4 touch and drag ---------------------------------------------------------
    void onPokerEvt(engine::Ref* sender, engine::TouchEventType type);
    void dealLogic(BasePoker* poker);
    void onPokerEmptyEvt(engine::Ref* sender, engine::TouchEventType type);
    void onTouchEvt(engine::Ref* sender, engine::TouchEventType type);

    // --- 3.5 stock and waste ----------------------------------------------------------
    void createMoveFlipAniOne();
    void createMoveFlipAniThree();
    void checkDealMoveFlip(int count);
    void onFlipOneEnd(BasePoker* poker);
    void onFlipThreeEnd(BasePoker* poker, int index, int count);
    // The undo step of a draw of `count` cards with `top` ending on the waste's top,
    // recorded in the tap's transaction before any card leaves the stock.
    void recordDraw(BasePoker* top, int count);
    // Index of the card in the cycle list, or its size when it is not there.
    int findExtraVectorPoker(BasePoker* poker);
    // Recycle; false (nothing changes) when the waste is empty or the stock is not.
    bool resetFlipPoker();
    // Undo of a recycle: the stock laid out as the waste again, its draws as
    // `joined` says (a stockcycle::Mask; 0 singly turned).
    void resetPokerToDeal(int joined = 0);
    void spreadPokerToDeal();
    // Slides a card of the waste fan by dx. A jitter on the card stops first,
    // putting it back where it truly lies, or the slide would keep its offset.
    static void slideWasteCard(BasePoker* poker, float duration, float dx);
    // True from a draw's tap until its last card has landed.
    bool isDrawLanding() const { return !_landingDraw.empty(); }
    // The stock is empty and its last draw has landed: only then is the waste turned back.
    bool isStockSpent() const { return _model.piles[BasePoker::kStockSlot].empty() && !isDrawLanding(); }

    // --- 3.6 score, moves and clock ---------------------------------------------------
    // The model holds a won game: every card face up, the stock empty and at
    // most one card on the waste. True from the move that wins, before the
    // views have caught up, until the table is cleared or dealt again.
    bool isWon() const;
    // The per-frame tick (win detection), scheduled under kTickKey.
    void update(float dt);
    // The one-second clock, scheduled under kPlayTimeKey.
    void updatePlayTime(float dt);
    void score(int fromSlot, int toSlot);
    void score(bool add);
    void updateScore();
    void addMoveTimes();
    void updateMove();
    void updateTime();

    // --- 3.7 hint ---------------------------------------------------------------------
    // The idle tick, scheduled under kPromptTimeKey for the life of the table.
    void updatePromptTime(float dt);
    void onPromptEvt(engine::Ref* sender, engine::TouchEventType type);
    // mode 0 on demand, non-zero automatic.
    void promptPoker(int mode);
    BasePoker* checkPrompt();
    bool checkAAndOrderPrompt(BasePoker* poker);
    bool checkKAndOrderPrompt(BasePoker* poker);
    bool checkPokerAndOrderPrompt(BasePoker* poker);
    bool checkPokerAndDealPrompt(BasePoker* poker);

    // --- 3.8 undo ---------------------------------------------------------------------
    void onRetreatEvt(engine::Ref* sender, engine::TouchEventType type);
    // Plays again, through the touches a player would make, the last action
    // undo took back; nothing when there is none or the table is covered.
    // Every undo gives one step to redo, every other action forgets them all;
    // they are kept in memory only.
    void redo();
    bool canRedo() const { return !_redoSteps.empty(); }

    // --- 3.9 win sequence -----------------------------------------------------------
    void gameOverAni();
    void okCallback();
    void againCallback();
    // Has the pictures of the settings dialog and of a won game's end readied
    // in the frames after a deal or a restore, so none of them decodes in a frame.
    void prepareLaterPictures();
    // The glow of a suit (BasePoker::Type value) at a point of the table.
    void playParticale(int type, const engine::Vec2& position);

    // --- 3.10 saved game ----------------------------------------------------------------
    // The background's save (and the table's last one): the snapshot, with its log lines.
    void archivePoker();
    // The same snapshot without a word: written in the transaction of every
    // player action, so the saved game is always the table after the last one.
    void saveGameInProgress();
    // Shows on the table, in the player's language, why progress cannot be
    // kept (a full disk, a read-only folder, a store not ours, a lost folder)
    // while that lasts; hidden otherwise.
    void updateSaveNotice();
    void createPokerWithArchieve();
    // True when the snapshot read at launch describes 52 distinct cards (ids
    // 0..51, each once, over the thirteen piles) or no card at all; a damaged
    // one must not be rebuilt.
    bool isArchiveComplete() const;

    // --- 3.11 appearance, hand mode and toolbar handlers -------------------------------
    void onSetEvt(engine::Ref* sender, engine::TouchEventType type);
    void onStartEvt(engine::Ref* sender, engine::TouchEventType type);
    // The trophy button: the statistics dialog.
    void onGameCenterEvt(engine::Ref* sender, engine::TouchEventType type);
    void backgroundCallback();
    void gestureCallback();
    void pokerBgCallback();

    // The toolbar's buttons, left to right.
    enum class ToolbarButton { Settings, Start, GameCenter, Hint, Undo };
    static constexpr size_t kToolbarButtonCount = 5;
    // A press of a toolbar button that is no touch (the desktop's keys): the
    // button's own handler runs as for a tap on it, also while the toolbar is
    // slid away, and not while a tap could not reach the toolbar (a dialog, the
    // start panel or the mask of a move over it).
    void pressToolbarButton(ToolbarButton button);
    // What a tap on the table would meet first: a dialog over the table, the
    // start panel, or the mask of a move in flight.
    bool isCovered() const;
    // Escape on the start panel: it closes as a tap beside its buttons does.
    // False when the panel is not open.
    bool closeStartPanel();
    // The keyboard's focus and the ring that shows it.
    KeyboardPlay* getKeyboardPlay() const { return _keyboardPlay; }
    // The table of the running scene, or null before the launch and after the end.
    static MainScene* getRunningTable();

    // --- the table's one record of where each card lies -------------------------------
    // The piles, the cycle list and the card order.
    const tablemodel::TableModel& tableModel() const { return _model; }
    // What is wrong with the table, empty when nothing: the model's invariants,
    // then whether the card views show the model (links from each slot up,
    // slot indexes, faces) and the face-up count. A table with no cards is fine.
    std::string validate() const;

    // --- read access for the table's helpers and tests ----------------------------------
    const engine::Size& getWinSize() const { return _winSize; }
    const int* getPokerOrder() const { return _pokerOrder; }
    const engine::Vec2& getEmptyPosition(int slot) const { return _emptyPosition[slot]; }
    float getHideSpace() const { return _hideSpace; }
    float getShowSpace() const { return _showSpace; }
    float getDealSpace() const { return _dealSpace; }
    const engine::Vec2& getBeganSpace() const { return _beganSpace; }
    float getDealMirrorX() const { return _dealMirrorX; }
    // The card views of the model's lists: all cards in card order, the
    // cycle list, the waste (bottom first), the stock (top first).
    std::vector<BasePoker*> getPokerVector() const { return views(_model.cardOrder); }
    std::vector<BasePoker*> getExtraVector() const { return views(_model.cycle); }
    std::vector<BasePoker*> getDealVector() const { return views(_model.idsOf(BasePoker::kWasteSlot)); }
    std::vector<BasePoker*> getBeganVector() const { return views(_model.idsOf(BasePoker::kStockSlot)); }
    const std::vector<BasePoker*>& getEmptyVector() const { return _emptyVector; }
    // The view of a card id, null for none.
    BasePoker* getCardView(int id) const { return view(id); }
    // Where a card dropped onto pile `slot` lands: its slot, its foundation
    // card, or a face-up step below its column top.
    engine::Vec2 dropPlace(int slot) const;
    bool isRunning() const { return _isRunning; }
    bool isTiming() const { return _isTiming; }
    bool canArchive() const { return _canArchive; }
    bool isDealing() const { return _isDealing; }
    engine::Layout* getTouchMask() const { return _touchMask; }
    engine::Layout* getFlipMask() const { return _flipMask; }
    engine::Layout* getFooter() const { return _footer; }
    engine::Layout* getStartLayout() const { return _startLayout; }
    UINotice* getSaveNotice() const { return _saveNotice; }

  private:
    // Each concern file may keep private helpers as static members of a struct
    // of its own, defined in that file only (so no one edits this header for them).
    friend struct LayoutHelpers;
    friend struct DealHelpers;
    friend struct RulesHelpers;
    friend struct TouchHelpers;
    friend struct StockHelpers;
    friend struct ScoreHelpers;
    friend struct HintHelpers;
    friend struct UndoHelpers;
    friend struct RedoHelpers;
    friend struct WinHelpers;
    friend struct ArchiveHelpers;
    friend struct AppearanceHelpers;

    MainScene() = default;

    // One player action as one store transaction: its undo step, counters and
    // record, and the table's snapshot as the action leaves it (written when
    // the transaction ends). A kill leaves the game before the action or after it.
    class ActionTransaction {
      public:
        explicit ActionTransaction(MainScene& table) : _table(table) {}
        ~ActionTransaction() { _table.saveGameInProgress(); }
        ActionTransaction(const ActionTransaction&) = delete;
        ActionTransaction& operator=(const ActionTransaction&) = delete;

      private:
        engine::KeyValueStore::Batch _batch;  // ends after the snapshot is written
        MainScene& _table;
    };

    // Layout.cpp helpers
    void createBackground();
    void createTouchLayers();
    // Puts _flipMask over the stock's box (the slot with the pile's lean), in
    // either hand: it swallows taps on the stock while a draw lands.
    void placeFlipMask();
    void createLabels();
    // The time's caption just left of the time, wherever its width has taken its left edge.
    void placeTimeCaption();
    // The save notice, hidden, and the timer that keeps it true.
    void createSaveNotice();
    void createFooter();
    // Reads the stored deck order; a missing or damaged one gives a fresh shuffled deck.
    void readDeckOrder();
    static bool isDeckPermutation(const int* order, int count);
    void startSavedOrFreshGame();
    void registerStoreCallbacks();
    // Marks a game as running and schedules the per-frame win check and the
    // clock, unless a game already runs (then the existing schedules stay).
    void startGameTicks();
    // Touch.cpp helpers
    // The toolbar slides in (`shown`) or away by its height (tag kFooterSlideTag).
    void slideFooter(bool shown);
    // The end of a move's animation lets touches through again, unless the
    // game is won: from the winning move to "ok" or "again" the mask stays on.
    void liftTouchMask();
    // Stock.cpp helpers
    // A draw still landing when the game is won ends where its cards are, the
    // cards keeping the stock's slot: the win flies them home from there.
    void stopLandingDraw();
    // A draw still landing ends at once, as when its last card lands (the
    // hand switch then lays the waste out where the new hand puts it).
    void finishLandingDraw();
    // The stock's top card takes touches, or the stock slot when the stock is empty.
    void enableStockTop();
    // The views of the stock (face down, leaning from the slot) and of the
    // waste (face up, fanned) laid out as the model holds them, each pile's
    // top drawn above the rest and the only one taking touches (the stock's:
    // enableStockTop).
    void layOutStock();
    void layOutWaste();
    // The views of the stock's top card and the waste's; null for an empty pile.
    BasePoker* stockTop() const;
    BasePoker* wasteTop() const;
    // Where stock card `index` (0 the top) lies in a stock of `count` cards:
    // each card below the top a lean step nearer the slot.
    engine::Vec2 stockPlace(int index, int count) const;
    // Where waste card `index` (0 the bottom) lies in a waste of `count`
    // cards: the top three fanned left, middle, right, the rest under the left one.
    engine::Vec2 wastePlace(int index, int count) const;
    // Deal.cpp helpers
    // The view of a card id, null for none.
    BasePoker* view(int id) const;
    // The slot of the pile the model has the card in (-1 for none). A card's
    // own slot index shows it, but a draw's cards carry the stock's until they land.
    int slotOf(const BasePoker* poker) const { return _model.slotOf(poker->getID()); }
    std::vector<BasePoker*> views(const std::vector<int>& ids) const;
    // The views of a foundation or column take the model's pile: linked from
    // the slot upwards, each carrying the slot's index. Other piles are not chained.
    void showPile(int slot);
    // Steps 1-5 of a deal: flags, clearing, the stored game state, the labels.
    void resetForDeal();
    // Lays `poker` on `below` (a card or a pile's slot), linked both ways.
    static void link(BasePoker* below, BasePoker* poker);
    // A card view of the table, face down and untouchable, registered under its id.
    BasePoker* addCardView(int pokerId);
    // Where a card lies on `below` in column `slot`: on the slot, or one step
    // above the card below (a face-up step or a face-down one).
    engine::Vec2 columnPlace(const BasePoker* below, int slot) const;
    // True for a card of the draw still landing.
    bool isLandingDraw(const BasePoker* poker) const;
    // The game in progress is no more: no undo log, no recycle count, no valid
    // snapshot. Call inside the transaction that ends it.
    static void forgetGameInProgress();
    // The rest: the cards, the deal sound, the chained deal, the ticks.
    void startDeal();
    // The deal's last step: the undealt cards become the stock.
    void finishDeal(int index);

    engine::Sprite* _background = nullptr;
    engine::Layout* _touchMask = nullptr;
    engine::Layout* _flipMask = nullptr;
    engine::Size _winSize;
    int _pokerOrder[BasePoker::kCardCount] = {};
    engine::Vec2 _emptyPosition[BasePoker::kSlotCount];
    float _hideSpace = 0;
    float _showSpace = 0;
    float _dealSpace = 0;
    engine::Vec2 _beganSpace;
    float _dealMirrorX = 0;
    tablemodel::TableModel _model;
    std::vector<BasePoker*> _emptyVector;
    std::map<int, BasePoker*> _pokerMap;
    engine::Label* _scoreLabel = nullptr;
    engine::Label* _moveLabel = nullptr;
    engine::Label* _timeLabel = nullptr;
    engine::Label* _timeCaption = nullptr;
    float _playTime = 0;
    bool _isTiming = false;
    engine::Layout* _footer = nullptr;
    engine::Widget* _toolbarButtons[kToolbarButtonCount] = {};
    bool _isFooterShown = true;
    int _extraIndex = -1;
    int _promptTime = 0;
    bool _isPromptOpen = false;
    engine::Node* _promptNode = nullptr;
    std::map<int, int> _typeOrderMap;
    // The won game's result, stored when the win was found, for the result dialog.
    tWinResult _winResult;
    bool _isRunning = false;
    engine::Layout* _startLayout = nullptr;
    bool _canArchive = true;
    UINotice* _saveNotice = nullptr;
    // The cards of the draw still landing on the waste, and how many of their
    // flights have not ended. The cards keep the stock's slot index until the
    // last has landed; then the stock takes touches again.
    std::vector<BasePoker*> _landingDraw;
    int _landingFlights = 0;
    // What undo took back, the last on top, and whether a redo is replaying one.
    struct RedoStep {
        enum class Kind { Move, Draw, Recycle } kind = Kind::Move;
        int card = -1;  // a move's card, a draw's top card
        int slot = -1;  // a move's destination
        int count = 0;  // the cards a draw turned
    };
    std::vector<RedoStep> _redoSteps;
    bool _isRedoing = false;
    // Any action but an undo or a redo: nothing is left to redo.
    void forgetRedo() {
        if (!_isRedoing) _redoSteps.clear();
    }
    KeyboardPlay* _keyboardPlay = nullptr;
    // The card touch in progress began on a card that took no play (a drawn
    // card in flight): it is ignored until it ends.
    bool _ignoredTouch = false;

    // True from the start of a deal (createPoker) until dealAR's last step has
    // filled the stock. While it is set the table is not a complete position:
    // archivePoker must not store it as a saved game.
    bool _isDealing = false;
};
