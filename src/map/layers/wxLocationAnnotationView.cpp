/*
 * Turns one map point into a small bubble of subviews in one of three styles: weather, water or
 * tide. updateSize picks the style from the point's item type, builds the subviews that style
 * needs on first use and ends in updateValues, which chooses the text and images, hides what has
 * no reading and stores the words for a screen reader. Because each style creates only its own
 * parts, the shared code tests every subview pointer before using it. The view keeps its own
 * copies of the map type, source and crowding flag, and the last icon shown, between these calls.
 */
#include "map/layers/wxLocationAnnotationView.h"

#include "map/layers/IRadarLayerStatus.h"
#include "map/layers/wxLocationAnnotation.h"

#include "controls/OutlineLabel.h"
#include "controls/PipBadge.h"
#include "controls/TransitionImageView.h"
#include "feeds/airQualityItem.h"
#include "feeds/iconService.h"
#include "feeds/weatherMapItem.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/observerService.h"

#include "feeds/images/iconImages.h"
#include "platform/base/Format.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/map/MapView.h"
#include "platform/ui/ImageView.h"
#include "settings/screen/cfgScreen.h"
#include "settings/settingModes.h"
#include "settings/unitCodes.h"

#include <cmath>

namespace {

// A reading counts as present only when it is greater than this sentinel, so zero and negative
// temperatures are still shown.
constexpr int kUnset = wxLocationAnnotation::kUnset;
// The weather style: a 40-point icon, a little wider and higher for the
// badge; crowded points put the badge above the icon.
constexpr double kWeatherWidth = 40 + 40.0 / 20;
// This comes to 40.8 points, or 60.8 once the crowded extra is added.
constexpr double kWeatherHeight = 40 + 40.0 / 50;
constexpr double kCrowdedExtra = 20;
const zx::Color kBadgeFill(200 / 255.0, 200 / 255.0, 200 / 255.0, 0.8);

// Takes unscaled map points and passes each of the four numbers through scaleMap, so the layout
// code below can work in plain design sizes.
zx::Rect scaled(double x, double y, double width, double height)
{
    return zx::Rect(cfgService::scaleMap(static_cast<float>(x)), cfgService::scaleMap(static_cast<float>(y)),
        cfgService::scaleMap(static_cast<float>(width)), cfgService::scaleMap(static_cast<float>(height)));
}

std::shared_ptr<cfgService> settings()
{
    return cfgService::sharedCfgService();
}

} // namespace

// Copies the crowding flag from the point here and nowhere else. updateSize reads the item type
// again and updateValues the source, but a later change in crowding must come through
// setM_blCloseToOtherAnnotation before the next layout.
wxLocationAnnotationView::wxLocationAnnotationView(
    std::shared_ptr<zx::MapAnnotation> annotation, IRadarLayerStatus* parent, const std::string& reuseIdentifier)
    : zx::AnnotationView(std::move(annotation), reuseIdentifier)
    , m_pParent(parent)
{
    setCanShowCallout(true);
    // Stations and forecast points often share a spot: each stays within reach.
    setSpreadsWhenCrowded(true);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    // Without a parent or a map the type stays 0, which the water and tide styles treat as the
    // standard map.
    zx::MapView* map = parent ? parent->m_mapView() : nullptr;
    m_mapType_ = map ? static_cast<unsigned>(map->mapType()) : 0;
    if (auto* shown = point()) {
        m_itemType_ = shown->m_itemType();
        m_iSrc = shown->m_iSrc();
        m_blCloseToOtherAnnotation_ = shown->m_blCloseToOtherAnnotation();
    }
    updateSize();
}

wxLocationAnnotationView::~wxLocationAnnotationView()
{
    // The observer may be absent, in which case there is nothing to leave.
    if (auto observer = observerService::sharedObserver())
        observer->remove(this);
}

std::string wxLocationAnnotationView::reuseIdentifierFor(int itemType)
{
    return zx::format("WxAnnotationView%d", itemType);
}

