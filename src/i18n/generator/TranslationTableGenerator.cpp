// Build-time tool: turns the gettext catalogs of assets/i18n/ into the constant
// translation table that the translator reads (TranslationTable.h).
//
//   zx_i18n_table_generator <rows.txt> <source-texts.pot> <output.cpp>
//
// rows.txt lists the table rows in search order ("code LCID language"); the
// catalog of each row is <code>.po beside it. A catalog's entries become the
// row's pairs in file order; untranslated (empty msgstr) and fuzzy entries are
// left out, as gettext itself would leave them out. A malformed catalog stops
// the build with the file and line.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct CatalogEntry {
    std::string context;
    std::string english;
    std::string translation;
    bool fuzzy { false };
};

struct Row {
    std::string code;
    long lcid { 0 };
    std::vector<CatalogEntry> entries;
};

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

// The text of one quoted .po string ("..."), escapes resolved.
std::string unquote(const std::string& quoted, const std::string& where)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        fail(where, "expected a quoted string");
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"')
            fail(where, "unescaped quote");
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i + 1 >= quoted.size())
            fail(where, "dangling backslash");
        switch (quoted[i]) {
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '"':
            text += '"';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            fail(where, std::string("unknown escape \\") + quoted[i]);
        }
    }
    return text;
}

std::string trim(const std::string& s)
{
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

class CatalogReader {
public:
    explicit CatalogReader(std::filesystem::path path)
        : m_path(std::move(path))
    { }

    std::vector<CatalogEntry> read()
    {
        std::ifstream in(m_path);
        if (!in)
            fail(m_path.string(), "cannot open");
        std::string line;
        while (std::getline(in, line)) {
            ++m_line;
            handle(trim(line));
        }
        finishEntry();
        return std::move(m_entries);
    }

private:
    std::string where() const { return m_path.string() + ":" + std::to_string(m_line); }

    void handle(const std::string& line)
    {
        if (line.empty())
            return;
        if (line.starts_with("#")) {
            if (line.starts_with("#,") && line.find("fuzzy") != std::string::npos) {
                finishEntry();
                m_current.fuzzy = true;
            }
            return;
        }
        if (line.front() == '"') {
            if (!m_target)
                fail(where(), "continuation line outside an entry");
            *m_target += unquote(line, where());
            return;
        }
        size_t blank = line.find(' ');
        std::string keyword = line.substr(0, blank);
        std::string value = blank == std::string::npos ? std::string() : trim(line.substr(blank));
        keywordLine(keyword, unquote(value, where()));
    }

    void keywordLine(const std::string& keyword, std::string value)
    {
        if (keyword == "msgctxt" || (keyword == "msgid" && m_state != State::Context))
            finishEntry();
        if (keyword == "msgctxt") {
            m_state = State::Context;
            m_current.context = std::move(value);
            m_target = &m_current.context;
        } else if (keyword == "msgid") {
            m_state = State::English;
            m_current.english = std::move(value);
            m_target = &m_current.english;
        } else if (keyword == "msgstr") {
            if (m_state != State::English)
                fail(where(), "msgstr without msgid");
            m_state = State::Translation;
            m_current.translation = std::move(value);
            m_target = &m_current.translation;
        } else {
            fail(where(), "unsupported keyword " + keyword);
        }
    }

    void finishEntry()
    {
        if (m_state == State::Translation)
            m_entries.push_back(std::move(m_current));
        else if (m_state != State::None)
            fail(where(), "entry without msgstr");
        m_current = {};
        m_state = State::None;
        m_target = nullptr;
    }

    enum class State { None, Context, English, Translation };

    std::filesystem::path m_path;
    int m_line { 0 };
    State m_state { State::None };
    CatalogEntry m_current;
    std::string* m_target { nullptr };
    std::vector<CatalogEntry> m_entries;
};

std::vector<Row> readRows(const std::filesystem::path& manifest)
{
    std::ifstream in(manifest);
    if (!in)
        fail(manifest.string(), "cannot open");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line.starts_with("#"))
            continue;
        std::istringstream fields(line);
        Row row;
        if (!(fields >> row.code >> row.lcid))
            fail(manifest.string(), "bad row line: " + line);
        row.entries = CatalogReader(manifest.parent_path() / (row.code + ".po")).read();
        rows.push_back(std::move(row));
    }
    return rows;
}

// A C++ string literal that holds exactly the bytes of the text: everything
// outside printable ASCII is written as a three-digit octal escape, so the
// output does not depend on the compiler's source character set.
std::string literal(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        }
    }
    return out + "\"sv";
}

bool isTranslated(const CatalogEntry& entry)
{
    return !entry.english.empty() && !entry.translation.empty() && !entry.fuzzy;
}

void writeTable(std::ostream& out, const std::vector<Row>& rows, const std::vector<CatalogEntry>& sources)
{
    out << "// Generated by zx_i18n_table_generator from the catalogs in assets/i18n/. Do not edit.\n"
        << "#include \"i18n/TranslationTable.h\"\n\n"
        << "using namespace std::string_view_literals;\n\nnamespace {\n\n";
    std::vector<size_t> counts;
    for (size_t index = 0; index < rows.size(); ++index) {
        size_t count = 0;
        out << "// " << rows[index].code << "\nconstexpr TranslationPair kPairs" << index << "[] = {\n";
        for (const CatalogEntry& entry : rows[index].entries) {
            if (!isTranslated(entry))
                continue;
            out << "    { " << literal(entry.english) << ", " << literal(entry.translation) << " },\n";
            ++count;
        }
        if (count == 0)
            out << "    { {}, {} },\n";
        out << "};\n\n";
        counts.push_back(count);
    }
    out << "constexpr TranslationRow kRows[] = {\n";
    for (size_t index = 0; index < rows.size(); ++index)
        out << "    { " << rows[index].lcid << ", kPairs" << index << ", " << counts[index] << " },\n";
    out << "};\n\nconstexpr std::string_view kSourceTexts[] = {\n";
    for (const CatalogEntry& entry : sources) {
        if (!entry.english.empty())
            out << "    " << literal(entry.english) << ",\n";
    }
    out << "};\n\n} // namespace\n\n"
        << "std::span<const TranslationRow> TranslationTable::rows()\n{\n    return kRows;\n}\n\n"
        << "std::span<const std::string_view> TranslationTable::sourceTexts()\n{\n    return kSourceTexts;\n}\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " <rows.txt> <source-texts.pot> <output.cpp>\n";
        return 2;
    }
    try {
        std::vector<Row> rows = readRows(argv[1]);
        std::vector<CatalogEntry> sources = CatalogReader(argv[2]).read();
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        writeTable(out, rows, sources);
        if (!out.flush())
            fail(argv[3], "cannot write");
    } catch (const std::exception& error) {
        std::cerr << "zx_i18n_table_generator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
