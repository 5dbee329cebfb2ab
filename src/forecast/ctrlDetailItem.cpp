/*
 * Builds, fills and shows one page of the forecast pager, with a layout picked by the page type
 * given at construction. The constructor creates the views and hides the details; Load() fills
 * those that suit the item's kind, then updateDisplay() reveals them. updateSize() runs the same
 * build methods with a flag that moves views instead of creating them. A table of rows, one per
 * details view, drives loading, showing, hiding and the order of the bars, so that these steps
 * agree. Requests from the events panel pass through the page to the pager, its superview.
 */
#include "forecast/ctrlDetailItem.h"
#include "forecast/forecastCtrl.h"

#include "forecast/ctrlDetail.h"
#include "forecast/ctrlDetail2Way.h"
#include "forecast/ctrlDetailBar.h"
#include "forecast/ctrlDetailDayNight.h"
#include "forecast/ctrlTrend.h"
#include "forecast/ctrlTrendInfo.h"
#include "forecast/detailMetrics.h"
#include "screen-parts/ctrlBigTempCtl.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "controls/TransitionImageView.h"
#include "controls/VerticallyAlignedLabel.h"
#include "feeds/cityCode.h"
#include "feeds/iconService.h"
#include "feeds/images/iconImages.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/AnimatedIconSupport.h"
#include "screen-parts/UIAnimatedImage.h"
#include "screen-parts/sIconCode.h"
#include "settings/cfgService.h"
#include "settings/eIconset.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Utf8.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

using namespace forecast_ui;

namespace {

constexpr int kEnglish = 1033;
// The big static pictures, an icon set of their own beside the user's choices.
constexpr int kBigStaticIcons = 4;

// Counts decoded characters, not bytes, so that short texts in non-Latin scripts are judged
// fairly: two Chinese characters take 6 bytes but count as 2, too few for usable().
size_t characterCount(const std::string& text)
{
    size_t count = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
        char32_t c;
        size_t n = zx::utf8DecodeFirst(rest, c);
        // Bytes that do not decode are dropped one at a time and counted; without the step of at
        // least 1 the loop would never end on them.
        rest.remove_prefix(n ? n : 1);
        ++count;
    }
    return count;
}

// A description of fewer than 3 characters gives way to the next one.
bool usable(const std::optional<std::string>& text)
{
    return text && characterCount(*text) >= 3;
}

bool isNowWidget()
{
    return cfgService::getWidgetType() == ewtNowWidget;
}

// The details page's sizes that differ from phone to phone, in points.
struct PhoneSizes {
    // Null in kOtherPhone, which phoneSizes() returns without calling the test.
    bool (*is)();
    double contentDrop; // the main screen's content below its header
    double whiteTop; // the light theme's band behind the main screen's icon
    double barGap; // between two bar tiles
    double trendHeight; // 0: the reference layout's s(95)
};

// A zoomed XR or XS Max also answers as an X: it takes the X's band and
// graph but keeps its own bar gap.
bool isZoomedXRClass()
{
    return cfgService::isIPhoneX() && cfgService::isIPhoneXR_XMax();
}

// The first row whose test answers yes applies; the 3.5-inch and any other
// phone take kOtherPhone.
constexpr PhoneSizes kPhoneSizes[] = {
    { cfgService::isiPhone4Inch, 9, 122, 2, 135 },
    { cfgService::isIPhone4_7Inch, 20, 147, 5, 160 },
    { cfgService::isIPhone5Inch, 20, 154, 8, 170 },
    { isZoomedXRClass, 20, 147, 8, 190 },
    { cfgService::isIPhoneX, 20, 147, 10, 190 },
    { cfgService::isIPhoneXR_XMax, 20, 187.88, 8, 209 },
};
// Its band height of 94 also serves phones in modes other than the main screen, see
// buildDetails().
constexpr PhoneSizes kOtherPhone { nullptr, 0, 94, 2, 0 };

// The order of the rows matters: a zoomed XR passes the isIPhoneX test as well, so its own row has
// to come first, or its bar gap would be 10 instead of 8.
const PhoneSizes& phoneSizes()
{
    for (const auto& row : kPhoneSizes) {
        if (row.is())
            return row;
    }
    return kOtherPhone;
}

// The gap between two bar tiles.
double barGap(int colorScheme)
{
    if (!cfgService::isIPad())
        return phoneSizes().barGap;
    // Landscape is tested before the model, so the 10.5-inch pad gets its 12 points in portrait
    // only. In portrait the other pads depend on the colour scheme.
    if (cfgService::isLandscape())
        return s(2);
    if (cfgService::isIPadPro105())
        return 12;
    return colorScheme == eclLight ? 4 : 2;
}

// The detail pages' own picture of a code, else the strip's picture of it:
// a code without a large drawing still shows its weather, not "N/A".
zx::ImagePtr pictureForCode(int code, int iconset)
{
    // Two things can fail, the lookup of the name and the image for that name. Both fall through
    // to the eisPhoto picture, whichever icon set was asked for.
    if (auto name = iconService::iconNameByCode(code, iconset)) {
        if (auto image = cfgScreen::imageNamedForDevice(*name))
            return image;
    }
    return iconImages::imageByCode(code, eisPhoto);
}

// The item kinds a view of the details page shows for.
enum : unsigned { kOnDay = 1, kOnCurrent = 2 };

// These overloads give loadOf() one call for views whose Load() methods take different parameters;
// a plain label has none, so its overload sets the text. The fixed true fits because
// ctrlDetailItem::Load() returns early for a page that is not visible.
void loadInto(ctrlDetail2Way& tile, const ctrlItem& item)
{
    tile.Load(&item, true);
}

void loadInto(ctrlDetailBar& bar, const ctrlItem& item)
{
    bar.Load(&item, true);
}

void loadInto(ctrlDetailDayNight& half, const ctrlItem& item)
{
    half.Load(&item);
}

void loadInto(ctrlTrend& graph, const ctrlItem& item)
{
    graph.Load(&item);
}

void loadInto(zx::Label& description, const ctrlItem& item)
{
    description.setText(item.getText().value_or(""));
}

} // namespace

// One row of the details table. The views have different types, so the row reaches them through
// two plain functions instead of a member pointer.
struct ctrlDetailItem::DetailView {
    zx::View* (*view)(const ctrlDetailItem&);
    void (*load)(const ctrlDetailItem&, const ctrlItem&);
    // A mask of kOnDay and kOnCurrent, used in every mode but the map popover.
    unsigned kinds;
    // On the map popover's current-conditions page (which has no graph).
    unsigned kindsOnMapNow;
    // Set only in the bars' rows. buildBars() skips the rows where it is null and stores the new
    // bar through it in the others.
    std::shared_ptr<ctrlDetailBar> ctrlDetailItem::*bar;
    int barType;
};

namespace {

// The member is a template argument, so each view gets a function of its own whose address fits in
// the constant table. The result is null where the page never created that view, and callers have
// to test it.
template<auto Member> zx::View* viewOf(const ctrlDetailItem& page)
{
    return (page.*Member).get();
}

template<auto Member> void loadOf(const ctrlDetailItem& page, const ctrlItem& item)
{
    if (const auto& view = page.*Member)
        loadInto(*view, item);
}

} // namespace

