/*
 * Turns a pressure and a temperature reading into points, label texts and label frames, which
 * drawRect and the labels then show. LoadP and LoadT both place their reading with position(),
 * each on a height of its own, and drawRect works from the stored points and flags. The present
 * time, the hours-in-label and hi-res flags and the column pitch are read while loading, so set
 * them after reset and before the loads. Both loads write m_dValue_, so the later one wins.
 */
#include "forecast/ctrlTrendItem.h"

#include "platform/gfx/TextLayout.h"

#include "forecast/ctrlTrend.h"
#include "forecast/detailMetrics.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/forecastCommon.h"

#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "settings/unitCodes.h"

#include <cmath>

using namespace forecast_ui;

namespace {

// The point {0, 0} stands for unset. A pressure at the very top of the scale lands exactly there,
// which is why isEmpty also asks m_blHasPressure.
bool isSet(zx::Point p)
{
    return p.x != 0 || p.y != 0;
}

const zx::Color kPressureBlue = zx::Color::fromRGB8(41, 166, 221);
const zx::Color kPressureOverflow = zx::Color::fromRGB8(198, 2, 198);
const zx::Color kPresentGrey = zx::Color::fromRGB8(200, 200, 200);

constexpr double kTemperatureHeight = 64;
// The smallest size a time under the graph narrows to: still legible.
constexpr double kSmallestTimeSize = 9;

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The tablet writes the 12-hour markers as single signs, so a time fits one
// narrow column.
// The signs are the English marks' own: a language with marks of its own
// keeps them.
std::string withMarkerSigns(std::string text, const zx::DateFormatter& formatter)
{
    std::string am = formatter.amSymbol();
    std::string pm = formatter.pmSymbol();
    if (am.empty() || pm.empty()) {
        am = "AM";
        pm = "PM";
    }
    // English marks shrink, so "8:35 PM" becomes "8:35 ㏘"; if either mark differs, the text stays
    // as it is.
    if (am != "AM" || pm != "PM")
        return text;
    replaceAll(text, am, "\u33C2");
    replaceAll(text, pm, "\u33D8");
    return text;
}

} // namespace

ctrlTrendItem::ctrlTrendItem(const zx::Rect& frame, int number, int displayMode, int graphOptions, int colorScheme)
    : zx::View(frame)
    , m_iNumber_(number)
    , m_eclColorScheme(colorScheme)
    , m_eccGraphOptions_(graphOptions)
{
    m_etmDisplayMode_ = displayMode;
    setBackgroundColor(zx::Color::clear());
    setUserInteractionEnabled(false);
    // The labels have to exist before setDisplayMode, which sets their alphas. There is no
    // superview yet, so the widths built here are provisional until layoutSubviews.
    build(frame, false);
    setDisplayMode(displayMode);
}

ctrlTrendItem::~ctrlTrendItem()
{
    for (auto* label : { m_pHourLabel.get(), m_pPressLabel.get(), m_pTempLabel.get() }) {
        if (label)
            label->removeFromSuperview();
    }
}

double ctrlTrendItem::columnWidth() const
{
    return getTrendColumnWidth(superview() ? superview()->frame() : zx::Rect {});
}

