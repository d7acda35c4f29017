// Counts a number label from one value to another over a duration: at time t
// (0 to 1) the label shows "%d" of from + int((to - from) * t), the product
// truncated toward zero, so counting 3 -> 8 over a second shows 4 only after
// a fifth of it. The target must show text (an engine label); any other node
// is left alone.
//
// The action cannot be copied or reversed (clone and reverse answer null), so
// it is run directly on its label, never inside a sequence.
#pragma once

#include "engine/actions/Action.h"

class ScrollingNumberAction : public engine::ActionInterval {
public:
    static ScrollingNumberAction* create(int from, int to, float seconds);

    void update(float t) override;
    engine::ActionInterval* clone() const override { return nullptr; }
    engine::ActionInterval* reverse() const override { return nullptr; }

    int getFrom() const { return m_from; }
    int getTo() const { return m_to; }

private:
    ScrollingNumberAction() = default;

    int m_from = 0;
    int m_to = 0;
};
