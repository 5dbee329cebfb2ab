/*
 * Decides whether a frame's text is a usable web address, keeps or blanks the name accordingly,
 * and cuts a cache file name out of it.
 */
#include "feeds/weatherRadarItem.h"

#include "platform/foundation/FileUtil.h"

#include <cctype>
#include <string_view>

namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool weatherRadarItem::isWebAddress(const std::string& text)
{
    std::string_view rest;
    if (startsWithNoCase(text, "http://"))
        rest = std::string_view(text).substr(7);
    else if (startsWithNoCase(text, "https://"))
        rest = std::string_view(text).substr(8);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    }
    return true;
}

void weatherRadarItem::setname(const Text& name)
{
    // An absent name stays nullopt, while a refused address becomes the empty name.
    if (name && !name->empty() && !isWebAddress(*name))
        m_strName_ = std::string();
    else
        m_strName_ = name;
}

std::string weatherRadarItem::getFileName() const
{
    if (!m_strName_ || m_strName_->empty())
        return {};
    std::string_view address = *m_strName_;
    // The query goes first: from "a/b.png?x=/c" this leaves "b.png" and not "c".
    address = address.substr(0, address.find_first_of("?#"));
    auto slash = address.rfind('/');
    return zx::safeFileName(slash == std::string_view::npos ? address : address.substr(slash + 1));
}