// With updateSize false this creates the three labels, so it must run that way once before other
// methods touch them; with true it only refits what exists.
void ctrlTrendItem::build(const zx::Rect& frame, bool updateSize)
{
    double T = getDefaultTrendHeight();
    double C = columnWidth();
    if (updateSize) {
        m_rImage = { 0, 0, frame.size.width, frame.size.height };
        m_pHourLabel->setFrame({ 0, T, C, s(15) });
        adjustSizeHourLabel();
        // The value labels keep their y, which the loads took from the readings; only width and
        // height follow the layout.
        for (auto* label : { m_pPressLabel.get(), m_pTempLabel.get() }) {
            zx::Rect f = label->frame();
            label->setFrame({ f.origin.x, f.origin.y, C, s(15) });
        }
        setNeedsDisplay();
        return;
    }
    m_rImage = { 0, 0, frame.size.width, T };

    m_pHourLabel = zx::Label::create({ 0, T, C, s(15) });
    m_pHourLabel->setFont(cfgScreen::defaultFontOfSize(10, 10));
    m_pHourLabel->setTextColor(m_eclColorScheme == eclDark ? zx::Color::gray() : zx::Color::black());
    m_pHourLabel->setTextAlignment(zx::TextAlignment::Center);
    m_pHourLabel->setBackgroundColor(zx::Color::clear());
    addSubview(m_pHourLabel);

    m_pPressLabel = zx::Label::create({ 0, 0.75 * T, C, s(15) });
    m_pPressLabel->setFont(cfgScreen::defaultFontOfSize(11, 11));
    m_pPressLabel->setTextColor(kPressureBlue);
    m_pPressLabel->setTextAlignment(zx::TextAlignment::Center);
    m_pPressLabel->setBackgroundColor(zx::Color::clear());
    m_pPressLabel->setAlpha(0);
    addSubview(m_pPressLabel);

    m_pTempLabel = zx::Label::create({ 0, 0.75 * T, C, s(15) });
    m_pTempLabel->setFont(cfgScreen::defaultFontOfSize(11, 11));
    m_pTempLabel->setTextColor(m_eclColorScheme == eclDark ? zx::Color::white() : zx::Color::black());
    m_pTempLabel->setTextAlignment(zx::TextAlignment::Center);
    m_pTempLabel->setBackgroundColor(zx::Color::clear());
    m_pTempLabel->setAlpha(0);
    addSubview(m_pTempLabel);
}

void ctrlTrendItem::layoutSubviews()
{
    zx::View::layoutSubviews();
    build(frame(), true);
}

void ctrlTrendItem::reset()
{
    m_pntP = m_pntCenter = m_pntPrev = m_pntNext = {};
    m_iHour_ = kNoHour;
    m_pHourLabel->setText("");
    m_pHourLabel->setAccessibilityLabel({});
    m_pCurrentTime_.reset();
    m_dValue_ = kNoValue;
    m_blHiRes_ = false;
    m_blPressureOverflow_ = false;
    m_blShourHoursInLabel_ = false;
    m_blHasPressure = false;
    setNeedsDisplay();
}

bool ctrlTrendItem::isEmpty() const
{
    return !isSet(m_pntP) && !isSet(m_pntCenter) && !m_blHasPressure;
}

// With high 1020 and low 1000 a value of 1015 gives 1 - 15 / 20 = 0.25. The lowest value would
// give 1 and is lifted to 0.98, as is any value when high does not exceed low. Values outside the
// range are not clamped: 1025 gives -0.25.
double ctrlTrendItem::position(double value, double high, double low)
{
    double r = high - low;
    double f = r > 0 ? 1 - (value - low) / r : 1;
    return f == 1 ? 0.98 : f;
}

void ctrlTrendItem::setHourText(int hour)
{
    // Cleared so that a time from an earlier load is not read out for an offset such as "+4h" or
    // "-2h".
    m_pHourLabel->setAccessibilityLabel({});
    m_pHourLabel->setText(hour >= 1 ? zx::format("+%dh", hour) : zx::format("%dh", hour));
}

void ctrlTrendItem::LoadP(const archiveItem* entry, double high, double low)
{
    if (!entry)
        return;
    m_dValue_ = entry->m_dValue();
    m_iHour_ = entry->m_iHour();
    setHourText(m_iHour_);
    // The offset written above is the fallback; with a present time known, setTimeText may replace
    // it, and the label is refitted to the new text.
    if (m_pCurrentTime_) {
        setTimeText();
        adjustSizeHourLabel();
    }

    double T = getDefaultTrendHeight();
    m_pntP = { 0, position(m_dValue_, high, low) * T };
    m_blHasPressure = m_dValue_ > kNoValue;

    double rounded = std::round(m_dValue_);
    std::string text;
    // Whole or large values print without decimals: 1013.4 becomes "1013" and 29 stays "29".
    // Otherwise 101.32 in kilopascals gives "101.3", and 29.92 in another unit gives "29.92".
    if (rounded == m_dValue_ || m_dValue_ > 300)
        text = zx::format("%d", static_cast<int>(rounded));
    else if (entry->m_epuPressure() == epuKilopascal)
        text = zx::format("%.01f", m_dValue_);
    else
        text = zx::format("%.02f", m_dValue_);
    m_pPressLabel->setText(text);
    zx::Rect f = m_pPressLabel->frame();
    m_pPressLabel->setFrame({ f.origin.x, m_pntP.y - s(15), f.size.width, f.size.height });
    setNeedsDisplay();
}

