#include "platform/base/Format.h"

#include "platform/base/AsciiDigits.h"
#include "platform/base/CLocale.h"
#include "platform/base/Utf8.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <optional>
#include <vector>

namespace zx {

namespace {

    // Applied in resolveCounts to widths and precisions alike, so a template or a "*" argument
    // cannot ask for unbounded output.
    constexpr int kMaxWidth = 512;
    // Both markers are negative, so neither can be mistaken for an argument index, a width or a
    // precision.
    constexpr int kNone = -1;
    constexpr int kNextArg = -2;

    // None marks an argument index that no conversion has used yet; Percent takes no argument at
    // all.
    enum class Family { None, Percent, Integer, Real, Character, Text, Pointer, Unknown };

    // One parsed "%..." conversion.
    struct Conversion {
        std::size_t end { 0 }; // one past its last character
        std::string flags;
        int width { kNone };
        int widthArg { kNone }; // kNextArg, or an argument index for "*n$"
        int precision { kNone };
        int precisionArg { kNone };
        int valueArg { kNextArg };
        // Matters only to unsigned conversions of negative values, in emitInteger.
        bool wide { false }; // l, ll, q, L, z, j or t
        char type { 0 };
        // Stays Unknown when the template ends before a type character, so a dangling "%" is
        // copied out like an unrecognised conversion.
        Family family { Family::Unknown };
    };

    Family familyOf(char type)
    {
        switch (type) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            return Family::Integer;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return Family::Real;
        case 'c':
        case 'C':
            return Family::Character;
        case 's':
        case 'S':
        case '@':
            return Family::Text;
        case 'p':
            return Family::Pointer;
        case '%':
            return Family::Percent;
        default:
            return Family::Unknown;
        }
    }

    // Reads digits at pos (saturating at kMaxWidth); nullopt when there are none.
    std::optional<int> readNumber(std::string_view fmt, std::size_t& pos)
    {
        if (pos >= fmt.size() || !isDigit(fmt[pos]))
            return std::nullopt;
        int value = 0;
        while (pos < fmt.size() && isDigit(fmt[pos])) {
            // The cap stops int overflow on long digit runs: the largest intermediate value is
            // 100000 * 10 + 9. "%99999999d" therefore yields 100000 here, and resolveCounts later
            // lowers it to 512.
            value = std::min(value * 10 + (fmt[pos] - '0'), 100000);
            ++pos;
        }
        return value;
    }

    // Reads "n$" at pos and answers the zero-based index n - 1.
    std::optional<int> readPosition(std::string_view fmt, std::size_t& pos)
    {
        // Works on a copy so that pos moves only when the '$' is found. In "%02d" the digits are
        // read and rejected here, then read again as the flag 0 and the width 2.
        std::size_t probe = pos;
        auto number = readNumber(fmt, probe);
        if (!number || *number == 0 || probe >= fmt.size() || fmt[probe] != '$')
            return std::nullopt;
        pos = probe + 1;
        return *number - 1;
    }

    // Reads "*" or "*n$" (answering the argument) or digits (answering the value).
    void readCount(std::string_view fmt, std::size_t& pos, int& value, int& arg)
    {
        // After "*", a position is optional: "*2$" gives argument index 1, a bare "*" takes the
        // next argument in turn.
        if (pos < fmt.size() && fmt[pos] == '*') {
            ++pos;
            auto position = readPosition(fmt, pos);
            arg = position ? *position : kNextArg;
            return;
        }
        // Without digits, value keeps what the caller put there: kNone for a width, 0 for a
        // precision after a lone '.'.
        if (auto number = readNumber(fmt, pos))
            value = *number;
    }

