/*
 * Keeps one entry per started action and steps the entries in order once a frame. Removal has two
 * phases: finish() stops an action and flags its entry, and compact() later drops the flagged
 * entries. While update() runs, compact() does nothing, so the indices and action pointers the
 * loop uses stay valid whatever a step starts or stops. Lookups and counts therefore have to skip
 * flagged entries.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Both are held before the action starts, so neither can be freed by what startWithTarget()
    // does.
    RefPtr<Node> heldTarget(target);
    RefPtr<Action> heldAction(action);
    action->startWithTarget(target);
    _entries.push_back({std::move(heldTarget), std::move(heldAction), paused, false});
}

// Stops the action and marks it; the references go when the list is compacted,
// so an action may stop itself (or its target) from inside its own step.
void ActionManager::finish(size_t index) {
    Entry& entry = _entries[index];
    if (entry.removed) return;
    // Flagged before stop() runs: a removal made from inside stop() finds the entry already
    // finished and does not stop it twice. The entry is not touched after stop(), which may add
    // actions and so move the list's storage.
    entry.removed = true;
    entry.action->stop();
}

void ActionManager::compact() {
    if (_updating) return;
    // Stable, so the surviving actions keep the order in which they were started.
    auto keep =
        std::stable_partition(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.removed; });
    // Releasing may free a node whose destruction touches this manager again:
    // the entries leave the list first and let go when `gone` does.
    std::vector<Entry> gone(std::make_move_iterator(keep), std::make_move_iterator(_entries.end()));
    _entries.erase(keep, _entries.end());
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].action == action && !_entries[i].removed) {
            finish(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            finish(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) finish(i);
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i].removed && _entries[i].target == target) finish(i);
    }
    compact();
}

// Returns the oldest match, since entries stand in starting order.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : _entries) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    return std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
        return !e.removed && e.target == target && e.action->getTag() == tag;
    });
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::count_if(_entries.begin(), _entries.end(),
                         [&](const Entry& e) { return !e.removed && e.target == target; });
}

bool ActionManager::isPaused(const Node* target) const {
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

// The target is listed rather than its entries flagged, so actions it starts while paused wait
// too.
void ActionManager::pauseTarget(Node* target) {
    if (!isPaused(target)) _pausedTargets.push_back(target);
}

void ActionManager::resumeTarget(Node* target) {
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target),
                         _pausedTargets.end());
    // Also releases actions that were added with paused set, which the list of targets does not
    // cover.
    for (Entry& e : _entries) {
        if (e.target == target) e.paused = false;
    }
}

void ActionManager::update(float dt) {
    assert(!_updating && "the frame's actions stepped again from inside one of them");
    _updating = true;
    // Actions started during this frame wait for the next one.
    const size_t count = _entries.size();
    // Entries are reached by index each time, because a step may add actions and reallocate the
    // list.
    for (size_t i = 0; i < count; ++i) {
        if (_entries[i].removed || _entries[i].paused || isPaused(_entries[i].target)) continue;
        Action* action = _entries[i].action;
        action->step(dt);
        // A step may have removed its own action, which has then been stopped already.
        if (!_entries[i].removed && action->isDone()) finish(i);
    }
    _updating = false;
    compact();
}

void ActionManager::removeAllActions() {
    // The size is read again on each pass, so an action started by another's stop() is stopped as
    // well.
    for (size_t i = 0; i < _entries.size(); ++i) finish(i);
    _pausedTargets.clear();
    compact();
}

bool ActionManager::hasActions() const {
    return std::any_of(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.removed; });
}

}  // namespace engine
