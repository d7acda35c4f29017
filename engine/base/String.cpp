/*
 * Backs the String class: printf-style building, number and boolean reading, and comparison of one
 * std::string. Both formatting entry points pass their va_list to formatInto, which writes
 * straight into the object's text. Integer reads parse as long long first and then narrow, so
 * out-of-range text ends at a limit instead of wrapping.
 */
#include "engine/base/String.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Formats in two passes: the first, with no buffer, only measures, the second writes. Measuring
// uses up a va_list, hence the copy. For "%d" with 1234 the length is 4 and the buffer 5, the
// extra byte taking the terminator that assign leaves out.
bool formatInto(std::string& out, const char* format, va_list args) {
    out.clear();
    if (!format) return false;
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return false;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

// strtoll saturates on overflow; the callers clamp further to their own range.
long long leadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

String* String::create(const std::string& text) {
    auto* string = new String(text);
    string->autorelease();
    return string;
}

// A null or unexpandable format still yields an object, with empty text.
String* String::createWithFormat(const char* format, ...) {
    auto* string = new String();
    va_list args;
    va_start(args, format);
    formatInto(string->_string, format, args);
    va_end(args);
    string->autorelease();
    return string;
}

bool String::initWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = formatInto(_string, format, args);
    va_end(args);
    return ok;
}

int String::intValue() const {
    long long value = leadingInteger(_string);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Negative text reads 0 rather than wrapping: "-5" gives 0, and "4294967296" gives 4294967295.
unsigned int String::uintValue() const {
    long long value = leadingInteger(_string);
    if (value < 0) return 0;
    if (value > static_cast<long long>(UINT_MAX)) return UINT_MAX;
    return static_cast<unsigned int>(value);
}

float String::floatValue() const { return std::strtof(_string.c_str(), nullptr); }

double String::doubleValue() const { return std::strtod(_string.c_str(), nullptr); }

bool String::boolValue() const {
    if (_string.empty() || _string == "false") return false;
    if (_string == "true" || _string == "yes") return true;
    char* end = nullptr;
    double number = std::strtod(_string.c_str(), &end);
    // end moves only if strtod read a number, so "0.0" is false while "no" falls through to true.
    if (end != _string.c_str()) return number != 0.0;
    return true;
}

// Null compares as empty text.
int String::compare(const char* other) const { return std::strcmp(_string.c_str(), other ? other : ""); }

// False for null and for a Ref that is not a String.
bool String::isEqual(const Ref* other) const {
    auto* string = dynamic_cast<const String*>(other);
    return string && string->_string == _string;
}

}  // namespace engine
