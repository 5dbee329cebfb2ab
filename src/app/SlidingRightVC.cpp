// The side menu's panel: its table, sections, rows, headers and row taps.
#include "app/SlidingRightVC.h"

#include "app/NamedObserver.h"
#include "app/PlusShareCode.h"
#include "app/SlidingRootVC.h"
#include "app/UITableViewCellFixed.h"
#include "app/ZephyrixClockViewController.h"
#include "app/adCell.h"
#include "app/headerTapRecognizer.h"
#include "app/locationCell.h"
#include "app/myNavBar.h"
#include "app/sharingCell.h"

#include "locations/XPGeoNamesSearchController.h"

#include "controls/KVPopoverController.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings-kit/PreferencesScreen.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/OptionsViewController.h"
#include "settings-ui/aboutVC.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/layers/BlurEffect.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisualEffectView.h"

#include <map>

namespace {

const zx::Color kDarkGrey { 0.25, 0.25, 0.25, 1.0 };
const zx::Color kClear { 0, 0, 0, 0 };
// The blur strip of the other sections' headers is 2 % of the header's height.
constexpr double kStripFraction = 0.02;

// The map is built on first use, so a screen may register while other static objects are still
// being set up.
std::map<std::string, std::function<std::shared_ptr<zx::ViewController>()>>& screenRegistry()
{
    static std::map<std::string, std::function<std::shared_ptr<zx::ViewController>()>> registry;
    return registry;
}

// The title is the key given to translated(), and the screen is the class name makeMenuScreen
// looks up; neither is shown as it stands.
struct MenuRow {
    const char* title;
    const char* image;
    const char* screen;
};

// The position is the row number. The count of 3 and the last row 2 are also written out in
// numberOfRowsInSection, menuCellForRow and makeMenuScreen, and makeMenuScreen ties rows 0 and 1
// to fixed classes, so a new or moved row needs all of them changed.
constexpr MenuRow kMenuRows[] = {
    { "Options", "options", "OptionsViewController" },
    { "About", "about", "aboutVC" },
    { "What\u2019s New", "whatsnew", "whatsNewVC" },
};

bool rightToLeft()
{
    return CTessalyLanguage::sharedLanguage()->isRTL();
}

} // namespace

// Registering a name again replaces the earlier factory. makeMenuScreen gets to this registry for
// the last menu row only, and not at all when the makeScreen service is set.
void SlidingRightVC::registerScreen(
    const std::string& className, std::function<std::shared_ptr<zx::ViewController>()> factory)
{
    screenRegistry()[className] = std::move(factory);
}

// An entry with an empty factory counts as missing, just as makeMenuScreen treats it. Screens
// known only to SettingsScreenRegistry, and the two built in here, are not reported.
bool SlidingRightVC::hasScreen(const std::string& className)
{
    auto found = screenRegistry().find(className);
    return found != screenRegistry().end() && found->second;
}

SlidingRightVC::SlidingRightVC(std::shared_ptr<cfgService> cfg, Services services)
    : commonGeosearchView(kLayoutName)
    , m_cfg(cfg ? std::move(cfg) : cfgService::sharedCfgService())
    , m_services(std::move(services))
{ }

// Cuts what could still call back into this object. The weak flags go first, so that a slide still
// running finds its flag cleared when it completes; then the observer and the timers are stopped,
// and the table, search, popover and mail objects lose their pointer to this menu.
SlidingRightVC::~SlidingRightVC()
{
    m_weakFactory.invalidate();
    m_disappearObserver.reset();
    if (m_refreshTimer)
        m_refreshTimer->invalidate();
    if (m_vkTimer)
        m_vkTimer->invalidate();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (m_searchController)
        m_searchController->setDelegate(nullptr);
    if (m_popoverController)
        m_popoverController->setDelegate(nullptr);
    if (m_mailComposer)
        m_mailComposer->setMailComposeDelegate(nullptr);
    // An alert still on screen (or still fading in) outlives this menu.
    for (const auto& weak : m_alerts)
        if (auto alert = weak.lock())
            alert->setDelegate(nullptr);
}

