/*
 * Fetches pages, reduces them with regular expressions to a title, plain text and a list of links,
 * and draws these under a header. A load asks the delegate, then goes through start, which runs
 * the fetch on a worker; finish takes the result on the main loop and passes a good page to show.
 * m_generation ties each reply to its load, so a late one is dropped. Drawing and touch handling
 * both use linkRect and browserButtonRect, which keeps taps in step with what is drawn.
 */
#include "platform/ui/WebView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/TextLayout.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/PostTask.h"

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace zx {

namespace {

    constexpr double kMargin = 10;
    // Reported for a file that cannot be opened, whatever the cause.
    constexpr int kFileDoesNotExist = -1100;
    constexpr Color kLinkColor { 0, 122.0 / 255, 1, 1 };

    std::string lower(std::string text)
    {
        // std::tolower is undefined for negative values, and a plain char may be negative for
        // bytes outside ASCII, hence the cast.
        for (auto& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    std::string schemeOf(const std::string& url)
    {
        auto colon = url.find(':');
        if (colon == std::string::npos || colon == 0)
            return {};
        for (size_t i = 0; i < colon; ++i) {
            char c = url[i];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
                return {};
        }
        return lower(url.substr(0, colon));
    }

    bool isWebScheme(const std::string& url)
    {
        std::string scheme = schemeOf(url);
        return scheme == "http" || scheme == "https";
    }

    std::string decodeEntities(std::string text)
    {
        // "&amp;" must stay last. Decoded earlier, "&amp;lt;" would turn into "&lt;" and then into
        // "<", though the page meant the text "&lt;".
        static const std::pair<const char*, const char*> entities[] = {
            { "&nbsp;", " " },
            { "&lt;", "<" },
            { "&gt;", ">" },
            { "&quot;", "\"" },
            { "&#39;", "'" },
            { "&amp;", "&" },
        };
        for (const auto& [from, to] : entities) {
            // The search goes on behind the replacement, so a decoded "&" is not read again:
            // "&amp;amp;" ends as "&amp;".
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(to)))
                text.replace(at, std::strlen(from), to);
        }
        return text;
    }

    std::string collapseSpaces(const std::string& text)
    {
        std::string out;
        bool space = false;
        for (char c : text) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                // A space is only noted here and written before the next visible character, so
                // none is left at either end: " a \n b " becomes "a b".
                space = !out.empty();
                continue;
            }
            if (space)
                out += ' ';
            space = false;
            out += c;
        }
        return out;
    }

    // A link of the page as an absolute address, or empty for one that goes nowhere new.
    std::string resolveLink(const std::string& link, const std::string& base)
    {
        // A fragment stays on the same page and a javascript: link has no address to load, so
        // neither enters the list.
        if (link.empty() || link[0] == '#' || lower(link).rfind("javascript:", 0) == 0)
            return {};
        // A link with a scheme of its own is already absolute, even one fetch cannot load, such as
        // "rater:rate"; the delegate may still want to hear of it.
        if (!schemeOf(link).empty())
            return link;
        std::string scheme = schemeOf(base);
        if (scheme.empty())
            return {};
        // "//host/path" borrows only the scheme of the page.
        if (link.rfind("//", 0) == 0)
            return scheme + ":" + link;
        size_t hostStart = base.find("//");
        size_t pathStart = hostStart == std::string::npos ? std::string::npos : base.find('/', hostStart + 2);
        std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
        if (link[0] == '/')
            return origin + link;
        std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
        path = path.substr(0, path.find_first_of("?#"));
        return origin + path.substr(0, path.rfind('/') + 1) + link;
    }

}

WebView::WebView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

WebView::~WebView() = default;

void WebView::loadRequest(const std::string& url)
{
    navigate(url, WebViewNavigationType::Other, true);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    // The address also serves as the base for the page's links. This way of loading leaves the
    // history as it is.
    std::string url = baseURL.empty() ? "about:blank" : baseURL;
    if (m_delegate && !m_delegate->webViewShouldStartLoadWithRequest(*this, url, WebViewNavigationType::Other))
        return;
    start(url, [html] { return Page { html, std::nullopt }; });
}

