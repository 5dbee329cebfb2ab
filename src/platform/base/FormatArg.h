#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zx {

// One argument of a printf-style format (see Format.h). It holds what the
// caller passed, without owning text, so it only lives for the duration of
// one format call. Every conversion can read every kind of argument: a
// mismatch between the conversion and the argument is converted sensibly
// (a number for %@, a text's leading number for %d, ...) rather than being
// undefined as it would be in C.
class FormatArg {
public:
    enum class Kind : std::uint8_t { None, Signed, Unsigned, Character, Double, Text, Pointer };

    constexpr FormatArg() = default;

    template<std::integral T> constexpr FormatArg(T value)
    {
        if constexpr (
            std::is_same_v<T,
                char> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, wchar_t>) {
            m_kind = Kind::Character;
            m_unsigned = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(value));
        } else if constexpr (std::is_same_v<T, bool> || std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = static_cast<std::int64_t>(value);
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = static_cast<std::uint64_t>(value);
        }
    }

    template<std::floating_point T>
    constexpr FormatArg(T value)
        : m_kind(Kind::Double)
        , m_double(static_cast<double>(value))
    { }

    template<typename E>
    requires std::is_enum_v<E>
    constexpr FormatArg(E value)
        : FormatArg(static_cast<std::underlying_type_t<E>>(value))
    { }

    constexpr FormatArg(const char* text)
        : m_kind(text ? Kind::Text : Kind::None)
        , m_text(text)
        , m_size(text ? std::char_traits<char>::length(text) : 0)
    { }
    constexpr FormatArg(std::string_view text)
        : m_kind(Kind::Text)
        , m_text(text.data())
        , m_size(text.size())
    { }
    FormatArg(const std::string& text)
        : FormatArg(std::string_view(text))
    { }
    constexpr FormatArg(const void* pointer)
        : m_kind(Kind::Pointer)
        , m_pointer(pointer)
    { }
    constexpr FormatArg(std::nullptr_t) { }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::None; }

    // The argument read as each family of conversion wants it.
    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asDouble() const;
    char32_t asCharacter() const;
    std::uint64_t asAddress() const;
    // The text of %@ and %s: texts as they are, numbers in decimal, a
    // character as itself, nullptr as "(null)".
    std::string asText() const;
    std::string_view textView() const { return { m_text, m_size }; }

private:
    Kind m_kind { Kind::None };
    union {
        std::int64_t m_signed;
        std::uint64_t m_unsigned;
        double m_double;
        const void* m_pointer { nullptr };
    };
    const char* m_text { nullptr };
    std::size_t m_size { 0 };
};

} // namespace zx