// Needs m_pCurrentTime_ to hold a value, which LoadP checks before the call. Hour 0 is the present
// time and prints unrounded; other hours print a time only with m_blShourHoursInLabel_ on and
// otherwise keep their offset text.
void ctrlTrendItem::setTimeText()
{
    const zx::DateFormatter& formatter = ctrlItem::timeFormatter();
    bool pad = cfgService::isIPad();
    if (m_iHour_ != 0) {
        if (m_blShourHoursInLabel_) {
            double seconds = m_pCurrentTime_->timeIntervalSinceReferenceDate() + m_iHour_ * 3600.0;
            // Rounded down to the full hour: at 13:40 the column of hour 1 lies at 14:40 and shows
            // 14:00.
            double hour = std::floor(seconds / 3600) * 3600;
            std::string text = formatter.stringFromDate(zx::Date::fromTimeIntervalSinceReferenceDate(hour));
            m_pHourLabel->setText(pad ? withMarkerSigns(text, formatter) : text);
            // A reader reads the locale's own time, not the drawn signs.
            m_pHourLabel->setAccessibilityLabel(text);
        }
        if (m_eclColorScheme == eclLight)
            m_pHourLabel->setFont(cfgScreen::defaultFontOfSize(10, 10));
        m_pHourLabel->setTextColor(m_eclColorScheme == eclDark ? zx::Color::gray() : zx::Color::black());
        return;
    }
    std::string text = formatter.stringFromDate(*m_pCurrentTime_);
    m_pHourLabel->setAccessibilityLabel(text);
    // Only a phone with hours in the labels keeps "1:40 PM" in letters, which adjustSizeHourLabel
    // then gives two lines; in the other cases an English mark shrinks to its sign.
    if (!(m_blShourHoursInLabel_ && !pad))
        text = withMarkerSigns(text, formatter);
    m_pHourLabel->setText(text);
    if (m_eclColorScheme == eclLight) {
        m_pHourLabel->setFont(zx::Font::boldSystemFont(s(10)));
        m_pHourLabel->setTextColor(zx::Color::black());
    } else {
        m_pHourLabel->setFont(cfgScreen::defaultFontOfSize(10, 10));
        m_pHourLabel->setTextColor(kPresentGrey);
    }
}

void ctrlTrendItem::LoadT(
    const archiveItem* entry, const archiveItem* prev, const archiveItem* next, double high, double low)
{
    if (!entry)
        return;
    m_dValue_ = entry->m_dValue();
    // An hour from LoadP stays. A column without one takes the temperature's hour as a plain
    // offset, since setTimeText is not called from here.
    if (m_iHour_ == kNoHour) {
        m_iHour_ = entry->m_iHour();
        setHourText(m_iHour_);
    }
    m_pntPrev = m_pntNext = {};
    double W = frame().size.width;
    // Neighbouring dots lie one pitch away in this column's coordinates: with W 40 and P 42 the
    // own dot is at x 20, prev at 62 and next at -22, so the stubs aim outside the column.
    double P = m_dPitch_ > 0 ? m_dPitch_ : W;
    double H = s(kTemperatureHeight);
    // The extra s(3) lowers the dot of the highest value so that its radius of s(2) stays inside
    // the column.
    auto y = [&](double value) { return position(value, high, low) * H + s(3); };
    // A missing reading leaves m_pntCenter alone, so reset has to run first for an old dot to go.
    if (m_dValue_ > kNoValue)
        m_pntCenter = { W / 2, y(m_dValue_) };
    if (prev && prev->m_dValue() > kNoValue)
        m_pntPrev = { W / 2 + P, y(prev->m_dValue()) };
    if (next && next->m_dValue() > kNoValue)
        m_pntNext = { W / 2 - P, y(next->m_dValue()) };
    if (m_dValue_ > kNoValue) {
        m_pTempLabel->setText(
            m_blHiRes_ ? zx::format("%.1f°", m_dValue_) : zx::format("%d°", static_cast<int>(std::round(m_dValue_))));
        zx::Rect f = m_pTempLabel->frame();
        m_pTempLabel->setFrame({ f.origin.x, m_pntCenter.y - s(17), f.size.width, f.size.height });
    }
    setNeedsDisplay();
}

