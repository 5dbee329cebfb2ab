/*
 * Draws one tile of a tide day, its kind fixed by m_etdt_: the first or second low or high, or the
 * sun or moon. Creation builds the subviews once through createParts, and each later layout only
 * moves them through layoutParts. Tide tiles own a time and a level, sun and moon tiles two times
 * with small rise and set icons, so all the methods branch on the same kind. reloadData then fills
 * in the texts for one day and hides a tide tile that has no event.
 */
#include "tide/UITideGraphDetailView.h"

#include "tide/etcvVersion.h"
#include "tide/tideDateTexts.h"
#include "tide/tideDevice.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/AccessibilityTree.h"

#include <algorithm>

using namespace tide_ui;

namespace {

std::shared_ptr<zx::Label> tileLabel(const zx::Color& colour)
{
    auto label = zx::Label::create(zx::Rect());
    label->setBackgroundColor(zx::Color::clear());
    label->setTextColor(colour);
    label->setFont(cfgScreen::defaultFontOfSize(11, 11));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    return label;
}

} // namespace

UITideGraphDetailView::UITideGraphDetailView(const zx::Rect& frame, int32_t type, int32_t version)
    : zx::View(frame)
{
    initWithFrame(frame, type, false, version);
}

float UITideGraphDetailView::tidedetalslabelHeight()
{
    return cfgService::scaleX(bigPhone() ? 27 : midPhone() ? 22 : 20);
}

float UITideGraphDetailView::tidedetalslabelWidth()
{
    return cfgService::scaleX(bigPhone() || midPhone() ? 55 : 45);
}

float UITideGraphDetailView::sunmooniconInset()
{
    return cfgService::scaleX(bigPhone() ? 15 : midPhone() ? 11 : 10);
}

void UITideGraphDetailView::initWithFrame(const zx::Rect& frame, int32_t type, bool updateRectsOnly, int32_t version)
{
    m_etdt_ = type;
    m_etcv = version;
    // Layout passes true for updateRectsOnly: creating the parts again would add a second set of
    // subviews over the first.
    if (!updateRectsOnly) {
        setFrame(frame);
        createParts();
    }
    layoutParts();
}

void UITideGraphDetailView::createParts()
{
    struct Look {
        zx::Color background;
        const char* icon;
    };
    // The moon's look is the starting value, so the moon needs no case of its own and an unlisted
    // kind gets it too.
    Look look { zx::Color::fromRGB8(147, 149, 152), "tidemoon" };
    switch (m_etdt_) {
    case kLow1:
    case kLow2:
        look = { zx::Color::fromRGB8(51, 62, 95), "tidedown" };
        break;
    case kHigh1:
    case kHigh2:
        look = { zx::Color::fromRGB8(39, 170, 225), "tideup" };
        break;
    case kSun:
        look = { zx::Color::fromRGB8(255, 208, 70), "tidesun" };
        break;
    default:
        break;
    }
    setBackgroundColor(look.background);
    m_pIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string(look.icon)));
    m_pIcon->setBackgroundColor(zx::Color::clear());
    m_pIcon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    addSubview(m_pIcon);
    m_pTime = tileLabel(isAstro() ? zx::Color::black() : zx::Color::white());
    addSubview(m_pTime);
    // m_pTimeSet and the two small icons exist only on sun and moon tiles, m_pLevel only on tide
    // tiles; the others stay null, so test the kind before touching them.
    if (isAstro()) {
        m_pUpIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("tidesunup")));
        m_pDownIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("tidesundown")));
        m_pUpIcon->setBackgroundColor(zx::Color::clear());
        m_pDownIcon->setBackgroundColor(zx::Color::clear());
        auto language = CTessalyLanguage::sharedLanguage();
        bool sun = m_etdt_ == kSun;
        // The moon shares the sun's arrow pictures, so these labels are what tells moonrise from
        // sunrise for a screen reader.
        m_pUpIcon->setAccessibilityLabel(language->translateFrom(sun ? "Sunrise" : "Moonrise"));
        m_pDownIcon->setAccessibilityLabel(language->translateFrom(sun ? "Sunset" : "Moonset"));
        addSubview(m_pUpIcon);
        addSubview(m_pDownIcon);
        m_pTimeSet = tileLabel(zx::Color::black());
        addSubview(m_pTimeSet);
        return;
    }
    bool low = m_etdt_ == kLow1 || m_etdt_ == kLow2;
    m_pIcon->setAccessibilityLabel(CTessalyLanguage::sharedLanguage()->translateFrom(low ? "Low" : "High"));
    m_pLevel = tileLabel(zx::Color::white());
    m_pLevel->setTextAlignment(zx::TextAlignment::Right);
    addSubview(m_pLevel);
}

