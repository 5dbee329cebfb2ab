/*
 * Builds replies that look complete but carry no usable data, either from fixed text or by
 * rewriting a real answer. The rewriting is a plain scan for angle brackets, not an XML parse:
 * markup and the text between tags are told apart, and the text predicates decide which runs are
 * replaced. Everything else is copied through, so the element structure of the asked answer stays
 * as it was. No state is kept between calls.
 */
#include "sample-service/SampleHollowAnswers.h"

#include "sample-service/SampleText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zx {

namespace {

    // Empty text is refused explicitly because all_of holds for an empty range. The lambda takes
    // unsigned char since isdigit is undefined for negative values other than EOF.
    bool isDigitText(std::string_view text)
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    }

    // "-3", "17", "1008.5".
    bool isNumberText(std::string_view text)
    {
        if (!text.empty() && text.front() == '-')
            text.remove_prefix(1);
        // Digits are needed on both sides of the first dot, so "5.", ".5" and "1.2.3" are not
        // numbers; nor is a lone "-" or text with spaces around it.
        auto dot = text.find('.');
        if (dot == std::string_view::npos)
            return isDigitText(text);
        return isDigitText(text.substr(0, dot)) && isDigitText(text.substr(dot + 1));
    }

    // "07:18 AM", "4:35 PM".
    bool isClockText(std::string_view text)
    {
        auto colon = text.find(':');
        // The length test comes first and keeps the fixed offsets below in range. For "4:35 PM"
        // the colon is at 1 and the size is 7, so the space is at 4 and the mark starts at 5. Only
        // the shape counts, not the range of hours or minutes.
        if (colon == std::string_view::npos || text.size() != colon + 6)
            return false;
        std::string_view mark = text.substr(colon + 4);
        return isDigitText(text.substr(0, colon)) && isDigitText(text.substr(colon + 1, 2)) && text[colon + 3] == ' '
            && (mark == "AM" || mark == "PM");
    }

    // A start tag with each attribute value that is a number made "0"; the
    // declaration and other markup stay as they are.
    std::string tagWithZeros(std::string_view tag)
    {
        if (tag.size() < 2 || tag[1] == '?' || tag[1] == '!')
            return std::string(tag);
        std::string out;
        std::size_t at = 0;
        for (std::size_t open = tag.find("=\"", at); open != std::string_view::npos; open = tag.find("=\"", at)) {
            std::size_t close = tag.find('"', open + 2);
            if (close == std::string_view::npos)
                break;
            std::string_view value = tag.substr(open + 2, close - open - 2);
            out.append(tag.substr(at, open + 2 - at));
            out.append(isNumberText(value) ? std::string_view("0") : value);
            // Resuming at the closing quote leaves it to be copied with the next piece or the
            // tail. So <day d="3" t="Mon"> becomes <day d="0" t="Mon">.
            at = close;
        }
        out.append(tag.substr(at));
        return out;
    }

    // The name of the document's first element, after the declaration.
    std::string rootName(const std::string& body)
    {
        // Skips "<?" and "<!" markup: for <?xml version="1.0"?><weather ver="2"> the second "<"
        // counts and the result is "weather". A body without any element falls back to the same
        // name.
        for (std::size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
            if (at + 1 < body.size() && (body[at + 1] == '?' || body[at + 1] == '!'))
                continue;
            std::size_t end = body.find_first_of(" \t\r\n/>", at + 1);
            return body.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        }
        return "weather";
    }

} // namespace

SampleAnswer SampleHollowAnswers::portalPage()
{
    return SampleAnswer { 200, "application/xhtml+xml; charset=utf-8",
        sampletext::xmlDeclaration
            + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Welcome aboard</title></head>\n"
        "<body><h1>Sign in to use the network</h1>\n"
        "<form action=\"/login\" method=\"post\"><p><input type=\"text\" name=\"room\"/>"
        "<input type=\"submit\" value=\"Connect\"/></p></form></body></html>\n" };
}

SampleAnswer SampleHollowAnswers::errorDocument()
{
    return xmlAnswer("<error code=\"503\">The service is temporarily unavailable</error>\n");
}

SampleAnswer SampleHollowAnswers::emptyOf(const SampleAnswer& asked)
{
    return SampleAnswers::emptyDocument(rootName(asked.body));
}

SampleAnswer SampleHollowAnswers::absurdOf(const SampleAnswer& asked)
{
    const std::string& body = asked.body;
    std::string out;
    out.reserve(body.size() + body.size() / 4);
    bool high = true;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t close = body.find('>', at);
        if (close == std::string::npos)
            break;
        std::size_t open = body.find('<', close);
        if (open == std::string::npos)
            open = body.size();
        // Each round copies through the next ">" and then judges the text up to the following "<".
        // In <t>17</t><t>5</t> the 17 becomes 2147483647 and the 5 becomes -2147483648; the empty
        // run between the elements is neither number nor time and does not flip the sign.
        out.append(body, at, close + 1 - at);
        std::string_view text(body.data() + close + 1, open - close - 1);
        if (isNumberText(text)) {
            out += high ? "2147483647" : "-2147483648";
            high = !high;
        } else if (isClockText(text)) {
            out += "25:61 PM";
        } else {
            out.append(text);
        }
        at = open;
    }
    // Copies what is left when no further ">" was found; after a full scan this adds nothing.
    out.append(body, std::min(at, body.size()));
    return SampleAnswer { asked.status, asked.contentType, out };
}

SampleAnswer SampleHollowAnswers::zerosOf(const SampleAnswer& asked)
{
    const std::string& body = asked.body;
    std::string out;
    // The result never outgrows the input, as a number has at least the one character that
    // replaces it.
    out.reserve(body.size());
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t open = body.find('<', at);
        // Here text comes before the tag in each round, so <t n="3">17</t> gives <t n="0"> first
        // and 0 in the next round. Times of day are not numbers and stay.
        std::string_view text(body.data() + at, (open == std::string::npos ? body.size() : open) - at);
        out.append(isNumberText(text) ? std::string_view("0") : text);
        if (open == std::string::npos)
            break;
        std::size_t close = body.find('>', open);
        std::size_t end = close == std::string::npos ? body.size() : close + 1;
        out += tagWithZeros(std::string_view(body.data() + open, end - open));
        at = end;
    }
    return SampleAnswer { asked.status, asked.contentType, out };
}

} // namespace zx
