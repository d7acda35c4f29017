// A dynamically typed value, the in-memory form of property lists and of map
// properties: null, bool, int, float, double, string, array or dictionary.
// Conversions never fail: a value that does not fit the asked type answers a
// neutral result (0, false, empty) instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v) : _type(Type::BOOLEAN), _int(v ? 1 : 0) {}
    explicit Value(int v) : _type(Type::INTEGER), _int(v) {}
    explicit Value(float v) : _type(Type::FLOAT), _double(v) {}
    explicit Value(double v) : _type(Type::DOUBLE), _double(v) {}
    explicit Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
    explicit Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    Value(const Value& o);
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept = default;
    ~Value() = default;

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    // Strings convert by their leading number ("12abc" -> 12); bools as 0/1;
    // "true"/"yes" read true as bools, any other non-empty string that is not
    // "0" or "false" reads true too (the game relies on "no" reading true).
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Empty containers for values of another type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value Null;

    // The string rules above for a text kept outside a Value: `text` holds
    // `size` bytes and a NUL after them.
    static bool textAsBool(const char* text, size_t size);
    static int textAsInt(const char* text);
    static double textAsDouble(const char* text);

private:
    Type _type = Type::NONE;
    long long _int = 0;
    double _double = 0.0;
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

}  // namespace engine