template<auto Member>
constexpr ctrlDetailItem::DetailView ctrlDetailItem::detailRow(unsigned kinds, unsigned kindsOnMapNow)
{
    return { viewOf<Member>, loadOf<Member>, kinds, kindsOnMapNow, nullptr, -1 };
}

// Bars belong to a day's forecast in both modes, so the masks are fixed and only the type varies.
template<auto Member> constexpr ctrlDetailItem::DetailView ctrlDetailItem::barRow(int type)
{
    return { viewOf<Member>, loadOf<Member>, kOnDay, kOnDay, Member, type };
}

// Loads run in the rows' order; the bars stand in theirs from the top.
std::span<const ctrlDetailItem::DetailView> ctrlDetailItem::detailViews()
{
    using P = ctrlDetailItem;
    // Static because the returned span still points into it after the call. A row may name a view
    // that its mode does not build, such as the UV tile outside the now widget; the null tests in
    // loadOf(), hideAllDetails() and updateDisplay() pass over it.
    static constexpr DetailView rows[] = {
        detailRow<&P::m_pDayCtrl>(kOnDay, kOnDay),
        detailRow<&P::m_pNightCtrl>(kOnDay, kOnDay),
        // The map popover's current conditions show the sunrise and sunset too.
        detailRow<&P::m_pSun>(kOnDay, kOnDay | kOnCurrent),
        detailRow<&P::m_pMoon>(kOnDay, kOnDay),
        detailRow<&P::m_pWind>(kOnDay, kOnDay),
        detailRow<&P::m_pPhase>(kOnDay, kOnDay),
        detailRow<&P::m_pSunLen>(kOnDay, kOnDay),
        barRow<&P::m_pPPCP>(ctrlDetailBar::kChance),
        barRow<&P::m_pPHUM>(ctrlDetailBar::kHumidity),
        barRow<&P::m_pClc>(ctrlDetailBar::kCloudCover),
        barRow<&P::m_pPUV>(ctrlDetailBar::kUV),
        barRow<&P::m_pPGeo>(ctrlDetailBar::kGeomagnetic),
        detailRow<&P::m_pCCDesc>(kOnCurrent, kOnCurrent),
        detailRow<&P::m_pCCWind>(kOnCurrent, kOnCurrent),
        detailRow<&P::m_pCCUV>(kOnCurrent, kOnCurrent),
        detailRow<&P::m_pCCHumidity>(kOnCurrent, kOnCurrent),
        // The map popover places a pressure tile but has no room to show it.
        detailRow<&P::m_pCCPressure>(kOnCurrent, 0),
        detailRow<&P::m_pTrend>(kOnCurrent, 0),
    };
    return rows;
}

// The kinds are bits. For a current item (2) the sun tile's popover mask 1 | 2 = 3 gives 2, so it
// shows there; its mask elsewhere is 1, which gives 0 and keeps it hidden.
bool ctrlDetailItem::showsOn(const DetailView& row, unsigned kind) const
{
    return ((m_efcMode == efcMapNow ? row.kindsOnMapNow : row.kinds) & kind) != 0;
}

struct ctrlDetailItem::Geometry {
    double width;
    // The frame's own y, from which the views inside the page are placed.
    double offset;
    // Equal to the offset, or lower by the header's height where the content runs under a header.
    double top;
    // Comes from getDefaultDetailHeight() and not from the frame; the page's bottom is offset +
    // pageHeight.
    double pageHeight;
    bool landscape;
    bool pad;
};

// ---- Class operations --------------------------------------------------------------------------

double ctrlDetailItem::getDefaultHeight(int type, int animationMode)
{
    // Take a page of 400 and a strip of 100. Pulled-up events give 500, even in the now widget,
    // because they are tested first. The big icon gives 500 with animation and 400 without, but 0
    // in the now widget. Details and events give 400.
    double page = getDefaultDetailHeight();
    double strip = ctrlItem::stripHeight(false);
    if (type == kEventsPulledUp)
        return page + strip;
    if (isNowWidget())
        return type == kBigIcon ? 0 : page;
    if (type == kBigIcon && animationMode != 0)
        return page + strip;
    return page;
}

// ---- Creation ----------------------------------------------------------------------------------