void ctrlTrendItem::SetPressOver(bool over)
{
    m_blPressureOverflow_ = over;
    m_pPressLabel->setTextColor(over ? kPressureOverflow : kPressureBlue);
    setNeedsDisplay();
}

void ctrlTrendItem::applyLabelAlphas()
{
    if (m_etmDisplayMode_ == ctrlTrend::kPressureInFront) {
        m_pPressLabel->setAlpha(1);
        m_pTempLabel->setAlpha(0);
    } else if (m_etmDisplayMode_ == ctrlTrend::kTemperatureInFront) {
        m_pPressLabel->setAlpha(0);
        m_pTempLabel->setAlpha(1);
    }
}

void ctrlTrendItem::setDisplayMode(int mode)
{
    m_etmDisplayMode_ = mode;
    if (mode != ctrlTrend::kPressureInFront && mode != ctrlTrend::kTemperatureInFront)
        return;
    // The stop handler holds the column weakly, so a running animation does not keep it alive.
    // During the constructor no shared owner exists yet, so the handler does nothing and the
    // direct call below sets the alphas.
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::View::beginAnimations(zx::format("press%d", m_iNumber_));
    zx::View::setAnimationDuration(0.3);
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::Linear);
    zx::View::setAnimationDidStopSelector([weak](const std::string&, bool, void*) {
        if (auto self = std::static_pointer_cast<ctrlTrendItem>(weak.lock()))
            self->applyLabelAlphas();
    });
    applyLabelAlphas();
    zx::View::commitAnimations();
    setNeedsDisplay();
}

// A tablet time that fits keeps its frame. On a phone a plain fitting text takes one line, while a
// text with the letter M, taken for an AM or PM mark, gets two even when it would fit.
void ctrlTrendItem::adjustSizeHourLabel()
{
    if (m_pHourLabel->text().empty())
        return;
    double T = getDefaultTrendHeight();
    double C = columnWidth();
    const std::string& text = m_pHourLabel->text();
    bool signs = text.find("\u33C2") != std::string::npos || text.find("\u33D8") != std::string::npos;
    bool letterM = text.find('M') != std::string::npos;
    double width = zx::TextLayout::measure(text, m_pHourLabel->font()).width;
    // The tablet's columns hold their times on one line; only a time too
    // wide for its column (a language's own marker) wraps like a phone's.
    if (cfgService::isIPad() && width <= C)
        return;
    if (!signs && !letterM && width <= C) {
        m_pHourLabel->setNumberOfLines(1);
        m_pHourLabel->setFrame({ 0, T, C, s(15) });
        return;
    }
    // A time too wide for its column (Arabic "م" as much as "PM") takes the
    // second line within the column's own margins: reaching into the
    // neighbours' room ran it into their hour offsets.
    double frameWidth = m_iHour_ != 0 ? C : C + s(5);
    // The present time with a language's own marker a little too wide narrows to fit
    // one line (no smaller than legible): a second line lifts the widget's
    // graph into the rows above it.
    if (m_iHour_ == 0 && !signs && !letterM && width > frameWidth) {
        const zx::Font& font = m_pHourLabel->font();
        double size = zx::TextLayout::fittingFontSize(text, font, frameWidth, kSmallestTimeSize);
        // The smallest size may still be too wide; then the font stays as it was and the text
        // wraps.
        if (zx::TextLayout::measure(text, font.withSize(size)).width <= frameWidth) {
            m_pHourLabel->setFont(font.withSize(size));
            width = frameWidth;
        }
    }
    bool oneLine = width <= frameWidth && (signs || !letterM);
    double height = oneLine ? s(15) : s(30);
    m_pHourLabel->setNumberOfLines(2);
    // Only the present time may reach beyond its column, by s(2.5) on each side, which keeps it
    // centred.
    if (m_iHour_ != 0)
        m_pHourLabel->setFrame({ 0, T, C, height });
    else
        m_pHourLabel->setFrame({ -s(2.5), T, C + s(5), height });
}

