// Runs every action of every node, once a frame (the director calls update).
//
// The manager retains each running action and its target while the action
// runs. Removing actions, or the target itself, from inside an action's step
// is safe: removal during update only marks the action, and the manager drops
// marked actions when it reaches a safe point.
#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of unpaused targets by dt seconds, in the order in
    // which targets first received an action and, per target, in the order
    // the actions were added.
    void update(float dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void purgeRemoved();
    std::vector<Entry*> _entries;
    int _updating = 0;
};

}  // namespace engine
