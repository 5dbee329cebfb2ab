#pragma once

#include "platform/base/FormatArg.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zx {

// printf-style formatting as the application's texts are written:
//   zx::format("%@ (%d)", name, count)      zx::format("%02d:%02d", h, m)
//   zx::format("%.2f", value)               zx::format("%f", value)  // "1.500000"
//
// Conversions: d i u o x X (integers), f F e E g G a A (reals), c C (a
// character), s S @ (a text), p (an address), %% (a percent sign); flags
// "-+ #0'", a width and a precision (digits, "*" or "*n$"), length modifiers
// hh h l ll q L z j t (accepted; integers always print whole, except that a
// negative value under an unsigned conversion without l/ll/q/z/j/t wraps at 32
// bits as it does in C), and positional arguments ("%2$@").
//
// Whatever the process's C locale, reals always use a '.' and no grouping, so
// "%f" is six decimals with a point. Widths and precisions above 512 are
// clamped to 512. An argument that does not fit its conversion is converted
// (see FormatArg); a conversion without an argument prints nothing; an unknown
// conversion is copied to the output as it stands. Nothing here is undefined.
std::string formatList(std::string_view fmt, std::span<const FormatArg> args);

inline std::string format(std::string_view fmt, std::initializer_list<FormatArg> args)
{
    return formatList(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}

template<typename... Args> std::string format(std::string_view fmt, const Args&... args)
{
    const FormatArg list[] = { FormatArg(args)..., FormatArg() };
    return formatList(fmt, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Fills a translated template with the arguments written for its English
// original. Translations are data and may be malformed: a conversion the
// English template does not have, one of another kind (a number where the
// English has a text), one that refers past the English template's arguments,
// or an unknown conversion. Any such fault makes the whole translated template
// unusable, and the English template is filled instead, so the user still
// reads a complete sentence. An empty translation also falls back. A
// translation may use fewer arguments than the English or reorder them with
// positional conversions ("%2$@ %1$d").
std::string formatTranslatedList(
    std::string_view translated, std::string_view english, std::span<const FormatArg> args);

// True when formatTranslated() would use the translated template.
bool isTranslationCompatible(std::string_view translated, std::string_view english);

template<typename... Args>
std::string formatTranslated(std::string_view translated, std::string_view english, const Args&... args)
{
    const FormatArg list[] = { FormatArg(args)..., FormatArg() };
    return formatTranslatedList(translated, english, std::span<const FormatArg>(list, sizeof...(Args)));
}

} // namespace zx
