/*
 * Keeps the state behind a row of page dots and reports page changes to one delegate. Pages count
 * from zero, and setting the page or the count leaves the current page inside the count. Drawing
 * and touch handling are two view overrides, while getCurrentBounds, getDotsWidth and
 * getDiameterSpacer give the row's geometry.
 */
#pragma once

#include "platform/views/View.h"

class customPageControl;

class PageControlDelegate {
public:
    virtual ~PageControlDelegate() = default;
    virtual void pageControlPageDidChange(customPageControl&) { }
};

// A row of page dots that draws itself; the dots shrink until the row fits
// between the insets. Touching a dot makes it current at once.
class customPageControl : public zx::View {
public:
    // Both start at 7; a row too wide for its bounds gets a smaller, equal pair.
    struct DiameterSpacer {
        double diameter { 7 };
        double spacer { 7 };
    };

    explicit customPageControl(const zx::Rect& frame = {});

    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    zx::Color dotColorCurrentPage() const { return m_dotColorCurrentPage; }
    void setDotColorCurrentPage(const zx::Color& color);
    zx::Color dotColorOtherPage() const { return m_dotColorOtherPage; }
    void setDotColorOtherPage(const zx::Color& color);
    PageControlDelegate* delegate() const { return m_delegate; }
    // The pointer is kept without ownership, so a delegate that is destroyed first must be cleared
    // here.
    void setDelegate(PageControlDelegate* delegate) { m_delegate = delegate; }
    float fInsetLeft() const { return m_insetLeft; }
    void setFInsetLeft(float inset);
    float fInsetRight() const { return m_insetRight; }
    void setFInsetRight(float inset);

    zx::Rect getCurrentBounds() const;
    double getDotsWidth(double diameter, double spacer) const;
    DiameterSpacer getDiameterSpacer() const;

protected:
    void drawRect(const zx::Rect& rect) override;
    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;

private:
    int clampPage(int page) const;

    // -1 means no current page, which goes with a count of zero.
    int m_currentPage { -1 };
    int m_numberOfPages { 0 };
    zx::Color m_dotColorCurrentPage { zx::Color::black() };
    zx::Color m_dotColorOtherPage { zx::Color::lightGray() };
    PageControlDelegate* m_delegate { nullptr };
    float m_insetLeft { 0 };
    float m_insetRight { 0 };
};