// Gives null when the annotation is of another kind. updateSize then leaves the view as it is, and
// updateValues accepts the null itself.
wxLocationAnnotation* wxLocationAnnotationView::point() const
{
    return dynamic_cast<wxLocationAnnotation*>(annotation().get());
}

// Can be called repeatedly: the first call for a style creates its subviews, later ones reuse
// them.
void wxLocationAnnotationView::updateSize(bool forced)
{
    wxLocationAnnotation* shown = point();
    if (!shown)
        return;
    setHidden(false);
    m_itemType_ = shown->m_itemType();
    if (m_itemType_ == wxLocationAnnotation::kTideStation) {
        updateSizeTide(forced, false);
        return;
    }
    if (m_itemType_ == wxLocationAnnotation::kWaterPoint) {
        updateSizeWater(forced);
        return;
    }
    double height = kWeatherHeight + (m_blCloseToOtherAnnotation_ ? kCrowdedExtra : 0);
    // setFrame puts the origin at 0,0, so the centre is saved first and restored afterwards;
    // otherwise each layout would move the bubble off its point.
    zx::Point centre = center();
    setFrame(scaled(0, 0, kWeatherWidth, height));
    setCenter(centre);
    // An existing icon means the weather parts are already built, so they are only placed again
    // and refreshed.
    if (m_pImage) {
        m_pImage->setFrame(scaled(0, 0, 40, 30));
        // The badge's top lies 13 above the bottom edge, at 27.8 for a lone point. updateValues
        // then keeps that height, or moves the badge to 0 when crowded, and centres it.
        if (m_pTempLabel)
            m_pTempLabel->setFrame(scaled(0, height - 13, 25, 15));
        updateValues(shown);
        return;
    }
    m_pImage = TransitionImageView::create(scaled(0, 0, 40, 30));
    bool pad = cfgService::isIPad();
    m_pTempLabel = std::make_shared<PipBadge>(
        "", zx::Color::black(), kBadgeFill, false, zx::Color::white(), pad ? 1.0 : 0.8, !pad);
    addSubview(m_pImage);
    addSubview(m_pTempLabel);
    m_pImage->setTransitionTime(0.3);
    updateValues(shown);
}

// Each part is checked separately and made only once. The argument has no effect here; new colours
// are requested through m_mapTypeProcessed_.
void wxLocationAnnotationView::updateSizeWater(bool)
{
    zx::Point centre = center();
    setFrame(scaled(0, 0, 24, 20));
    setCenter(centre);
    bool standard = m_mapType_ == 0;
    if (!m_pWaterIcon) {
        m_pWaterIcon = std::make_shared<zx::ImageView>(cfgScreen::imageNamedForDevice(std::string("wavebadge")));
        m_pWaterIcon->setFrame(scaled(0, 6, 24, 14));
        addSubview(m_pWaterIcon);
    }
    if (!m_pBuoyIcon) {
        m_pBuoyIcon = std::make_shared<zx::ImageView>(
            cfgScreen::imageNamedForDevice(std::string(standard ? "buoy" : "buoy_w")));
        m_pBuoyIcon->setFrame(scaled(19.5, 2.5, 9, 17.5));
        addSubview(m_pBuoyIcon);
    }
    if (!m_pWaterTemp) {
        m_pWaterTemp = OutlineLabel::create(scaled(0, 3, 24, 14));
        m_pWaterTemp->setTextAlignment(zx::TextAlignment::Center);
        m_pWaterTemp->setBackgroundColor(std::nullopt);
        m_pWaterTemp->setOutlineSize(0.5f);
        m_pWaterTemp->setFont(cfgScreen::defaultFontOfSize(9, 6));
        addSubview(m_pWaterTemp);
    }
    // Colours are applied once and then kept. After setM_mapType the caller must also clear the
    // processed flag, or the label and buoy stay styled for the previous map. The wave badge uses
    // the same image on every map.
    if (!m_mapTypeProcessed_) {
        m_pWaterTemp->setOutlineColor(standard ? zx::Color::white() : zx::Color(1 / 3.0, 1 / 3.0, 1 / 3.0, 1));
        m_pWaterTemp->setTextColor(standard ? zx::Color::black() : zx::Color::white());
        m_pBuoyIcon->setImage(cfgScreen::imageNamedForDevice(std::string(standard ? "buoy" : "buoy_w")));
        m_pWaterTemp->setNeedsDisplay();
        m_mapTypeProcessed_ = true;
    }
    updateValues(point());
}

