#include "settings/PrefsFile.h"

#include "platform/base/PrivateFiles.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PrefsFile::Entry PrefsFile::inspect(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Entry::Missing : Entry::Forbidden;
    if (S_ISDIR(info.st_mode))
        return Entry::Folder;
    // Checked before any open: opening a pipe for reading would wait for a writer.
    if (!S_ISREG(info.st_mode))
        return Entry::OtherKind;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Entry::Forbidden;
    ::close(fd);
    return Entry::File;
}

namespace {

std::size_t countOf(std::string_view text, std::string_view tag)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag, at + tag.size()))
        ++count;
    return count;
}

// Whether a position lies directly in the root dictionary. Text in a record
// is escaped, so every '<' before the position is markup.
bool isInRootDictionary(std::string_view before)
{
    return countOf(before, "<dict>") == countOf(before, "</dict>") + 1
        && countOf(before, "<array>") == countOf(before, "</array>");
}

// Drops what the cut left of a character: an entity without its ';', a
// UTF-8 sequence without all its bytes.
std::string_view withoutCutCharacter(std::string_view text)
{
    if (auto amp = text.rfind('&'); amp != std::string_view::npos && text.find(';', amp) == std::string_view::npos)
        text = text.substr(0, amp);
    std::size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return text;
    auto first = static_cast<unsigned char>(text[lead - 1]);
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return text.size() - (lead - 1) < length ? text.substr(0, lead - 1) : text;
}

} // namespace

std::optional<std::string> PrefsFile::cutStringValue(std::string_view text, std::string_view key)
{
    std::string marker = "<key>" + std::string(key) + "</key>";
    std::size_t at = text.rfind(marker);
    if (at == std::string_view::npos || !isInRootDictionary(text.substr(0, at)))
        return std::nullopt;
    std::string_view rest = text.substr(at + marker.size());
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n")));
    constexpr std::string_view open = "<string>";
    constexpr std::string_view close = "</string>";
    if (!rest.starts_with(open))
        return std::nullopt;
    std::string_view recorded = rest.substr(open.size());
    // A cut inside the closing tag leaves the whole text before it. A record
    // that goes on to other markup was not cut: it was read whole, or is
    // damaged otherwise.
    if (std::size_t markup = recorded.find('<'); markup != std::string_view::npos) {
        if (!close.starts_with(recorded.substr(markup)))
            return std::nullopt;
        recorded = recorded.substr(0, markup);
    }
    // The property-list reader decodes the entities of what is left.
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><string>"
        + std::string(withoutCutCharacter(recorded)) + "</string></plist>";
    auto value = zx::PropertyList::fromXml(document);
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

void PrefsFile::keepPrivate(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    zx::PrivateFiles::narrow(fd);
    ::close(fd);
}

std::string PrefsFile::writtenPath(const std::string& path)
{
    // As many links as the system itself follows; a loop is left as it is.
    constexpr int kMostLinks = 40;
    std::string target = path;
    for (int i = 0; i < kMostLinks; ++i) {
        struct stat info { };
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::string link(PATH_MAX, '\0');
        ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size())
            return target;
        link.resize(static_cast<std::size_t>(length));
        if (link.front() != '/')
            link = zx::FileUtil::join(target.substr(0, target.rfind('/') + 1), link);
        target = link;
    }
    return target;
}

int PrefsFile::writePrivately(const std::string& path, std::string_view bytes)
{
    // FileUtil's atomic write names and locks its temporaries as the clean-up
    // of what a killed save leaves behind expects, and makes the file 0600.
    return zx::FileUtil::writeAtomicallyReportingError(writtenPath(path), bytes);
}
