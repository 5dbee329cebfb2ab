// The rows under the layer sections of the map layers popover: the controls
// that set how each layer is drawn, the slider icons, the alert groups and the
// "Custom..." row that opens the alert-type filter list.

#include "map/layers/alertMapOptionsPopover.h"
#include "map/layers/layersCommon.h"

#include "map/layers/CustomColouredDisclosure.h"
#include "map/layers/alertMapOptionsListVC.h"

#include "controls/FoldingTableView.h"
#include "feeds/weatherMapItem.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

using namespace zx;

namespace {

using map_layers_ui::capitalizedTranslation;

ImagePtr phoneImage(const std::string& name)
{
    return cfgScreen::imageNamedForPhone(name);
}

}

// ---- Row counts and cells --------------------------------------------------------------------

int alertMapOptionsPopover::numberOfRowsInSection(TableView&, int section)
{
    // A layer that is off keeps its header but has no rows, so switching a layer means reloading
    // the table. The row numbers handled in cellForRowAtIndexPath must cover the count given by
    // the layer table.
    const auto& layer = info(layerForSection(section));
    int features = cfgService::sharedCfgService()->getAlertAppFeaturs();
    return (features & layer.bit) ? layer.rows : 0;
}

TableViewCellEditingStyle alertMapOptionsPopover::editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
{
    return m_editing ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None;
}

void alertMapOptionsPopover::willDisplayCell(TableView&, TableViewCell& cell, const IndexPath&)
{
    // A clear cell lets the blurred view behind the table show through.
    cell.setBackgroundColor(Color::clear());
}

// Rows of different kinds share one reuse identifier, so a cell may come back with another row's
// slider, check mark, colour or tag. Everything a row may have changed is reset before the layer's
// own content goes in.
std::shared_ptr<TableViewCell> alertMapOptionsPopover::cellForRowAtIndexPath(TableView& table, const IndexPath& ip)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = TableViewCell::create(TableViewCellStyle::Subtitle, "Cell");
    cell->setTag(0);
    cell->setAccessoryView(nullptr);
    Label* text = cell->textLabel();
    text->setBackgroundColor(Color::clear());
    text->setTextColor(Color::black());
    text->setFont(cfgScreen::defaultFontOfSize(14, 10));
    // Long layer names (Arabic ones run longest) take a second line rather than an ellipsis.
    text->setNumberOfLines(2);
    text->setLineBreakMode(LineBreakMode::WordWrap);
    text->setText("");

    auto cfg = cfgService::sharedCfgService();
    int row = ip.row;
    // Chosen by layer and not by section number, since the region layers have no fixed section.
    switch (layerForSection(ip.section)) {
    case Layer::kWeather:
        if (row == 0) {
            auto segments = makeSegments({ "Weather", "Wind" }, true, *cell);
            int mode = cfg->getWXMapDataMode();
            // A stored mode other than 0 or 1 leaves both segments unselected instead of showing a
            // wrong choice.
            segments->setSelectedSegmentIndex(mode == 0 ? 0 : mode == 1 ? 1 : SegmentedControl::noSegment);
        } else if (row == 1) {
            makeSlider(kWeatherDetailSlider, 10, 100, *cell);
        } else if (row == 2) {
            auto segments = makeSegments({ "Now", "Hours", "Days" }, false, *cell);
            int mode = cfg->getWXMapTimeMode();
            // Translates the stored time mode to a segment position; weatherMapTimeChanged does
            // the reverse and must keep the same order.
            segments->setSelectedSegmentIndex(mode == weatherMapItem::kModeNow ? 0
                    : mode == weatherMapItem::kModeHours                       ? 1
                    : mode == weatherMapItem::kModeDays                        ? 2
                                                                               : SegmentedControl::noSegment);
        }
        break;
    case Layer::kQuakes:
        if (row == 0)
            makeSlider(kMagnitudeSlider, 0, 10, *cell);
        break;
    case Layer::kWater:
        if (row == 0)
            makeSlider(kWaveSlider, 10, 100, *cell);
        break;
    case Layer::kTides:
        if (row == 0)
            makeSlider(kTideSlider, 10, 100, *cell);
        break;
    case Layer::kAir:
        if (row == 0)
            makeSlider(kAirSlider, 10, 100, *cell);
        break;
    case Layer::kRadar:
        if (row == 0)
            makeSlider(kRadarSlider, 0, 100, *cell);
        break;
    case Layer::kSatellite:
        if (row == 0)
            makeSlider(kSatelliteSlider, 0, 100, *cell);
        break;
    case Layer::kAlerts:
        configureAlertRow(*cell, row);
        break;
    case Layer::kCount:
        break;
    }
    return cell;
}