    // Parses the conversion that starts with the '%' at start.
    Conversion parseConversion(std::string_view fmt, std::size_t start)
    {
        // The parts are read in the fixed printf order: position, flags, width, precision, length,
        // type. The returned end is always past the '%', so callers that continue from it make
        // progress even on a malformed conversion.
        Conversion conversion;
        std::size_t pos = start + 1;
        // Must come before the flags and the width, because a position starts with digits too.
        if (auto position = readPosition(fmt, pos))
            conversion.valueArg = *position;
        while (pos < fmt.size() && std::string_view("-+ #0'").find(fmt[pos]) != std::string_view::npos)
            conversion.flags += fmt[pos++];
        readCount(fmt, pos, conversion.width, conversion.widthArg);
        if (pos < fmt.size() && fmt[pos] == '.') {
            ++pos;
            // A '.' with no number means precision zero, as in C, so "%.f" prints no decimals.
            conversion.precision = 0;
            readCount(fmt, pos, conversion.precision, conversion.precisionArg);
        }
        while (pos < fmt.size() && std::string_view("hlqLzjt").find(fmt[pos]) != std::string_view::npos) {
            if (fmt[pos] != 'h')
                conversion.wide = true;
            ++pos;
        }
        if (pos < fmt.size()) {
            conversion.type = fmt[pos++];
            conversion.family = familyOf(conversion.type);
        }
        conversion.end = pos;
        return conversion;
    }

