// The engine's reference-counted string: text that can travel where a Ref* is
// expected (a notification's object, a RefVector element) and a base class for
// game objects that are text buffers. Numbers are read from the leading part
// of the text, as the C library reads them; text that does not start with a
// number reads 0, and values beyond the int range clamp to its ends.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class String : public Ref {
public:
    String() = default;
    explicit String(std::string text) : _string(std::move(text)) {}

    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Replaces the text with the formatted one; answers false (text emptied)
    // when the format cannot be expanded.
    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* getCString() const { return _string.c_str(); }
    const std::string& getString() const { return _string; }
    void setString(const std::string& text) { _string = text; }
    // In bytes.
    unsigned int length() const { return static_cast<unsigned int>(_string.size()); }

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // Empty text, "false" and numbers equal to 0 read false; any other text reads true.
    bool boolValue() const;

    int compare(const char* other) const;
    bool isEqual(const Ref* other) const;

private:
    std::string _string;
};

}  // namespace engine
