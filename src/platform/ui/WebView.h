#pragma once

#include "platform/ui/WebViewDelegate.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class ViewClassRegistry;

// A view for web pages. There is no web engine here: a page is fetched
// (http and https over the network, file URLs from disk, or given as text),
// and the view shows its title, its address, its text and its links as a
// list. A tapped link is a navigation like any other, put to the delegate
// first; "Open in Browser" hands an http or https page to the desktop's
// browser. Every load is put to the delegate first, with how it came about.
class WebView : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    static constexpr double kHeaderHeight = 64;
    static constexpr double kLinkRowHeight = 32;
    static constexpr double kBrowserButtonWidth = 130;

    explicit WebView(const Rect& frame = {});
    ~WebView() override;
    static std::shared_ptr<WebView> create(const Rect& frame) { return std::make_shared<WebView>(frame); }

    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void reload();
    void stopLoading();
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < int(m_history.size()); }
    void goBack();
    void goForward();

    bool isLoading() const { return m_loading; }
    // The page shown (or being loaded).
    const std::string& url() const { return m_url; }
    const std::string& pageTitle() const { return m_title; }
    const std::string& pageText() const { return m_text; }
    // The absolute addresses the page links to, in page order.
    const std::vector<std::string>& links() const { return m_links; }
    // Answers "document.title" and "document.URL"; anything else answers empty.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }

    // Follows a link as a tap would (the delegate is asked with LinkClicked).
    void followLink(const std::string& url);
    // Hands the page to the desktop's browser; false for a page that is not http or https.
    bool openInBrowser();
    Rect browserButtonRect() const;
    // The browser button's text: "Open in Browser" until the program gives
    // it in the reader's language.
    const std::string& browserButtonTitle() const { return m_browserButtonTitle; }
    void setBrowserButtonTitle(std::string title);
    // The view's own lines (loading, why a page failed) are English until the
    // program gives the translator of the reader's language.
    void setTranslator(std::function<std::string(const std::string&)> translator);
    // The loading or failure line; empty while a page shows.
    const std::string& statusText() const { return m_status; }
    Rect linkRect(size_t index) const;

protected:
    void drawRect(const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override { }

private:
    struct Page {
        std::string body;
        std::optional<WebViewError> error;
    };
    bool navigate(const std::string& url, WebViewNavigationType type, bool record);
    void start(const std::string& url, std::function<Page()> fetch);
    void finish(unsigned generation, Page page);
    void show(const std::string& html, const std::string& baseURL);
    static Page fetch(const std::string& url);

    WebViewDelegate* m_delegate { nullptr };
    std::string m_url;
    std::string m_browserButtonTitle { "Open in Browser" };
    std::string m_title;
    std::string m_text;
    std::vector<std::string> m_links;
    std::string m_status;
    std::function<std::string(const std::string&)> m_translator;
    bool m_failed { false };
    std::vector<std::string> m_history;
    int m_historyIndex { -1 };
    unsigned m_generation { 0 };
    bool m_loading { false };
    bool m_scalesPageToFit { false };
};

}