// Makes a control the cell's accessory, sized to nearly the full row. The cell's text is cleared
// because the control takes its place. For a table 190 wide where scaleX changes nothing, the
// control is 160 wide.
void alertMapOptionsPopover::setupControl(View& control, TableViewCell& cell)
{
    cell.textLabel()->setText("");
    if (auto* slider = dynamic_cast<Slider*>(&control)) {
        slider->setMinimumTrackTintColor(Color::gray());
        slider->setMaximumTrackTintColor(Color::white());
    }
    // The table takes the popover's width once it is shown; before, it may still be wider.
    double tableWidth = preferredContentSize().width;
    // A width of 0 is skipped, as it would make the control's width negative after the margin is
    // taken off.
    if (m_ctvTableView && m_ctvTableView->bounds().width() > 0)
        tableWidth = std::min(tableWidth, m_ctvTableView->bounds().width());
    // A slider's knob is taller than the row's control band: the slider is
    // given its knob's height, or the knob is drawn cut flat.
    double height = cfgService::scaleX(20);
    if (auto* slider = dynamic_cast<Slider*>(&control))
        height = std::max(height, slider->sizeThatFits(Size()).height);
    control.setFrame(Rect(0, 0, tableWidth - cfgService::scaleX(30), height));
    control.setCenter(cell.contentView()->center());
    // The cell places its accessory at its right edge with the accessory's own width.
    control.setAutoresizingMask(AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    // The cell shares ownership from here on, so the control must already be held by a shared
    // pointer, as it is in makeSegments and makeSlider.
    cell.setAccessoryView(control.shared_from_this());
}

// Builds a segmented control from translation keys. The data flag picks the handler: true for the
// weather or wind choice, false for the time choice. The caller selects the stored segment
// afterwards.
std::shared_ptr<SegmentedControl> alertMapOptionsPopover::makeSegments(
    const std::vector<std::string>& titles, bool data, TableViewCell& cell)
{
    std::vector<SegmentedControl::Item> items;
    for (const auto& title : titles)
        items.emplace_back(capitalizedTranslation(title));
    auto segments = SegmentedControl::create(std::move(items));
    setupControl(*segments, cell);
    segments->addTarget(
        this,
        [this, data](Control& sender, ControlEvents) {
            if (data)
                weatherMapDataChanged(&sender);
            else
                weatherMapTimeChanged(&sender);
        },
        ControlEventValueChanged);
    segments->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    TextAttributes normal;
    normal.font = Font::systemFont(cfgService::isIPad() ? cfgService::scaleX(5) : 9);
    // Unselected titles follow the map type like the other texts; the selected one is white in
    // both cases.
    normal.textColor = m_mapTypeDark ? Color::white() : Color::black();
    segments->setTitleTextAttributes(normal, ControlStateNormal);
    TextAttributes selected;
    selected.textColor = Color::white();
    segments->setTitleTextAttributes(selected, ControlStateSelected);
    return segments;
}

// Builds a slider whose tag decides which setting it shows here, which one updateSlider stores,
// and which icon it gets. A new slider setting therefore needs its tag in all three places.
// Without the settings service the slider keeps its initial value.
std::shared_ptr<Slider> alertMapOptionsPopover::makeSlider(int tag, double minimum, double maximum, TableViewCell& cell)
{
    auto slider = Slider::create();
    slider->setTag(tag);
    setupControl(*slider, cell);
    // The range is in place before the stored value is set, so the value is not held against other
    // limits.
    slider->setMinimumValue(minimum);
    slider->setMaximumValue(maximum);
    if (auto cfg = cfgService::sharedCfgService()) {
        double value = 0;
        switch (tag) {
        case kMagnitudeSlider:
            // A fraction in the stored magnitude is cut: 4.7 puts the slider at 4.
            value = std::trunc(cfg->getMagnitudeMap());
            break;
        case kWeatherDetailSlider:
            value = cfg->getMapDetailLevel();
            break;
        case kWaveSlider:
            value = cfg->getWaveDetailLevel();
            break;
        case kTideSlider:
            value = cfg->getTideDetailLevel();
            break;
        case kAirSlider:
            value = cfg->getAirDetailLevel();
            break;
        case kRadarSlider:
            value = cfg->getRadarTransparency();
            break;
        case kSatelliteSlider:
            value = cfg->getGoesTransparency();
            break;
        case kAlertSlider:
            value = cfg->getAlertTransparency();
            break;
        }
        slider->setValue(value);
    }
    // Built from the slider's own value, after it is set, and without the number, which appears
    // only while the slider is moved.
    slider->setMinimumValueImage(sliderIcon(tag, float(slider->value()), false));
    // Connected last, so that filling in the stored value cannot reach updateSlider and start the
    // change timer.
    slider->addTarget(
        this, [this](Control& sender, ControlEvents) { updateSlider(&sender); }, ControlEventValueChanged);
    return slider;
}

// Fills one row of the alerts section. Rows 0 to 13 are alert groups with a check mark, row 14
// opens the filter list and row 15 is the transparency slider, whose setup clears the text set
// here.
void alertMapOptionsPopover::configureAlertRow(TableViewCell& cell, int row)
{
    // didSelectRowAtIndexPath reads the group number back from this tag.
    cell.setTag(row);
    Label* text = cell.textLabel();
    text->setText(capitalizedTranslation(cfgService::alertType2String(row)));
    text->setFont(cfgScreen::defaultFontOfSize(14, 10));
    if (m_mapTypeDark)
        text->setTextColor(Color::white());
    // White on a dark map, otherwise the black that cellForRowAtIndexPath has just set; the check
    // mark and the chevron take the same colour.
    Color color = text->textColor();
    if (row < kCustomRow) {
        auto check = CustomColouredDisclosure::accessoryWithColor(color);
        check->setHighlightedColor(color);
        check->setAccessoryColor(color);
        check->setCheck(true);
        // The mark must not take touches itself, so that a tap on it selects the row and reaches
        // didSelectRowAtIndexPath.
        check->setUserInteractionEnabled(false);
        auto cfg = cfgService::sharedCfgService();
        // Whole groups are stored under numbers from 1000 up, so row 3 is group 1003.
        int group = alertMapOptionsListVC::kGroupBase + row;
        int partial = cfg->getAlertTypePartiallyExcluded(group);
        // A partial state of 1 shows a hollow mark. A state of 2 hides the mark, as does a group
        // that is excluded as a whole.
        check->setHollow(partial == 1);
        check->setHidden(partial == 2 || cfg->isAlertExcluded(group));
        cell.setAccessoryView(check);
    } else if (row == kCustomRow) {
        auto chevron = CustomColouredDisclosure::accessoryWithColor(color);
        chevron->setHighlightedColor(color);
        chevron->setUserInteractionEnabled(false);
        cell.setAccessoryView(chevron);
    } else if (row == kAlertTransparencyRow) {
        makeSlider(kAlertSlider, 0, 100, cell);
    }
}

// ---- Control changes -------------------------------------------------------------------------

void alertMapOptionsPopover::updateSlider(Control* sender)
{
    auto* slider = dynamic_cast<Slider*>(sender);
    auto cfg = cfgService::sharedCfgService();
    if (!slider || !cfg)
        return;
    double value = slider->value();
    // The settings other than the magnitude take whole numbers, and the fraction is cut: 66.9 is
    // stored as 66.
    int whole = int(value);
    bool stepped = true;
    switch (slider->tag()) {
    case kMagnitudeSlider:
        cfg->setMagnitudeMap(value);
        break;
    case kWeatherDetailSlider:
        cfg->setMapDetailLevel(whole);
        break;
    case kWaveSlider:
        cfg->setWaveDetailLevel(whole);
        break;
    case kTideSlider:
        cfg->setTideDetailLevel(whole);
        break;
    case kAirSlider:
        cfg->setAirDetailLevel(whole);
        break;
    case kRadarSlider:
        cfg->setRadarTransparency(whole);
        stepped = false;
        break;
    case kSatelliteSlider:
        cfg->setGoesTransparency(whole);
        stepped = false;
        break;
    case kAlertSlider:
        cfg->setAlertTransparency(whole);
        stepped = false;
        break;
    default:
        // An unknown tag has no setting and no icon, but still counts as a change.
        startChangeTimer(slider);
        return;
    }
    // The number shown here goes away again when the timer fires and propertyChangedEvent puts
    // back the plain icon.
    slider->setMinimumValueImage(sliderIcon(slider->tag(), float(value), stepped));
    // The slider goes along so that propertyChangedEvent knows whose icon to restore.
    startChangeTimer(slider);
}

void alertMapOptionsPopover::weatherMapDataChanged(Control* sender)
{
    auto* segments = dynamic_cast<SegmentedControl*>(sender);
    auto cfg = cfgService::sharedCfgService();
    if (!segments || !cfg)
        return;
    int stored = cfg->getWXMapDataMode();
    int index = segments->selectedSegmentIndex();
    // With no segment selected the stored mode is kept, so nothing is written for it.
    int mode = index == 0 ? 0 : index == 1 ? 1 : stored;
    if (mode != stored) {
        cfg->setWXMapDataMode(mode);
        cfg->savePrefs();
    }
    // Runs even if the mode is unchanged; the map page is then told without a new value having
    // been stored.
    startChangeTimer(segments);
}

// Stores the chosen time mode and keeps the rule of featuresWillChanged from the other side:
// choosing hours or days switches radar and satellite off. Choosing "Now" leaves the layers as
// they are and does not bring back one that was switched off earlier.
void alertMapOptionsPopover::weatherMapTimeChanged(Control* sender)
{
    auto* segments = dynamic_cast<SegmentedControl*>(sender);
    auto cfg = cfgService::sharedCfgService();
    if (!segments || !cfg)
        return;
    int stored = cfg->getWXMapTimeMode();
    int index = segments->selectedSegmentIndex();
    int mode = index == 0 ? weatherMapItem::kModeNow
        : index == 1      ? weatherMapItem::kModeHours
        : index == 2      ? weatherMapItem::kModeDays
                          : stored;
    int features = cfg->getAlertAppFeaturs();
    int images = info(Layer::kRadar).bit | info(Layer::kSatellite).bit;
    // With weather and radar on, choosing hours leaves weather alone; with neither image layer on,
    // the bits stay equal and the table is not reloaded.
    int newFeatures
        = (mode == weatherMapItem::kModeDays || mode == weatherMapItem::kModeHours) ? features & ~images : features;
    if (mode != stored || newFeatures != features) {
        cfg->setWXMapTimeMode(mode);
        cfg->setAlertAppFeatures(newFeatures);
        cfg->savePrefs();
    }
    // A reload is needed only if a layer went off, because its header switch and rows are then out
    // of date.
    if (newFeatures != features && m_ctvTableView)
        m_ctvTableView->reloadData();
    startChangeTimer(segments);
}

// Handles taps in the alerts section, where a row either opens the filter list or switches a whole
// alert group on or off.
void alertMapOptionsPopover::didSelectRowAtIndexPath(TableView& table, const IndexPath& ip)
{
    if (layerForSection(ip.section) != Layer::kAlerts)
        return;
    if (ip.row == kCustomRow) {
        openFilterList();
        return;
    }
    // The rows after "Custom..." hold a slider or nothing, so a tap on them must not be taken for
    // a group.
    if (ip.row >= kCustomRow)
        return;
    // The table may have no cell for this row, and the mark's state on the cell is what decides
    // the new setting.
    TableViewCell* cell = table.cellForRowAtIndexPath(ip);
    if (!cell || !cell->accessoryView())
        return;
    auto* check = dynamic_cast<CustomColouredDisclosure*>(cell->accessoryView().get());
    if (!check)
        return;
    if (auto cfg = cfgService::sharedCfgService()) {
        // A visible mark means that the group is shown, so the tap excludes it; a hidden mark
        // means that the tap brings it back. A hollow mark is visible too, so a tap on a partly
        // excluded group excludes all of it, and a second tap includes all of it. The mark must be
        // read here before it is flipped below.
        cfg->updateExcludedMapAlerts(alertMapOptionsListVC::kGroupBase + cell->tag(), !check->isHidden());
        cfg->savePrefs();
        startChangeTimer(nullptr);
    }
    // After a tap the group is wholly in or wholly out, so a hollow mark no longer fits.
    check->setHollow(false);
    check->setHidden(!check->isHidden());
}

// Makes a new list for each visit, with the popover's size and map type. Its push flag is left
// off, so it edits the map's exclusions. With no navigation controller the list is simply
// released.
void alertMapOptionsPopover::openFilterList()
{
    auto list = std::make_shared<alertMapOptionsListVC>();
    Size size = preferredContentSize();
    list->setRectPopup(Rect(0, 0, size.width, size.height));
    list->setM_blDisableBackground(true);
    list->setM_blMapTypeDark(m_mapTypeDark);
    // This is the way back: the list reports through transactionSucceeded, which tells the map
    // page and reloads the group marks.
    list->setDelegateTransaction(this);
    if (auto* navigation = navigationController())
        navigation->pushViewController(list, true);
}

// ---- Slider icons ----------------------------------------------------------------------------

ImagePtr alertMapOptionsPopover::sliderIcon(int tag, float value, bool blShowText)
{
    switch (tag) {
    case kMagnitudeSlider:
        // The magnitude runs from 0 to 10 while fixedImage works with steps up to 100, so 4.5 is
        // passed as 45; fixedImage divides by 10 again for the text.
        return fixedImage("magnitude", value * 10, blShowText);
    case kWeatherDetailSlider:
        return fixedImage3("wxplus", value, blShowText);
    case kWaveSlider:
        return fixedImage3("wavecount", value, blShowText);
    case kTideSlider:
        return fixedImage3("tidecount", value, blShowText);
    case kAirSlider:
        return fixedImage3("aircount", value, blShowText);
    case kRadarSlider:
        // The transparency icons show their value by fading, so the text flag has no effect on
        // them.
        return alphaImage("mapopacity", value);
    case kSatelliteSlider:
        return alphaImage("cloudopacity", value);
    case kAlertSlider:
        return alphaImage("alertopacity", value);
    default:
        return nullptr;
    }
}

// The more transparent the layer, the fainter its icon: a value of 30 draws the named icon at 0.7.
// Above 80 a common image at a fixed 0.2 takes over, so the icon stays visible even at 100.
ImagePtr alertMapOptionsPopover::alphaImage(const std::string& name, float value)
{
    if (value > 80)
        return imageByApplyingAlpha(phoneImage("mapopacity0"), 0.2f);
    return imageByApplyingAlpha(phoneImage(zx::format("%@_ios7", name)), 1 - value / 100);
}

// Picks one of three images by value: 10 gives step 0, 40 gives 50 and 70 gives 100, so "wxplus"
// at 40 asks for "wxplus50_ios7". If that image is missing or the value is negative, the name
// without a number is tried; if that fails too, the result is null.
ImagePtr alertMapOptionsPopover::fixedImage3(const std::string& name, float value, bool blShowText)
{
    int step = value >= 66 ? 100 : value >= 33 ? 50 : 0;
    ImagePtr image;
    if (value >= 0)
        image = phoneImage(zx::format("%@%d%@", name, step, "_ios7"));
    if (!image)
        image = phoneImage(zx::format("%@%@", name, "_ios7"));
    if (image && blShowText)
        image = addText(image, zx::format("%d", int(std::lround(value))));
    return image;
}

// The same scheme as fixedImage3 with five steps: 19 gives 0, 20 gives 30, 45 gives 50, 60 gives
// 70 and 80 gives 100. The value is ten times the magnitude, so 45 is written as "M>4.5".
ImagePtr alertMapOptionsPopover::fixedImage(const std::string& name, float value, bool blShowText)
{
    int step = value >= 80 ? 100 : value >= 60 ? 70 : value >= 40 ? 50 : value >= 20 ? 30 : 0;
    ImagePtr image;
    if (value >= 0)
        image = phoneImage(zx::format("%@%d%@", name, step, "_ios7"));
    if (!image)
        image = phoneImage(zx::format("%@%@", name, "_ios7"));
    if (image && blShowText)
        image = addText(image, zx::format("M>%0.1f", value / 10));
    return image;
}

// Draws the text on a dark box in the image's lower right corner and returns a new image. For a 30
// by 30 image and text measuring 11.2 by 8.4, the box is 12 by 9 and starts at 18, 21.
ImagePtr alertMapOptionsPopover::addText(const ImagePtr& image, const std::string& text)
{
    if (!image)
        return nullptr;
    Size size = image->size();
    Font font = Font::systemFont(7);
    Size measured = TextLayout::measure(text, font, size.width, LineBreakMode::Clip, 1);
    // Rounded up so that the box covers the text, and limited to the image so that it does not
    // start outside it.
    double w = std::min(size.width, std::ceil(measured.width));
    double h = std::min(size.height, std::ceil(measured.height));
    return Image::render(size, image->scale(), [&](GraphicsContext& ctx) {
        ctx.drawImage(*image, Rect(Point(), size));
        Rect box(size.width - w, size.height - h, w, h);
        ctx.fillRect(box, Color::darkGray());
        // The text area spans the full width, but right alignment puts the text over the box. It
        // is drawn last, or the box would cover it.
        TextLayout::drawInRect(ctx, text, Rect(0, size.height - h, size.width, h), font, Color::white(),
            TextAlignment::Right, LineBreakMode::Clip, 1);
    });
}

// Returns a faded copy and leaves the given image as it is. A null image gives null, so alphaImage
// can pass on a failed lookup without a test of its own.
ImagePtr alertMapOptionsPopover::imageByApplyingAlpha(const ImagePtr& image, float alpha)
{
    if (!image)
        return nullptr;
    Size size = image->size();
    // Rendered at the screen's scale, unlike addText, which keeps the scale of the image.
    return Image::render(size, Screen::mainScreen().scale(), [&](GraphicsContext& ctx) {
        ctx.setBlendMode(BlendMode::Multiply);
        ctx.setAlpha(alpha);
        ctx.drawImage(*image, Rect(Point(), size));
    });
}
