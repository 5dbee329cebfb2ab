#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zx {

class PlistValue;

using PlistArray = std::vector<PlistValue>;
using PlistDict = std::map<std::string, PlistValue>;
using PlistData = std::vector<std::uint8_t>;

// A date held as seconds since 1970-01-01 00:00:00 UTC. A distinct type so that a
// date and a real number stay apart in a property list.
struct PlistDate {
    double secondsSince1970 { 0 };
    bool operator==(const PlistDate&) const = default;
};

// One property-list value: a string, integer, real, boolean, date, data, array or
// dictionary. A default-constructed value is the empty string.
class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    PlistValue() = default;
    PlistValue(std::string value)
        : m_value(std::move(value))
    { }
    PlistValue(std::string_view value)
        : m_value(std::string(value))
    { }
    PlistValue(const char* value)
        : m_value(std::string(value ? value : ""))
    { }
    template<std::integral T>
    requires(!std::same_as<T, bool>) PlistValue(T value)
        : m_value(static_cast<std::int64_t>(value))
    { }
    PlistValue(double value)
        : m_value(value)
    { }
    PlistValue(float value)
        : m_value(static_cast<double>(value))
    { }
    PlistValue(bool value)
        : m_value(value)
    { }
    PlistValue(PlistDate value)
        : m_value(value)
    { }
    PlistValue(PlistData value)
        : m_value(std::move(value))
    { }
    PlistValue(PlistArray value)
        : m_value(std::move(value))
    { }
    PlistValue(PlistDict value)
        : m_value(std::move(value))
    { }

    static PlistValue date(double secondsSince1970) { return PlistValue(PlistDate { secondsSince1970 }); }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // The accessors never throw: a value of another type answers an empty string,
    // array, dictionary or data; numbers convert between integer, real and boolean.
    const std::string& asString() const;
    std::int64_t asInteger() const;
    double asReal() const;
    bool asBoolean() const;
    double asDate() const;
    const PlistData& asData() const;
    const PlistArray& asArray() const;
    const PlistDict& asDictionary() const;

    // Mutable access; the value becomes an empty array or dictionary first when it
    // is of another type.
    PlistArray& mutableArray();
    PlistDict& mutableDictionary();

    // The value under key of a dictionary, or nullptr (also when this is no dictionary).
    const PlistValue* find(const std::string& key) const;

    bool operator==(const PlistValue&) const = default;

private:
    std::variant<std::string, std::int64_t, double, bool, PlistDate, PlistData, PlistArray, PlistDict> m_value;
};

} // namespace zx
