// Runs the actions of all nodes: retains a running action and its target,
// steps every running action once per frame in the order they were started,
// and removes (stops) finished ones. Owned by the Engine.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // One frame: steps each running, unpaused action (those started during the
    // frame begin stepping in the next one).
    void update(float dt);
    // Stops everything (engine shutdown).
    void removeAllActions();
    bool hasActions() const;
    // The tags of the target's running actions, oldest first (the scene dump lists them).
    std::vector<int> getRunningActionTags(const Node* target) const {
        std::vector<int> tags;
        for (const Entry& entry : _entries) {
            if (entry.target.get() == target && !entry.removed) tags.push_back(entry.action->getTag());
        }
        return tags;
    }

  private:
    // Holds its action and target; the action goes first when the entry does.
    struct Entry {
        RefPtr<Node> target;
        RefPtr<Action> action;
        bool paused;
        bool removed;
    };
    void finish(size_t index);
    void compact();
    bool isPaused(const Node* target) const;

    std::vector<Entry> _entries;
    std::vector<const Node*> _pausedTargets;
    bool _updating = false;
};

}  // namespace engine