void WebView::reload()
{
    if (!m_url.empty())
        navigate(m_url, WebViewNavigationType::Reload, false);
}

void WebView::followLink(const std::string& url)
{
    navigate(url, WebViewNavigationType::LinkClicked, true);
}

void WebView::goBack()
{
    if (!canGoBack())
        return;
    // The index moves only if the delegate agreed, so a refusal leaves the position in the history
    // unchanged. Passing false for record keeps the entries ahead and behind.
    if (navigate(m_history[size_t(m_historyIndex - 1)], WebViewNavigationType::BackForward, false))
        --m_historyIndex;
}

void WebView::goForward()
{
    if (!canGoForward())
        return;
    if (navigate(m_history[size_t(m_historyIndex + 1)], WebViewNavigationType::BackForward, false))
        ++m_historyIndex;
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type, bool record)
{
    if (m_delegate && !m_delegate->webViewShouldStartLoadWithRequest(*this, url, type))
        return false;
    if (record) {
        // A new page drops the entries ahead of the current one. With A, B, C and the index at 0,
        // going to D leaves A, D and the index at 1. On the first load the index is -1, so the
        // list is cut to nothing before the push.
        m_history.resize(size_t(m_historyIndex + 1));
        m_history.push_back(url);
        m_historyIndex = int(m_history.size()) - 1;
    }
    start(url, [url] { return fetch(url); });
    return true;
}

void WebView::start(const std::string& url, std::function<Page()> fetchPage)
{
    // The running load is ended first, so the delegate hears of its cancellation before it hears
    // that the new one starts.
    if (m_loading)
        stopLoading();
    unsigned generation = ++m_generation;
    m_loading = true;
    m_url = url;
    // Clearing the flag brings the previous page's text back in place of a failure while the new
    // page loads.
    m_failed = false;
    // The ellipsis is added after translation, so the translator is given plain "Loading".
    m_status = (m_translator ? m_translator("Loading") : std::string("Loading")) + "…";
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
    // Holding the view weakly means a slow load does not keep it alive. weak_from_this needs the
    // view to be owned by a shared_ptr, as create provides.
    std::weak_ptr<View> weak = weak_from_this();
    // The fetch may wait on the network: it runs on a worker, and the page comes back on the main loop.
    postTaskAndReplyWithResult(weak, std::move(fetchPage), [weak, generation](Page page) {
        std::static_pointer_cast<WebView>(weak.lock())->finish(generation, std::move(page));
    });
}

void WebView::stopLoading()
{
    if (!m_loading)
        return;
    // Nothing here interrupts the worker; the new number makes finish ignore its result. The state
    // is settled before the delegate is called, so a delegate that starts another load finds the
    // view idle.
    ++m_generation;
    m_loading = false;
    m_status.clear();
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->webViewDidFailLoadWithError(
            *this, WebViewError { "zx.net", NetError::Cancelled, NetError::describe(NetError::Cancelled) });
}

void WebView::finish(unsigned generation, Page page)
{
    // A load that was stopped or overtaken reports nothing more.
    if (generation != m_generation || !m_loading)
        return;
    m_loading = false;
    if (page.error) {
        // The text goes into m_status like the loading line; m_failed tells drawRect to set it in
        // the body instead of the header.
        m_status = m_translator ? m_translator(page.error->description) : page.error->description;
        m_failed = true;
        setNeedsDisplay();
        if (m_delegate)
            m_delegate->webViewDidFailLoadWithError(*this, *page.error);
        return;
    }
    m_status.clear();
    m_failed = false;
    // The page is taken apart before the delegate is told, so the title, text and links it reads
    // in webViewDidFinishLoad are the new ones.
    show(page.body, m_url);
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(*this);
}