// Null while the menu has no parent or sits in another kind of container, so callers have to check
// before they use it.
SlidingRootVC* SlidingRightVC::container() const
{
    return dynamic_cast<SlidingRootVC*>(parentViewController());
}

ZephyrixClockViewController* SlidingRightVC::mainScreen() const
{
    auto* root = container();
    return root ? root->m_pQuorvadialVC() : nullptr;
}

int SlidingRightVC::getItemsCount()
{
    return m_cfg->count();
}

// ---- View controller

void SlidingRightVC::loadView()
{
    commonGeosearchView::loadView();
    if (!isViewLoaded())
        setView(zx::View::create({ 0, 0, 320, 480 }));
}

void SlidingRightVC::viewDidLoad()
{
    setM_blDisableBackground(true);
    commonGeosearchView::viewDidLoad();
    view()->setBackgroundColor(kDarkGrey);
    m_tableView = FoldingTableView::create(view()->bounds());
    m_tableView->setBackgroundColor(kDarkGrey);
    m_tableView->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_tableView->setM_blAutoHideItemUnderSection(false);
    m_tableView->setBlDisableTapHeader(true);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    m_refresh = zx::RefreshControl::create();
    m_refresh->setTintColor(zx::Color::white());
    m_refresh->addAction([this](zx::Control&, zx::ControlEvents) { refreshAll(); }, zx::ControlEventValueChanged);
    m_tableView->setRefreshControl(m_refresh);

    // The observer's block captures this object, which is why the destructor resets it before the
    // views are taken apart.
    m_disappearObserver = std::make_unique<NamedObserver>(
        zx::SlidingViewController::UnderRightWillDisappear, nullptr, [this] { ecsWillDisappear(); });
}

void SlidingRightVC::viewWillLayoutSubviews()
{
    commonGeosearchView::viewWillLayoutSubviews();
    // Layout can be asked for before viewDidLoad has made the table.
    if (!m_tableView)
        return;
    auto* root = container();
    double reveal = root ? root->anchorLeftRevealAmount() : view()->bounds().width();
    zx::Rect b = view()->bounds();
    // The table takes the strip that stays visible when the top screen slides left. With a view
    // 320 wide and a reveal of 270 it starts at x = 50; a reveal wider than the view is cut to the
    // view, as the strip would otherwise begin left of it.
    reveal = std::min(reveal, b.width());
    m_tableView->setFrame({ b.maxX() - reveal, b.minY(), reveal, b.height() });
}

void SlidingRightVC::viewWillAppear(bool animated)
{
    // Tells prepareAhead that the panel has been opened, after which preparing it has no use.
    m_shownOnce = true;
    commonGeosearchView::viewWillAppear(animated);
    // Called by hand so that the table has its final width before the reload: the headers take
    // their width from the table's bounds.
    viewWillLayoutSubviews();
    if (m_tableView)
        m_tableView->reloadData();
}

