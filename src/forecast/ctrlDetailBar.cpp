/*
 * Draws one forecast reading as a horizontal bar with a caption that carries the figure. The
 * constructor builds the views and lays them out with an empty bar; Load then picks the reading
 * for the tile's type, writes the caption and passes a percentage to setBar. That percentage is
 * kept in m_iVal_, so a later layout pass can size the bar again without the item. A missing
 * reading hides the bar and puts N/A in the caption.
 */
#include "forecast/ctrlDetailBar.h"

#include "screen-parts/ctrlItem.h"
#include "screen-parts/forecastCommon.h"

#include "controls/VerticallyAlignedLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/ewpProvider.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "settings/unitCodes.h"

#include <algorithm>
#include <cmath>

using namespace forecast_ui;

namespace {

const zx::Color kBracketGrey = zx::Color::fromRGB8(200, 200, 200);

// The artwork is drawn once and renders at the screen's scale, so the pad's
// double-size names and the phone's plain ones are the same drawing.
zx::ImagePtr barImage(const char* name)
{
    return zx::Image::named(name);
}

// Only the default type, which Load fills with cloud cover, has artwork that depends on the colour
// scheme.
const char* barImageName(int type, int colorScheme)
{
    switch (type) {
    case ctrlDetailBar::kChance:
        return "ppcpbar";
    case ctrlDetailBar::kHumidity:
        return "uvbar";
    case ctrlDetailBar::kUV:
        return "clcbar";
    case ctrlDetailBar::kGeomagnetic:
        return "geobar";
    default:
        return colorScheme != eclDark ? "whbar" : "hbar";
    }
}

// Automatic size units follow the wind unit: miles per hour implies inches. An explicit choice of
// inches counts whatever the wind unit is.
bool inInches(const ctrlItem& item)
{
    return (item.m_eWindUnits() == ewuMph && item.m_eSizeUnits() == esuAutomatic) || item.m_eSizeUnits() == esuInches;
}

} // namespace

ctrlDetailBar::ctrlDetailBar(const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage>, int colorScheme)
    : zx::View(frame)
    , m_ebType_(type)
    , m_eclColorScheme(colorScheme)
{
    // The views must exist before layoutViews, which uses the caption, track and bar without
    // checking them.
    createViews();
    layoutViews(frame, false);
}

ctrlDetailBar::~ctrlDetailBar() = default;

const char* ctrlDetailBar::captionFor(int type)
{
    switch (type) {
    case kChance:
        return "Chance precipitation";
    case kHumidity:
        return "Humidity";
    case kUV:
        return "UV";
    case kGeomagnetic:
        return "Geomagnetic";
    default:
        return "";
    }
}

// Rounds to the nearest whole percent and caps a heavy fall at a full bar: 75 of 200 gives 37.5,
// so 38, while 250 of 200 gives 100. There is no lower limit, so Load tests for unset amounts
// first.
int ctrlDetailBar::amountPercent(double millimetres, double fullScale)
{
    return std::min(100, static_cast<int>(std::lround(millimetres / fullScale * 100)));
}

void ctrlDetailBar::createViews()
{
    // Added before the other subviews so that the frame lies behind them. Other schemes leave
    // m_pBackground null, which layoutViews checks.
    if (m_eclColorScheme == eclLight) {
        m_pBackground = zx::ImageView::create();
        m_pBackground->setImage(barImage("wframe"));
        addSubview(m_pBackground);
    }
    setBackgroundColor(zx::Color::clear());
    m_pName = VerticallyAlignedLabel::create();
    m_pName->setBackgroundColor(zx::Color::clear());
    m_pName->setTextColor(m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::gray());
    m_pName->setFont(cfgScreen::defaultFontOfSize(11, 13, 13, 11));
    m_pName->setLineBreakMode(zx::LineBreakMode::TruncateMiddle);
    m_pName->setVerticalAlignment(VerticallyAlignedLabel::Middle);
    m_pName->setIsDrawBack(false);
    // Types without a fixed caption start blank and get their text from Load.
    const char* caption = captionFor(m_ebType_);
    m_pName->setText(*caption ? translated(caption) : std::string());
    addSubview(m_pName);

    m_pBack = zx::ImageView::create();
    m_pBack->setImage(barImage("barback"));
    addSubview(m_pBack);
    // Added after the track so that the filled part is drawn over it.
    m_pBar = zx::ImageView::create();
    m_pBar->setImage(barImage(barImageName(m_ebType_, m_eclColorScheme)));
    addSubview(m_pBar);
}

void ctrlDetailBar::layoutViews(const zx::Rect& frame, bool updateSize)
{
    double w = frame.size.width;
    double h = frame.size.height;
    if (m_pBackground)
        m_pBackground->setFrame({ -s(5), -s(1), w + 2 * s(5), h + 2 * s(1) });
    bool rtl = CTessalyLanguage::sharedLanguage()->isRTL();
    double captionW = w / 2 - s(2.5);
    m_pName->setFrame({ rtl ? s(3) + w / 2 : s(3), 0, captionW, h });
    m_pName->setTextAlignment(rtl ? zx::TextAlignment::Right : zx::TextAlignment::Left);
    zx::Rect track = rtl ? zx::Rect { s(3), h / 2 - h / 4, w / 2, h / 2 }
                         : zx::Rect { w / 2 - s(2.5), h / 2 - h / 4, w - (w / 2 - s(2.5)), h / 2 };
    // The track has to be placed before setBar runs, because setBar derives the bar's frame from
    // it.
    m_pBack->setFrame(track);
    // On construction there is no reading yet, so the bar starts at the track's left edge with
    // zero width.
    if (!updateSize) {
        m_pBar->setFrame({ track.origin.x, track.origin.y, 0, track.size.height });
        return;
    }
    if (m_iVal_ >= -99)
        setBar(m_iVal_, false);
}

