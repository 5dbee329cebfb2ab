/*
 * Shows a dark rounded box with a spinner, a text or both, and fades the whole view in and out.
 * Setters only mark layout and drawing as stale; layoutSubviews then works out the box and keeps
 * it in m_box, which drawRect fills. show and hide each raise m_generation, and the delayed or
 * animated callbacks act only if the number they captured is still current.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/ui/ActivityIndicatorView.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zx {

namespace {

    constexpr double kFadeSeconds = 0.3;
    constexpr double kBoxCornerRadius = 10;
    constexpr double kSpinnerSide = 37;
    constexpr double kLabelGap = 4;

}

ProgressOverlay::ProgressOverlay(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Starts transparent, so an overlay built directly stays unseen until show is called.
    setAlpha(0);
    m_label = Label::create();
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setBackgroundColor(Color::clear());
    m_label->setNumberOfLines(0);
    addSubview(m_label);
    m_spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge);
    addSubview(m_spinner);
}

// The new overlay takes the view's bounds rather than its frame, since a subview is placed in its
// parent's coordinates. A null view gives a null result.
std::shared_ptr<ProgressOverlay> ProgressOverlay::showOnView(View* view, bool animated)
{
    if (!view)
        return nullptr;
    auto overlay = std::make_shared<ProgressOverlay>(view->bounds());
    view->addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

void ProgressOverlay::setMode(Mode mode)
{
    m_mode = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::setLabelText(std::string text)
{
    m_label->setText(std::move(text));
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::setMargin(double margin)
{
    m_margin = margin;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::show(bool animated)
{
    // Makes any pending delayed hide or fade-out completion stale, so it cannot take away an
    // overlay that was shown again.
    ++m_generation;
    m_showing = true;
    layoutIfNeeded();
    if (m_mode == Mode::Indeterminate)
        m_spinner->startAnimating();
    if (animated)
        animateWithDuration(kFadeSeconds, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressOverlay::hide(bool animated)
{
    ++m_generation;
    m_showing = false;
    if (!animated) {
        setAlpha(0);
        finishHiding();
        return;
    }
    // The weak pointer keeps the completion from prolonging the overlay's life. The generation is
    // read after the increment above, so a later show or hide makes this completion do nothing.
    std::weak_ptr<View> weak = shared_from_this();
    std::uint64_t generation = m_generation;
    animateWithDuration(
        kFadeSeconds, [this] { setAlpha(0); },
        [weak, generation](bool) {
            auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
            if (self && self->m_generation == generation)
                self->finishHiding();
        });
}

// Does not raise the generation itself, so several delayed hides can wait together. With delays of
// 1 and 3 seconds, the first one calls hide, which raises the number, and the second finds a
// mismatch and does nothing.
void ProgressOverlay::hideAfterDelay(bool animated, double delay)
{
    std::weak_ptr<View> weak = shared_from_this();
    std::uint64_t generation = m_generation;
    Timer::scheduled(delay, false, [weak, generation, animated] {
        auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
        if (self && self->m_generation == generation)
            self->hide(animated);
    });
}

void ProgressOverlay::finishHiding()
{
    m_spinner->stopAnimating();
    if (m_removeFromSuperViewOnHide)
        removeFromSuperview();
}

void ProgressOverlay::layoutSubviews()
{
    bool textOnly = m_mode == Mode::Text;
    m_spinner->setHidden(textOnly);
    // Four margins are held back: two inside the box and one on each side of it. In a width of 320
    // with margin 20 the text gets at most 240, the box at most 280.
    Size text = m_label->text().empty()
        ? Size(0, 0)
        : TextLayout::measure(m_label->text(), m_label->font(), std::max(0.0, bounds().width() - 4 * m_margin));
    double contentW = std::max(textOnly ? 0.0 : kSpinnerSide, std::ceil(text.width));
    double contentH = (textOnly ? 0.0 : kSpinnerSide) + std::ceil(text.height);
    if (!textOnly && text.height > 0)
        contentH += kLabelGap;
    double boxW = contentW + 2 * m_margin;
    double boxH = contentH + 2 * m_margin;
    // With a spinner the box is never narrower than it is high. No text gives 37 + 40 = 77 both
    // ways; a text of 30 by 60 gives a height of 37 + 4 + 60 + 40 = 141, and the width grows from
    // 77 to 141.
    if (!textOnly)
        boxW = std::max(boxW, boxH);
    m_box = Rect(std::round((bounds().width() - boxW) / 2), std::round((bounds().height() - boxH) / 2), boxW, boxH);
    double y = m_box.minY() + m_margin;
    if (!textOnly) {
        m_spinner->setFrame(Rect(m_box.midX() - kSpinnerSide / 2, y, kSpinnerSide, kSpinnerSide));
        y += kSpinnerSide + kLabelGap;
    }
    m_label->setFrame(Rect(m_box.midX() - std::ceil(text.width) / 2, y, std::ceil(text.width), std::ceil(text.height)));
    setNeedsDisplay();
}

void ProgressOverlay::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx || m_box.isEmpty())
        return;
    ctx->setFillColor(Color(0, 0, 0, 0.8));
    ctx->fillPath(Path::roundedRect(m_box, kBoxCornerRadius));
}

}