// Runs on a worker, so it is static and touches no member of the view; failures travel back inside
// the Page.
WebView::Page WebView::fetch(const std::string& url)
{
    std::string scheme = schemeOf(url);
    if (scheme == "about")
        return {};
    if (scheme == "file") {
        std::string path = url.substr(url.rfind("file://", 0) == 0 ? 7 : 5);
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return { {}, WebViewError { "zx.net", kFileDoesNotExist, "The file does not exist." } };
        std::stringstream text;
        text << in.rdbuf();
        return { text.str(), std::nullopt };
    }
    if (scheme != "http" && scheme != "https")
        return { {},
            WebViewError { "zx.net", NetError::UnsupportedURL, NetError::describe(NetError::UnsupportedURL) } };
    HttpRequest request;
    request.url = url;
    request.timeoutInterval = 30;
    // The web views share the process's cookies, so a web login lasts from one to the next.
    request.cookies = &HTTPCookieStorage::shared();
    HttpResult result = HttpClient::sendSynchronousRequest(request);
    if (result.error)
        return { {}, WebViewError { "zx.net", result.error->code, result.error->description } };
    // An error page from the server is still a page.
    return { std::move(result.body), std::nullopt };
}

void WebView::show(const std::string& html, const std::string& baseURL)
{
    // The patterns are compiled once and kept. [\s\S] is used because a dot does not match line
    // breaks, and the lazy *? stops at the first closing tag.
    static const std::regex titleTag("<title[^>]*>([\\s\\S]*?)</title>", std::regex::icase);
    // The \1 makes the closing tag match the one that opened, so a whole head is removed in one
    // piece, with the title and styles inside it.
    static const std::regex hidden("<(script|style|head)[^>]*>[\\s\\S]*?</\\1>", std::regex::icase);
    static const std::regex anchor("<a\\s[^>]*href\\s*=\\s*[\"']([^\"']*)[\"']", std::regex::icase);
    static const std::regex tag("<[^>]*>");
    std::smatch match;
    m_title = std::regex_search(html, match, titleTag) ? collapseSpaces(decodeEntities(match[1].str())) : "";
    m_links.clear();
    for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it) {
        std::string link = resolveLink(decodeEntities((*it)[1].str()), baseURL);
        if (!link.empty())
            m_links.push_back(link);
    }
    // A space takes the place of what is removed, so "<p>a</p><p>b</p>" reads "a b" and not "ab".
    // Tags go before entities are decoded, or text written as "&lt;b&gt;" would be taken for a tag
    // and lost.
    std::string text = std::regex_replace(html, hidden, " ");
    text = std::regex_replace(text, tag, " ");
    m_text = collapseSpaces(decodeEntities(text));
    setNeedsDisplay();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const
{
    if (script == "document.title")
        return m_title;
    if (script == "document.URL")
        return m_url;
    return {};
}

bool WebView::openInBrowser()
{
    if (!isWebScheme(m_url))
        return false;
    return Application::shared().openURL(m_url);
}

Rect WebView::browserButtonRect() const
{
    // An empty rectangle stands for no button; drawRect then gives the header lines the full
    // width.
    if (!isWebScheme(m_url))
        return {};
    return Rect(bounds().width() - kBrowserButtonWidth - kMargin, 12, kBrowserButtonWidth, 40);
}

void WebView::setTranslator(std::function<std::string(const std::string&)> translator)
{
    // Only lines made from now on are translated; one already in m_status stays as it is.
    m_translator = std::move(translator);
}

void WebView::setBrowserButtonTitle(std::string title)
{
    m_browserButtonTitle = std::move(title);
    setNeedsDisplay();
}

Rect WebView::linkRect(size_t index) const
{
    // The rows are stacked against the bottom edge: with a height of 480 and 3 links they start at
    // 384, 416 and 448. With 20 links the start would be -160, so it is held at the header's edge,
    // 64, and the last rows run past the bottom.
    double top = bounds().height() - double(m_links.size()) * kLinkRowHeight;
    top = std::max(top, kHeaderHeight);
    return Rect(0, top + double(index) * kLinkRowHeight, bounds().width(), kLinkRowHeight);
}

