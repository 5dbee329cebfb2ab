#pragma once

#include "platform/ui/Control.h"

namespace zx {

class ViewClassRegistry;

// A row of dots, one per page, the current one lit. A tap right of the
// current dot goes a page on, left of it a page back, and sends value-changed.
class PageControl : public Control {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit PageControl(const Rect& frame = {});
    static std::shared_ptr<PageControl> create(const Rect& frame = {}) { return std::make_shared<PageControl>(frame); }

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    // The dot moves only when updateCurrentPageDisplay is called.
    bool defersCurrentPageDisplay() const { return m_defers; }
    void setDefersCurrentPageDisplay(bool defers) { m_defers = defers; }
    void updateCurrentPageDisplay();
    std::optional<Color> pageIndicatorTintColor() const { return m_pageTint; }
    void setPageIndicatorTintColor(std::optional<Color> color);
    std::optional<Color> currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color);
    // The page whose dot shows lit.
    int displayedPage() const { return m_displayedPage; }

    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size) const override { return sizeForNumberOfPages(m_numberOfPages); }

protected:
    void drawRect(const Rect& rect) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    bool highlightsWhileTracking() const override { return false; }

private:
    void refreshVisibility();

    int m_numberOfPages { 0 };
    int m_currentPage { 0 };
    int m_displayedPage { 0 };
    bool m_hidesForSinglePage { false };
    bool m_defers { false };
    std::optional<Color> m_pageTint;
    std::optional<Color> m_currentTint;
};

}