// Loads, lays out and draws the panel once before its first opening, so that this work does not
// fall into the opening slide. It does nothing without a loaded container, with a scale of 0 or
// less, or once the panel is in a view tree or has been shown.
void SlidingRightVC::prepareAhead(double scale)
{
    auto* root = container();
    if (!root || !root->isViewLoaded() || scale <= 0 || (isViewLoaded() && (view()->superview() || m_shownOnce)))
        return;
    // A small panel's first opening draws within a frame: what it would keep
    // from now on is not worth it.
    double pixels = root->anchorLeftRevealAmount() * root->view()->bounds().height() * scale * scale;
    // The scale counts twice, for width and for height: a strip of 270 by 568 points at scale 2 is
    // 270 * 568 * 4 = 613440 pixels.
    if (pixels < kPrepareAheadPixels)
        return;
    // The view has no superview yet, so its frame is set by hand from the container's. The first
    // layout gives the table its size, the reload makes rows for that size, and the second layout
    // places them before they are drawn.
    zx::View::performWithoutAnimation([&] {
        view()->setFrame(root->view()->bounds());
        viewWillLayoutSubviews();
        view()->layoutIfNeeded();
        if (m_tableView)
            m_tableView->reloadData();
        view()->layoutIfNeeded();
    });
    if (!m_tableView)
        return;
    // Only the part the open panel shows: the table's strip at the right.
    zx::Rect shown = m_tableView->frame();
    // The image is dropped; the call is made for what drawing leaves ready. The translation moves
    // the table's corner to the image's origin, so a table at x = 50 is drawn 50 points further
    // left and fills the image.
    zx::Image::render(shown.size, scale, [&](zx::GraphicsContext& context) {
        context.translate(-shown.x(), -shown.y());
        view()->layer().renderInContext(context);
    });
}

// The rows are made anew in the new language; the locations' header, which
// the folding table keeps, is filled anew in place.
void SlidingRightVC::languageDidChange()
{
    commonGeosearchView::languageDidChange();
    auto* header = headerView(kSectionLocations);
    if (!header || !m_tableView)
        return;
    // fillHeader only adds views. Without emptying the header first, a second blur, title and pair
    // of buttons would lie over the old ones.
    while (!header->subviews().empty())
        header->subviews().back()->removeFromSuperview();
    fillHeader(*header, *m_tableView, kSectionLocations);
}

void SlidingRightVC::didReceiveMemoryWarning()
{
    commonGeosearchView::didReceiveMemoryWarning();
}

// ---- Rows and heights

int SlidingRightVC::numberOfRowsInSection(zx::TableView&, int section)
{
    switch (section) {
    case kSectionLocations:
        return getItemsCount();
    case kSectionMenu:
        return 3;
    case kSectionSharing:
    case kSectionPromotion:
        return 1;
    default:
        return 0;
    }
}

// Two heights of a sharing button with 10 points each, plus 20: a button of 50 would give 2 * 60 +
// 20 = 140. The fixed height at the end serves the promotion row.
double SlidingRightVC::heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case kSectionLocations:
    case kSectionMenu:
        return cfgService::isIPad() ? 64 : 48;
    case kSectionSharing:
        return 2 * (sharingCell::kButtonSize + 10) + 20;
    default:
        return 110;
    }
}

double SlidingRightVC::heightForHeaderInSection(zx::TableView&, int section)
{
    // makeHeader asks here for the size of the view it builds, so the header's content and the
    // space the table leaves for it agree.
    return section == kSectionLocations ? double(cfgScreen::headerHeight()) : kHeaderHeight;
}

std::shared_ptr<zx::TableViewCell> SlidingRightVC::cellForRowAtIndexPath(
    zx::TableView& table, const zx::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case kSectionLocations:
        return locationCellForRow(table, indexPath.row);
    case kSectionMenu:
        return menuCellForRow(indexPath.row);
    case kSectionSharing:
        return sharingCellForRow(table);
    default:
        return adCellForRow(table);
    }
}

