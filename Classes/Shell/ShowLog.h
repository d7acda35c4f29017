// A short message that pops up over a layer and fades: a label in the
// "arial" system font, size 50, green (or red for an error), anchored at the
// middle of its bottom edge. It fades in while shrinking from scale 2 to 1
// in a tenth of a second, stays two seconds in all, fades out in a tenth of a
// second and removes itself: 2.1 seconds from push to gone.
//
// ShareShowLog() is one text buffer shared by every caller (a string object
// created on first use and never deleted): callers format a message into it
// (setString) and push it. PushLog itself takes any text.
#pragma once

#include <string>

#include "engine/base/String.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class ShowLog : public engine::String {
public:
    static constexpr float kFontSize = 50.0f;
    static constexpr const char* kFontName = "arial";

    static ShowLog* ShareShowLog();

    // The label it added to `layer`, or null when there is no layer.
    engine::Label* PushLog(const std::string& text, float x, float y, engine::Node* layer, bool isError);

private:
    ShowLog() = default;
};
