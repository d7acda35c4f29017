/*
 * Builds a label and hands its whole life to one action sequence, so nothing needs tracking
 * afterwards. PushLog reads no member state: its text comes from the argument, not from the shared
 * buffer.
 */
#include "ShowLog.h"

#include "engine/actions/Actions.h"
#include "engine/text/Label.h"

namespace {

constexpr float kPopSeconds = 0.1f;
constexpr float kHoldSeconds = 1.0f;
constexpr float kStartScale = 2.0f;

}  // namespace

ShowLog* ShowLog::ShareShowLog() {
    // Kept for the whole run: the shared buffer is never released.
    static ShowLog* shared = new ShowLog();
    return shared;
}

engine::Label* ShowLog::PushLog(const std::string& text, float x, float y, engine::Node* layer, bool isError) {
    if (!layer) return nullptr;
    engine::Label* label = engine::Label::createWithSystemFont(text, kFontName, kFontSize, engine::Size::ZERO,
                                                               engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    label->setPosition(x, y);
    label->setColor(isError ? engine::Color3B(255, 0, 0) : engine::Color3B(0, 255, 0));
    label->setOpacity(0);
    // ScaleTo starts from the current scale, so this must be set before the action runs.
    label->setScale(kStartScale);
    layer->addChild(label);
    // The spawn lasts as long as its longest part, the 1 s delay, with the pop running inside it:
    // 1 + 1 + 0.1 = 2.1 s.
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(kPopSeconds), engine::ScaleTo::create(kPopSeconds, 1.0f),
                              engine::DelayTime::create(kHoldSeconds), nullptr),
        engine::DelayTime::create(kHoldSeconds), engine::FadeOut::create(kPopSeconds),
        engine::RemoveSelf::create(), nullptr));
    return label;
}
