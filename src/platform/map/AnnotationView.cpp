/*
 * Implements the marker views of a map: selection with observers, the reset before reuse, the
 * spoken text and the drawing of the pin. Selection changes pass through setSelected(), which
 * prepareForReuse() also uses, so observers hear of a deselection caused by reuse.
 */
#include "platform/map/AnnotationView.h"

#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Path.h>

namespace zx {

AnnotationView::AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, 24, 24))
    , m_annotation(std::move(annotation))
    , m_reuseIdentifier(std::move(reuseIdentifier))
{ }

void AnnotationView::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Iterates over a copy, so an observer may add or remove observers while it runs. One removed
    // during the round is still called in that round.
    auto observers = m_selectedObservers;
    for (auto& [id, observer] : observers)
        observer(selected);
}

AnnotationView::ObserverId AnnotationView::addSelectedObserver(std::function<void(bool)> observer)
{
    ObserverId id = m_nextObserver++;
    m_selectedObservers[id] = std::move(observer);
    return id;
}

void AnnotationView::removeSelectedObserver(ObserverId id)
{
    m_selectedObservers.erase(id);
}

void AnnotationView::prepareForReuse()
{
    setSelected(false, false);
    // A view taken back mid-drop starts over from where it belongs.
    layer().removeAllAnimations();
    setTransform(AffineTransform());
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    // Centred 16 above the coordinate, a view 32 high ends exactly on it. Height and offset must
    // change together.
    setFrame(Rect(0, 0, 16, 32));
    // The pin's point, at the bottom, marks the coordinate.
    setCenterOffset({ 0, -16 });
}

void PinAnnotationView::setPinColor(PinColor color)
{
    m_pinColor = color;
    setNeedsDisplay();
}

void PinAnnotationView::drawRect(const Rect&)
{
    GraphicsContext* context = currentContext();
    if (!context)
        return;
    Color head = m_pinColor == PinColor::Red ? Color::fromHex(0xD0312D)
        : m_pinColor == PinColor::Green      ? Color::fromHex(0x2E9E44)
                                             : Color::fromHex(0x8E44AD);
    Rect b = bounds();
    context->setStrokeColor(Color::darkGray());
    context->setLineWidth(2);
    // At 16 by 32 the stem runs from y 12.8 to 32 and the head covers 1 to 15. The stem is drawn
    // first, so the head hides its top.
    context->strokeLine({ b.midX(), b.width() * 0.8 }, { b.midX(), b.maxY() });
    context->setFillColor(head);
    context->fillEllipse(Rect(b.minX() + 1, b.minY() + 1, b.width() - 2, b.width() - 2));
    context->setStrokeColor(Color::white(1, 0.8));
    context->setLineWidth(1);
    context->strokeEllipse(Rect(b.minX() + 1, b.minY() + 1, b.width() - 2, b.width() - 2));
}

std::string AnnotationView::accessibilityText() const
{
    if (!m_annotation)
        return {};
    std::string title = m_annotation->title();
    std::string subtitle = m_annotation->subtitle();
    // With one part missing the other stands alone, without a stray comma.
    if (title.empty() || subtitle.empty())
        return title + subtitle;
    return title + ", " + subtitle;
}

} // namespace zx
