/*
 * Draws one small weather tile: normally an icon, a divider and two rows of captions and values,
 * or in the now widget just an icon and a single value. A static table indexed by tile type
 * supplies the icons, captions, alignment and the member function that fills the tile from a
 * ctrlItem. The constructor builds one of the two sets of views by m_efcMode, and layout and
 * loading later branch on the same mode. Loading comes before the final layout, because several
 * frames are measured from the loaded text. The live pressure tile also listens to the altimeter
 * until it is destroyed and formats its readings with the units kept from the last loaded item.
 */
#include "forecast/ctrlDetail2Way.h"

#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "controls/VerticallyAlignedLabel.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/gfx/TextLayout.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/services/Altimeter.h"
#include "platform/ui/ImageView.h"
#include "settings/unitCodes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

using namespace forecast_ui;

namespace {

// Compared with GetLanguage() in humidityValue, where German on phones and Dutch on any device
// take the raw strings.
constexpr int kGerman = 1031;
constexpr int kDutch = 1043;

// A device in neither this group nor mediumPhone falls through to the plain numbers in rowShift
// and columns.
bool largePhone()
{
    return cfgService::isIPhone5Inch() || cfgService::isIPhoneXR_XMax();
}

bool mediumPhone()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX();
}

// The rows sit a point lower on the larger phones and a point higher on the
// middle ones, where the fonts are a step larger or smaller than the tile.
double rowShift()
{
    if (largePhone())
        return -1;
    if (mediumPhone())
        return 1;
    return 0;
}

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of non-ASCII text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool contains(const std::string& text, const std::string& part)
{
    // An empty part counts as not contained. find would report it at position 0, and a formatter
    // with an empty AM or PM symbol would then make is12HourClock answer true.
    return !part.empty() && text.find(part) != std::string::npos;
}

// The now widget's value, before it shrinks or takes two lines.
zx::Font widgetValueFont()
{
    return cfgScreen::defaultFontOfSize(13, 14, 15, 11);
}

// Whether the text stands whole on at most two lines of the box, no word broken.
bool fitsTwoLines(const std::string& text, const zx::Font& font, zx::Size box)
{
    zx::TextLayout layout(text, font);
    layout.setWidth(box.width);
    layout.setMaxLines(2);
    layout.setLineBreakMode(zx::LineBreakMode::WordWrap);
    if (layout.isTruncated() || layout.lineCount() > 2 || layout.size().height > box.height)
        return false;
    // Word wrap may still split a single word that is wider than the box, so the words are also
    // measured one by one. For "12 mm" the loop measures "12", then "mm", and ends with start at
    // 6; at the last word find gives npos, which min turns into the text's length. Doubled spaces
    // give an empty word, which is skipped.
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find(' ', start), text.size());
        if (end > start && zx::TextLayout::measure(text.substr(start, end - start), font).width > box.width)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// The horizontal and vertical bands of the two rows, in left-to-right coordinates. Right-to-left
// layouts use the same numbers and are mirrored afterwards.
struct ctrlDetail2Way::Columns {
    double captionX;
    double captionW;
    double valueX;
    double valueW;
    double topY;
    double topH;
    double bottomY;
    double bottomH;
};

ctrlDetail2Way::ctrlDetail2Way(
    const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage>, int colorScheme, int efcMode)
    : zx::View(frame)
    , m_etwType(type)
    , m_eclColorScheme(colorScheme)
    , m_efcMode(efcMode)
{
    setBackgroundColor(zx::Color::clear());
    // The widget mode returns before createViews, so the captions, m_pText1, m_pText3 and the
    // divider stay null there and the barometer is not started. Code that runs in both modes must
    // check these pointers or branch on the mode first.
    if (m_efcMode == efcNowWidget) {
        createWidgetViews();
        layoutWidgetViews(frame);
        return;
    }
    // This has to be settled before createViews, since captionColor reads m_blDarkMap when the
    // captions are made. Without a configuration the map counts as light.
    if (m_efcMode == efcMapNow) {
        auto cfg = cfgService::sharedCfgService();
        m_blDarkMap = cfg && cfg->getRadarMap() != 0;
    }
    createViews();
    layoutViews(frame, false);
    // Started last because barometerReading writes to m_pText3 and m_pIcon2 without checking them,
    // and createViews makes both for this type.
    if (m_etwType == kLivePressure)
        startBarometer();
}

ctrlDetail2Way::~ctrlDetail2Way()
{
    // The altimeter's handler holds a plain this pointer, so the updates are stopped before the
    // members go away.
    stopAutoUpdates();
}

// ---- Sizes -------------------------------------------------------------------------------------

zx::Rect ctrlDetail2Way::getDefaultIconRect(const zx::Rect& frame)
{
    // The icon stands at the left edge, centred vertically: taking s(22) as 22, a frame 40 high
    // puts it at y = 20 - 11 = 9. Right-to-left callers mirror this rectangle themselves.
    double h = getheight();
    return { 0, frame.size.height / 2 - h / 2, getwidth(), h };
}

double ctrlDetail2Way::getheight()
{
    return s(22);
}

double ctrlDetail2Way::getwidth()
{
    return s(27);
}