// Gives the first and last row of a section the rounded backgrounds and the rows between a plain
// clear one. Of 5 rows, 0 and 4 are rounded and 1 to 3 are plain. Row 0 of a section with one row
// is first and last together; it is marked single if the caller asks for that, as the locations
// do.
void SlidingRightVC::styleRow(zx::TableViewCell& cell, int row, int count, bool markSingle)
{
    if (row == 0 || row == count - 1) {
        bool first = row == 0;
        auto background = RoundedBackgroundView::create();
        background->setFirst(first);
        background->setSingle(first && markSingle && count < 2);
        background->setBackgroundColor(kClear);
        auto selected = RoundedBackgroundSelectedGrayView::create();
        selected->setFirst(first);
        selected->setSingle(first && markSingle && count < 2);
        selected->setBackgroundColor(zx::Color(0.5, 0.5, 0.5, 0.6));
        cell.setBackgroundView(background);
        cell.setSelectedBackgroundView(selected);
    } else {
        auto plain = zx::View::create();
        plain->setBackgroundColor(kClear);
        cell.setBackgroundView(plain);
    }
    cell.setBackgroundColor(kClear);
    cell.setAccessoryType(zx::TableViewCellAccessoryType::None);
    cell.setSelectionStyle(zx::TableViewCellSelectionStyle::Gray);
    cell.setShowsSeparator(false);
    bool pad = cfgService::isIPad();
    auto* text = cell.textLabel();
    text->setBackgroundColor(kClear);
    text->setTextColor(zx::Color::white());
    text->setHighlightedTextColor(zx::Color(0.33, 0.33, 0.33));
    text->setFont(cfgScreen::defaultFontOfSize(18, 15));
    // Not every cell style has a detail label.
    if (auto* detail = cell.detailTextLabel()) {
        detail->setBackgroundColor(kClear);
        detail->setTextColor(zx::Color::white());
        detail->setHighlightedTextColor(zx::Color(0.33, 0.33, 0.33));
        detail->setFont(zx::Font("HelveticaNeue-UltraLight", pad ? 12 : 14));
    }
}

// The cell is built anew on each call and not taken from the reuse queue, so no name, rename field
// or lookup of another location can linger in it.
std::shared_ptr<zx::TableViewCell> SlidingRightVC::locationCellForRow(zx::TableView&, int row)
{
    int count = m_cfg->count();
    // With a single location row 0 is also the last one; the first test wins and it is named
    // First.
    const char* identifier = row == 0 ? "First" : row == count - 1 ? "Last" : "Cell";
    auto cell = std::make_shared<locationCell>(identifier, m_cfg);
    styleRow(*cell, row, count, true);
    // This number is the row at the time the cell was made and goes stale when rows are moved or
    // deleted. The lookup set next asks the table for the row the cell has at that moment.
    cell->m_iIndex = row;
    cell->setRowLookup([this](const locationCell& asking) { return rowOfCell(asking); });
    cell->setShowsReorderControl(true);

    auto location = m_cfg->getLocation(row);
    // A row without a location still gets a styled cell, as the table needs one, but with no name,
    // code or rename field.
    if (!location)
        return cell;
    cell->m_pstrCode = location->m_pCode();
    cell->m_pstrGUID = location->m_pGUID();
    std::string name = location->m_pName().value_or("");
    cell->textLabel()->setText(name);
    cell->textLabel()->setTextAlignment(rightToLeft() ? zx::TextAlignment::Right : zx::TextAlignment::Left);
    cell->setRightToLeft(rightToLeft());
    // The entry that follows the device's position gets no field and so cannot be renamed here.
    // For the others the field starts fully transparent, with the same name, font and alignment as
    // the label.
    if (!cfgService::isFollowByLocation(location->m_pCode())) {
        auto field = zx::TextField::create();
        field->setBackgroundColor(zx::Color(240 / 255.0, 240 / 255.0, 240 / 255.0));
        field->setAdjustsFontSizeToFitWidth(false);
        field->setAutocorrects(false);
        field->setAutocapitalizationType(zx::TextAutocapitalizationType::Words);
        field->setTextAlignment(rightToLeft() ? zx::TextAlignment::Right : zx::TextAlignment::Left);
        field->setReturnKeyType(zx::ReturnKeyType::Done);
        field->setClearButtonMode(zx::TextFieldViewMode::Never);
        field->setFont(cell->textLabel()->font());
        field->setAlpha(0);
        field->setText(name);
        cell->setRenameField(field);
    }
    cell->setProviderType(cfgService::getProviderFromLocation(location->m_pCode()));
    return cell;
}

