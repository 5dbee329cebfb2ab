/*
 * Centres a spinner in a dark strip and ties its animation to the strip's visibility, so that it
 * does not spin while hidden.
 */
#include "tide/myFooter.h"

myFooter::myFooter(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::darkGray());
    m_pactivity = zx::ActivityIndicatorView::create(zx::ActivityIndicatorViewStyle::White);
    m_pactivity->setFrame(zx::Rect(0, 0, 24, 24));
    addSubview(m_pactivity);
    // Places the spinner at once, without waiting for a layout pass.
    layoutSubviews();
}

void myFooter::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect b = bounds();
    m_pactivity->setCenter(zx::Point(b.midX(), b.midY()));
}

void myFooter::show(bool visible)
{
    if (visible)
        m_pactivity->startAnimating();
    else
        m_pactivity->stopAnimating();
    setHidden(!visible);
}