void ctrlDetailBar::layoutSubviews()
{
    zx::View::layoutSubviews();
    layoutViews(frame(), true);
}

void ctrlDetailBar::setCaption(const std::string& text)
{
    // A long translated caption takes a smaller size rather than losing its value.
    zx::Font base = cfgScreen::defaultFontOfSize(11, 13, 13, 11);
    // Without a width there is nothing to fit against, so the base size stays. Otherwise the text
    // may shrink to three quarters of it. The fit is made only here, so a resize alone does not
    // change the font size.
    double width = m_pName->bounds().size.width;
    double size
        = width > 0 ? zx::TextLayout::fittingFontSize(text, base, width, base.pointSize() * 0.75) : base.pointSize();
    m_pName->setFont(base.withSize(size));
    zx::Color highlight = m_eclColorScheme == eclLight ? zx::Color::black() : kBracketGrey;
    m_pName->setTextHighlightBrackets(text, highlight, m_eclColorScheme == eclLight);
}

void ctrlDetailBar::setMissing(const char* caption)
{
    setCaption(zx::format("%@ (%@):", translated(caption), translated("N/A")));
    m_pBar->setHidden(true);
}

void ctrlDetailBar::Load(const ctrlItem* item, bool visible)
{
    if (!item)
        return;
    int value = 0;
    bool present = true;
    switch (m_ebType_) {
    case kChance:
        present = item->m_iPPCP() > ctrlItem::kUnsetInt;
        if (present) {
            value = item->m_iPPCP();
            setCaption(zx::format("%@ (%d%%):", translated("Chance precipitation"), value));
        } else {
            setMissing("Chance precipitation");
        }
        break;
    case kHumidity:
        // For this provider the humidity tile shows precipitation instead. Snow wins over the
        // general amount when both are set.
        if (item->m_ewProvider() == ewpForeca) {
            // Amounts in inches are scaled by 25 to approximate millimetres: 3 inches of snow
            // become 75, which fills 38% of the 200 scale. The caption keeps the item's own text.
            double factor = inInches(*item) ? 25 : 1;
            if (item->m_dPrecipitationAmountSnow() > ctrlItem::kUnset) {
                value = amountPercent(item->m_dPrecipitationAmountSnow() * factor, 200);
                setCaption(zx::format("%@ (%@):", translated("Snow amount"), item->getPrecipitationAmountSnowStr()));
            } else if (item->m_dPrecipitationAmount() > ctrlItem::kUnset) {
                value = amountPercent(item->m_dPrecipitationAmount() * factor, 100);
                setCaption(zx::format("%@ (%@):", translated("Precip. amount"), item->getPrecipitationAmountStr()));
            } else {
                present = false;
                setMissing("Precip. amount");
            }
            break;
        }
        present = item->m_iHmid() > ctrlItem::kUnsetInt;
        if (present) {
            value = item->m_iHmid();
            setCaption(zx::format("%@ (%d%%):", translated("Humidity"), value));
        } else {
            setMissing("Humidity");
        }
        break;
    case kUV:
        present = item->m_iUV() > ctrlItem::kUnsetInt;
        if (present) {
            value = item->m_iUV();
            // The caption shows the raw index, while the bar's length comes from m_iUV.
            setCaption(zx::format("%@ (%d):", translated("UV"), item->m_iUVRaw()));
        } else {
            setMissing("UV");
        }
        break;
    case kGeomagnetic:
        present = item->m_iGeo() > ctrlItem::kUnsetInt;
        if (present) {
            // Stretches 0 to 9 over the whole bar with integer division, so 5 gives 55 and 9 gives
            // 100.
            value = item->m_iGeo() * 100 / 9;
            setCaption(zx::format("%@ (K=%d):", translated("Geomagnetic"), item->m_iGeo()));
        } else {
            setMissing("Geomagnetic");
        }
        break;
    default:
        present = item->m_iClc() > ctrlItem::kUnsetInt;
        if (present) {
            value = item->m_iClc();
            setCaption(zx::format("%@ (%d%%):", translated("Cloud cover"), value));
        } else {
            setMissing("Cloud cover");
        }
        break;
    }
    // The bar must be shown again before setBar, which leaves a hidden bar's frame alone.
    if (present)
        m_pBar->setHidden(false);
    setBar(present ? value : 0, visible && !cfgService::isSlowDevice());
}

void ctrlDetailBar::setBar(int percent, bool animation)
{
    if (!m_pBack || !m_pBar)
        return;
    // Stored even while the bar is hidden, so after a missing reading a layout pass works from 0
    // and not from the previous value.
    m_iVal_ = percent;
    if (m_pBar->isHidden())
        return;
    zx::Rect track = m_pBack->frame();
    zx::Rect filled { track.origin.x, track.origin.y, track.size.width * percent / 100.0, track.size.height };
    if (!animation) {
        m_pBar->setFrame(filled);
        return;
    }
    // The animation block holds its own copies of the bar pointer and the target frame, so it does
    // not use this object.
    auto bar = m_pBar;
    zx::View::animateWithDuration(0.3, 0, zx::ViewAnimationOptionCurveLinear, [bar, filled] { bar->setFrame(filled); });
}