// The icon's image is chosen only when the icon is created, so a changed map type shows only after
// a forced call.
void wxLocationAnnotationView::updateSizeTide(bool forced, bool)
{
    zx::Point centre = center();
    setFrame(scaled(0, 0, 24, 20));
    setCenter(centre);
    // The old icon leaves the view before its pointer is dropped; the null pointer then makes the
    // next block build a new one.
    if (forced && m_pWaterIcon) {
        m_pWaterIcon->removeFromSuperview();
        m_pWaterIcon.reset();
    }
    if (!m_pWaterIcon) {
        m_pWaterIcon = std::make_shared<zx::ImageView>(
            cfgScreen::imageNamedForDevice(std::string(m_mapType_ == 0 ? "tidemapicon" : "tidemapicon_w")));
        m_pWaterIcon->setFrame(scaled(0, 6, 24, 14));
        addSubview(m_pWaterIcon);
    }
    updateValues(point());
}

// Undoes the category colours of an air station. The other branches of updateValues never set
// badge colours, so without this a reused view would keep them.
void wxLocationAnnotationView::resetBadgeColours()
{
    if (!m_pTempLabel)
        return;
    m_pTempLabel->setBadgeInsetColor(kBadgeFill);
    m_pTempLabel->setBadgeTextColor(zx::Color::black());
}