// Gives no row for a cell the table does not hold at the moment, or for one outside the locations
// section. Callers have to handle that and not fall back on row 0.
std::optional<int> SlidingRightVC::rowOfCell(const locationCell& cell) const
{
    if (!m_tableView)
        return std::nullopt;
    auto path = m_tableView->indexPathForCell(&cell);
    if (!path || path->section != kSectionLocations)
        return std::nullopt;
    return path->row;
}

std::shared_ptr<zx::TableViewCell> SlidingRightVC::menuCellForRow(int row)
{
    const char* identifier = row == 0 ? "MenuFirst" : row == 2 ? "MenuLast" : "MenuCell";
    auto cell = std::make_shared<UITableViewCellFixed>(zx::TableViewCellStyle::Subtitle, identifier, rightToLeft());
    styleRow(*cell, row, 3, false);
    // Keeps a row outside the table of menu rows from being used as an index; such a row gets a
    // styled but empty cell.
    if (row < 0 || row > 2)
        return cell;
    cell->icon()->setImage(cfgScreen::imageNamedForDevice(std::string(kMenuRows[row].image)));
    cell->textLabel()->setText(translated(kMenuRows[row].title));
    return cell;
}

std::shared_ptr<zx::TableViewCell> SlidingRightVC::sharingCellForRow(zx::TableView& table)
{
    // The cast yields null both for an empty queue and for a cell of another class; either way a
    // new one is made.
    auto reused = std::dynamic_pointer_cast<sharingCell>(table.dequeueReusableCellWithIdentifier("MenuItemCell"));
    auto cell = reused ? reused : std::make_shared<sharingCell>("MenuItemCell");
    // Set on reused cells as well as on new ones, so the cell reports to this menu whichever way
    // it came.
    cell->setSharingDelegate(this);
    cell->setShowsSeparator(false);
    return cell;
}

std::shared_ptr<zx::TableViewCell> SlidingRightVC::adCellForRow(zx::TableView& table)
{
    // A reused promotion cell is returned untouched: its configuration, services and colours were
    // set when it was made and do not depend on the row.
    if (auto reused = std::dynamic_pointer_cast<adCell>(table.dequeueReusableCellWithIdentifier("adItemCell")))
        return reused;
    auto cell = std::make_shared<adCell>("adItemCell", m_cfg, m_services.canOpenScheme, m_services.openStore);
    cell->setBackgroundColor(kClear);
    cell->setShowsSeparator(false);
    return cell;
}

// ---- Headers

std::shared_ptr<zx::Label> SlidingRightVC::createHeaderLabel(zx::TableView& table, const std::string& text)
{
    auto label = zx::Label::create({ 0, 0, table.bounds().width() - 50, kHeaderHeight });
    label->setAutoresizingMask(
        zx::AutoresizingFlexibleLeftMargin | zx::AutoresizingFlexibleTopMargin | zx::AutoresizingFlexibleBottomMargin);
    label->setBackgroundColor(kClear);
    label->setTextColor(zx::Color::black());
    label->setFont(zx::Font("Helvetica-Bold", 20));
    label->setTextAlignment(zx::TextAlignment::Right);
    label->setText(text);
    return label;
}

std::shared_ptr<zx::View> SlidingRightVC::viewForHeaderInSection(zx::TableView& table, int section)
{
    return makeHeader(table, section);
}

// Building the view is kept apart from filling it, because languageDidChange fills an existing
// header again without replacing it.
std::shared_ptr<zx::View> SlidingRightVC::makeHeader(zx::TableView& table, int section)
{
    double height = heightForHeaderInSection(table, section);
    double width = table.bounds().width();
    auto header = zx::View::create({ 0, 0, width, height });
    header->setTag(section);
    fillHeader(*header, table, section);
    return header;
}