    // snprintf under the C locale, so reals keep their '.' on every thread.
    template<typename T> std::string printC(const std::string& spec, T value)
    {
        // uselocale changes the calling thread only, so other threads keep their locale. The
        // previous one has to be put back before returning, or the caller's later number output
        // would change.
        locale_t previous = uselocale(cLocale());
        char small[128];
        int length = std::snprintf(small, sizeof small, spec.c_str(), value);
        std::string result;
        if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
            result.assign(small, static_cast<std::size_t>(length));
        } else if (length > 0) {
            // The text did not fit the stack buffer, as with "%f" of 1e300, which needs over 300
            // characters. The first call reported the exact length; the extra byte is for the
            // terminating zero and is cut off again afterwards.
            result.resize(static_cast<std::size_t>(length) + 1);
            std::snprintf(result.data(), result.size(), spec.c_str(), value);
            result.resize(static_cast<std::size_t>(length));
        }
        uselocale(previous);
        return result;
    }

    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "ü", two bytes long,
    // counts as one.
    std::size_t codePointCount(std::string_view text)
    {
        return static_cast<std::size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    // The first `limit` code points of text, never cutting a character in two.
    std::string_view firstCodePoints(std::string_view text, std::size_t limit)
    {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                continue;
            // Stops at the first byte of the character after the limit. With "abcdef" and a limit
            // of 3 that is index 3, giving "abc"; a limit of 0 gives an empty view.
            if (seen++ == limit)
                return text.substr(0, i);
        }
        return text;
    }


    // The width counts code points rather than bytes: "ü" in a width of 5 gets four spaces. A
    // width of kNone or one shorter than the text adds nothing, and text is never cut here.
    void pad(std::string& out, std::string_view text, int width, bool left)
    {
        std::size_t length = codePointCount(text);
        std::size_t fill = width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
        if (!left)
            out.append(fill, ' ');
        out.append(text);
        if (left)
            out.append(fill, ' ');
    }

    // A 64-bit value needs at most 16 hex digits, so the buffer always suffices. Zero gives "0x0".
    std::string hex(std::uint64_t value)
    {
        char buffer[20];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
        return "0x" + std::string(buffer, result.ptr);
    }

    // Serves one run: the output is moved out at the end and the argument counter is not reset. It
    // keeps views only, so the template and the arguments must outlive it.
    class Formatter {
    public:
        Formatter(std::string_view fmt, std::span<const FormatArg> args)
            : m_fmt(fmt)
            , m_args(args)
        { }

        std::string run()
        {
            m_out.reserve(m_fmt.size() + 16 * m_args.size());
            std::size_t pos = 0;
            while (pos < m_fmt.size()) {
                std::size_t percent = m_fmt.find('%', pos);
                if (percent == std::string_view::npos) {
                    m_out.append(m_fmt.substr(pos));
                    break;
                }
                m_out.append(m_fmt.substr(pos, percent - pos));
                Conversion conversion = parseConversion(m_fmt, percent);
                // The raw slice goes along so that an unknown conversion can be reproduced
                // character for character.
                emit(conversion, m_fmt.substr(percent, conversion.end - percent));
                pos = conversion.end;
            }
            // A member is not moved implicitly on return, so without std::move the whole output
            // would be copied.
            return std::move(m_out);
        }

    private:
        // Answers the argument for an explicit index or the next one in turn, and null past the
        // end. An explicit index also moves the counter: after "%2$@", a plain "%@" takes the
        // third argument.
        const FormatArg* take(int index)
        {
            if (index == kNextArg)
                index = m_next++;
            else
                m_next = index + 1;
            if (index < 0 || static_cast<std::size_t>(index) >= m_args.size())
                return nullptr;
            return &m_args[static_cast<std::size_t>(index)];
        }

        // Consumes the "*" arguments, width first and then precision, before emit takes the value.
        // With "%*d" and the arguments 4 and 7, 4 becomes the width and 7 is printed. A missing
        // argument counts as 0.
        void resolveCounts(Conversion& conversion)
        {
            if (conversion.widthArg != kNone) {
                const FormatArg* arg = take(conversion.widthArg);
                long long width = arg ? arg->asSigned() : 0;
                // As in C, a negative width from an argument means left alignment: -6 acts like
                // "%-6d".
                if (width < 0) {
                    conversion.flags += '-';
                    width = -width;
                }
                conversion.width = static_cast<int>(std::min<long long>(width, kMaxWidth));
            }
            if (conversion.precisionArg != kNone) {
                const FormatArg* arg = take(conversion.precisionArg);
                long long precision = arg ? arg->asSigned() : 0;
                // A negative precision argument counts as no precision given, again as in C.
                conversion.precision
                    = precision < 0 ? kNone : static_cast<int>(std::min<long long>(precision, kMaxWidth));
            }
            // Covers counts written as digits in the template; the negative kNone passes through
            // unchanged.
            conversion.width = std::min(conversion.width, kMaxWidth);
            conversion.precision = std::min(conversion.precision, kMaxWidth);
        }

        // Builds the specification from the parsed parts instead of passing on the template's own
        // text, so the length modifier always matches the type handed to snprintf: "%-6d" becomes
        // "%-6lld". The ' flag is dropped, which keeps digit grouping out of the result.
        static std::string cSpec(const Conversion& conversion, std::string_view length, char type)
        {
            std::string spec = "%";
            for (char flag : conversion.flags) {
                if (flag != '\'')
                    spec += flag;
            }
            if (conversion.width > 0)
                spec += std::to_string(conversion.width);
            if (conversion.precision >= 0)
                spec += "." + std::to_string(conversion.precision);
            spec += length;
            spec += type;
            return spec;
        }

        // Takes the conversion by value because resolveCounts rewrites its counts and flags.
        // Percent signs and unknown conversions return before any argument is taken, so in "%k %d"
        // the %d still gets the first argument.
        void emit(Conversion conversion, std::string_view raw)
        {
            if (conversion.family == Family::Percent) {
                m_out += '%';
                return;
            }
            if (conversion.family == Family::Unknown) {
                m_out.append(raw);
                return;
            }
            resolveCounts(conversion);
            const FormatArg* arg = take(conversion.valueArg);
            // A conversion without its argument prints nothing, not even the padding of its width.
            if (!arg)
                return;
            // Read only after resolveCounts, which may have added the '-' for a negative width
            // argument.
            bool left = conversion.flags.find('-') != std::string::npos;
            switch (conversion.family) {
            case Family::Integer:
                emitInteger(conversion, *arg);
                break;
            case Family::Real:
                // The template's length modifier is left out, since the value passed is a plain
                // double even for "%Lf".
                m_out += printC(cSpec(conversion, "", conversion.type), arg->asDouble());
                break;
            case Family::Character:
                pad(m_out, utf8Encode(arg->asCharacter()), conversion.width, left);
                break;
            case Family::Text: {
                std::string text = arg->asText();
                std::string_view shown = text;
                // For texts the precision is a maximum length in code points.
                if (conversion.precision >= 0)
                    shown = firstCodePoints(shown, static_cast<std::size_t>(conversion.precision));
                pad(m_out, shown, conversion.width, left);
                break;
            }
            case Family::Pointer:
                pad(m_out, hex(arg->asAddress()), conversion.width, left);
                break;
            default:
                break;
            }
        }

        void emitInteger(const Conversion& conversion, const FormatArg& arg)
        {
            char type = conversion.type;
            if (type == 'd' || type == 'i') {
                m_out += printC(cSpec(conversion, "ll", 'd'), static_cast<long long>(arg.asSigned()));
                return;
            }
            unsigned long long value = arg.asUnsigned();
            // A negative signed argument under a plain unsigned conversion wraps at 32 bits: -1
            // with "%u" prints 4294967295, with "%lu" 18446744073709551615. A value below the
            // 32-bit range keeps all 64 bits, since narrowing would drop digits.
            if (!conversion.wide && arg.kind() == FormatArg::Kind::Signed && arg.asSigned() < 0
                && arg.asSigned() >= std::numeric_limits<std::int32_t>::min())
                value = static_cast<std::uint32_t>(arg.asSigned());
            m_out += printC(cSpec(conversion, "ll", type), value);
        }

        std::string_view m_fmt;
        std::span<const FormatArg> m_args;
        std::string m_out;
        // Index of the argument that the next conversion without a position takes.
        int m_next { 0 };
    };

    // What each argument index of a template is used as. `sound` turns false on
    // an unknown conversion or an index used as two different kinds.
    struct TemplateUse {
        // Indexed by argument number. An index the template skips stays None: "%2$@" alone gives
        // None, then Text.
        std::vector<Family> families;
        bool sound { true };
    };

    TemplateUse argumentFamilies(std::string_view fmt)
    {
        TemplateUse result;
        int next = 0;
        auto use = [&](int index, Family family) {
            if (index == kNextArg)
                index = next++;
            else
                next = index + 1;
            // Explicit positions reach index 99999 at most, because readNumber saturates, so a
            // huge position cannot make this allocation huge.
            if (static_cast<std::size_t>(index) >= result.families.size())
                result.families.resize(static_cast<std::size_t>(index) + 1, Family::None);
            Family& slot = result.families[static_cast<std::size_t>(index)];
            // The first use fixes the kind. "%1$d %1$@" asks for an integer and then a text at
            // index 0, so it is unsound.
            if (slot == Family::None)
                slot = family;
            else if (slot != family)
                result.sound = false;
        };
        std::size_t pos = 0;
        while ((pos = fmt.find('%', pos)) != std::string_view::npos) {
            Conversion conversion = parseConversion(fmt, pos);
            pos = conversion.end;
            if (conversion.family == Family::Percent)
                continue;
            if (conversion.family == Family::Unknown) {
                result.sound = false;
                continue;
            }
            // Same order as resolveCounts and emit: width, precision, then value. Each "*" uses up
            // an integer argument of its own.
            if (conversion.widthArg != kNone)
                use(conversion.widthArg, Family::Integer);
            if (conversion.precisionArg != kNone)
                use(conversion.precisionArg, Family::Integer);
            // A character is passed as an integer, so the two may stand for each other.
            use(conversion.valueArg, conversion.family == Family::Character ? Family::Integer : conversion.family);
        }
        return result;
    }

} // namespace