// Works in three steps: pick the text and icon, show or hide the parts, then place the badge. The
// point passed in need not be the view's own annotation.
void wxLocationAnnotationView::updateValues(const wxLocationAnnotation* shown)
{
    if (!shown) {
        m_iLastDisplayedIcon_ = kUnset;
        showMissingValue(false);
        return;
    }
    // Stored first because the buoy icon and showMissingValue below both depend on the source.
    m_iSrc = shown->m_iSrc();
    auto cfg = settings();
    int type = shown->m_itemType();
    // Only these item types follow the wind setting; all others keep showing their own reading
    // while it is on.
    bool windMode = (type == 1 || type == 3 || type == 4) && cfg->getWXMapDataMode() == ewdWind;
    // This follows the radar map setting, not m_mapType_, which styles the water and tide parts.
    bool darkBase = cfg->getRadarMap() != 0;
    std::string text;
    bool missing = false;
    bool windValueMissing = false;

    if (windMode) {
        if (shown->m_fWDIR() > kUnset) {
            auto compass = cfgService::getTextForWindDirection(static_cast<float>(shown->m_fWDIR()));
            std::string name = iconService::windIconByWindDirection(compass);
            if (darkBase)
                name = zx::format("w%@", name);
            if (m_pImage)
                m_pImage->setImage(cfgScreen::imageNamedForDevice(name),
                    static_cast<int>(shown->m_fWDIR()) != m_iLastDisplayedIcon_, true);
            // In wind mode this field holds the direction in whole degrees; in the other branch it
            // holds an icon code.
            m_iLastDisplayedIcon_ = static_cast<int>(shown->m_fWDIR());
        } else if (m_pImage) {
            m_pImage->setImage(cfgScreen::imageNamedForDevice(std::string(darkBase ? "wwdicon_ios7" : "wdicon_ios7")),
                m_iLastDisplayedIcon_ != kUnset, true);
        }
        // A speed of zero counts as missing too. The badge is then hidden, but windValueMissing
        // keeps the direction icon in place.
        if (shown->m_fWSPD() > kUnset && shown->m_fWSPD() > 0)
            text = weatherMapItem::getWindSpeedTextNoUnits(shown->m_fWSPD(), cfg->getWindUnits());
        else
            missing = windValueMissing = true;
    } else {
        // For an air station m_iIcon carries the air-quality category, used below for the colours,
        // so it must not be looked up as a weather image.
        if (type != wxLocationAnnotation::kAirStation && shown->m_iIcon() > kUnset && m_pImage)
            m_pImage->setImage(
                iconImages::imageByCode(shown->m_iIcon(), 3), shown->m_iIcon() != m_iLastDisplayedIcon_, true);
        m_iLastDisplayedIcon_ = shown->m_iIcon();
        if (type == wxLocationAnnotation::kAirStation) {
            if (shown->m_iAQI() > kUnset)
                text = zx::format("%d", shown->m_iAQI());
            else
                missing = true;
            // The two colours are used only as a pair. If either is absent, both fall back to the
            // defaults, so the text is never drawn in a category colour on the default fill.
            auto fill = airQualityItem::getCategoryColorForCategory(shown->m_iIcon());
            auto ink = airQualityItem::getCategoryTextColorForCategory(shown->m_iIcon());
            if (m_pTempLabel) {
                m_pTempLabel->setBadgeInsetColor(fill && ink ? *fill : kBadgeFill);
                m_pTempLabel->setBadgeTextColor(fill && ink ? *ink : zx::Color::black());
            }
        } else if (shown->m_etuTempUnits() == etuFahrenheit) {
            // nearbyint rounds halves to the even number in the default rounding mode: 70.5 gives
            // 70° and 71.5 gives 72°.
            if (shown->m_fTempF() > wxLocationAnnotation::kUnsetValue)
                text = zx::format("%d°", static_cast<int>(std::nearbyint(shown->m_fTempF())));
            else
                missing = true;
        } else if (shown->m_iTempC() > kUnset) {
            text = zx::format("%d°", shown->m_iTempC());
        } else {
            missing = true;
        }
        if (!missing) {
            if (m_pTempLabel)
                m_pTempLabel->autoBadgeSizeWithString(text);
            if (m_pWaterTemp)
                m_pWaterTemp->setText(text);
        }
    }
    // A wind speed goes to the badge alone; other readings were already handed over in the block
    // above.
    if (windMode && !missing && m_pTempLabel)
        m_pTempLabel->autoBadgeSizeWithString(text);
    // A missing reading is stored as empty text, so the spoken name never repeats an old value.
    rememberSpokenValue(windMode, type, missing ? std::string() : text);

    if (m_pBuoyIcon)
        m_pBuoyIcon->setHidden(m_iSrc != 2);
    if (m_iSrc != 2 && m_pWaterTemp)
        m_pWaterTemp->setBackgroundColor(std::nullopt);

    if (missing) {
        showMissingValue(windValueMissing);
    } else {
        if (m_pTempLabel)
            m_pTempLabel->setHidden(false);
        if (m_pWaterTemp)
            m_pWaterTemp->setHidden(false);
        if (m_pWaterIcon)
            m_pWaterIcon->setHidden(false);
    }

    // Runs last because the badge's width depends on its text. In a bubble 42 wide the badge's
    // middle comes to 21 at any width.
    if (m_pTempLabel) {
        zx::Rect badge = m_pTempLabel->frame();
        double y = m_blCloseToOtherAnnotation_ ? 0 : badge.minY();
        m_pTempLabel->setFrame(zx::Rect(bounds().width() / 2 - badge.width() / 2, y, badge.width(), badge.height()));
    }
}

// Wind mode overrides the table. The word is translated when the values are updated, so a language
// change is heard only after the next update.
void wxLocationAnnotationView::rememberSpokenValue(bool windMode, int type, std::string value)
{
    // A temperature carries its degree sign; the other numbers need a word.
    struct Measure {
        int type;
        const char* word;
    };
    static constexpr Measure kMeasures[]
        = { { wxLocationAnnotation::kAirStation, "Air" }, { wxLocationAnnotation::kTideStation, "Tides" } };
    const char* measure = windMode ? "Wind" : nullptr;
    for (const auto& each : kMeasures) {
        if (!windMode && each.type == type)
            measure = each.word;
    }
    m_spokenMeasure = measure ? CTessalyLanguage::sharedLanguage()->translateFrom(measure) : std::string();
    m_spokenValue = std::move(value);
}