// Builds the tile's spoken name from its visible, named subviews in reading order, joined by
// commas; with none it returns an empty string.
std::string UITideGraphDetailView::accessibilityFallbackName() const
{
    struct Part {
        zx::Rect at;
        std::string name;
    };
    std::vector<Part> parts;
    for (const auto& sub : subviews()) {
        if (sub->isHidden())
            continue;
        std::string name = zx::AccessibilityTree::name(*sub);
        if (!name.empty())
            parts.push_back({ sub->frame(), name });
    }
    // Rows from the top, each taking the parts whose middle lies within its
    // first one's height, left to right as drawn.
    std::stable_sort(
        parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.at.minY() < b.at.minY(); });
    std::string joined;
    for (size_t start = 0; start < parts.size();) {
        // Starting one past the first part means each pass takes at least one, so the loop ends
        // even if a part has no height.
        size_t end = start + 1;
        // The parts are sorted by top edge and the scan stops at the first that does not fit.
        // After a first part from 0 to 20, one with its middle at 10 joins the row and one with
        // its middle at 30 starts the next.
        while (end < parts.size() && parts[end].at.midY() < parts[start].at.maxY())
            ++end;
        std::stable_sort(parts.begin() + start, parts.begin() + end,
            [](const Part& a, const Part& b) { return a.at.minX() < b.at.minX(); });
        for (size_t i = start; i < end; ++i)
            joined += (joined.empty() ? "" : ", ") + parts[i].name;
        start = end;
    }
    return joined;
}

void UITideGraphDetailView::layoutSubviews()
{
    initWithFrame(frame(), m_etdt_, true, m_etcv);
    zx::View::layoutSubviews();
}

void UITideGraphDetailView::layoutParts()
{
    // There is nothing to place until createParts has run, and the icon stands for all the parts
    // here.
    if (!m_pIcon)
        return;
    double W = bounds().width(), H = bounds().height();
    double LH = tidedetalslabelHeight(), LW = tidedetalslabelWidth(), I = sunmooniconInset();
    double x0 = W / 2 - LW / 2;
    if (!isAstro()) {
        m_pIcon->setFrame(zx::Rect(I - 1, 3, H - 2, H - 6));
        m_pTime->setFrame(zx::Rect(x0, H / 2 - LH / 2, LW, LH));
        double m = m_pTime->frame().maxX();
        // Centres the level in the space right of the time. With W 200 and LW 45 the time ends at
        // 122.5, the middle of the rest is 161.25, and the level starts at 138.75.
        m_pLevel->setFrame(zx::Rect(m + (W - m) / 2 - LW / 2, H / 2 - LH / 2, LW, LH));
        return;
    }
    m_pIcon->setFrame(zx::Rect(I, I, H - 2 * I, H - 2 * I));
    double s10 = cfgService::scaleX(10), s4 = cfgService::scaleX(4);
    // Centres the small icons between the large icon's square and the centred label. With H 41, W
    // 200, LW 45 and s10 10, the gap runs from 40 to 77.5 and a is 53.75; the compact version
    // moves it right by s4.
    double a = (H - 1) + (x0 - (H - 1)) / 2 - s10 / 2 + (m_etcv == etcvCompact ? s4 : 0);
    double labelX = x0;
    if (cfgService::isiPhone3Inch() || m_etcv == etcvCompact)
        labelX = a + s10 + (W - a - s10) / 2 - LW / 2 + s4;
    // The first label ends at half the height and the second starts at LH, so they meet exactly
    // when the tile is twice LH high.
    m_pTime->setFrame(zx::Rect(labelX, H / 2 - LH, LW, LH));
    m_pTimeSet->setFrame(zx::Rect(labelX, LH, LW, LH));
    m_pUpIcon->setFrame(zx::Rect(a, m_pTime->frame().midY() - s10 / 2, s10, s10));
    m_pDownIcon->setFrame(zx::Rect(a, m_pTimeSet->frame().midY() - s10 / 2, s10, s10));
}

