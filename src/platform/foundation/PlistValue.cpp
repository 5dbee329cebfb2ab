/*
 * Reads a variant by testing which alternative it holds first, so a type mismatch yields a
 * fallback and not an exception. The reference accessors hand out either the stored content or one
 * of the shared empty constants, while the two mutable ones replace content of another type.
 * References and pointers obtained earlier must not be used after such a replacement.
 */
#include "platform/foundation/PlistValue.h"

#include <cmath>
#include <limits>

namespace zx {

namespace {

    // Accessors return these by reference on a type mismatch, so they need storage that outlives
    // the call.
    const std::string emptyString;
    const PlistData emptyData;
    const PlistArray emptyArray;
    const PlistDict emptyDict;

    // Casting a double that does not fit in 64 bits is undefined, so NaN becomes 0 and large
    // values saturate. The cutoffs lie just inside the real range, which ends near 9.223e18:
    // 9.21e18 already gives the maximum, while 2.9 and -2.9 truncate to 2 and -2.
    std::int64_t clampToInteger(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= 9.2e18)
            return std::numeric_limits<std::int64_t>::max();
        if (value <= -9.2e18)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(value);
    }

} // namespace

const std::string& PlistValue::asString() const
{
    const auto* value = std::get_if<std::string>(&m_value);
    return value ? *value : emptyString;
}

std::int64_t PlistValue::asInteger() const
{
    switch (type()) {
    case Type::Integer:
        return std::get<std::int64_t>(m_value);
    case Type::Real:
        return clampToInteger(std::get<double>(m_value));
    case Type::Boolean:
        return std::get<bool>(m_value) ? 1 : 0;
    default:
        return 0;
    }
}

double PlistValue::asReal() const
{
    switch (type()) {
    case Type::Integer:
        // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case Type::Real:
        return std::get<double>(m_value);
    case Type::Boolean:
        return std::get<bool>(m_value) ? 1 : 0;
    case Type::Date:
        return std::get<PlistDate>(m_value).secondsSince1970;
    default:
        return 0;
    }
}

bool PlistValue::asBoolean() const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_value);
    case Type::Integer:
        return std::get<std::int64_t>(m_value) != 0;
    case Type::Real:
        return std::get<double>(m_value) != 0;
    default:
        return false;
    }
}

double PlistValue::asDate() const
{
    const auto* value = std::get_if<PlistDate>(&m_value);
    return value ? value->secondsSince1970 : 0;
}

const PlistData& PlistValue::asData() const
{
    const auto* value = std::get_if<PlistData>(&m_value);
    return value ? *value : emptyData;
}

const PlistArray& PlistValue::asArray() const
{
    const auto* value = std::get_if<PlistArray>(&m_value);
    return value ? *value : emptyArray;
}

const PlistDict& PlistValue::asDictionary() const
{
    const auto* value = std::get_if<PlistDict>(&m_value);
    return value ? *value : emptyDict;
}

PlistArray& PlistValue::mutableArray()
{
    if (!isArray())
        m_value = PlistArray {};
    return std::get<PlistArray>(m_value);
}

PlistDict& PlistValue::mutableDictionary()
{
    if (!isDictionary())
        m_value = PlistDict {};
    return std::get<PlistDict>(m_value);
}

const PlistValue* PlistValue::find(const std::string& key) const
{
    const auto* dict = std::get_if<PlistDict>(&m_value);
    if (!dict)
        return nullptr;
    // The result points into this dictionary, so it is good only while the entry stays there.
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

} // namespace zx
