/*
 * Rewrites a label's text with an interpolated whole number on each update, looking the target up
 * afresh every time.
 */
#include "ScrollingNumberAction.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

ScrollingNumberAction* ScrollingNumberAction::create(int from, int to, float seconds) {
    auto* action = new ScrollingNumberAction();
    action->initWithDuration(seconds);
    action->m_from = from;
    action->m_to = to;
    action->autorelease();
    return action;
}

void ScrollingNumberAction::update(float t) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(getTarget());
    if (!label) return;
    // In 64 bits: the span of two ints does not fit in one.
    const long long span = static_cast<long long>(m_to) - m_from;
    // Counting down from 8 to 3 at t = 0.5: span -5, product -2.5 truncated to -2, so 6 is shown.
    const long long shown = m_from + static_cast<long long>(static_cast<double>(span) * t);
    label->setString(std::to_string(shown));
}
