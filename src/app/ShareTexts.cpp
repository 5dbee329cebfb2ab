/*
 * Builds the share texts by plain string work, without state: each function takes the description
 * and returns a new string. The public texts combine three helpers, which cut by characters,
 * replace substrings and escape HTML.
 */
#include "app/ShareTexts.h"

#include "platform/base/Utf8.h"

namespace {

// Line feed first, then carriage return. Only this pair is replaced; a lone "\n" stays as it is.
constexpr const char* kLineEnd = "\n\r";

}

std::string ShareTexts::replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty pattern is found at every position, so the loop below would not end.
    if (from.empty())
        return text;
    // The search resumes after the inserted text, so a replacement that contains the pattern, such
    // as "a" by "aa", is not replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ShareTexts::firstCharacters(const std::string& text, std::size_t count)
{
    std::string_view rest(text);
    std::size_t bytes = 0;
    for (std::size_t n = 0; n < count && bytes < text.size(); ++n) {
        char32_t character = 0;
        std::size_t length = zx::utf8DecodeFirst(rest.substr(bytes), character);
        // A length of 0 from the decoder still moves on by one byte, which counts as a character,
        // so the loop always advances.
        bytes += length ? length : 1;
    }
    return text.substr(0, std::min(bytes, text.size()));
}

std::string ShareTexts::shortMessage(const std::string& description)
{
    // Cutting comes before the search for ">", so a marker past the 100th character has no effect.
    std::string text = firstCharacters(description, kShortTextLength);
    if (auto marker = text.find('>'); marker != std::string::npos)
        text = text.substr(0, marker);
    return text + kVia;
}

std::string ShareTexts::escapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        // Needed because mailBody() puts the link inside a single-quoted href.
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string ShareTexts::mailBody(const std::optional<std::string>& description, const std::string& storeLink)
{
    if (!description)
        return {};
    // The text is escaped first so that a place name such as "<b>" shows as text.
    std::string body = replaceAll(escapeHTML(*description), kLineEnd, "<br/>");
    return body + "<br/><a href='" + escapeHTML(storeLink) + "'>" + kMailLinkText + "</a>";
}

std::string ShareTexts::photoCaption(const std::string& description)
{
    if (auto marker = description.find('>'); marker != std::string::npos)
        return description.substr(0, marker);
    return postText(description);
}

std::string ShareTexts::postText(const std::string& description)
{
    return replaceAll(description, kLineEnd, "\r");
}

std::string ShareTexts::googlePlusText(const std::string& description, const std::string& storeLink)
{
    return description + " via " + kGooglePlusPromotion + storeLink;
}