ctrlDetailItem::ctrlDetailItem(const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage> language,
    std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
    : zx::View(frame)
    , m_edtType_(type)
    , m_pCfgService(std::move(cfg))
    , m_lang(language ? std::move(language) : CTessalyLanguage::sharedLanguage())
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
{
    setBackgroundColor(zx::Color::clear());
    // The big icon's sun and moon frames centre in the details area's height.
    static std::once_flag registered;
    // One registration serves all pages. The callback captures nothing, so it does not depend on
    // the page that happened to register it.
    std::call_once(registered, [] {
        animatedIconSupport::setDefaultAreaHeight(
            [] { return getDefaultHeight(kDetails, cfgService::sharedCfgService()->getAnimationMode()); });
    });
    build(frame, false);
    // Nothing is loaded yet, so the details views wait hidden until updateDisplay() runs for an
    // item; otherwise empty tiles would show.
    hideAllDetails();
}

std::shared_ptr<ctrlDetailItem> ctrlDetailItem::create(const zx::Rect& frame, int type,
    std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
{
    auto page = std::make_shared<ctrlDetailItem>(frame, type, std::move(language), std::move(cfg), mode, colorScheme);
    // The constructor does not do this, so a page made without create() would have a panel whose
    // requests reach no one. The panel receives a plain pointer, which detailWillUnload() takes
    // back.
    if (page->m_pEvents_)
        page->m_pEvents_->setDelegate(page.get());
    return page;
}

ctrlDetailItem::~ctrlDetailItem()
{
    if (m_pCCPressure)
        m_pCCPressure->stopAutoUpdates();
    // Clears the panel's pointer to this page first, so that a panel still held elsewhere cannot
    // call a destroyed page.
    detailWillUnload();
    // Works on a copy of the list, since removing a view changes the list it is removed from.
    auto views = subviews();
    for (auto& view : views)
        view->removeFromSuperview();
}

// Moves the existing views and creates none, so loaded texts and hidden states survive the change
// of size.
void ctrlDetailItem::updateSize(const zx::Rect& frame)
{
    setFrame(frame);
    build(frame, true);
}

ctrlDetailItem::Geometry ctrlDetailItem::geometry(const zx::Rect& frame) const
{
    Geometry g {};
    g.width = frame.size.width;
    g.offset = frame.origin.y;
    // Only the main screen can have its content under the header. With an offset of 0 and a header
    // of 60 the content starts at 60, while the bottom stays at pageHeight, so the header takes
    // its height out of the usable space.
    bool header = m_efcMode == efcMainScreen && cfgScreen::prefersBlurHeader();
    g.top = g.offset + (header ? cfgScreen::headerHeight() : 0);
    g.pageHeight = getDefaultDetailHeight();
    g.landscape = cfgService::isLandscape();
    g.pad = cfgService::isIPad();
    return g;
}

int ctrlDetailItem::animationMode() const
{
    // Without a settings store the page behaves as if animation mode 1 were set and builds the
    // animated icon.
    return m_pCfgService ? m_pCfgService->getAnimationMode() : 1;
}

bool ctrlDetailItem::isEnglish() const
{
    // Compares with the language object's own default code, not with kEnglish. The long
    // description and the click that swaps the two descriptions depend on it.
    return m_lang->GetLanguage() == m_lang->GetLCIDDefault();
}

bool ctrlDetailItem::usesLiveBarometer() const
{
    // The live reading needs the sensor, a settings store and a current location that is the one
    // at getCityPosition(). For other places the tile shows the item's pressure type instead.
    if (!cfgService::isAltimeterPresent() || !m_pCfgService)
        return false;
    return m_pCfgService->getCurrentLocationIndex() == m_pCfgService->getCityPosition();
}

void ctrlDetailItem::build(const zx::Rect& frame, bool updateSize)
{
    Geometry g = geometry(frame);
    switch (m_edtType_) {
    case kBigIcon:
        buildBigIcon(g, updateSize);
        break;
    case kDetails:
        buildDetails(g, updateSize);
        break;
    case kEvents:
        buildEvents(g, updateSize);
        break;
    // Types without a case, kEventsPulledUp among them, build no views, so later methods have to
    // test their members for null.
    default:
        break;
    }
}

void ctrlDetailItem::buildBigIcon(const Geometry& g, bool updateSize)
{
    int animation = animationMode();
    if (animation == 0) {
        double w = g.width;
        if (g.pad)
            w = std::min<double>(w, cfgScreen::BIGICONW());
        double y = g.top + (cfgService::isiPhone4Inch() ? 30 : 0);
        // The picture is centred and keeps a 4:3 shape: a width of 400 gives a height of 300. On a
        // pad wider than BIGICONW() the rest of the width is shared by both sides.
        zx::Rect icon { (g.width - w) / 2, y, w, w / 1.3333 };
        if (!updateSize) {
            m_pImage = TransitionImageView::create(icon);
            m_pImage->setUserInteractionEnabled(false);
            addSubview(m_pImage);
        } else if (m_pImage) {
            m_pImage->setFrame(icon);
        }
    } else {
        // The phones' icons are composed for the page and the strip below it;
        // the pad's centre their sun in their frame, so there the frame is the
        // page alone and the sun stands whole above the strip and the
        // description at the page's bottom.
        double height = g.pad ? g.offset + g.pageHeight - g.top : getDefaultHeight(kBigIcon, animation);
        zx::Rect icon { 0, g.top, g.width, height };
        if (!updateSize) {
            m_pAnimatedImage = UIAnimatedImage::create(icon);
            m_pAnimatedImage->setUserInteractionEnabled(false);
            addSubview(m_pAnimatedImage);
        } else if (m_pAnimatedImage) {
            m_pAnimatedImage->setFrame(icon);
        }
    }

    zx::Rect temp { 0, g.top, s(100), s(100) };
    if (!updateSize) {
        m_pTempCtrl
            = std::make_shared<ctrlBigTempCtl>(temp, ctrlBigTempCtl::kBigIconPage, m_efcMode, m_lang, m_eclColorScheme);
        addSubview(m_pTempCtrl);
    } else if (m_pTempCtrl) {
        m_pTempCtrl->setFrame(temp);
    }

    // Room for the long label's 12 lines at size 13. Both labels align their text to the bottom,
    // so a short description stands at the page's foot and a longer one grows upwards.
    double height = s(13) * 12;
    double bottom = g.offset + g.pageHeight;
    if (!g.pad)
        bottom -= cfgService::isiPhone4Inch() ? 0 : s(15);
    else if (g.landscape && animation != 0)
        bottom += s(7);
    else
        bottom -= s(7);
    zx::Rect desc { s(5), bottom - height, g.width - 2 * s(5), height };
    // Centred over the labels and standing directly on top of them. If s() left its argument
    // unchanged, a page 320 wide would have labels from 5 to 315 and the marker from 20 to 300.
    zx::Rect marker { desc.origin.x + (desc.size.width - s(280)) / 2, desc.origin.y - s(20), s(280), s(20) };
    if (updateSize) {
        for (auto* label : { m_pDescLabel.get(), m_pDescLabelShort.get() }) {
            if (label)
                label->setFrame(desc);
        }
        if (m_pDescInfo)
            m_pDescInfo->setFrame(marker);
        return;
    }
    bool dark = m_eclColorScheme != eclLight;
    int style = m_pCfgService ? m_pCfgService->getDescription() : -1;
    // Both labels share one frame, the 12-line one first and the 4-line one over it. Their alpha,
    // not their hidden flag, chooses which is seen, so that doClick() can fade between them and
    // read the current choice from the long label.
    for (int i = 0; i < 2; ++i) {
        auto label = VerticallyAlignedLabel::create(desc);
        label->setFont(cfgScreen::defaultFontOfSize(13, 10));
        label->setTextAlignment(zx::TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6);
        label->setVerticalAlignment(VerticallyAlignedLabel::Bottom);
        label->setIsDrawBack(false);
        label->setBackgroundColor(zx::Color::clear());
        label->setNumberOfLines(i == 0 ? 12 : 4);
        label->setTextColor(dark ? zx::Color::white() : zx::Color::black());
        if (dark) {
            label->setOutlineColor(zx::Color::black());
            label->setOutlineSize(2);
        }
        label->setUserInteractionEnabled(false);
        addSubview(label);
        (i == 0 ? m_pDescLabel : m_pDescLabelShort) = label;
    }
    int graphOptions = m_pCfgService ? m_pCfgService->getCCGraphOptions() : 0;
    m_pDescInfo = ctrlTrendInfo::create(marker, m_lang, ctrlTrendInfo::kDescription, graphOptions, m_eclColorScheme);
    m_pDescInfo->setUserInteractionEnabled(false);
    addSubview(m_pDescInfo);
    // Without a settings store both start shown.
    if (style == 0)
        m_pDescLabelShort->setAlpha(0);
    else if (style == 1)
        m_pDescLabel->setAlpha(0);
}

// The caller has to store the result back in its member. On a change of size the same tile comes
// back, null included, and the type is ignored; otherwise a new tile is created and added to the
// page.
std::shared_ptr<ctrlDetail2Way> ctrlDetailItem::placeTile(
    std::shared_ptr<ctrlDetail2Way> tile, int type, const zx::Rect& frame, bool updateSize)
{
    if (updateSize) {
        if (tile)
            tile->setFrame(frame);
        return tile;
    }
    tile = ctrlDetail2Way::create(frame, type, m_lang, m_eclColorScheme, m_efcMode);
    addSubview(tile);
    return tile;
}

void ctrlDetailItem::buildDetails(const Geometry& g, bool updateSize)
{
    double contentStart = g.top;
    // On a phone whose drop is 0 the start still equals g.top, and the test below may then add a
    // margin of its own.
    if (m_efcMode == efcMainScreen)
        contentStart += phoneSizes().contentDrop;
    // The weather pictures reach the top edge of their frame (a sun's upper
    // ray): under a header the icon keeps a margin from it, or the header's
    // edge cuts the ray off. The pad has the room to stand it below the
    // scroll arrow at the header's edge as well; the 3.5-inch phone has not.
    if (g.top > g.offset && contentStart == g.top && !(g.pad && g.landscape))
        contentStart += g.pad ? s(11) : 4;

    bool whiteTop = m_eclColorScheme == eclLight && m_efcMode != efcMapNow && m_efcMode != efcNowWidget && m_pCfgService
        && m_pCfgService->getColorTheme() == 1;
    if (whiteTop || m_pimgWhiteTop) {
        double h = kOtherPhone.whiteTop;
        if (g.pad)
            h = g.landscape ? 149 : 203;
        else if (m_efcMode == efcMainScreen)
            h = phoneSizes().whiteTop;
        zx::Rect top { 0, g.offset, g.width, h };
        if (!updateSize) {
            m_pimgWhiteTop = zx::ImageView::create(top);
            m_pimgWhiteTop->setHidden(true);
            addSubview(m_pimgWhiteTop);
        } else {
            m_pimgWhiteTop->setFrame(top);
        }
        // Pads fetch the picture again at each change of size, as their band is 149 high in
        // landscape and 203 in portrait; phones set it once.
        if (g.pad || !updateSize)
            m_pimgWhiteTop->setImage(cfgScreen::imageNamedForDevice(std::string("wback_top")));
    }

    double iconH = getDefaultDetailIconHeight();
    if (m_efcMode == efcMapNow)
        iconH = s(47);
    else if (isNowWidget())
        iconH = s(48);
    double iconW = iconH * 1.33333;
    zx::Rect icon { (g.width - iconW) / 2, contentStart + (g.pad && g.landscape ? s(7) : 0), iconW, iconH };
    if (!updateSize) {
        m_pImgDetailIcon = TransitionImageView::create(icon);
        m_pImgDetailIcon->setUserInteractionEnabled(false);
        // The map popover never adds the icon to the page, so it is not drawn there. The view
        // exists all the same, and loadDetails() and a change of size handle it as in the other
        // modes.
        if (m_efcMode != efcMapNow)
            addSubview(m_pImgDetailIcon);
    } else {
        m_pImgDetailIcon->setFrame(icon);
    }

    // In landscape the two halves stand a quarter of the icon's height lower: 20 points for an
    // icon of 80.
    double textY = icon.origin.y + (g.landscape ? iconH / 4 : 0);
    zx::Rect day { s(5), textY, icon.origin.x - s(5), iconH };
    zx::Rect night { icon.maxX(), textY, g.width - s(5) - icon.maxX(), iconH };
    if (!updateSize) {
        m_pDayCtrl = ctrlDetailDayNight::create(day, false, m_lang, m_eclColorScheme);
        m_pNightCtrl = ctrlDetailDayNight::create(night, true, m_lang, m_eclColorScheme);
        if (m_efcMode != efcNowWidget)
            addSubview(m_pDayCtrl);
        addSubview(m_pNightCtrl);
    } else {
        m_pDayCtrl->setFrame(day);
        m_pNightCtrl->setFrame(night);
    }

    // Both groups are built on every details page and loading decides which one shows. The day and
    // night halves have to be placed before this point, because buildCurrentGroup() reads the
    // night half's frame.
    buildDayGroup(g, updateSize, icon);
    buildCurrentGroup(g, updateSize, icon);
}

void ctrlDetailItem::buildDayGroup(const Geometry& g, bool updateSize, const zx::Rect& icon)
{
    double T = getDefaultDetail2WayHeight();
    // The captions of a tile stand a little above its top, so the rows keep
    // a wider gap than the columns.
    double gap = s(3);
    double rowGap = s(8);
    double half = g.width / 2;
    zx::Rect wind { (g.width - half) / 2, icon.maxY() + gap, half, T };
    m_pWind = placeTile(m_pWind, ctrlDetail2Way::kDayWind, wind, updateSize);

    double rowY = wind.maxY() + rowGap;
    zx::Rect sun, sunLen, moon, phase;
    double barsX = s(5);
    double barsW = g.width - 2 * s(5);
    // Landscape stacks the four tiles in the left half and leaves the right half to the bars;
    // portrait sets them two by two with the bars below. With s() leaving its argument unchanged,
    // a portrait page 320 wide has the sun tile from 5 to 157 and the moon tile from 160 to 315.
    if (g.landscape) {
        double colW = half - 2 * s(5);
        sun = { s(5), rowY, colW, T };
        sunLen = { s(5), sun.maxY() + rowGap, colW, T };
        moon = { s(5), sunLen.maxY() + rowGap, colW, T };
        phase = { s(5), moon.maxY() + rowGap, colW, T };
        barsX = half;
        barsW = half - s(5);
    } else {
        sun = { s(5), rowY, half - s(5) - gap, T };
        sunLen = { s(5), rowY + T + rowGap, half - s(5) - gap, T };
        moon = { half, rowY, half - s(5), T };
        phase = { half, rowY + T + rowGap, half - s(5), T };
    }
    m_pSunLen = placeTile(m_pSunLen, ctrlDetail2Way::kDayLength, sunLen, updateSize);
    // The now widget has no sun tile, and on the map popover buildCurrentGroup() places it.
    // Creating it here as well would put a second tile on the page that no member refers to once
    // the later one is stored.
    if (m_efcMode != efcMapNow && m_efcMode != efcNowWidget)
        m_pSun = placeTile(m_pSun, ctrlDetail2Way::kSun, sun, updateSize);
    m_pMoon = placeTile(m_pMoon, ctrlDetail2Way::kMoon, moon, updateSize);
    m_pPhase = placeTile(m_pPhase, ctrlDetail2Way::kMoonPhase, phase, updateSize);
    // In landscape the bars have their half to themselves from below the wind tile on; in portrait
    // they must clear the second row of tiles, whose two tiles end at the same height.
    double tilesBottom = g.landscape ? wind.maxY() : sunLen.maxY();
    buildBars(g, updateSize, tilesBottom, barsX, barsW);
}

double ctrlDetailItem::buildBars(const Geometry& g, bool updateSize, double tilesBottom, double barsX, double barsW)
{
    double h = getDefaultDetailBarHeight();
    double gap = barGap(m_eclColorScheme);
    // Has to match the number of barRow entries in detailViews(). With more rows than this the
    // total would come out too small and the last bar would pass the page's bottom.
    constexpr int kBars = 5;
    double total = kBars * h + (kBars - 1) * gap;
    // The tiles' last line (the difference, the moon phase) reaches their
    // bottom edge, and some scripts' marks a little past it: the first
    // caption, and the light scheme's frame of its bar, keep off it.
    double top = tilesBottom + s(5);
    double space = g.offset + g.pageHeight - top;
    // A short page (the 3.5-inch phone) draws the bars and their gaps smaller
    // rather than let the last bar fall below its bottom, where the pager cuts it.
    if (total > space && space > 0) {
        // Bars and gaps shrink by the same factor. Bars of 30 with gaps of 5 need 5 * 30 + 4 * 5 =
        // 170; in a space of 136 the factor is 0.8, which makes them 24 and 4, and 120 + 16 fills
        // the 136 exactly.
        double factor = space / total;
        h *= factor;
        gap *= factor;
        total = space;
    }
    // Spare room is split evenly above and below the bars. The lower limit of 0 keeps them from
    // moving up into the tiles when there is no space at all.
    double y = top + std::max(0.0, (space - total) / 2);
    int i = 0;
    for (const auto& row : detailViews()) {
        if (!row.bar)
            continue;
        // The counter advances only here, after other rows have been skipped, so the bars stand
        // without holes wherever their rows are in the table.
        zx::Rect frame { barsX, y + i++ * (h + gap), barsW, h };
        auto& bar = this->*row.bar;
        if (updateSize) {
            bar->setFrame(frame);
            continue;
        }
        bar = ctrlDetailBar::create(frame, row.barType, m_lang, m_eclColorScheme);
        addSubview(bar);
    }
    return y + total;
}

void ctrlDetailItem::buildCurrentGroup(const Geometry& g, bool updateSize, const zx::Rect& icon)
{
    bool compactModes = m_efcMode == efcMapNow || m_efcMode == efcNowWidget;
    double tempH = s(47);
    zx::Rect temp { s(5), icon.midY() - tempH / 2, icon.origin.x - s(5), tempH };
    if (g.landscape)
        temp.origin.y = icon.origin.y + s(5);
    // Comes after the landscape shift because the compact modes override it: there the temperature
    // starts at the icon's top and takes half the width.
    if (compactModes)
        temp = { s(5), icon.origin.y, g.width / 2, tempH };
    if (!updateSize) {
        m_pTempCtrl
            = std::make_shared<ctrlBigTempCtl>(temp, ctrlBigTempCtl::kDetailsPage, m_efcMode, m_lang, m_eclColorScheme);
        addSubview(m_pTempCtrl);
    } else {
        m_pTempCtrl->setFrame(temp);
    }

    // The description starts from the night half's place, which is free: that half shows for days
    // only and the description for current conditions only. The compact modes set it beside the
    // icon or, on the map popover, beside the temperature.
    zx::Rect place = m_pNightCtrl->frame();
    if (m_efcMode == efcNowWidget)
        place = { icon.maxX(), icon.origin.y, g.width - icon.maxX(), icon.size.height };
    else if (m_efcMode == efcMapNow)
        place = { temp.maxX() + s(10), icon.origin.y, g.width - temp.maxX() - s(10), icon.size.height };
    else if (g.landscape)
        place.origin.y = temp.origin.y;
    zx::Rect text { place.origin.x, place.origin.y, place.size.width - s(6), icon.size.height };
    if (!updateSize) {
        m_pCCDesc = zx::Label::create(text);
        m_pCCDesc->setBackgroundColor(zx::Color::clear());
        m_pCCDesc->setTextColor(m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white());
        m_pCCDesc->setNumberOfLines(compactModes ? 5 : 4);
        m_pCCDesc->setFont(cfgScreen::defaultFontOfSize(compactModes ? 13 : 14, compactModes ? 13 : 14));
        m_pCCDesc->setTextAlignment(m_efcMode == efcNowWidget ? zx::TextAlignment::Right : zx::TextAlignment::Center);
        m_pCCDesc->setLineBreakMode(zx::LineBreakMode::TruncateTail);
        addSubview(m_pCCDesc);
    } else {
        m_pCCDesc->setFrame(text);
    }

    double T = getDefaultDetail2WayHeight();
    double gap = s(3);
    // A row of equal tiles has a gap before, between and after them. With a width of 320 and gaps
    // of 3, three tiles are (320 - 12) / 3 = 102.67 wide and four are (320 - 15) / 4 = 76.25.
    int count = m_efcMode == efcNowWidget ? 4 : 3;
    // Four tiles share the row of the now widget, so none falls off its edge.
    double tileW = (g.width - (count + 1) * gap) / count;
    // The compact page's rows stand under the temperature's caption and each
    // other; the tiles' captions reach a little above their top (further in
    // tall scripts such as Arabic), so those rows keep the day tiles' wider gap.
    double rowGap = m_efcMode == efcMapNow ? s(8) : gap;
    double rowY = icon.maxY() + rowGap;
    auto slot = [&](int i) { return zx::Rect { gap + i * (tileW + gap), rowY, tileW, T }; };
    // The type takes effect only when the tile is created. A change of size keeps the old type,
    // even if usesLiveBarometer() answers differently by then.
    int pressureType = usesLiveBarometer() ? ctrlDetail2Way::kLivePressure : ctrlDetail2Way::kPressure;
    int humidityType = m_efcMode == efcNowWidget ? ctrlDetail2Way::kPrecipitation : ctrlDetail2Way::kHumidity;
    if (m_efcMode == efcMapNow) {
        // Two tiles share the popover's row: a width of 309 with gaps of 3 gives 150 each, from 3
        // to 153 and from 156 to 306. The pressure tile lies in the same row but stays hidden, as
        // its row has no kind for this mode.
        double halfW = (g.width - 3 * gap) / 2;
        m_pCCPressure = placeTile(m_pCCPressure, pressureType, slot(0), updateSize);
        m_pCCHumidity = placeTile(m_pCCHumidity, humidityType, { gap, rowY, halfW, T }, updateSize);
        m_pCCWind = placeTile(m_pCCWind, ctrlDetail2Way::kWind, { 2 * gap + halfW, rowY, halfW, T }, updateSize);
        // Languages other than these two get almost the full width for the sunrise and sunset.
        double inset = (m_lang->GetLanguage() == kEnglish || m_lang->GetLanguage() == kRussian) ? s(30) : s(3);
        m_pSun
            = placeTile(m_pSun, ctrlDetail2Way::kSun, { inset, rowY + T + rowGap, g.width - 2 * inset, T }, updateSize);
        // The popover ends here, so its page has neither a UV tile nor a graph and those members
        // stay null.
        return;
    }
    m_pCCPressure = placeTile(m_pCCPressure, pressureType, slot(0), updateSize);
    m_pCCHumidity = placeTile(m_pCCHumidity, humidityType, slot(1), updateSize);
    m_pCCWind = placeTile(m_pCCWind, ctrlDetail2Way::kWind, slot(2), updateSize);
    if (m_efcMode == efcNowWidget) {
        m_pCCUV = placeTile(m_pCCUV, ctrlDetail2Way::kUV, slot(3), updateSize);
        // The slots above make the four tiles equally wide again, so after a change of size their
        // widths have to be fitted anew to the loaded values.
        fitNowRow();
    }
    buildTrend(g, updateSize, rowY + T);
}

// The now widget's four tiles share their row by what their values need: a
// long wind or pressure text keeps a readable size and stays whole, while the
// UV index gives up the room it does not use.
void ctrlDetailItem::fitNowRow()
{
    ctrlDetail2Way* tiles[] = { m_pCCPressure.get(), m_pCCHumidity.get(), m_pCCWind.get(), m_pCCUV.get() };
    for (auto* tile : tiles) {
        if (!tile)
            return;
    }
    // The span is measured from the first tile's left edge to the last one's right edge. The
    // fitted widths and the three gaps add up to that same span, so fitting again with the same
    // values changes nothing.
    double gap = s(3);
    double left = tiles[0]->frame().minX();
    double available = tiles[3]->frame().maxX() - left - 3 * gap;
    // Each tile needs its icon, a margin and its value's text; when the row
    // is too narrow for them all, every value shrinks by the same factor, so
    // that the four read alike and the short ones keep their size relative
    // to the long ones.
    double fixed = ctrlDetail2Way::getwidth() + s(6);
    double texts[4];
    double total = 0;
    for (int i = 0; i < 4; ++i) {
        auto* value = tiles[i]->text2();
        // The huge limit asks for the width the text needs when nothing confines it. An empty
        // value counts as 0 and leaves its tile only the fixed part and its share of the spare
        // room.
        texts[i] = value && !value->text().empty() ? value->sizeThatFits({ 1e6, 1e6 }).width : 0;
        total += texts[i];
    }
    double room = available - 4 * fixed;
    // With no room beyond the icons, or no value to measure, the tiles keep the widths they have;
    // this also avoids a division by zero below.
    if (room <= 0 || total <= 0)
        return;
    // Say 300 is available and the fixed part is 40, so room is 140. Texts of 200 in total give a
    // factor of 0.7 and no spare: a text of 60 gets 42 and its tile 82. Texts of 100 in total keep
    // their size, and each tile gets 10 more.
    double factor = std::min(1.0, room / total);
    double spare = std::max(0.0, room - total) / 4;
    for (int i = 0; i < 4; ++i) {
        double width = fixed + texts[i] * factor + spare;
        zx::Rect f = tiles[i]->frame();
        zx::Rect fitted { left, f.minY(), width, f.height() };
        if (fitted != f)
            tiles[i]->setFrame(fitted);
        left += width + gap;
    }
}

// Climbs to the nearest forecastCtrl above the page. The answer is 0 while the page is not inside
// one, as during construction, and buildTrend() then leaves the graph's height unfitted.
double ctrlDetailItem::visibleHeight() const
{
    for (const zx::View* view = superview(); view; view = view->superview())
        if (dynamic_cast<const forecastCtrl*>(view))
            return view->bounds().height();
    return 0;
}

void ctrlDetailItem::buildTrend(const Geometry& g, bool updateSize, double rowBottom)
{
    bool live = m_efcMode == efcMainScreen && usesLiveBarometer();
    bool small = cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch();
    double y = rowBottom + (live ? getDefaultDetail2WayHeight() : 0);
    double h = s(95);
    if (g.pad)
        h = g.landscape ? s(95) : s(150) - (live ? s(30) : 0);
    else if (double phone = phoneSizes().trendHeight; phone > 0)
        h = phone;
    // The small phones adjust the graph by hand. A 4-inch main screen with the live barometer gets
    // the table's height of 135, moved up by 10; without it the graph moves down by 10 and grows
    // to 155.
    if (m_efcMode == efcMainScreen && live && small)
        y -= 10;
    if (m_efcMode == efcMainScreen && !live && cfgService::isiPhone4Inch()) {
        y += 10;
        h += 20;
    }
    // A third of the room left at the page's bottom goes above the graph: 60 spare points move it
    // down by 20. A graph that already reaches past the bottom is not moved.
    double space = g.offset + g.pageHeight - (y + h);
    if (space > 0)
        y += space / 3;
    // Replaces the position worked out above; of the earlier values only the height is still used.
    if (m_efcMode == efcNowWidget) {
        // The now widget's graph stands under its tiles, within the widget.
        double gap = cfgService::isIPhoneXR_XMax() ? s(10) : s(25);
        if (double visible = visibleHeight(); visible > 0) {
            // Its columns stand in the middle of its height with their hour
            // labels below: the gap over it gives way to them first.
            double need = getDefaultTrendHeight() + s(40);
            double room = g.offset + visible - rowBottom;
            // With a need of 120 and a gap of 25, a room of 135 leaves a gap of 15 and at most 120
            // for the graph. A room of 110 leaves no gap, and the graph is cut to 110.
            gap = std::clamp(room - need, 0.0, gap);
            h = std::max(0.0, std::min(h, room - gap));
        }
        y = rowBottom + gap;
    }
    zx::Rect frame { s(2), y, g.width - s(5), h };
    if (updateSize) {
        // The graph is resized through its own updateSize() and not through setFrame() as the
        // tiles are.
        if (m_pTrend)
            m_pTrend->updateSize(frame);
        return;
    }
    m_pTrend = ctrlTrend::create(frame, m_lang, m_pCfgService, m_eclColorScheme);
    addSubview(m_pTrend);
}

void ctrlDetailItem::buildEvents(const Geometry& g, bool updateSize)
{
    // The height is only what the panel is created with; a change of size passes on the new
    // position and width and keeps the height the panel has by then.
    zx::Rect frame { 0, g.top + s(10), g.width, s(4500) };
    if (updateSize) {
        if (m_pEvents_) {
            if (auto view = m_pEvents_->panelView())
                view->setFrame({ frame.origin.x, frame.origin.y, frame.size.width, view->frame().size.height });
        }
        return;
    }
    // The panel comes from a hook of the application. If no factory is set, or it returns null,
    // the events page stays empty, which is why the other methods test m_pEvents_ before use.
    auto factory = zx::appHook(&Hooks::eventsPanelFactory);
    if (!factory)
        return;
    m_pEvents_ = factory(frame, m_lang, m_pCfgService, m_efcMode, m_eclColorScheme);
    if (m_pEvents_) {
        if (auto view = m_pEvents_->panelView())
            addSubview(view);
    }
}

void ctrlDetailItem::hideAllDetails()
{
    std::vector<zx::View*> views;
    for (const auto& row : detailViews())
        views.push_back(row.view(*this));
    // The temperature has no row in the table because the big icon page uses the same member.
    // There it stays visible; on the details page it starts hidden like the rest.
    if (m_edtType_ == kDetails)
        views.push_back(m_pTempCtrl.get());
    if (m_pEvents_)
        views.push_back(m_pEvents_->panelView().get());
    for (zx::View* view : views) {
        if (view)
            view->setHidden(true);
    }
}

void ctrlDetailItem::layoutSubviews()
{
    zx::View::layoutSubviews();
    if (m_edtType_ != kEvents || !m_pEvents_)
        return;
    // The page does not change the panel's frame in this pass, so it passes the need for a new
    // layout on explicitly.
    if (auto view = m_pEvents_->panelView())
        view->setNeedsLayout();
}

// ---- Loading -----------------------------------------------------------------------------------

void ctrlDetailItem::Load(ctrlItem* item, bool visible)
{
    if (!visible) {
        // The item is not kept, so the page has to be loaded with it again once it is visible; the
        // flag records that.
        m_blDirty_ = true;
        return;
    }
    // Cleared even when there is no item, in which case the page keeps what it showed before.
    m_blDirty_ = false;
    if (!item)
        return;
    if (m_pTempCtrl) {
        m_pTempCtrl->setText(item->getTempStr());
        // The second line is the felt temperature for current conditions and the low for a day.
        // Other kinds leave it as it was.
        if (item->m_ewType() == cityCode::kCurrent) {
            m_pTempCtrl->setText2(item->getFeelsLikeStr());
            m_pTempCtrl->setTempTrend(item->m_etTempTrend());
        } else if (item->m_ewType() == cityCode::kDay) {
            m_pTempCtrl->setText2(item->getLoTempStr());
        }
    }
    if (m_edtType_ == kBigIcon)
        loadBigIcon(*item);
    else if (m_edtType_ == kDetails)
        loadDetails(*item);
    else if (m_edtType_ == kEvents) {
        m_iAlertCount_ = item->m_iAlertCount();
        m_iSpecDayCount_ = item->m_iSpecDayCount();
        m_iEQCount_ = item->m_iEQCount();
        if (m_pEvents_)
            m_pEvents_->loadEvents(item);
    }
    // Comes last, so that the views being revealed already hold the new values.
    updateDisplay(item);
}

void ctrlDetailItem::loadBigIcon(const ctrlItem& item)
{
    if (m_pImage)
        m_pImage->setImage(pictureForCode(item.m_iIcon(), kBigStaticIcons), !cfgService::isSlowDevice());
    // Either this view or m_pImage exists, depending on the animation mode when the page was
    // built, so only one of the two branches finds something to fill.
    if (m_pAnimatedImage) {
        sIconCode code;
        code.m_blInitialized = true;
        code.m_iIconCode = item.m_iIcon();
        code.m_iMoonDay = item.m_iMoonDay();
        code.m_iMoonPhase = item.m_iMoonPhase();
        code.m_sLocationCoordinate = { item.m_sLocationCoordinate().latitude, item.m_sLocationCoordinate().longitude };
        m_pAnimatedImage->setIconCode(code);
    }
    // The short text falls back to the item's general text, and the long one falls back to the
    // short one. Outside the default language both labels therefore hold the same words, and
    // doClick() does not swap them.
    std::string shortText = usable(item.getShortText()) ? *item.getShortText() : item.getText().value_or("");
    std::string fullText = isEnglish() && usable(item.getDescText()) ? *item.getDescText() : shortText;
    if (m_pDescLabel)
        m_pDescLabel->setText(fullText);
    if (m_pDescLabelShort)
        m_pDescLabelShort->setText(shortText);
}

void ctrlDetailItem::loadDetails(ctrlItem& item)
{
    if (m_pImgDetailIcon) {
        bool transition
            = !cfgService::isSlowDevice() && !cfgService::isWidgetType(ewtNowWidget) && !cfgService::isIntentUIType(2);
        m_pImgDetailIcon->setImage(
            pictureForCode(item.m_iIcon(), m_efcMode == efcNowWidget ? eisPhoto : kBigStaticIcons), transition);
    }
    // The white band shows only once there is an icon picture to stand in front of it.
    if (m_pimgWhiteTop)
        m_pimgWhiteTop->setHidden(!(m_pImgDetailIcon && m_pImgDetailIcon->isImage()));
    bool current = item.m_ewType() == cityCode::kCurrent;
    // Other kinds have changed the icon by now but touch no tile; updateDisplay() leaves the tiles
    // alone for them too.
    if (!current && item.m_ewType() != cityCode::kDay)
        return;
    unsigned kind = current ? kOnCurrent : kOnDay;
    // Only the rows of the item's own kind are filled. The others keep older values, which do no
    // harm because updateDisplay() hides those views.
    for (const auto& row : detailViews()) {
        if (showsOn(row, kind))
            row.load(*this, item);
    }
    // New values have new text widths, so the row's shares have to be worked out again after
    // loading.
    if (current && m_efcMode == efcNowWidget)
        fitNowRow();
}

void ctrlDetailItem::updateDisplay(const ctrlItem* item)
{
    if (!item)
        return;
    if (m_pTempCtrl)
        m_pTempCtrl->updateDisplay(item->m_ewType());
    auto show = [](zx::View* view, bool shown) {
        if (view)
            view->setHidden(!shown);
    };
    if (m_edtType_ == kBigIcon)
        show(m_pTempCtrl.get(), true);
    if (m_edtType_ == kDetails) {
        bool day = item->m_ewType() == cityCode::kDay;
        bool current = item->m_ewType() == cityCode::kCurrent;
        if (day || current) {
            unsigned kind = day ? kOnDay : kOnCurrent;
            // Sets every row one way or the other, so going from a day to current conditions also
            // hides the day's views.
            for (const auto& row : detailViews())
                show(row.view(*this), showsOn(row, kind));
            show(m_pTempCtrl.get(), current);
            // Remembered for widgetActiveDisplayModeDidChange(), which gets no item but must know
            // whether the graph belongs on the page.
            m_blShowsCurrent_ = current;
            // The now widget's compact display has no room for the graph.
            if (m_efcMode == efcNowWidget && m_wdsmWidgetDisplayMode_ == kWidgetCompact)
                show(m_pTrend.get(), false);
        }
    }
    if (m_pEvents_)
        show(m_pEvents_->panelView().get(), true);
}

// ---- Drags and clicks --------------------------------------------------------------------------

void ctrlDetailItem::setDetailPos(double position)
{
    if (m_pEvents_)
        m_pEvents_->setDetailPos(position);
    // The cast cuts towards zero, so positions between -1 and 1 count as 0.
    doDraggedToPosition(static_cast<int>(position), animationMode());
}

void ctrlDetailItem::doDraggedToPosition(int position, int animation)
{
    if (m_efcMode == efcNowWidget)
        return;
    double p = std::fabs(static_cast<double>(position));
    if (m_edtType_ == kEvents) {
        double h0 = getDefaultHeight(kBigIcon, animation);
        double h1 = getDefaultHeight(kDetails, animation);
        // This comes to the details' height and the range below to the big icon's. With 400 and
        // 500 the events page is invisible up to a drag of 400, half visible at 650 and opaque
        // from 900 on.
        double b = std::fabs(h0 - (h1 + h0));
        double range = std::fabs(h1 + h0) - b;
        setAlpha(range > 0 ? std::clamp((p - b) / range, 0.0, 1.0) : 1.0);
        return;
    }
    if (m_edtType_ == kBigIcon) {
        double h1 = std::fabs(getDefaultHeight(kDetails, animation));
        // With a details height of 400, a position of 200 gives r = 0.5: the icon grows to 1.5
        // times its size and fades to half. At -200 it fades by the same amount but keeps its
        // size.
        double r = h1 > 0 ? std::min(p / h1, 1.0) : 1.0;
        double scale = position >= 1 ? 1 + r : 1;
        if (animation == 1 && m_pAnimatedImage)
            m_pAnimatedImage->setScale(static_cast<float>(scale));
        else if (animation == 0 && m_pImage)
            m_pImage->setTransform(zx::AffineTransform::makeScale(scale, scale));
        setAlpha(1 - r);
        return;
    }
    if (m_edtType_ == kDetails) {
        // The distance is the height without animation, so the strip is not counted even while the
        // icon animates. With 400, a position of -100 gives an alpha of 0.25 and -400 makes the
        // page opaque; a position above 1 hides it.
        double d = std::fabs(getDefaultHeight(kBigIcon, 0));
        setAlpha(position > 1 || d <= 0 ? 0.0 : std::min(p / d, 1.0));
    }
}

int ctrlDetailItem::doClick(zx::Point point, int mode)
{
    if (mode != 1 && m_edtType_ == kBigIcon) {
        // In other languages both labels carry the same text, so there is nothing to swap.
        if (!isEnglish())
            return 0;
        if (!m_pDescLabel || !m_pDescLabelShort || m_pDescLabel->isHidden())
            return 0;
        // The point arrives in the superview's coordinates and the label's frame is in the page's,
        // so the page's origin is taken off.
        zx::Point local { point.x - frame().origin.x, point.y - frame().origin.y };
        if (!m_pDescLabel->frame().contains(local))
            return 0;
        // Reads the state that buildBigIcon() or the last click left in the alpha.
        bool fullShown = m_pDescLabel->alpha() > 0;
        auto full = m_pDescLabel;
        auto shortLabel = m_pDescLabelShort;
        zx::View::beginAnimations("DescLabelTransitions");
        zx::View::setAnimationDuration(0.3);
        zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseOut);
        full->setAlpha(fullShown ? 0 : 1);
        shortLabel->setAlpha(fullShown ? 1 : 0);
        zx::View::commitAnimations();
        if (m_pCfgService) {
            // 0 stands for the long text and 1 for the short one, the same values buildBigIcon()
            // reads, so the choice returns when the page is built again.
            m_pCfgService->setDescription(fullShown ? 1 : 0);
            m_pCfgService->savePrefs();
        }
        if (m_pDescInfo)
            m_pDescInfo->show(fullShown ? ctrlTrendInfo::kShortDescription : ctrlTrendInfo::kFullDescription);
        return 0;
    }
    if (m_edtType_ == kDetails && m_pTrend && !m_pTrend->isHidden()) {
        // The pager hands the point in its own superview's coordinates.
        zx::View* pager = superview();
        zx::View* outer = pager ? pager->superview() : nullptr;
        zx::Point local = outer ? convertPointFromView(point, outer)
            : pager             ? convertPointFromView(point, pager)
                                : point;
        if (!m_pTrend->frame().contains(local))
            return 0;
        // The graph gets the page's x and a y reduced by the big icon's height without the strip,
        // not a point relative to its own frame: with a height of 400, a local y of 500 arrives as
        // 100.
        return m_pTrend->doClick({ local.x, local.y - getDefaultHeight(kBigIcon, 0) }, mode);
    }
    if (m_edtType_ == kEvents && m_pEvents_)
        return m_pEvents_->doClick(point, mode);
    return 0;
}

double ctrlDetailItem::getHeight() const
{
    // Other page types answer 0, and so does an events page without a panel.
    if (m_edtType_ != kEvents && m_edtType_ != kEventsPulledUp)
        return 0;
    return m_pEvents_ ? m_pEvents_->getHeight() : 0;
}

void ctrlDetailItem::selectEventTab(int tab)
{
    // Each known tab is passed to the panel's doClick() as a flag in the mode, with a point that
    // carries no meaning. The flags do not follow the order of the tab numbers, so they cannot be
    // computed by a shift. Unknown tabs do nothing.
    int bit = 0;
    switch (tab) {
    case 2:
        bit = 0x100;
        break;
    case 3:
        bit = 0x1000;
        break;
    case 4:
        bit = 0x400;
        break;
    case 7:
        bit = 0x800;
        break;
    case 8:
        bit = 0x200;
        break;
    default:
        return;
    }
    if (m_pEvents_)
        m_pEvents_->doClick({ 0, 0 }, bit);
}

void ctrlDetailItem::detailWillBecomeVisible()
{
    // The pager's hidden call has to follow when the page goes out of view, or the icon would go
    // on animating unseen.
    if (m_edtType_ == kBigIcon && m_pAnimatedImage)
        m_pAnimatedImage->startAnimations(true);
}

void ctrlDetailItem::detailWillBecomeHidden()
{
    if (m_edtType_ == kBigIcon && m_pAnimatedImage)
        m_pAnimatedImage->startAnimations(false);
}

void ctrlDetailItem::detailWillUnload()
{
    // Runs from the destructor too, so a second call must stay harmless. Nothing sets the delegate
    // again afterwards.
    if (m_edtType_ == kEvents && m_pEvents_)
        m_pEvents_->setDelegate(nullptr);
}

void ctrlDetailItem::widgetActiveDisplayModeDidChange(int displayMode)
{
    // Kept because updateDisplay() needs it at the next load, when no change of mode is reported.
    m_wdsmWidgetDisplayMode_ = displayMode;
    if (displayMode == kWidgetCompact && m_pTrend)
        m_pTrend->setHidden(true);
    // Back from the compact display the current conditions' graph shows again,
    // as a new load would show it.
    else if (m_pTrend && m_edtType_ == kDetails && m_blShowsCurrent_ && m_efcMode != efcMapNow)
        m_pTrend->setHidden(false);
}

// ---- The pager above ---------------------------------------------------------------------------

IRequestResync* ctrlDetailItem::resyncSuperview() const
{
    // The cast asks whether the superview also implements the interface. It gives null for a page
    // without a superview or inside some other view, and the callers then do nothing or return
    // zeros.
    return dynamic_cast<IRequestResync*>(superview());
}

void ctrlDetailItem::requestResync(zx::View*)
{
    auto* pager = resyncSuperview();
    if (!pager)
        return;
    // The view that asked is ignored: the pager is told about this page as a whole. The page marks
    // itself dirty before the call, so the pager already finds the flag set.
    m_blDirty_ = true;
    pager->requestResync(this);
}

void ctrlDetailItem::eventTabSelected(int tab)
{
    if (auto* pager = resyncSuperview())
        pager->eventTabSelected(tab);
}

zx::Size ctrlDetailItem::requestDetailSize()
{
    if (auto* pager = resyncSuperview())
        return pager->requestDetailSize();
    return { 0, 0 };
}

bool ctrlDetailItem::pointInside(zx::Point, const zx::Event*) const
{
    // The point itself is ignored. Whether the page takes touches depends on which page type the
    // pager reports as its last one, and outside a ctrlDetail it takes none.
    auto* pager = dynamic_cast<const ctrlDetail*>(superview());
    if (!pager)
        return false;
    int last = pager->m_edtLast();
    return last == m_edtType_ || (last == 3 && m_edtType_ == kEvents);
}

zx::View* ctrlDetailItem::hitTest(zx::Point point, const zx::Event* event)
{
    // Returning null for the whole page keeps its subviews from catching touches meant for another
    // page in the same place.
    if (!pointInside(point, event))
        return nullptr;
    return zx::View::hitTest(point, event);
}