std::string formatList(std::string_view fmt, std::span<const FormatArg> args)
{
    return Formatter(fmt, args).run();
}

// Compares kinds index by index and looks only at the arguments the translation uses, so it may
// leave some out. For "updated %d minutes ago in %@", the translation "%2$@" passes: index 0 is
// unused and index 1 is a text in both.
bool isTranslationCompatible(std::string_view translated, std::string_view english)
{
    if (translated.empty())
        return false;
    TemplateUse wanted = argumentFamilies(translated);
    if (!wanted.sound)
        return false;
    // The English template's own faults do not matter here: it is filled as
    // it stands either way.
    TemplateUse given = argumentFamilies(english);
    for (std::size_t i = 0; i < wanted.families.size(); ++i) {
        Family family = wanted.families[i];
        if (family == Family::None)
            continue;
        // Refuses an index that the English template does not use, or uses as another kind.
        if (i >= given.families.size() || given.families[i] != family)
            return false;
    }
    return true;
}

std::string formatTranslatedList(std::string_view translated, std::string_view english, std::span<const FormatArg> args)
{
    return formatList(isTranslationCompatible(translated, english) ? translated : english, args);
}

// FormatArg conversions.

namespace {

    // Truncates toward zero, so 3.9 gives 3 and -2.9 gives -2. Casting an out-of-range double is
    // undefined in C++, so NaN becomes 0 and values from 2^63 outward are pinned to the nearest
    // limit first.
    std::int64_t doubleToInteger(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= 9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::max();
        if (value <= -9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(value);
    }

} // namespace

std::int64_t FormatArg::asSigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Unsigned:
    case Kind::Character:
        // Values above the signed maximum wrap to negative ones: the largest uint64_t reads as -1.
        return static_cast<std::int64_t>(m_unsigned);
    case Kind::Double:
        return doubleToInteger(m_double);
    case Kind::Text:
        return longLongValue(textView());
    case Kind::Pointer:
        return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(m_pointer));
    case Kind::None:
        break;
    }
    return 0;
}

