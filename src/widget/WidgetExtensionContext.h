#pragma once

#include "platform/gfx/Size.h"

#include <functional>
#include <string>

// What the host of a widget tells it and does for it: the display mode it
// shows the widget in (0 compact, 1 expanded), the largest mode the widget
// offers, the greatest size of each mode, and opening a URL for the widget.
// The desktop's panel host and the tests each keep one.
class WidgetExtensionContext {
public:
    enum DisplayMode { kDisplayModeCompact = 0, kDisplayModeExpanded = 1 };
    using URLOpener = std::function<bool(const std::string& url)>;

    WidgetExtensionContext(zx::Size compactMaximum, zx::Size expandedMaximum)
        : m_compactMaximum(compactMaximum)
        , m_expandedMaximum(expandedMaximum)
    { }

    int widgetActiveDisplayMode() const { return m_activeDisplayMode; }
    void setWidgetActiveDisplayMode(int mode) { m_activeDisplayMode = mode; }
    int widgetLargestAvailableDisplayMode() const { return m_largestDisplayMode; }
    void setWidgetLargestAvailableDisplayMode(int mode) { m_largestDisplayMode = mode; }
    zx::Size widgetMaximumSizeForDisplayMode(int mode) const
    {
        return mode == kDisplayModeExpanded ? m_expandedMaximum : m_compactMaximum;
    }
    void setMaximumSizes(zx::Size compact, zx::Size expanded)
    {
        m_compactMaximum = compact;
        m_expandedMaximum = expanded;
    }

    // The completion hears whether the URL was handed on; the widget does not wait.
    void openURL(const std::string& url, const std::function<void(bool)>& completion = {})
    {
        m_lastOpenedURL = url;
        bool opened = m_opener ? m_opener(url) : false;
        if (completion)
            completion(opened);
    }
    void setURLOpener(URLOpener opener) { m_opener = std::move(opener); }
    const std::string& lastOpenedURL() const { return m_lastOpenedURL; }

private:
    zx::Size m_compactMaximum;
    zx::Size m_expandedMaximum;
    int m_activeDisplayMode { kDisplayModeCompact };
    int m_largestDisplayMode { kDisplayModeCompact };
    URLOpener m_opener;
    std::string m_lastOpenedURL;
};