bool ctrlDetail2Way::is12HourClock()
{
    // The clock style is read off the formatted current time instead of a setting: "9:05 PM" folds
    // to "9:05 pm" and matches. Both markers are tried because a time carries just one of them,
    // and the formatter's own symbols cover languages that don't write am or pm.
    const zx::DateFormatter& formatter = ctrlItem::timeFormatter();
    std::string now = formatter.stringFromDate(zx::Date::now());
    std::string folded = lower(now);
    if (contains(folded, "am") || contains(folded, "pm"))
        return true;
    return contains(now, formatter.amSymbol()) || contains(now, formatter.pmSymbol());
}

double ctrlDetail2Way::convertKilopascals(double kilopascals, int pressureUnit)
{
    // The cases are the pressure unit codes taken from the loaded item. A reading of 101.325
    // becomes about 29.92 with code 1 and 1013.25 with code 3 or 4. A code without a case, such as
    // 0 or 5, leaves the value in kilopascals.
    switch (pressureUnit) {
    case 1:
        return kilopascals * 0.295301;
    case 2:
        return kilopascals * 7.50061683;
    case 3:
    case 4:
        return kilopascals * 10;
    case 6:
        return kilopascals * 0.1450377;
    case 7:
        return kilopascals * 0.0098692;
    case 8:
        return kilopascals * 0.010197;
    case 9:
        return kilopascals * 7.5006;
    default:
        return kilopascals;
    }
}

zx::Color ctrlDetail2Way::captionColor() const
{
    // On the map the captions contrast with the map itself, so the colour scheme is ignored there.
    if (m_efcMode == efcMapNow)
        return m_blDarkMap ? zx::Color::white() : zx::Color::black();
    return m_eclColorScheme == eclLight ? zx::Color::darkGray() : zx::Color::gray();
}

// ---- Creation ----------------------------------------------------------------------------------

