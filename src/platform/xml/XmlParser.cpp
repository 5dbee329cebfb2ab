#include "platform/xml/XmlParser.h"

#include <expat.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace zx {

namespace {

    // Expat takes the whole document in one call: it copies what it is given
    // into its own buffer, and a document given in pieces is copied and moved
    // about there again at every piece. Only a document beyond the length
    // one call takes would be fed in pieces.
    constexpr std::size_t feedPieceSize = 1u << 30;

} // namespace

struct XmlParser::Impl {
    XmlParser& owner;
    XML_Parser expat { nullptr };
    // The text of the run being read, and of the run handed over before it:
    // the two take turns, so that a run handed over stays unchanged until the
    // next one has been.
    std::string texts[2];
    int current { 0 };
    // Reused from tag to tag, so that an event costs no allocation once the
    // most attributes have been seen.
    std::vector<XmlAttribute> attributes;
    // The name lengths of the open elements: an end tag repeats its start
    // tag's name, so its length is known without measuring it again.
    std::vector<std::size_t> openNameLengths;
    bool stopped { false };

    explicit Impl(XmlParser& parser)
        : owner(parser)
    {
        expat = XML_ParserCreate("UTF-8");
        XML_SetUserData(expat, this);
        XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetElementHandler(expat, &Impl::startElement, &Impl::endElement);
        XML_SetCharacterDataHandler(expat, &Impl::characters);
        XML_SetCommentHandler(expat, &Impl::comment);
        XML_SetProcessingInstructionHandler(expat, &Impl::processingInstruction);
        XML_SetStartDoctypeDeclHandler(expat, &Impl::doctype);
        XML_SetEntityDeclHandler(expat, &Impl::entityDeclaration);
        XML_SetExternalEntityRefHandler(expat, &Impl::externalEntity);
    }

    ~Impl() { XML_ParserFree(expat); }

    // Namespaces are not processed: their names are always empty.
    static constexpr std::string_view noName() { return {}; }

    static Impl& from(void* user) { return *static_cast<Impl*>(user); }

    XmlParserDelegate* delegate() const { return stopped ? nullptr : owner.m_delegate; }

    // Hands the text collected since the last piece of markup to the delegate
    // as one chunk; the buffer keeps its room for the next one.
    void flushText()
    {
        std::string& text = texts[current];
        if (text.empty())
            return;
        if (auto* d = delegate())
            d->parser(owner, std::string_view(text));
        current ^= 1;
        texts[current].clear();
    }

    void stop(int code, std::string description)
    {
        if (stopped)
            return;
        stopped = true;
        owner.m_error = XmlError { code, static_cast<int>(XML_GetCurrentLineNumber(expat)),
            static_cast<int>(XML_GetCurrentColumnNumber(expat)), std::move(description) };
        XML_StopParser(expat, XML_FALSE);
    }

    static void startElement(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = from(user);
        self.flushText();
        std::string_view elementName(name);
        self.openNameLengths.push_back(elementName.size());
        auto* d = self.delegate();
        if (!d)
            return;
        self.attributes.clear();
        for (auto** a = attributes; a && a[0]; a += 2)
            self.attributes.push_back({ std::string_view(a[0]), std::string_view(a[1]) });
        d->parser(
            self.owner, elementName, noName(), noName(), XmlAttributes(self.attributes.data(), self.attributes.size()));
    }

    static void endElement(void* user, const XML_Char* name)
    {
        auto& self = from(user);
        self.flushText();
        std::string_view elementName;
        if (self.openNameLengths.empty()) {
            elementName = name;
        } else {
            elementName = std::string_view(name, self.openNameLengths.back());
            self.openNameLengths.pop_back();
        }
        if (auto* d = self.delegate())
            d->parser(self.owner, elementName, noName(), noName());
    }

    static void characters(void* user, const XML_Char* s, int length)
    {
        auto& self = from(user);
        if (!self.stopped)
            self.texts[self.current].append(s, static_cast<std::size_t>(length));
    }

    static void comment(void* user, const XML_Char*) { from(user).flushText(); }
    static void processingInstruction(void* user, const XML_Char*, const XML_Char*) { from(user).flushText(); }

    static void doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        from(user).stop(XmlError::ForbiddenDeclaration, "Document type declarations are not accepted");
    }

    static void entityDeclaration(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
        const XML_Char*, const XML_Char*, const XML_Char*)
    {
        from(user).stop(XmlError::ForbiddenDeclaration, "Entity declarations are not accepted");
    }

    static int externalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }
};

XmlParser::XmlParser(std::string data)
    : m_data(std::move(data))
    , m_text(m_data)
{ }

XmlParser::XmlParser(std::string_view text, Unowned)
    : m_text(text)
{ }

XmlParser::~XmlParser() = default;

std::unique_ptr<XmlParser> XmlParser::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in)
        contents << in.rdbuf();
    return std::make_unique<XmlParser>(contents.str());
}

bool XmlParser::parse()
{
    m_error.reset();
    m_impl = std::make_unique<Impl>(*this);
    auto& impl = *m_impl;
    if (m_text.size() > m_maximumSize) {
        m_error = XmlError { XmlError::TooLarge, 0, 0, "The document is larger than the parser accepts" };
        if (m_delegate)
            m_delegate->parser(*this, *m_error);
        return false;
    }
    if (m_delegate)
        m_delegate->parserDidStartDocument(*this);
    std::size_t offset = 0;
    bool ok = true;
    do {
        std::size_t piece = std::min(feedPieceSize, m_text.size() - offset);
        bool last = offset + piece == m_text.size();
        if (XML_Parse(impl.expat, m_text.data() + offset, static_cast<int>(piece), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += piece;
    } while (offset < m_text.size());
    if (!ok && !m_error) {
        m_error = XmlError { XmlError::Malformed, static_cast<int>(XML_GetCurrentLineNumber(impl.expat)),
            static_cast<int>(XML_GetCurrentColumnNumber(impl.expat)), XML_ErrorString(XML_GetErrorCode(impl.expat)) };
    }
    if (m_error) {
        if (m_delegate)
            m_delegate->parser(*this, *m_error);
        return false;
    }
    impl.flushText();
    if (m_delegate)
        m_delegate->parserDidEndDocument(*this);
    return true;
}

void XmlParser::abortParsing()
{
    if (m_impl)
        m_impl->stop(XmlError::Aborted, "The parse was stopped");
}

int XmlParser::lineNumber() const
{
    return m_impl ? static_cast<int>(XML_GetCurrentLineNumber(m_impl->expat)) : 0;
}

int XmlParser::columnNumber() const
{
    return m_impl ? static_cast<int>(XML_GetCurrentColumnNumber(m_impl->expat)) : 0;
}

} // namespace zx