// Fills the tile for the day starting at the given second and returns the shown tide's m_iIndex,
// or kNoEvent when no tide is shown; sun and moon tiles return kNoEvent even when filled.
int32_t UITideGraphDetailView::reloadData(
    double day, const std::vector<sTideItem>& tides, const std::vector<sAstroItem>& astro)
{
    double from = day, to = day + 86400;
    auto inside = [from, to](double date, int32_t offset) {
        // The day is in station time, so each item's offset is added first: 23:30 GMT with an
        // offset of 3600 is 00:30 of the next day. Both ends count, so an event exactly at
        // midnight belongs to both days.
        double local = date + offset;
        return local >= from && local <= to;
    };
    // Relies on the four tide kinds being numbered together from kLow1 to kHigh2.
    if (m_etdt_ >= kLow1 && m_etdt_ <= kHigh2) {
        // Cleared first so that no text of the previous day remains when nothing is found.
        m_pTime->setText("");
        m_pLevel->setText("");
        bool low = m_etdt_ == kLow1 || m_etdt_ == kLow2;
        int wanted = m_etdt_ == kLow1 || m_etdt_ == kHigh1 ? 1 : 2;
        int seen = 0;
        int32_t units = cfgService::sharedCfgService()->getSizeUnits();
        for (auto& item : tides) {
            if (item.m_ettType() != (low ? sTideItem::kLow : sTideItem::kHigh))
                continue;
            if (!inside(item.m_dDate(), item.m_timezoneoffset()))
                continue;
            // Counts just the items of the right kind on this day, in list order, so the list must
            // run by time. For kLow2 with lows at 03:10 and 15:40, the first makes seen 1 and is
            // passed over, the second makes it 2 and is shown.
            if (++seen != wanted)
                continue;
            m_pTime->setText(tideDateTexts::timeText(item.m_dDate(), item.m_timezoneoffset()));
            m_pLevel->setText(tideDateTexts::levelText(item.m_dValue(), units));
            // An earlier day without this tide may have hidden the tile.
            setHidden(false);
            return item.m_iIndex();
        }
        // A day with a single low, for instance, hides the tile of the second.
        setHidden(true);
        return kNoEvent;
    }
    if (isAstro()) {
        m_pTime->setText("");
        m_pTimeSet->setText("");
        int32_t rise = m_etdt_ == kSun ? sAstroItem::kSunrise : sAstroItem::kMoonrise;
        int32_t set = m_etdt_ == kSun ? sAstroItem::kSunset : sAstroItem::kMoonset;
        // The loop runs to the end because rise and set are separate items; a day without one of
        // them, as happens with the moon, leaves that text empty and the tile visible.
        for (auto& item : astro) {
            if (!inside(item.m_dDate(), item.m_timezoneoffset()))
                continue;
            if (item.m_eaaType() == rise)
                m_pTime->setText(tideDateTexts::timeText(item.m_dDate(), item.m_timezoneoffset()));
            else if (item.m_eaaType() == set)
                m_pTimeSet->setText(tideDateTexts::timeText(item.m_dDate(), item.m_timezoneoffset()));
        }
    }
    return kNoEvent;
}
