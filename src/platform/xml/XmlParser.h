#pragma once

#include "platform/xml/XmlAttributes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

class XmlParser;

// Why a parse failed. `line` and `column` point at the offending markup
// (1-based line, 0-based column), as the feed diagnostics report them.
struct XmlError {
    enum Code {
        Malformed = 1, // not well-formed XML
        ForbiddenDeclaration = 2, // a DOCTYPE, entity or other declaration
        TooLarge = 3, // the document exceeds the parser's size cap
        Aborted = 4, // the delegate stopped the parse
    };
    int code { Malformed };
    int line { 0 };
    int column { 0 };
    std::string description;
};

// Receives the events of one parse, in document order, on the thread that
// runs XmlParser::parse(). Every operation is optional.
//
// Character data is delivered as exactly one `parser(parser, text)` call per
// text run between two pieces of markup (tags, comments, processing
// instructions), whatever pieces the underlying tokenizer produces: the feed
// readers drop or trim whole chunks and must see each run in one piece.
//
// The names, texts and attributes handed to a callback are views of the
// parser's own buffers, valid only during it: a delegate keeps what it needs
// as its own strings. The one exception is the characters of a run: they stay
// valid until the callback of the next run has returned, so that a reader can
// keep a value's text for its end tag and copy it only when a second run
// follows.
class XmlParserDelegate {
public:
    virtual ~XmlParserDelegate() = default;

    virtual void parserDidStartDocument(XmlParser&) { }
    virtual void parserDidEndDocument(XmlParser&) { }
    // Start tag. Namespaces are not processed, so `namespaceURI` and
    // `qualifiedName` are always empty.
    virtual void parser(XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const XmlAttributes& attributes)
    { }
    // End tag.
    virtual void parser(
        XmlParser&, std::string_view elementName, std::string_view namespaceURI, std::string_view qualifiedName)
    { }
    // Characters of one text run.
    virtual void parser(XmlParser&, std::string_view characters) { }
    virtual void parser(XmlParser&, const XmlError& parseError) { }
};

// An event-driven XML parser over one document held in memory. Nothing is
// built beyond what the delegate builds, so large documents cost no more
// than their text.
//
// Outside input is treated as hostile: documents with a DOCTYPE or any
// declaration are refused (no DTD, no entity expansion, nothing external is
// ever loaded) and documents above the size cap are refused unread.
class XmlParser {
public:
    static constexpr std::size_t defaultMaximumSize = 64u * 1024u * 1024u;

    explicit XmlParser(std::string data);
    // Parses a document the caller holds, without a copy of it: the text
    // must stay unchanged until the parser is gone.
    struct Unowned { };
    XmlParser(std::string_view text, Unowned);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Reads a whole file; a missing file parses as an empty (malformed) document.
    static std::unique_ptr<XmlParser> fromFile(const std::string& path);

    XmlParserDelegate* delegate() const { return m_delegate; }
    void setDelegate(XmlParserDelegate* delegate) { m_delegate = delegate; }
    std::size_t maximumSize() const { return m_maximumSize; }
    void setMaximumSize(std::size_t bytes) { m_maximumSize = bytes; }

    // Runs the whole parse. Answers true when the document was well-formed and
    // nothing stopped it; otherwise the delegate has heard the error once.
    bool parse();
    // Called from a delegate callback: stops the parse with an Aborted error.
    void abortParsing();

    const std::optional<XmlError>& parserError() const { return m_error; }
    // Position of the event being reported (valid inside callbacks).
    int lineNumber() const;
    int columnNumber() const;

private:
    struct Impl;
    std::string m_data;
    // The document parsed: m_data, or a text the caller holds.
    std::string_view m_text;
    XmlParserDelegate* m_delegate { nullptr };
    std::size_t m_maximumSize { defaultMaximumSize };
    std::optional<XmlError> m_error;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zx