void WebView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    Rect b = bounds();
    ctx->fillRect(Rect(0, 0, b.width(), kHeaderHeight), Color::white(0.94, 1));
    ctx->fillRect(Rect(0, kHeaderHeight - 0.5, b.width(), 0.5), Color::white(0, 0.2));
    Rect button = browserButtonRect();
    // In a view 320 wide the button starts at 180, so the text gets 160 and ends at 170, one
    // margin short of it.
    double textWidth = (button.isEmpty() ? b.width() : button.minX()) - 2 * kMargin;

    auto line = [&](const std::string& text, const Font& font, Color color, double y, double width) {
        TextLayout layout(text, font);
        layout.setWidth(width);
        layout.setMaxLines(1);
        layout.setLineBreakMode(LineBreakMode::TruncateTail);
        layout.draw(*ctx, Point(kMargin, y), color);
    };
    line(m_title.empty() ? m_url : m_title, Font::boldSystemFont(15), Color::black(), 10, textWidth);
    // Why a page failed is read whole, in the page's place; the header keeps its address.
    line(m_status.empty() || m_failed ? m_url : m_status, Font::systemFont(12), Color::gray(), 34, textWidth);
    if (!button.isEmpty()) {
        TextLayout label(m_browserButtonTitle, Font::systemFont(14));
        label.setMaxLines(1);
        label.setLineBreakMode(LineBreakMode::TruncateTail);
        label.setWidth(button.width());
        label.setAlignment(TextAlignment::Center);
        ctx->setFillColor(kLinkColor);
        ctx->fillPath(Path::roundedRect(button, 8));
        label.draw(*ctx, Point(button.minX(), button.midY() - label.size().height / 2), Color::white());
    }

    double linksTop = m_links.empty() ? b.height() : linkRect(0).minY();
    TextLayout body(m_failed ? m_status : m_text, Font::systemFont(14));
    body.setWidth(b.width() - 2 * kMargin);
    // The body gets what is left between the header and the first link row, less a margin on both
    // sides: 384 - 64 - 20 = 300 for the 480 high view with 3 links. When the rows reach up to the
    // header the difference is negative, so it is held at 0.
    body.setHeight(std::max(0.0, linksTop - kHeaderHeight - 2 * kMargin));
    body.setLineBreakMode(LineBreakMode::TruncateTail);
    body.draw(*ctx, Point(kMargin, kHeaderHeight + kMargin), Color::black());
    for (size_t i = 0; i < m_links.size(); ++i) {
        Rect row = linkRect(i);
        ctx->fillRect(Rect(0, row.minY(), b.width(), 0.5), Color::white(0, 0.15));
        line(m_links[i], Font::systemFont(13), kLinkColor, row.minY() + 8, b.width() - 2 * kMargin);
    }
}

void WebView::touchesEnded(const TouchSet& touches, const Event*)
{
    // Only the first touch counts; a tap that hits neither the button nor a row does nothing.
    Point p = touches.front()->locationInView(this);
    if (browserButtonRect().contains(p)) {
        openInBrowser();
        return;
    }
    for (size_t i = 0; i < m_links.size(); ++i) {
        if (linkRect(i).contains(p)) {
            // Copied: following the link may replace the list.
            std::string link = m_links[i];
            followLink(link);
            return;
        }
    }
}

}

namespace zx {

void WebView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // Setting "html" starts a load at once, under the address "about:blank" because no base is
    // given.
    registry.registerClass<WebView>("WebView",
        table<WebView>({
            { "scalesPageToFit",
                [](WebView& v, const json& x) { return boolean(x, [&](bool b) { v.setScalesPageToFit(b); }); } },
            { "html",
                [](WebView& v, const json& x) { return text(x, [&](const std::string& s) { v.loadHTMLString(s); }); } },
        }));
}

} // namespace zx