void SlidingRightVC::fillHeader(zx::View& header, zx::TableView& table, int section)
{
    double height = header.bounds().height();
    double width = header.bounds().width();
    // Schemes other than the dark one all get the light blur.
    auto style = m_cfg->getColorScheme() != eclDark ? zx::BlurEffectStyle::Light : zx::BlurEffectStyle::Dark;
    auto blur = zx::VisualEffectView::create(zx::BlurEffect::effectWithStyle(style));
    zx::Rect bounds = header.bounds();
    // The locations' header is blurred in full. Elsewhere 49 % of the height is taken off at the
    // top and at the bottom, leaving the middle 2 %: a header 50 points high loses 24.5 on each
    // side and keeps a line of 1 point.
    blur->setFrame(section == kSectionLocations ? bounds : bounds.insetBy(0, kHeaderHeight * (1 - kStripFraction) / 2));
    blur->setAutoresizingMask(zx::AutoresizingFlexibleWidth);
    header.addSubview(blur);

    // Added before the title and the buttons, so it lies beneath them and the buttons get their
    // own touches. It covers the whole header in each section, even where the blur is just a thin
    // line.
    auto tap = headerTapRecognizer::create(bounds);
    tap->m_iSection = section;
    tap->m_pTapDelegate = this;
    header.addSubview(tap);
    if (section != kSectionLocations)
        return;

    auto title = createHeaderLabel(table, translated("Locations"));
    // Frame, font, alignment and colour from createHeaderLabel are all replaced here; what is kept
    // is the clear background, the resizing and the text.
    title->setFrame(bounds);
    title->setFont(cfgScreen::defaultFontOfSize(18, 15));
    title->setTextAlignment(zx::TextAlignment::Center);
    title->setTextColor(zx::Color::white());
    title->setCenter({ title->center().x, title->center().y + 6 });
    header.addSubview(title);

    // The buttons are 40 high, so their centre lies at height / 2 - 14 + 20, which is 6 below the
    // middle, the same shift the title just got. Change one and the other has to follow. For a
    // header of 64 both centres are at 38.
    double y = height / 2 - 14;
    // Right-to-left, the two buttons stand at the leading (left) end in mirror order.
    bool mirrored = rightToLeft();
    // In a header 320 wide, plus stands at 240 and minus at 280; mirrored, minus stands at 0 and
    // plus at 40, so minus keeps the outer edge either way.
    auto plus = zx::Button::create(zx::ButtonType::Custom, { mirrored ? 40.0 : width - 80, y, 40, 40 });
    plus->setImage(cfgScreen::imageNamedForDevice(std::string("plus_ios7")));
    plus->addAction([this](zx::Control&, zx::ControlEvents) { addLocation(); }, zx::ControlEventTouchUpInside);
    plus->setAccessibilityLabel(translated("Add location"));
    auto minus = zx::Button::create(zx::ButtonType::Custom, { mirrored ? 0.0 : width - 40, y, 40, 40 });
    minus->setImage(cfgScreen::imageNamedForDevice(std::string("minus_ios7")));
    minus->addAction([this](zx::Control&, zx::ControlEvents) { deleteLocation(); }, zx::ControlEventTouchUpInside);
    minus->setAccessibilityLabel(translated("Delete location"));
    header.addSubview(plus);
    header.addSubview(minus);
}

zx::View* SlidingRightVC::headerView(int section) const
{
    // The cast makes the call resolve to the table view's own function by that name. Null before
    // the table exists; languageDidChange also allows for a header that is not there.
    return m_tableView ? static_cast<zx::TableView&>(*m_tableView).headerViewForSection(section) : nullptr;
}

// ---- Row taps