std::uint64_t FormatArg::asUnsigned() const
{
    if (m_kind == Kind::Unsigned || m_kind == Kind::Character)
        return m_unsigned;
    // Doubles from 2^63 up are handled here because asSigned would pin them to the signed maximum;
    // 1e19 keeps its value. Other doubles go through asSigned, so -1.0 wraps to the largest
    // uint64_t.
    if (m_kind == Kind::Double && m_double >= 9.2233720368547758e18)
        return m_double >= 1.8446744073709552e19 ? std::numeric_limits<std::uint64_t>::max()
                                                 : static_cast<std::uint64_t>(m_double);
    return static_cast<std::uint64_t>(asSigned());
}

double FormatArg::asDouble() const
{
    switch (m_kind) {
    case Kind::Double:
        return m_double;
    case Kind::Signed:
        return static_cast<double>(m_signed);
    case Kind::Unsigned:
    case Kind::Character:
        return static_cast<double>(m_unsigned);
    case Kind::Text:
        return doubleValue(textView());
    default:
        return 0;
    }
}

char32_t FormatArg::asCharacter() const
{
    if (m_kind == Kind::Text) {
        // The first character of the text, decoded from UTF-8.
        std::string_view text = textView();
        if (text.empty())
            return 0;
        unsigned char lead = static_cast<unsigned char>(text[0]);
        // The lead byte tells how many continuation bytes follow: three from 0xF0, two from 0xE0,
        // one from 0xC0, otherwise none. If the text ends before them, the result is the
        // replacement character U+FFFD.
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (static_cast<std::size_t>(extra) >= text.size())
            return lead < 0x80 ? lead : 0xFFFD;
        // The mask keeps the lead byte's payload bits, and each continuation byte adds six more.
        // "é" is C3 A9: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0x3F);
        return c;
    }
    std::int64_t value = asSigned();
    // A negative number keeps only its low byte, as a signed char would mean it: -23 becomes 0xE9.
    return value < 0 ? static_cast<char32_t>(static_cast<unsigned char>(value)) : static_cast<char32_t>(value);
}

std::uint64_t FormatArg::asAddress() const
{
    if (m_kind == Kind::Pointer)
        return reinterpret_cast<std::uintptr_t>(m_pointer);
    // A text under %p shows where its characters lie, not a number parsed from it.
    if (m_kind == Kind::Text)
        return reinterpret_cast<std::uintptr_t>(m_text);
    return asUnsigned();
}

std::string FormatArg::asText() const
{
    switch (m_kind) {
    case Kind::Text:
        return std::string(textView());
    case Kind::Signed:
        return std::to_string(m_signed);
    case Kind::Unsigned:
        return std::to_string(m_unsigned);
    case Kind::Character:
        return utf8Encode(asCharacter());
    case Kind::Double: {
        // Spelled out here so that the text is fixed and a NaN never shows a sign.
        if (std::isnan(m_double))
            return "nan";
        if (std::isinf(m_double))
            return m_double < 0 ? "-inf" : "inf";
        char buffer[64];
        // Without a format, to_chars writes the shortest digits that read back to the same double,
        // such as "0.5", and it ignores the locale.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, m_double);
        return std::string(buffer, result.ptr);
    }
    case Kind::Pointer:
        return hex(asAddress());
    case Kind::None:
        break;
    }
    // Reached by nullptr, a null C string and a default-built FormatArg, which all have
    // Kind::None.
    return "(null)";
}

} // namespace zx