zx::Rect ctrlTrendItem::barRect() const
{
    if (!m_blHasPressure)
        return {};
    // The bar runs from the pressure point to the bottom of m_rImage: a point at y 25 in an area
    // 100 high gives a height of 75. The inset is sideways only, so the top stays at the reading.
    zx::Rect bar { m_rImage.origin.x, m_pntP.y, m_rImage.size.width, m_rImage.maxY() - m_pntP.y };
    return bar.insetBy(2, 0);
}

// Each pattern cell holds one line across its full width, so tiling yields stripes: 1 thick every
// 4 on a phone, 1.5 thick every 6 on a tablet. Widgets get opaque colours, the application an
// alpha of 0.6.
void ctrlTrendItem::fillDashes(zx::GraphicsContext& context, const zx::Rect& bar) const
{
    bool pad = cfgService::isIPad();
    bool widget = cfgService::getWidgetType() != ewtApplication;
    zx::Size cell = pad ? zx::Size { 10, 6 } : zx::Size { 5, 4 };
    zx::Color color = m_blPressureOverflow_ ? zx::Color::fromRGB8(143, 4, 143, 0.6) : kPressureBlue.withAlpha(0.6);
    if (widget)
        color = m_blPressureOverflow_ ? zx::Color::fromRGB8(165, 91, 159) : kPressureBlue;
    double lineY = pad ? 3 : 2;
    double width = pad ? 1.5 : 1;
    auto pattern = std::make_shared<zx::Pattern>(cell, context.baseScale(), [&](zx::GraphicsContext& cellContext) {
        cellContext.setStrokeColor(color);
        cellContext.setLineWidth(width);
        cellContext.strokeLine({ 0, lineY }, { cell.width, lineY });
    });
    context.save();
    context.setFillPattern(pattern);
    context.fillRect(bar);
    context.restore();
}

zx::Color ctrlTrendItem::lineColor() const
{
    zx::Color ink = m_eclColorScheme == eclDark ? zx::Color::white() : zx::Color::black();
    return ink.withAlpha(m_etmDisplayMode_ != ctrlTrend::kPressureInFront ? 0.65 : 0.35);
}

void ctrlTrendItem::drawRect(const zx::Rect&)
{
    zx::GraphicsContext* context = currentContext();
    if (!context)
        return;
    // The bar goes first so that the dot and lines lie over it.
    zx::Rect bar = barRect();
    if (!bar.isEmpty())
        fillDashes(*context, bar);

    zx::Color ink = lineColor();
    context->setFillColor(ink);
    context->setStrokeColor(ink);
    if (isSet(m_pntCenter))
        context->fillEllipse({ m_pntCenter.x - s(2), m_pntCenter.y - s(2), s(4), s(4) });
    context->setLineWidth(s(1));
    if (isSet(m_pntCenter) && isSet(m_pntPrev))
        context->strokeLine(m_pntCenter, m_pntPrev);
    if (isSet(m_pntCenter) && isSet(m_pntNext))
        context->strokeLine(m_pntCenter, m_pntNext);
    if (isEmpty())
        return;
    double T = getDefaultTrendHeight();
    context->setLineWidth(s(2));
    context->strokeLine({ columnWidth(), T + s(2) }, { 0, T + s(2) });
}
