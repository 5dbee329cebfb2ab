/*
 * Paints the slider's track as two images, one for each side of the thumb, and sets the thumb from
 * an image or a colour. Property setters mark the tracks invalid and request layout; the next
 * layout pass paints them once for the current size.
 */
#include "tide/UILineChartSliderView.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Screen.h"

UILineChartSliderView::UILineChartSliderView(const zx::Rect& frame)
    : zx::Slider(frame)
{ }

void UILineChartSliderView::invalidateTracks()
{
    m_tracksValid = false;
    setNeedsLayout();
}

void UILineChartSliderView::layoutSubviews()
{
    zx::Slider::layoutSubviews();
    if (m_tracksValid && m_paintedSize == bounds().size)
        return;
    paintTracks();
}

void UILineChartSliderView::paintTracks()
{
    // Marked valid before the images are set, because setting them asks for another layout pass,
    // which would otherwise paint again without end.
    m_tracksValid = true;
    m_paintedSize = bounds().size;
    zx::Rect track = bounds().insetBy(1, 7);
    if (track.width() <= 0 || track.height() <= 0)
        return;
    double scale = zx::Screen::mainScreen().scale();
    double midY = track.height() * 0.5;
    auto bar = [&](zx::GraphicsContext& context, const zx::Color& color) {
        zx::StrokeStyle style = context.strokeStyle();
        style.cap = zx::LineCap::Round;
        style.width = 12;
        context.setStrokeColor(color);
        // The round caps add 6 at each end. On a track 298 wide and 16 high the stroke runs from 6
        // to 288 and covers 0 to 294, at heights 2 to 14.
        context.strokePath(zx::Path::line(zx::Point(6, midY), zx::Point(track.width() - 10, midY)), style);
    };
    auto marks = [&](zx::GraphicsContext& context) {
        context.setStrokeColor(m_markColor);
        context.setLineWidth(m_markWidth);
        for (double p : m_markPositions) {
            // Positions are percentages: on a track 298 wide, 50 stands at 149.
            double x = track.width() * p / 100;
            context.strokeLine(zx::Point(x, midY - 5), zx::Point(x, midY + 5));
        }
    };
    // The unselected bar is stroked over the selected one, as a second snapshot of the same context.
    auto minimum = zx::Image::render(track.size, scale, [&](zx::GraphicsContext& context) {
        bar(context, m_selectedBarColor);
        marks(context);
    });
    auto maximum = zx::Image::render(track.size, scale, [&](zx::GraphicsContext& context) {
        bar(context, m_selectedBarColor);
        bar(context, m_unselectedBarColor);
        marks(context);
    });
    setMinimumTrackImage(minimum);
    setMaximumTrackImage(maximum);
    // An image takes precedence over a colour. With neither set, the thumb is left as it is.
    if (m_handlerImage) {
        setThumbImage(m_handlerImage);
    } else if (m_handlerColor) {
        setThumbImage(zx::Image::filled(zx::Size(1, 1), scale, zx::Color::clear()));
        setThumbTintColor(m_handlerColor);
    }
}