void SlidingRightVC::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    // Done before the container is looked up, so the highlight fades even if nothing else happens.
    // Taps in the sharing and promotion sections end with this.
    table.deselectRowAtIndexPath(indexPath, true);
    auto* root = container();
    if (!root)
        return;
    if (indexPath.section == kSectionLocations) {
        int row = indexPath.row;
        // The block runs when the slide is over, perhaps after this menu is gone. It therefore
        // carries the flag and a copy of the row, tests the flag before touching a member, and
        // asks for the container again.
        auto alive = m_weakFactory.weak();
        root->resetTopViewWithAnimations({}, [this, alive, row] {
            if (!alive)
                return;
            auto* root = container();
            if (root && root->topMainScreen())
                root->topMainScreen()->preferencesViewControllerDidFinishWithPage(nullptr, row);
        });
        return;
    }
    if (indexPath.section == kSectionMenu)
        openMenuScreen(indexPath.row);
}

// Tries the sources in a fixed order. A makeScreen service decides alone, and even its null is
// final; then come the two built-in classes, the screens registered here, and the settings
// registry. A null result makes openMenuScreen slide back to the weather.
std::shared_ptr<zx::ViewController> SlidingRightVC::makeMenuScreen(int row)
{
    if (row < 0 || row > 2)
        return nullptr;
    std::string className = kMenuRows[row].screen;
    if (m_services.makeScreen)
        return m_services.makeScreen(className);
    if (row == 0)
        return std::make_shared<OptionsViewController>();
    if (row == 1)
        return std::make_shared<aboutVC>();
    auto found = screenRegistry().find(className);
    if (found != screenRegistry().end() && found->second)
        return found->second();
    // Screens that register with the settings screens (What's New) open from here too.
    return SettingsScreenRegistry::makeScreen(className, this);
}

// Works in two steps: the top screen is first slid out of sight to the left, and once that is done
// the new screen takes its place and slides back in. The swap is thus not seen.
void SlidingRightVC::openMenuScreen(int row)
{
    auto* root = container();
    if (!root)
        return;
    auto alive = m_weakFactory.weak();
    root->anchorTopViewOffScreenTo(zx::SlidingSide::Left, {}, [this, alive, row] {
        // The flag has to be tested before container() is called, since that call already reads
        // this object.
        auto* root = alive ? container() : nullptr;
        if (!root)
            return;
        auto screen = makeMenuScreen(row);
        if (!screen) {
            // The program has no such screen: go back to the weather.
            root->slideBackToWeatherVC();
            return;
        }
        // Only screens of the settings kind report back to a delegate; the others are shown as
        // they are.
        if (auto* settings = dynamic_cast<PreferencesScreen*>(screen.get()))
            settings->setDelegate(this);
        // The first argument makes the navigation bar, so the controller gets a myNavBar; the
        // menu's screen becomes its root.
        auto navigation
            = std::make_shared<zx::NavigationController>([] { return std::make_shared<myNavBar>(); }, screen);
        if (auto* bar = navigation->navigationBar()) {
            bar->setBarTintColor(zx::Color(0.2, 0.2, 0.2, 1.0));
            bar->setTintColor(zx::Color::white());
        }
        // Must come before the reset, which brings back whatever the top screen is at that time.
        root->setTopViewController(navigation);
        root->resetTopView();
    });
}

// ---- Helpers shared with the editing and sharing parts

void SlidingRightVC::slideBack()
{
    if (auto* root = container())
        root->slideBackToWeatherVC();
}

void SlidingRightVC::tellMainScreenPage(int page)
{
    // Without a container or a main screen the page change is dropped silently.
    if (auto* main = mainScreen())
        main->preferencesViewControllerDidFinishWithPage(nullptr, page);
}

void SlidingRightVC::showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    // Texts the table does not know (a service's own error) pass unchanged.
    m_lastAlert = zx::AlertView::create(translated(title), translated(message), this, translated(button));
    // Alerts are remembered weakly so that the destructor can detach each one that still exists
    // without this list keeping it alive. Dropping the expired entries at each new alert stops the
    // list from growing.
    std::erase_if(m_alerts, [](const auto& weak) { return weak.expired(); });
    m_alerts.push_back(m_lastAlert);
    m_lastAlert->show();
}