std::string wxLocationAnnotationView::placeName(const wxLocationAnnotation& point)
{
    // The list holds addresses, so these accessors must return references; empty names are skipped
    // just like absent ones.
    for (const auto* name : { &point.m_pTitle(), &point.m_sFullName(), &point.m_sStation() }) {
        if (*name && !(*name)->empty())
            return **name;
    }
    return point.title();
}

std::string wxLocationAnnotationView::spokenName(
    const std::string& place, const std::string& measure, const std::string& value)
{
    // When either part is empty, plain joining yields the other one without a stray space; the
    // place is handled the same way below.
    std::string reading = measure.empty() || value.empty() ? measure + value : measure + " " + value;
    if (place.empty() || reading.empty())
        return place + reading;
    return place + ", " + reading;
}

// The place comes from the current annotation but the value from the last updateValues call, so a
// view given a new point needs both changed.
std::string wxLocationAnnotationView::accessibilityText() const
{
    const wxLocationAnnotation* shown = point();
    if (!shown)
        return {};
    return spokenName(placeName(*shown), m_spokenMeasure, m_spokenValue);
}

// With windValueMissing set, the weather icon survives because it shows a direction that may still
// be known.
void wxLocationAnnotationView::showMissingValue(bool windValueMissing)
{
    if (!windValueMissing && m_pImage)
        m_pImage->setImage(nullptr, false);
    if (m_pTempLabel)
        m_pTempLabel->setHidden(true);
    if (m_pWaterTemp)
        m_pWaterTemp->setText("");
    // Source 2 keeps its wave badge and buoy visible with an empty label; other sources lose them.
    if (m_iSrc == 2)
        return;
    if (m_pWaterTemp)
        m_pWaterTemp->setHidden(true);
    // A tide bubble keeps its tide icon.
    if (m_pWaterIcon && m_itemType_ != wxLocationAnnotation::kTideStation)
        m_pWaterIcon->setHidden(true);
    if (m_pBuoyIcon)
        m_pBuoyIcon->setHidden(true);
}

// The flag is recorded for every style, but only weather bubbles, which have m_pImage, are scaled.
void wxLocationAnnotationView::showSelected(bool selected)
{
    m_blSelected_ = selected;
    if (!m_pImage)
        return;
    setTransform(zx::AffineTransform());
    if (!selected) {
        // The view's own transform was never scaled, only the animation was, so removing it
        // returns the bubble to normal size.
        layer().removeAllAnimations();
        return;
    }
    auto grow = zx::BasicAnimation::animating(zx::LayerProperty::Transform);
    grow->setDuration(0.5);
    grow->setRepeatCount(1);
    grow->setAutoreverses(false);
    grow->setTimingFunction(zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseInEaseOut));
    grow->setFromValue(zx::AffineTransform());
    grow->setToValue(zx::AffineTransform::makeScale(2, 2));
    // The selected bubble stays at double size until it is deselected.
    grow->setFillMode(zx::FillMode::Forwards);
    grow->setRemovedOnCompletion(false);
    layer().addAnimation(grow, "animateIn");
}

// Reading the offset has a side effect: every call also notifies the parent, if there is one, that
// this view's location changed.
zx::Point wxLocationAnnotationView::centerOffset()
{
    if (m_pParent)
        m_pParent->wxAnnotationLocationChangedDelayed(this);
    return zx::AnnotationView::centerOffset();
}

// Subviews stay in place, so a view suits only points of the same item type; reuseIdentifierFor
// puts that type in the key. The crowding flag goes back to 0 and must be set again by the caller
// before updateSize.
void wxLocationAnnotationView::prepareForReuse()
{
    zx::AnnotationView::prepareForReuse();
    m_blSelected_ = false;
    m_itemType_ = 0;
    m_iSrc = kUnset;
    m_blCloseToOtherAnnotation_ = 0;
    m_spokenMeasure.clear();
    m_spokenValue.clear();
    resetBadgeColours();
    setAlpha(1.0);
}