std::shared_ptr<VerticallyAlignedLabel> ctrlDetail2Way::makeLabel(const zx::Font& font, const zx::Color& color)
{
    auto label = VerticallyAlignedLabel::create();
    label->setBackgroundColor(zx::Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    label->setIsDrawBack(false);
    return label;
}

// Each tile type, in the order of the types: its icon and the now widget's
// (where the widget has one of its own), its captions, whether it shows one
// value under one caption, the alignment of that value and how it loads.
const ctrlDetail2Way::TileRow& ctrlDetail2Way::tile(int type)
{
    using A = zx::TextAlignment;
    // Rows are looked up by position and the type in the first column is not consulted, so a new
    // type needs its row at the index equal to its value. The assertion below compares just the
    // number of rows and doesn't notice two that are swapped.
    static const TileRow kTiles[] = {
        { kSun, "srsicon_ios7", nullptr, "Sunrise", "Sunset", false, A::Right, &ctrlDetail2Way::loadSunTimes },
        { kMoon, "mrsicon_ios7", nullptr, "Moonrise", "Moonset", false, A::Right, &ctrlDetail2Way::loadMoonTimes },
        { kMoonPhase, "mpicon_ios7", nullptr, "Moon phase", nullptr, true, A::Right, &ctrlDetail2Way::loadMoonPhase },
        { kWindRight, "wdicon_ios7", nullptr, "Wind", nullptr, true, A::Right, &ctrlDetail2Way::loadWind },
        { kPressure, "pricon_ios7", "wpricon", "Pressure", nullptr, true, A::Left, &ctrlDetail2Way::loadPressure },
        { kHumidity, "hmicon_ios7", nullptr, nullptr, nullptr, false, A::Right, &ctrlDetail2Way::loadHumidity },
        { kWind, "wdicon_ios7", nullptr, "Wind", nullptr, true, A::Left, &ctrlDetail2Way::loadWind },
        { kLivePressure, nullptr, nullptr, "Pressure", nullptr, true, A::Left, &ctrlDetail2Way::loadPressure },
        { kPrecipitation, "ppcpicon", "wppcpicon", nullptr, nullptr, false, A::Right,
            &ctrlDetail2Way::loadPrecipitation },
        { kUV, "uvicon", "wuvicon", nullptr, nullptr, false, A::Right, &ctrlDetail2Way::loadUV },
        { kDayLength, "sunlenicon_ios7", nullptr, "Day length", "Difference", false, A::Right,
            &ctrlDetail2Way::loadDayLength },
        { kDayWind, "wdicon_ios7", nullptr, nullptr, nullptr, true, A::Center, &ctrlDetail2Way::loadWind },
    };
    static_assert(std::size(kTiles) == kTypeCount, "every tile type needs its row");
    // Stands in for a type outside the table. Its null fields mean no icon, no captions and no
    // loader, and being static it can be returned by reference.
    static const TileRow kNone {};
    if (type < 0 || type >= kTypeCount)
        return kNone;
    return kTiles[type];
}

std::string ctrlDetail2Way::iconNameFor(int type, bool widget)
{
    // The widget's name wins where there is one: pressure gives "wpricon" in the widget and
    // "pricon_ios7" elsewhere, while wind gives the same name for both. Live pressure has no icon
    // here and gets an empty name; loadPressure chooses its icon later.
    const TileRow& row = tile(type);
    const char* name = widget && row.widgetIcon ? row.widgetIcon : row.icon;
    return name ? name : std::string();
}

void ctrlDetail2Way::setIcon(const std::string& name)
{
    // The name is recorded even when there is no image view yet, and an empty name clears the
    // image.
    m_iconName = name;
    if (m_pIcon)
        m_pIcon->setImage(name.empty() ? nullptr : cfgScreen::imageNamedForDevice(name));
}

void ctrlDetail2Way::createWidgetViews()
{
    m_pIcon = zx::ImageView::create();
    m_pIcon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    addSubview(m_pIcon);
    // The image must be set before the tinting below, which replaces it with a coloured copy of
    // itself.
    setIcon(iconNameFor(m_etwType, true));
    zx::Color color = m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white();
    // The widget's own icons (pressure, precipitation, UV: those named apart
    // from the application's) are drawn white for
    // the dark ground; on the light one they take the value's colour, as the
    // other tiles' icons read dark there.
    if (m_eclColorScheme == eclLight && m_pIcon->image()
        && iconNameFor(m_etwType, true) != iconNameFor(m_etwType, false))
        m_pIcon->setImage(m_pIcon->image()->tinted(color));
    m_pText2 = makeLabel(widgetValueFont(), color);
    m_pText2->setTextAlignment(zx::TextAlignment::Center);
    m_pText2->setVerticalAlignment(VerticallyAlignedLabel::Middle);
    // Humidity keeps a fixed font size in the widget, and fitWidgetValue passes over it for the
    // same reason.
    if (m_etwType != kHumidity) {
        m_pText2->setAdjustsFontSizeToFitWidth(true);
        m_pText2->setMinimumFontSize(s(10));
    }
    addSubview(m_pText2);
}

void ctrlDetail2Way::layoutWidgetViews(const zx::Rect& frame)
{
    zx::Rect icon = getDefaultIconRect(frame);
    m_pIcon->setFrame(icon);
    // The value gets what the icon leaves: with an icon 27 wide in a tile of 80 its box is 53
    // wide. The fitting must follow, since it reads the label's bounds.
    m_pText2->setFrame({ icon.maxX(), 0, frame.size.width - icon.maxX(), frame.size.height });
    fitWidgetValue();
}

// The value stays whole and readable in the width the widget's row gives the
// tile: on one line while it fits there at the smallest size, else on two (a
// number above its unit) as large as the tile's height allows.
void ctrlDetail2Way::fitWidgetValue()
{
    if (!m_pText2 || m_etwType == kHumidity)
        return;
    // Fitting starts from the full-size font, not from the label's current one, so a value shrunk
    // for an earlier text or a narrower tile can grow again.
    zx::Font font = widgetValueFont();
    const std::string& text = m_pText2->text();
    zx::Size box = m_pText2->bounds().size;
    double smallest = s(10);
    double size = font.pointSize();
    // One line is used for an empty text, for a box without width, when the smallest size fits on
    // one line, and also when even the smallest size fails on two. In that last case the label
    // shrinks and then truncates its tail.
    bool oneLine = text.empty() || box.width <= 0
        || zx::TextLayout::measure(text, font.withSize(smallest)).width <= box.width
        || !fitsTwoLines(text, font.withSize(smallest), box);
    if (!oneLine) {
        // Tries sizes in half-point steps, for example 14, 13.5, 13. It ends at the smallest size
        // at the latest, and that size was found to fit just above.
        while (size > smallest && !fitsTwoLines(text, font.withSize(size), box))
            size = std::max(smallest, size - 0.5);
    }
    m_pText2->setNumberOfLines(oneLine ? 1 : 2);
    m_pText2->setLineBreakMode(oneLine ? zx::LineBreakMode::TruncateTail : zx::LineBreakMode::WordWrap);
    // On one line the label does its own shrinking from the full size. On two lines the loop has
    // already found the size, so automatic shrinking is turned off.
    m_pText2->setAdjustsFontSizeToFitWidth(oneLine);
    m_pText2->setFont(font.withSize(size));
}

void ctrlDetail2Way::createViews()
{
    m_pIcon = zx::ImageView::create();
    m_pIcon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    addSubview(m_pIcon);
    setIcon(iconNameFor(m_etwType, false));

    m_pSpleet = zx::ImageView::create();
    m_pSpleet->setImage(zx::Image::named("hdown"));
    m_pSpleet->setAlpha(0.3);
    addSubview(m_pSpleet);

    zx::Color caption = captionColor();
    m_pName1 = makeLabel(cfgScreen::defaultFontOfSize(13, 15, 15, 11), caption);
    m_pName2 = makeLabel(cfgScreen::defaultFontOfSize(13, 14, 15, 11), caption);
    for (auto& name : { m_pName1, m_pName2 }) {
        // Long translated captions shrink rather than lose their end.
        name->setAdjustsFontSizeToFitWidth(true);
        name->setMinimumScaleFactor(0.7);
        name->setVerticalAlignment(VerticallyAlignedLabel::Middle);
        name->setLineBreakMode(zx::LineBreakMode::TruncateTail);
        // Labels go beneath the divider, because their boxes may reach over the middle of the tile
        // and the line should stay on top.
        insertSubviewBelowSubview(name, m_pSpleet.get());
    }

    zx::Color value = m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white();
    m_pText1 = makeLabel(cfgScreen::defaultFontOfSize(13, 14, 15, 11), value);
    m_pText2 = makeLabel(m_etwType == kHumidity ? cfgScreen::defaultFontOfSize(12, 14, 15, 11)
                                                : cfgScreen::defaultFontOfSize(13, 14, 15, 11),
        value);
    for (auto& text : { m_pText1, m_pText2 }) {
        // Humidity values are not shrunk: layoutHumidity measures them at their set font and
        // widens their column at the caption's expense.
        if (m_etwType != kHumidity) {
            text->setAdjustsFontSizeToFitWidth(true);
            text->setMinimumFontSize(s(10));
        }
        setValueAlignment(*text, zx::TextAlignment::Right);
        insertSubviewBelowSubview(text, m_pSpleet.get());
    }
    m_pText1->setVerticalAlignment(VerticallyAlignedLabel::Top);
    m_pText2->setVerticalAlignment(VerticallyAlignedLabel::Bottom);

    const TileRow& row = tile(m_etwType);
    if (row.caption1) {
        // The test below compares the loader instead of the type, so it covers both kWind and
        // kWindRight.
        std::string caption = translated(row.caption1);
        // The wind's caption is capitalised as its language writes a heading.
        if (row.load == &ctrlDetail2Way::loadWind)
            caption = cfgService::capitalizedString(caption).value_or("");
        m_pName1->setText(caption);
    }
    if (row.caption2)
        m_pName2->setText(translated(row.caption2));
    // A tile with a single value shows it in m_pText2, the bottom row, under the caption in
    // m_pName1. This replaces the right alignment given to both values above.
    if (row.singleValue)
        setValueAlignment(*m_pText2, row.valueAlignment);
    if (m_etwType == kDayWind) {
        m_pName1->setHidden(true);
        m_pText1->setHidden(true);
        m_pSpleet->setHidden(true);
    }
    if (tile(m_etwType).singleValue)
        m_pName2->setHidden(true);

    // The third row is made after m_pText2 has its final style, because it copies the font,
    // colour, shrinking and alignment from there. Later changes of alignment reach it through
    // setValueAlignment.
    if (m_etwType == kLivePressure) {
        m_pText3 = makeLabel(m_pText2->font(), m_pText2->textColor());
        m_pText3->setAdjustsFontSizeToFitWidth(m_pText2->adjustsFontSizeToFitWidth());
        m_pText3->setMinimumFontSize(m_pText2->minimumFontSize());
        m_pText3->setVerticalAlignment(m_pText2->verticalAlignment());
        m_pText3->setTextAlignment(m_pText2->textAlignment());
        addSubview(m_pText3);
        m_pIcon2 = zx::ImageView::create();
        m_pIcon2->setContentMode(zx::ViewContentMode::ScaleAspectFit);
        m_pIcon2->setImage(cfgScreen::imageNamedForDevice(std::string("ipricon_ios7")));
        // The second icon stays hidden until barometerReading has a value to show beside it.
        m_pIcon2->setHidden(true);
        addSubview(m_pIcon2);
    }
}

// ---- Layout ------------------------------------------------------------------------------------

ctrlDetail2Way::Columns ctrlDetail2Way::columns(const zx::Rect& frame) const
{
    double w = frame.size.width;
    double h = frame.size.height;
    double iconW = getwidth();
    Columns c {};
    c.captionX = iconW + s(2);
    if (m_etwType == kPressure || m_etwType == kWind || m_etwType == kLivePressure || m_etwType == kDayWind)
        c.captionX = iconW + s(0);
    else if (m_etwType == kHumidity)
        c.captionX = iconW - s(4);
    // Taking s(n) as n, a tile 176 wide gives the caption about 101 points and leaves the rest to
    // the value.
    c.captionW = w / 1.8 + s(3);
    bool narrow = ((m_etwType == kSun || m_etwType == kMoon) && is12HourClock())
        || (m_etwType == kDayLength && !cfgService::isIPad());
    // Times with an AM or PM marker and day lengths need a wider value column, so the caption
    // gives up room. In a tile 176 wide, with s(n) as n, 176 / 2.2 is 80 and the caption gets 75,
    // or 84 on the middle phones and 90 on the large ones; a negative d widens it.
    if (narrow) {
        double d = s(5);
        if (largePhone())
            d = -s(10);
        else if (mediumPhone())
            d = -s(4);
        c.captionW = w / 2.2 - d;
    }
    c.valueX = c.captionX + c.captionW;
    c.valueW = w - c.valueX;
    // The humidity value column starts s(2) further left and ends s(2) beyond the tile's right
    // edge.
    if (m_etwType == kHumidity) {
        c.valueX -= s(2);
        c.valueW += s(4);
    }
    // The shift works on opposite edges of the two rows. With e = -1 the top row starts one point
    // lower, while the bottom box keeps its start and ends one point earlier, at h + s(1) - 1.
    double e = rowShift();
    c.topY = -s(2) - e;
    c.topH = h / 2;
    c.bottomY = h / 2 + s(1);
    c.bottomH = h / 2 + e;
    return c;
}

void ctrlDetail2Way::layoutViews(const zx::Rect& frame, bool updateSize)
{
    double w = frame.size.width;
    double h = frame.size.height;
    m_pIcon->setFrame(getDefaultIconRect(frame));
    double iconW = getwidth();
    // The divider begins s(5) inside the icon's right edge and runs to the end of the tile.
    m_pSpleet->setFrame({ iconW - s(5), h / 2 - s(1), w - (iconW - s(5)), s(1) });

    // All frames are first set to their plain left-to-right places and then adjusted by type.
    // Passes after this point may therefore read the frames without finding leftovers from an
    // earlier layout.
    Columns c = columns(frame);
    m_pName1->setFrame({ c.captionX, c.topY, c.captionW, c.topH });
    double name2X = c.captionX + (m_etwType == kHumidity ? s(1) : 0);
    m_pName2->setFrame({ name2X, c.bottomY, c.captionW, c.bottomH });
    m_pText1->setFrame({ c.valueX, c.topY, c.valueW, c.topH });
    m_pText2->setFrame({ c.valueX, c.bottomY, c.valueW, c.bottomH });

    // With nothing beside them, the caption and the value may both run over the two columns, from
    // captionX to the tile's right edge.
    if (tile(m_etwType).singleValue) {
        m_pName1->setFrame({ c.captionX, c.topY, c.captionW + c.valueW, c.topH });
        m_pText2->setFrame({ c.captionX, c.bottomY, c.captionW + c.valueW, c.bottomH });
    }
    if (m_etwType == kDayWind && updateSize) {
        // The single value stands about the middle of the tile.
        zx::Rect top = m_pText1->frame();
        zx::Rect value = m_pText2->frame();
        // For a tile 40 high, with s(n) as n and no row shift, the top box starts at -2 and is 20
        // high, so the value's box runs from 8 to 28.
        m_pText2->setFrame({ value.origin.x, top.origin.y + top.size.height / 2, value.size.width, value.size.height });
    }
    if (m_etwType == kHumidity) {
        // The caption is chosen again when the tile is laid out by the view system. loadHumidity
        // passes false because it has just set it.
        if (updateSize)
            setHumidityCaption();
        layoutHumidity(c);
    }
    if (m_etwType == kLivePressure)
        layoutThirdRow();
    if (!tile(m_etwType).singleValue && m_etwType != kHumidity && m_etwType != kDayWind)
        keepCaptionsClearOfValues();
    // Mirroring must stay last and run once per layout: it flips the current frames, and a second
    // pass would put them back.
    if (CTessalyLanguage::sharedLanguage()->isRTL())
        mirrorForRightToLeft(w);
}

// A caption ends a gap before its value's text, so that a long one
// ("Восход луны") shrinks rather than run into the time ("22:20").
void ctrlDetail2Way::keepCaptionsClearOfValues()
{
    std::pair<VerticallyAlignedLabel*, VerticallyAlignedLabel*> rows[]
        = { { m_pName1.get(), m_pText1.get() }, { m_pName2.get(), m_pText2.get() } };
    for (auto [name, value] : rows) {
        if (!name || !value || value->text().empty())
            continue;
        zx::Rect box = value->frame();
        // The label shrinks a text that is too long, so the text never counts as wider than its
        // box.
        double text = std::min(zx::TextLayout::measure(value->text(), value->font()).width, box.width());
        double start = value->textAlignment() == zx::TextAlignment::Right ? box.maxX() - text : box.minX();
        zx::Rect caption = name->frame();
        // The caption can lose width here but never gains any. For a caption at x 29, 71 wide, and
        // a value box from 100 to 176, a right-aligned text 40 wide starts at 136 and the caption
        // keeps its 71. A text that fills the box starts at 100, and with a gap of 4 the caption
        // is cut to 100 - 4 - 29 = 67.
        caption.size.width = std::max(0.0, std::min(caption.width(), start - s(4) - caption.minX()));
        name->setFrame(caption);
    }
}

void ctrlDetail2Way::layoutHumidity(const Columns& c)
{
    // Whether there are texts decides the arrangement: loadHumidity fills m_pText1 and the second
    // caption when the water temperature is known and clears both otherwise. The texts must be set
    // before this runs.
    bool topValue = !m_pText1->text().empty();
    bool water = !m_pName2->isHidden() && !m_pName2->text().empty();
    // A caption beside a value keeps a gap to it; a lone caption may use the whole row.
    // The values keep their whole text; a long caption shrinks or gives way instead.
    double valueX = c.valueX;
    if (topValue || water) {
        double needed = std::max(zx::TextLayout::measure(m_pText1->text(), m_pText1->font()).width,
            zx::TextLayout::measure(m_pText2->text(), m_pText2->font()).width);
        // The column's right edge stays put and its left edge moves out for the wider of the two
        // values. For a column from 100 to 178 and a text 90 wide, valueX becomes 88; a caption at
        // 23 with a gap of 2 then keeps 88 - 23 - 2 = 63.
        valueX = std::min(valueX, c.valueX + c.valueW - needed);
    }
    double valueW = c.valueX + c.valueW - valueX;
    double besideW = valueX - c.captionX - s(2);
    m_pName1->setFrame({ c.captionX, c.topY, topValue ? besideW : c.captionW + c.valueW, c.topH });
    m_pName2->setFrame({ c.captionX + s(1), c.bottomY, besideW - s(1), c.bottomH });
    if (topValue)
        m_pText1->setFrame({ valueX, m_pName1->frame().origin.y + s(2), valueW, c.topH });
    if (water) {
        // The water temperature takes its position and width from the value above, so the two
        // stand in one column.
        zx::Rect top = m_pText1->frame();
        m_pText2->setFrame({ top.origin.x, c.bottomY, top.size.width, top.size.height });
    } else if (!topValue) {
        // Without water data the humidity or dew point itself is in m_pText2 and stands beneath
        // the caption, slightly indented.
        m_pText2->setFrame({ c.captionX + s(2), c.bottomY, c.captionW, c.bottomH });
    }
}

// Callers give the alignment as it would be left to right, and it is swapped here for
// right-to-left languages; centred text stays centred. The live pressure row follows m_pText2 so
// that the two readings line up.
void ctrlDetail2Way::setValueAlignment(VerticallyAlignedLabel& label, zx::TextAlignment leftToRight)
{
    bool rtl = CTessalyLanguage::sharedLanguage()->isRTL();
    zx::TextAlignment shown = leftToRight;
    if (rtl && leftToRight == zx::TextAlignment::Left)
        shown = zx::TextAlignment::Right;
    else if (rtl && leftToRight == zx::TextAlignment::Right)
        shown = zx::TextAlignment::Left;
    label.setTextAlignment(shown);
    if (m_pText3 && &label == m_pText2.get())
        m_pText3->setTextAlignment(shown);
}

// Right to left the icon stands at the right edge, the captions beside it and
// the values at the left, each the mirror image of its left-to-right place.
void ctrlDetail2Way::mirrorForRightToLeft(double width)
{
    for (auto& view : subviews()) {
        // A view's right edge becomes its distance from the left: in a tile 160 wide an icon from
        // 0 to 27 moves to 133 to 160. Values get their alignment from setValueAlignment, so just
        // the captions are turned below.
        zx::Rect f = view->frame();
        view->setFrame({ width - f.maxX(), f.origin.y, f.size.width, f.size.height });
    }
    for (auto* name : { m_pName1.get(), m_pName2.get() })
        name->setTextAlignment(zx::TextAlignment::Right);
}

void ctrlDetail2Way::layoutThirdRow()
{
    zx::Rect top = m_pText1->frame();
    zx::Rect bottom = m_pText2->frame();
    // The gap between the first two rows is repeated under the second. For a tile 40 high, with
    // s(n) as n and no row shift, the rows end at 18 and start at 21, so the third runs from 44 to
    // 64, below the tile's own frame. Its icon is centred on that row and takes its x and size
    // from the first icon.
    double gap = bottom.origin.y - top.maxY();
    zx::Rect third { bottom.origin.x, bottom.maxY() + gap, bottom.size.width, bottom.size.height };
    m_pText3->setFrame(third);
    zx::Rect icon = m_pIcon->frame();
    m_pIcon2->setFrame({ icon.origin.x, third.midY() - icon.size.height / 2, icon.size.width, icon.size.height });
}

void ctrlDetail2Way::layoutSubviews()
{
    zx::View::layoutSubviews();
    if (m_efcMode == efcNowWidget)
        layoutWidgetViews(frame());
    else
        layoutViews(frame(), true);
}

void ctrlDetail2Way::setHumidityCaption()
{
    // The tag left by loadHumidity tells which quantity is shown, so the caption can be chosen
    // again without the item. Russian on a phone uses separate translation keys, those ending in
    // 1.
    bool russianPhone = CTessalyLanguage::sharedLanguage()->GetLanguage() == kRussian && !cfgService::isIPad();
    if (m_pName1->tag() == kDewPointTag)
        m_pName1->setText(translated(russianPhone ? "Dew point1" : "Dew point"));
    else
        m_pName1->setText(translated(russianPhone ? "Humidity1" : "Humidity"));
}

// ---- Loading -----------------------------------------------------------------------------------

std::string ctrlDetail2Way::accessibilityText() const
{
    std::string spoken;
    // The order puts a caption before its own value, as in "Sunrise, 6:12, Sunset, 19:40". Null,
    // hidden and empty labels are passed over, which lets the same loop serve the widget, where
    // just m_pText2 exists.
    for (auto* label : { m_pName1.get(), m_pText1.get(), m_pName2.get(), m_pText2.get(), m_pText3.get() }) {
        if (!label || label->isHidden() || label->text().empty())
            continue;
        // A value's own name for the reader (an inch mark's unit in words) comes first.
        spoken += (spoken.empty() ? "" : ", ") + label->accessibilityName();
    }
    return spoken;
}

void ctrlDetail2Way::Load(const std::string& str1, const std::string& str2, const std::string& str3)
{
    // Places ready-made texts straight into the rows without using the type's loader. The checks
    // are needed because m_pText1 is missing in the widget and m_pText3 exists for live pressure
    // alone.
    if (m_pText1)
        m_pText1->setText(str1);
    if (m_pText2)
        m_pText2->setText(str2);
    if (m_pText3)
        m_pText3->setText(str3);
    if (m_efcMode == efcNowWidget)
        fitWidgetValue();
}

void ctrlDetail2Way::Load(const ctrlItem* item, bool)
{
    // A null item leaves the tile showing what it had.
    if (!item)
        return;
    // The units are kept for barometerReading, whose readings arrive between loads with no item at
    // hand.
    m_ePressUnits = item->m_ePressUnits();
    m_pstrPressName = item->m_pstrPressName();
    // In the now widget only the bottom value exists and shows what the bottom row shows elsewhere.
    if (auto load = tile(m_etwType).load)
        (this->*load)(*item);
    // New text changes what fits. The widget can refit its value at once, while the other modes
    // need a whole layout because caption widths depend on the values.
    if (m_efcMode == efcNowWidget)
        fitWidgetValue();
    else
        setNeedsLayout();
}

// A reader hears an inch mark as a quotation mark: it hears the unit by the
// name the units list gives it (`inch`, one of "in", "inHg").
void ctrlDetail2Way::setValue(VerticallyAlignedLabel* label, const std::optional<std::string>& text, const char* inch)
{
    if (!label)
        return;
    std::string shown = text.value_or("");
    label->setText(shown);
    std::string spoken;
    // With "in" as the unit, 0.3" is spoken as "0.3", a space and the translated unit; the space
    // is added only if none is there already.
    if (inch && shown.find('"') != std::string::npos) {
        for (char c : shown) {
            if (c != '"') {
                spoken += c;
                continue;
            }
            if (!spoken.empty() && spoken.back() != ' ')
                spoken += ' ';
            spoken += translated(inch);
        }
    }
    // Also set when nothing special is spoken, so that the wording of an earlier value is
    // overwritten.
    label->setAccessibilityLabel(spoken);
}

void ctrlDetail2Way::loadSunTimes(const ctrlItem& item)
{
    // In the widget m_pText1 is null and setValue ignores it, so the sunset is what remains there.
    // The moon times and the day length work the same way.
    setValue(m_pText1.get(), item.m_strSunr());
    setValue(m_pText2.get(), item.m_strSuns());
}

void ctrlDetail2Way::loadMoonTimes(const ctrlItem& item)
{
    setValue(m_pText1.get(), item.m_strMoonr());
    setValue(m_pText2.get(), item.m_strMoons());
}

void ctrlDetail2Way::loadPressure(const ctrlItem& item)
{
    // The widget keeps its own pressure icon. Elsewhere the icon tells sea level from station
    // pressure, and any other location leaves the current icon in place.
    if (m_efcMode != efcNowWidget) {
        if (item.m_ePressureLocation() == eplSeaLevel)
            setIcon("spricon_ios7");
        else if (item.m_ePressureLocation() == eplStation)
            setIcon("pricon_ios7");
    }
    setValue(m_pText2.get(), item.getPressureStr(), "inHg");
}

void ctrlDetail2Way::loadPrecipitation(const ctrlItem& item)
{
    std::string amount;
    if (item.m_dPrecipitationAmount() > ctrlItem::kUnset) {
        // The automatic size unit follows the wind unit: miles per hour implies inches. This picks
        // the suffix and doesn't convert the number.
        bool inches = (item.m_eWindUnits() == ewuMph && item.m_eSizeUnits() == esuAutomatic)
            || item.m_eSizeUnits() == esuInches;
        double number = item.m_dPrecipitationAmount();
        amount = inches ? zx::format("%0.1f\"", number) : zx::format("%0.1f %@", number, translated("mm"));
    }
    std::string value;
    // The amount appears only together with a chance: 30 and 2.5 in millimetres give "30%, 2.5
    // mm", a chance without an amount gives "30%", and an unset chance leaves the value blank.
    if (item.m_iPPCP() > ctrlItem::kUnsetInt)
        value = amount.empty() ? zx::format("%d%%", item.m_iPPCP()) : zx::format("%d%%, %@", item.m_iPPCP(), amount);
    setValue(m_pText2.get(), value, "in");
}

void ctrlDetail2Way::loadUV(const ctrlItem& item)
{
    // The index itself: the scaled value is a bar length, not a reading.
    setValue(m_pText2.get(), item.m_iUVRaw() > ctrlItem::kUnsetInt ? zx::format("%d", item.m_iUVRaw()) : std::string());
}

void ctrlDetail2Way::loadDayLength(const ctrlItem& item)
{
    setValue(m_pText1.get(), item.getSunLenStr());
    setValue(m_pText2.get(), item.getSunDiffStr());
}

void ctrlDetail2Way::loadMoonPhase(const ctrlItem& item)
{
    int phase = item.m_iMoonPhase();
    // Phase 3 loads "mpicon_3_ios7", while -1 falls back to the general moon icon.
    setIcon(phase == -1 ? std::string("mpicon_ios7") : zx::format("mpicon_%d_ios7", phase));
    std::string name = item.m_strMoonp().value_or("");
    // m_pText1 is tested to rule out the widget, which has no caption to change. Day 14 then reads
    // "14, " and the phase's name, under a caption that names both parts.
    if (item.m_iMoonDay() >= 1 && m_pText1) {
        m_pName1->setText(zx::format("%@, %@", translated("Day"), translated("Moon phase")));
        m_pText2->setText(zx::format("%d, %@", item.m_iMoonDay(), name));
        return;
    }
    // Puts the plain caption back, since the previous item may have had a moon day.
    if (m_pName1)
        m_pName1->setText(translated("Moon phase"));
    m_pText2->setText(name);
}

void ctrlDetail2Way::loadWind(const ctrlItem& item)
{
    setIcon(iconService::windIconByWindDirection(item.m_strWindDirectionEnglish()));
    std::string wind = item.getWindStr();
    m_pText2->setText(wind);
    // The other wind tiles are finished once the text is set; the rest works out an icon place
    // from the width of the centred text. It uses final coordinates, so right-to-left is handled
    // here and not by mirroring.
    if (m_etwType != kDayWind || m_efcMode == efcNowWidget)
        return;
    zx::Rect icon = getDefaultIconRect(frame());
    if (!wind.empty()) {
        // The icon stands right before the centred text.
        double textW = std::min(zx::TextLayout::measure(wind, m_pText2->font()).width, m_pText2->bounds().size.width);
        icon.origin.x = m_pText2->frame().midX() - textW / 2 - icon.size.width;
        if (CTessalyLanguage::sharedLanguage()->isRTL())
            icon.origin.x = m_pText2->frame().midX() + textW / 2;
    } else if (CTessalyLanguage::sharedLanguage()->isRTL()) {
        icon.origin.x = frame().size.width - icon.maxX();
    }
    m_pIcon->setFrame(icon);
}

std::string ctrlDetail2Way::humidityValue(const ctrlItem& item, bool dewPoint) const
{
    int language = CTessalyLanguage::sharedLanguage()->GetLanguage();
    bool phone = !cfgService::isIPad();
    // The raw strings are used for German on phones, for Dutch everywhere and, in other languages,
    // for a humidity of 100 on phones outside the large group. The last test looks at the humidity
    // even when the dew point is being shown.
    bool raw
        = (phone && language == kGerman) || language == kDutch || (item.m_iHmid() == 100 && phone && !largePhone());
    if (raw)
        return dewPoint ? item.getDewPointStrRaw() : item.getHumidityStrRaw();
    return dewPoint ? item.getDewPointStrNoUnits() : item.getHumidityStr();
}

void ctrlDetail2Way::loadHumidity(const ctrlItem& item)
{
    // Any option other than plain humidity shows the dew point.
    bool dewPoint = item.m_eCCHumidityOption() != ehoHumidity;
    if (m_efcMode == efcNowWidget) {
        m_pText2->setText(dewPoint ? item.getDewPointStr() : item.getHumidityStr());
        return;
    }
    // The tag must be set first, because setHumidityCaption reads it.
    m_pName1->setTag(dewPoint ? kDewPointTag : kHumidityTag);
    setHumidityCaption();

    zx::Font font = cfgScreen::defaultFontOfSize(13, 15, 15, 13);
    m_pText2->setFont(font);
    // With a water temperature the tile has two rows: humidity or dew point moves up to m_pText1
    // and the water takes m_pText2. Without one, m_pText2 shows the humidity or dew point alone.
    if (item.m_dWaterTemp() != ctrlItem::kUnset) {
        m_pName2->setText(translated("Water"));
        m_pName2->setHidden(false);
        std::string value = humidityValue(item, dewPoint);
        // A trailing percent sign is drawn smaller to save width. A value without one is set as
        // ordinary text.
        bool percent = !dewPoint && value.ends_with("%");
        if (percent) {
            double small
                = cfgService::isIPad() || cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX() || largePhone()
                ? s(10)
                : s(7);
            m_pText1->setTextTwoFonts(value, std::string("%"), small);
        } else {
            m_pText1->setText(value);
        }
        m_pText2->setText(item.getWaterTempStr());
        // The same label is right-aligned beside a caption and left-aligned under one, so both
        // branches set the alignment again on each load.
        setValueAlignment(*m_pText2, zx::TextAlignment::Right);
    } else {
        m_pName2->setText(std::string());
        m_pName2->setHidden(true);
        // Clearing this text matters for the layout too: layoutHumidity takes an empty m_pText1 to
        // mean that the caption has its row to itself.
        m_pText1->setText(std::string());
        m_pText2->setText(dewPoint ? item.getDewPointStr() : item.getHumidityStr());
        setValueAlignment(*m_pText2, zx::TextAlignment::Left);
    }
    layoutViews(frame(), false);
}

// ---- Live barometer ----------------------------------------------------------------------------

void ctrlDetail2Way::startBarometer()
{
    // Zero stands for no reading yet, so the first one passes the interval check in
    // barometerReading once the clock is beyond 1.5.
    m_dtAltimeter_ = 0;
    m_pAltimeter = std::make_unique<zx::Altimeter>();
    // The altimeter runs its handler on the main loop and never after it is stopped or gone.
    m_pAltimeter->startRelativeAltitudeUpdates([this](const auto& data, const auto& error) {
        if (!error && data)
            barometerReading(data->pressure);
    });
}

void ctrlDetail2Way::stopAutoUpdates()
{
    m_dtAltimeter_ = 0;
    // Tiles of other types have no altimeter, yet the destructor calls this for them as well.
    if (m_pAltimeter)
        m_pAltimeter->stopRelativeAltitudeUpdates();
}

void ctrlDetail2Way::barometerReading(double kilopascals)
{
    double now = zx::Clock::timeNow();
    // Limits how often the row changes: of readings at 10.0, 11.0 and 11.6 the second is dropped
    // and the third is shown. The absolute difference lets readings through again if the clock is
    // set back by more than 1.5.
    if (std::fabs(now - m_dtAltimeter_) <= 1.5)
        return;
    m_dtAltimeter_ = now;
    // Uses the unit of the last loaded item: 101.3 with code 3 shows as "1013.00" followed by the
    // unit's name, if there is one.
    double value = convertKilopascals(static_cast<float>(kilopascals), m_ePressUnits);
    m_pText3->setText(zx::format("%0.2f %@", value, m_pstrPressName.value_or("")));
    auto pulse = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
    pulse->setFromValue(0.4);
    pulse->setToValue(0.7);
    pulse->setDuration(0.1);
    // Together with not being removed on completion, this holds the icon at 0.7 after the pulse.
    // Reusing the same key replaces the previous animation, so they don't pile up with each
    // reading.
    pulse->setFillMode(zx::FillMode::Forwards);
    pulse->setRemovedOnCompletion(false);
    m_pIcon2->layer().addAnimation(pulse, "animateOpacity");
    if (m_pIcon2->isHidden())
        m_pIcon2->setHidden(false);
}
