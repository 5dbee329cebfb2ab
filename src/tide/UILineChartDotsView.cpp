/*
 * Turns the delegate's chart lines into marker subviews and restyles them when a line is selected.
 * reloadData() discards the old markers, asks the delegate about each line and value, positions
 * each marker through place() and stores the result in m_dotViewsDict. setSelectedLineIndex() then
 * walks that table through recolour(), so it affects only markers that already exist. The delegate
 * is a raw pointer that this view does not own, and it must outlive every call made through it.
 */
#include "tide/UILineChartDotsView.h"

#include "tide/UILineChartDotView.h"
#include "tide/UINowPointView.h"
#include "tide/UISunLayerView.h"

#include <algorithm>

UILineChartDotsView::UILineChartDotsView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
}

// The view's current size is kept, except that tag 0 may narrow it. Tags other than 0, 1 and 2
// leave the frame as the delegate made it.
void UILineChartDotsView::place(zx::View& view, zx::Point p, float padding) const
{
    zx::Rect f = view.frame();
    double height = bounds().height();
    switch (view.tag()) {
    case 1:
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. With height 10 and padding 8, both bounds become 8 instead of 8 and 2.
        view.setCenter(zx::Point(p.x, std::clamp(p.y, double(padding), std::max(double(padding), height - padding))));
        break;
    case 2:
        view.setFrame(zx::Rect(p.x - f.width(), padding, f.width(), f.height()));
        break;
    case 0: {
        // A band starting at 280 in a view 300 wide is cut to 20; one starting beyond the right
        // edge gets width 0, not a negative one.
        double width = std::min(f.width(), std::max(0.0, bounds().maxX() - p.x));
        view.setFrame(zx::Rect(p.x, std::max(double(padding), f.minY()), width, f.height()));
        break;
    }
    default:
        break;
    }
}

void UILineChartDotsView::reloadData()
{
    // Old markers go before the delegate is checked, so reloading without a delegate empties the
    // view.
    for (auto& [line, entries] : m_dotViewsDict) {
        for (auto& view : entries) {
            if (view)
                view->removeFromSuperview();
        }
    }
    m_dotViewsDict.clear();
    if (!m_delegate)
        return;
    const UILineChartData& lines = m_delegate->chartDataForLineChartDotsView(*this);
    float padding = m_delegate->paddingForLineChartDotsView(*this);
    DotViews table;
    for (uint32_t l = 0; l < lines.size(); ++l) {
        if (!m_delegate->lineChartDotsViewShowsDotsForLineAtLineIndex(*this, l))
            continue;
        // The delegate's data is const, so a copy is sorted. From here h numbers the sorted
        // values, hidden ones included.
        UILineChartLine sorted = lines[l];
        sortLineChartPoints(sorted);
        auto& entries = table[l];
        for (uint32_t h = 0; h < sorted.size(); ++h) {
            if (sorted[h].hidden)
                continue;
            auto view = m_delegate->lineChartDotsViewDotViewAtHorizontalIndex(*this, h, l, m_edlLayerType_);
            if (!view) {
                float radius = m_delegate->lineChartDotsViewDotRadiusForLineAtHorizontalIndex(*this, h, l);
                if (radius <= 0) {
                    // The placeholder keeps an entry for a shown value without a dot, so readers
                    // of the table must check for null.
                    entries.push_back(nullptr);
                    continue;
                }
                view = UILineChartDotView::create(radius);
                view->setBackgroundColor(m_delegate->lineChartDotsViewColorForDotAtHorizontalIndex(*this, h, l));
            }
            place(*view, sorted[h].position, padding);
            entries.push_back(view);
            addSubview(view);
        }
    }
    // The sun bands and the now point stay in front of the other markers.
    for (auto& [line, entries] : table) {
        for (auto& view : entries) {
            if (dynamic_cast<UISunLayerView*>(view.get()) || dynamic_cast<UINowPointView*>(view.get()))
                bringSubviewToFront(view.get());
        }
    }
    // The table is published only when complete; delegate calls made during the reload see an
    // empty dotViewsDict().
    m_dotViewsDict = std::move(table);
}

void UILineChartDotsView::setSelectedLineIndex(int32_t index, bool animated)
{
    m_selectedLineIndex = index;
    if (!m_delegate)
        return;
    if (!animated) {
        recolour(index);
        return;
    }
    animateWithDuration(0.25, [this, index] { recolour(index); });
}

void UILineChartDotsView::recolour(int32_t selected)
{
    for (auto& [line, entries] : m_dotViewsDict) {
        // k counts the markers made, not the values: placeholders take no number.
        uint32_t k = 0;
        for (auto& view : entries) {
            if (!view)
                continue;
            // Widening to 64 bits lets -1 match no line; as an unsigned 32-bit number it would
            // equal 4294967295.
            bool isSelected = int64_t(line) == selected;
            if (dynamic_cast<UILineChartDotView*>(view.get())) {
                if (isSelected) {
                    view->setBackgroundColor(
                        m_delegate->lineChartDotsViewSelectedColorForDotAtHorizontalIndex(*this, k, line));
                } else {
                    view->setBackgroundColor(m_delegate->lineChartDotsViewColorForDotAtHorizontalIndex(*this, k, line));
                    view->setAlpha(selected == -1 ? 1.0 : 0.0);
                }
            } else {
                // The delegate is asked only about the selected line; custom markers of other
                // lines return to full opacity.
                bool hide = isSelected
                    && m_delegate->lineChartDotsViewShouldHideDotViewOnSelectionAtHorizontalIndex(*this, k, line);
                view->setAlpha(hide ? 0.0 : 1.0);
            }
            ++k;
        }
    }
}
