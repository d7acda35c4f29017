/*
 * Implements a tagged value that holds nothing, a boolean, a number, text, a list or a map, and
 * converts it on reading. Booleans and integers share _int, and both floating types share _double,
 * so each reader switches on _type to pick the field. Scalar readers give false, 0 or empty text
 * for types they cannot convert. Lists and maps sit behind owning pointers, which copying must
 * clone.
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string_view>

namespace engine {

const Value Value::Null;

namespace {
// Shared results for const reads of a value that holds no list or map, so those can return a
// reference without allocating.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Numbers outside int's range (and NaN) do not fit: they read as 0 instead of
// wrapping or, for floating point, being undefined behaviour.
int toInt(long long v) { return (v < INT_MIN || v > INT_MAX) ? 0 : static_cast<int>(v); }
int toInt(double v) {
    // The bounds are one past each end and exclusive because the cast drops the fraction:
    // 2147483647.9 still fits, as 2147483647. The test is negated so that NaN, which fails every
    // comparison, is rejected too.
    if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) return 0;
    return static_cast<int>(v);
}
}  // namespace

Value::Value(ValueVector v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}

// A deep copy: cloning the container copies its elements through this constructor in turn, so the
// two values share no nested data.
Value::Value(const Value& o) : _type(o._type), _int(o._int), _double(o._double), _string(o._string) {
    if (o._vector) _vector = std::make_unique<ValueVector>(*o._vector);
    if (o._map) _map = std::make_unique<ValueMap>(*o._map);
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is complete before this value changes, so assigning an element of its own list
        // or map to it works.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
        case Type::INTEGER: return _int != 0;
        case Type::FLOAT:
        case Type::DOUBLE: return _double != 0.0;
        case Type::STRING: return textAsBool(_string.data(), _string.size());
        default: return false;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::BOOLEAN:
        case Type::INTEGER: return toInt(_int);
        case Type::FLOAT:
        case Type::DOUBLE: return toInt(_double);
        case Type::STRING: return textAsInt(_string.c_str());
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN:
        case Type::INTEGER: return static_cast<double>(_int);
        case Type::FLOAT:
        case Type::DOUBLE: return _double;
        case Type::STRING: return textAsDouble(_string.c_str());
        default: return 0.0;
    }
}

std::string Value::asString() const {
    char buffer[64];
    switch (_type) {
        case Type::BOOLEAN: return _int ? "true" : "false";
        case Type::INTEGER: return std::to_string(_int);
        case Type::FLOAT:
        case Type::DOUBLE:
            // %g keeps six significant digits, so 0.5 gives "0.5" but 1234567 gives "1.23457e+06";
            // the text may not read back as the same number.
            std::snprintf(buffer, sizeof buffer, "%g", _double);
            return buffer;
        case Type::STRING: return _string;
        default: return {};
    }
}

// Compares text only: "0" is false, yet "0.0" and "no" are true.
bool Value::textAsBool(const char* text, size_t size) {
    const std::string_view view(text, size);
    return !(view.empty() || view == "0" || view == "false");
}

int Value::textAsInt(const char* text) {
    // A few digits (a level's piece names, most numbers) read in place, as strtoll reads them.
    const char* start = text + (*text == '-' || *text == '+');
    const char* digit = start;
    // At most nine digits are gathered, and 999999999 fits an int, so this cannot overflow.
    int whole = 0;
    while (digit - start < 9 && *digit >= '0' && *digit <= '9') whole = whole * 10 + (*digit++ - '0');
    // Used only if a digit was read and no further digit follows: "12abc" gives 12. A tenth digit,
    // leading blanks or no number at all go to strtoll.
    if (digit != start && !(*digit >= '0' && *digit <= '9')) return *text == '-' ? -whole : whole;
    // strtoll sets errno only on failure, so an older ERANGE must be cleared first.
    errno = 0;
    long long parsed = std::strtoll(text, nullptr, 10);
    return errno == ERANGE ? 0 : toInt(parsed);
}

double Value::textAsDouble(const char* text) { return std::strtod(text, nullptr); }

const ValueVector& Value::asValueVector() const { return _vector ? *_vector : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return _map ? *_map : kEmptyMap; }

// Unlike the const version, this turns a value of another type into an empty list, discarding what
// it held, so that the caller can fill it in place.
ValueVector& Value::asValueVector() {
    if (!_vector) *this = Value(ValueVector{});
    return *_vector;
}

ValueMap& Value::asValueMap() {
    if (!_map) *this = Value(ValueMap{});
    return *_map;
}

// Types must match before contents are compared: integer 1 and double 1.0 are unequal, and so are
// a FLOAT and a DOUBLE holding the same number.
bool Value::operator==(const Value& o) const {
    if (_type != o._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BOOLEAN:
        case Type::INTEGER: return _int == o._int;
        case Type::FLOAT:
        case Type::DOUBLE: return _double == o._double;
        case Type::STRING: return _string == o._string;
        case Type::VECTOR: return asValueVector() == o.asValueVector();
        case Type::MAP: return asValueMap() == o.asValueMap();
    }
    return false;
}

}  // namespace engine
