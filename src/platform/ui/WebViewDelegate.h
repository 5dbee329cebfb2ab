#pragma once

#include <string>

namespace zx {

class WebView;

// How a load came about, numbered as web content knows them.
enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

// Why a page did not load: the domain and code of the failure and a readable text.
struct WebViewError {
    std::string domain;
    int code { 0 };
    std::string description;
};

// Asked before every load of a web view and told how it ends.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(
        WebView& webView, const std::string& url, WebViewNavigationType navigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { }
    virtual void webViewDidFinishLoad(WebView& webView) { }
    virtual void webViewDidFailLoadWithError(WebView& webView, const WebViewError& error) { }
};

}
