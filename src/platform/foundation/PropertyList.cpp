/*
 * Converts between PlistValue trees and property-list documents through libplist node trees.
 * Reading runs from the file's bytes through fromXml to parse, which checks size and nesting
 * before libplist builds nodes, and then fromNode copies those nodes into values. Writing goes the
 * other way, from toNode to libplist's XML writer. Salvaging cuts a damaged text into single
 * records and sends each through the same reading path, so the limits hold there too. Conversions
 * run under a temporary C locale for the calling thread.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/base/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PlistNesting.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <memory>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx {

namespace {

    using Error = PropertyList::Error;

    struct ErrorText {
        Error error;
        const char* text;
        int limit { 0 }; // the number in the text
    };
    // The limits are narrowed to int to match %d. Shifting kMaxBytes right by 20 turns 16 << 20
    // bytes into 16, so that text reads "larger than 16 MiB".
    const ErrorText kErrorTexts[] = {
        { Error::None, "" },
        { Error::Unreadable, "cannot be read" },
        { Error::NotAFile, "not a regular file" },
        { Error::TooLarge, "larger than %d MiB", int(PropertyList::kMaxBytes >> 20) },
        { Error::TooDeep, "nested deeper than %d levels", PropertyList::kMaxDepth },
        { Error::TooManyValues, "expands to more than %d values", int(PropertyList::kMaxValues) },
        { Error::NotAPropertyList, "not a property list" },
    };

    constexpr std::string_view kBinaryMagic = "bplist00";

    // The bytes of a regular file of at most PropertyList::kMaxBytes. Opened
    // without waiting, so that a FIFO put in the file's place is refused
    // rather than waited on.
    std::optional<std::string> readRegularFile(const std::string& path, Error& error)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = Error::Unreadable;
            return std::nullopt;
        }
        struct stat info { };
        std::string bytes;
        // The check uses the open descriptor and not the path, so the type and size belong to the
        // very file that is read below, even if the path is replaced meanwhile.
        error = ::fstat(fd, &info) != 0 ? Error::Unreadable : !S_ISREG(info.st_mode) ? Error::NotAFile : Error::None;
        if (error == Error::None && static_cast<std::uint64_t>(info.st_size) > PropertyList::kMaxBytes)
            error = Error::TooLarge;
        char buffer[65536];
        while (error == Error::None) {
            ssize_t count = ::read(fd, buffer, sizeof buffer);
            // A signal can interrupt the read before it delivers anything; that is no failure, so
            // the read is tried again.
            if (count < 0 && errno == EINTR)
                continue;
            // Zero means the end of the file and leaves the error at None; a negative count is a
            // real failure.
            if (count <= 0) {
                error = count < 0 ? Error::Unreadable : Error::None;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(count));
            // A file that grew after the look at its size.
            if (bytes.size() > PropertyList::kMaxBytes)
                error = Error::TooLarge;
        }
        ::close(fd);
        // Bytes gathered before a failure are dropped: the caller gets the whole file or nothing.
        if (error != Error::None)
            return std::nullopt;
        return bytes;
    }

    // libplist counts dates from 2001-01-01 00:00:00 UTC.
    constexpr double referenceDateOffset = 978'307'200.0;

    // libplist reads numbers with strtod, which follows the thread's locale: under a
    // locale with a decimal comma "2.5" would read as 2. Documents always use a point.
    class ScopedCLocale {
    public:
        // uselocale affects the calling thread only and returns the locale it replaces, which the
        // destructor puts back. Instances must therefore end in the reverse order of their
        // creation, as scoped locals do.
        ScopedCLocale()
            : m_previous(::uselocale(cLocale()))
        { }
        ~ScopedCLocale() { ::uselocale(m_previous); }
        // A copy would restore the previous locale a second time, possibly after another one had
        // been set.
        ScopedCLocale(const ScopedCLocale&) = delete;
        ScopedCLocale& operator=(const ScopedCLocale&) = delete;

    private:
        static locale_t cLocale()
        {
            // Created once and kept for the life of the process, since a locale must not be freed
            // while a thread still uses it.
            static locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t {});
            return locale;
        }
        locale_t m_previous;
    };

    // plist_free recurses once per level, so a tree that was read may be handed to this deleter
    // only after its depth has been checked.
    struct NodeDeleter {
        void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
    };
    using NodePtr = std::unique_ptr<void, NodeDeleter>;

    plist_t toNode(const PlistValue& value);

    // Splits the time into whole seconds from 2001 and a microsecond part that is not negative.
    // Flooring does this for earlier dates too: 978307199.75 is -0.25 from the reference, which
    // becomes -1 second and 750000 microseconds.
    plist_t toDate(double secondsSince1970)
    {
        double sinceReference = secondsSince1970 - referenceDateOffset;
        double whole = std::floor(sinceReference);
        auto micro = static_cast<std::int32_t>(std::lround((sinceReference - whole) * 1e6));
        // Rounding can reach a full second: a fraction of 0.9999996 gives 1000000, which is
        // carried into the seconds.
        if (micro >= 1'000'000) {
            whole += 1;
            micro -= 1'000'000;
        }
        // libplist takes the seconds as a 32-bit integer, so dates more than about 68 years from
        // 2001 are held at the nearest limit; casting a larger double would be undefined.
        double limit = std::numeric_limits<std::int32_t>::max();
        whole = std::clamp(whole, -limit, limit);
        return plist_new_date(static_cast<std::int32_t>(whole), micro);
    }

    // Builds the node tree recursively. Each child belongs to its parent once appended or set, so
    // the caller owns and frees only the node returned.
    plist_t toNode(const PlistValue& value)
    {
        switch (value.type()) {
        case PlistValue::Type::String:
            return plist_new_string(value.asString().c_str());
        case PlistValue::Type::Integer:
            return plist_new_uint(static_cast<std::uint64_t>(value.asInteger()));
        case PlistValue::Type::Real:
            return plist_new_real(value.asReal());
        case PlistValue::Type::Boolean:
            return plist_new_bool(value.asBoolean() ? 1 : 0);
        case PlistValue::Type::Date:
            return toDate(value.asDate());
        case PlistValue::Type::Data: {
            const auto& data = value.asData();
            return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
        }
        case PlistValue::Type::Array: {
            plist_t array = plist_new_array();
            for (const auto& item : value.asArray())
                plist_array_append_item(array, toNode(item));
            return array;
        }
        case PlistValue::Type::Dictionary: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : value.asDictionary())
                plist_dict_set_item(dict, key.c_str(), toNode(item));
            return dict;
        }
        }
        // No enumerator gets here; the line gives the function a result for a value outside the
        // enum.
        return plist_new_string("");
    }

    // Takes ownership of a string that libplist allocated, copying and then freeing it. Null
    // becomes an empty string.
    std::string takeString(char* text)
    {
        std::string result = text ? text : "";
        std::free(text);
        return result;
    }

    // Declared ahead because fromArray and fromDict call it for their items while it calls them
    // for containers.
    bool fromNode(plist_t node, PlistValue& out);

    bool fromArray(plist_t node, PlistValue& out)
    {
        PlistArray& array = out.mutableArray();
        std::uint32_t count = plist_array_get_size(node);
        // Sizing the array once up front lets each item be filled in place. An unreadable item
        // ends the loop, and the failure passes up through all enclosing containers.
        array.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!fromNode(plist_array_get_item(node, i), array[i]))
                return false;
        }
        return true;
    }

    bool fromDict(plist_t node, PlistValue& out)
    {
        PlistDict& dict = out.mutableDictionary();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return true;
        bool ok = true;
        // The iteration ends when libplist hands back no item. That test comes before dict[name],
        // which would otherwise add an entry with an empty key at the end.
        while (ok) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            std::string name = takeString(key);
            if (!item)
                break;
            ok = fromNode(item, dict[name]);
        }
        // The iterator is the caller's to free, and both ways out of the loop pass here.
        std::free(iter);
        return ok;
    }

    bool fromNode(plist_t node, PlistValue& out)
    {
        // A document that libplist could not parse leaves a null root, and this is where it turns
        // into a failure.
        if (!node)
            return false;
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            out = takeString(text);
            return true;
        }
        case PLIST_UINT: {
            std::uint64_t number = 0;
            plist_get_uint_val(node, &number);
            // The cast keeps the 64 bits and so undoes the one in toNode: -1 is passed to libplist
            // as 2^64 - 1 and comes back as -1.
            out = static_cast<std::int64_t>(number);
            return true;
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            out = number;
            return true;
        }
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            out = flag != 0;
            return true;
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0, micro = 0;
            plist_get_date_val(node, &seconds, &micro);
            // Dividing by 1e6 keeps the fraction. The pair from toDate's example, -1 and 750000,
            // gives 978307199.75 again.
            out = PlistDate { referenceDateOffset + seconds + micro / 1e6 };
            return true;
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            auto* begin = reinterpret_cast<std::uint8_t*>(bytes);
            out = PlistData(begin, begin + length);
            std::free(bytes);
            return true;
        }
        case PLIST_ARRAY:
            return fromArray(node, out);
        case PLIST_DICT:
            return fromDict(node, out);
        case PLIST_UID: {
            // Keyed-archive object references; kept as their number.
            std::uint64_t number = 0;
            plist_get_uid_val(node, &number);
            out = static_cast<std::int64_t>(number);
            return true;
        }
        // Any other node type fails the whole document, not just this item.
        default:
            return false;
        }
    }

    // Finds the records of the root dictionary of an XML property list by its tags
    // alone, so that a record survives the damage of a later one.
    class RecordScanner {
    public:
        // Only a view is kept, and the records returned point into it, so the text must outlive
        // both.
        explicit RecordScanner(std::string_view text)
            : m_text(text)
        { }

        // Moves past the root's "<dict>"; false when there is none.
        bool enterRoot()
        {
            std::size_t plist = m_text.find("<plist");
            // Searching from the plist tag skips a "<dict>" that stands earlier, say in a comment.
            // Without a plist tag the search covers the whole text.
            std::size_t dict = m_text.find("<dict>", plist == std::string_view::npos ? 0 : plist);
            if (dict == std::string_view::npos)
                return false;
            m_position = dict + 6;
            return true;
        }

        // The next "<key>...</key><value...>" of the root, or nullopt at its end
        // or where the text stops being a record.
        std::optional<std::string_view> nextRecord()
        {
            skipSpace();
            // The root's own "</dict>" fails this test too, which is how an undamaged dictionary
            // ends.
            if (!startsWith("<key>"))
                return std::nullopt;
            std::size_t start = m_position;
            std::size_t keyEnd = m_text.find("</key>", m_position);
            if (keyEnd == std::string_view::npos)
                return std::nullopt;
            m_position = keyEnd + 6;
            skipSpace();
            if (!skipValue())
                return std::nullopt;
            return m_text.substr(start, m_position - start);
        }

    private:
        void skipSpace()
        {
            while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position])))
                ++m_position;
        }

        // substr throws past the end of the text, but the position is only ever moved to the end
        // of something found, so it is at most the size.
        bool startsWith(std::string_view prefix) const { return m_text.substr(m_position).starts_with(prefix); }

        // Moves past one value element, nested dictionaries and arrays included.
        bool skipValue()
        {
            if (!startsWith("<"))
                return false;
            std::size_t tagEnd = m_text.find('>', m_position);
            if (tagEnd == std::string_view::npos)
                return false;
            std::string_view tag = m_text.substr(m_position + 1, tagEnd - m_position - 1);
            m_position = tagEnd + 1;
            // An element such as "<true/>" is complete in its own tag.
            if (tag.ends_with('/'))
                return true;
            // Refuses a closing tag, comment or instruction where a value should stand, for
            // instance a key followed directly by "</dict>".
            if (tag.empty() || !std::isalpha(static_cast<unsigned char>(tag[0])))
                return false;
            std::string open = "<" + std::string(tag) + ">";
            std::string close = "</" + std::string(tag) + ">";
            // Openings are looked for only up to the next closing, which is
            // looked for again only once passed: each byte is read once, however
            // deep the value nests.
            std::size_t nextClose = m_text.find(close, m_position);
            // Only tags of the same name change the depth. For
            // "<dict><key>a</key><dict></dict></dict>" it goes from 1 to 2 at the inner opening,
            // to 1 at the first closing and to 0 at the second. An inner "<dict/>" does not match
            // the opening and is not counted.
            for (std::size_t depth = 1; depth > 0;) {
                if (nextClose == std::string_view::npos)
                    return false;
                std::size_t nextOpen = m_text.substr(0, nextClose).find(open, m_position);
                if (nextOpen != std::string_view::npos) {
                    ++depth;
                    m_position = nextOpen + open.size();
                    continue;
                }
                m_position = nextClose + close.size();
                if (--depth > 0)
                    nextClose = m_text.find(close, m_position);
            }
            return true;
        }

        std::string_view m_text;
        std::size_t m_position { 0 };
    };

} // namespace

PlistDict PropertyList::salvageDictionary(std::string_view text)
{
    PlistDict salvaged;
    RecordScanner scanner(text);
    if (!scanner.enterRoot())
        return salvaged;
    while (auto record = scanner.nextRecord()) {
        // Each record becomes a small document of its own, so a record that fails to parse is
        // skipped without affecting the others. The loop ends only where the scanner can no longer
        // find a record's bounds.
        std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            + std::string(*record) + "</dict></plist>";
        auto value = fromXml(document);
        if (!value || !value->isDictionary())
            continue;
        for (auto& [key, item] : value->asDictionary())
            salvaged.insert_or_assign(key, item);
    }
    return salvaged;
}

std::string PropertyList::errorText(Error error)
{
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.error == error)
            return format(entry.text, entry.limit);
    }
    return {};
}

std::optional<PlistValue> PropertyList::readFile(const std::string& path, Error* error)
{
    Error failure = Error::None;
    auto bytes = readRegularFile(path, failure);
    if (!bytes) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    // From here fromXml sets the error, to None on success.
    return fromXml(*bytes, error);
}

std::optional<std::string> PropertyList::readFileBytes(const std::string& path, Error* error)
{
    Error failure = Error::None;
    auto bytes = readRegularFile(path, failure);
    if (error)
        *error = failure;
    return bytes;
}

bool PropertyList::writeFile(const std::string& path, const PlistValue& value)
{
    return FileUtil::writeAtomically(path, toXml(value));
}

std::string PropertyList::toXml(const PlistValue& value)
{
    // Held through the conversion, so that reals are written with a decimal point whatever the
    // thread's locale.
    ScopedCLocale cLocale;
    NodePtr node(toNode(value));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(node.get()), &xml, &length);
    if (!xml)
        return {};
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

std::optional<PlistValue> PropertyList::fromXml(std::string_view text, Error* error)
{
    // parse writes the error only when it fails, so starting from None is what reports success.
    Error failure = Error::None;
    auto value = parse(text, failure);
    if (error)
        *error = failure;
    return value;
}

// The order of the steps matters: size, then nesting measured on the raw bytes, then libplist,
// then the depth of the finished tree, and only then the recursive conversion.
std::optional<PlistValue> PropertyList::parse(std::string_view text, Error& error)
{
    // This bound also makes the narrowing of the length to 32 bits below lossless.
    if (text.size() > kMaxBytes) {
        error = Error::TooLarge;
        return std::nullopt;
    }
    bool binary = text.starts_with(kBinaryMagic);
    auto nesting = binary ? PlistNesting::binary(text, kMaxDepth, kMaxValues) : PlistNesting::xml(text, kMaxDepth);
    if (nesting != PlistNesting::Verdict::Within) {
        error = nesting == PlistNesting::Verdict::TooDeep     ? Error::TooDeep
            : nesting == PlistNesting::Verdict::TooManyValues ? Error::TooManyValues
                                                              : Error::NotAPropertyList;
        return std::nullopt;
    }
    ScopedCLocale cLocale;
    plist_t root = nullptr;
    auto length = static_cast<std::uint32_t>(text.size());
    if (binary)
        plist_from_bin(text.data(), length, &root);
    else if (!text.empty())
        plist_from_xml(text.data(), length, &root);
    // The tree must be measured before a NodePtr owns it, since the deleter's recursion is what a
    // deep tree could not stand; freeTree releases it without recursing.
    if (root && !PlistNesting::treeWithin(root, kMaxDepth)) {
        PlistNesting::freeTree(root);
        error = Error::TooDeep;
        return std::nullopt;
    }
    NodePtr node(root);
    PlistValue value;
    if (!fromNode(root, value)) {
        error = Error::NotAPropertyList;
        return std::nullopt;
    }
    return value;
}

} // namespace zx
