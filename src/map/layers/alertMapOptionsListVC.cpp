/*
 * Lists alert types by section and lets the user exclude single types or whole groups, in one of
 * two modes: a settings screen for push alerts, or a list over the blurred map. The mode has to be
 * set before the view loads, because loadView and viewDidLoad build different screens from it. A
 * tap writes the exclusion to the shared settings and saves it at once; check marks are drawn from
 * those settings. On leaving, the push mode compares the exclusions with those it started from and
 * tells the other screens, while a transaction delegate hears of changes made by tapping.
 */
#include "map/layers/alertMapOptionsListVC.h"

#include "map/layers/CustomColouredDisclosure.h"
#include "map/layers/CustomColouredPoint.h"
#include "map/layers/layersCommon.h"

#include "controls/BTBlurredView.h"
#include "controls/FoldingTableView.h"
#include "controls/VisualEffectView.h"
#include "feeds/CAlertList.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings-kit/IAlertTypesView.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/runtime/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

using namespace map_layers_ui;

using namespace zx;

namespace {

const std::string kTagPrefix = "Tag ";

}

// A radar map setting other than 0 counts as dark. This is only a starting value: viewDidLoad sets
// it to true for push alerts.
alertMapOptionsListVC::alertMapOptionsListVC()
{
    m_mapTypeDark = cfgService::sharedCfgService()->getRadarMap() != 0;
}

// The timer is stopped, and the table, which was given this object as tap delegate, data source
// and delegate, is detached in case something else still holds it.
alertMapOptionsListVC::~alertMapOptionsListVC()
{
    if (m_reloadTimer)
        m_reloadTimer->invalidate();
    if (m_ctvTableView) {
        m_ctvTableView->setM_tapDelegate(nullptr);
        m_ctvTableView->setDataSource(nullptr);
        m_ctvTableView->setDelegate(nullptr);
        m_ctvTableView->removeFromSuperview();
    }
}

void alertMapOptionsListVC::registerScreen()
{
    SettingsScreenRegistry::registerScreen("alertMapOptionsListVC", [](PreferencesViewControllerDelegate*) {
        auto list = std::make_shared<alertMapOptionsListVC>();
        // Set before the list is handed over, so that it is in place when the view is first
        // loaded.
        list->setM_blPushAlerts(true);
        list->setTitle("Types");
        return std::static_pointer_cast<ViewController>(list);
    });
}

Color alertMapOptionsListVC::textColor() const
{
    return m_mapTypeDark ? Color::white() : Color::black();
}

double alertMapOptionsListVC::tableWidth(TableView& table) const
{
    // The table takes the screen's width once it is shown; before, it may still be wider.
    double width = table.bounds().width();
    // With a popup 320 wide, a table of 0 or 400 gives 320 and one of 300 stays 300. Without a
    // popup width the table's own width is used, whatever it is.
    if (m_rectPopup.width() > 0 && (width <= 0 || width > m_rectPopup.width()))
        width = m_rectPopup.width();
    return width;
}

double alertMapOptionsListVC::headerHeight() const
{
    return cfgService::scaleX(cfgService::isIPad() ? 20 : 50);
}

bool alertMapOptionsListVC::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    return orientation == DeviceProfile::Orientation::Portrait;
}

void alertMapOptionsListVC::loadView()
{
    if (m_pushAlerts) {
        setView(View::create(m_rectPopup));
        return;
    }
    View* background = nullptr;
    // The last subview is the frontmost one, so the blur is made from what is on top in the key
    // window. Without a window, or with an empty one, the background stays null.
    if (Window* key = Window::keyWindow(); key && !key->subviews().empty())
        background = key->subviews().back().get();
    auto blurred = std::make_shared<BTBlurredView>(m_rectPopup, background, Point(0, 0), false);
    blurred->setM_ebsStyle(1);
    // The picture is then blurred by blurImageForBlurredView below.
    blurred->setDelegateBlurredView(this);
    setView(blurred);
}

void alertMapOptionsListVC::viewDidLoad()
{
    // Over the map the list shows the blurred map, without the settings screens' picture.
    if (m_pushAlerts || !m_blDisableBackground())
        commonView::viewDidLoad();
    else
        zx::ViewController::viewDidLoad();
    m_ctvTableView = FoldingTableView::create();
    m_ctvTableView->setM_tapDelegate(this);
    m_ctvTableView->setRowHeight(cfgService::scaleX(cfgService::isIPad() ? 20 : 30));
    m_ctvTableView->setBlDisableTapHeader(true);
    m_ctvTableView->setM_blAutoHideItemUnderSection(false);
    // Created before the table gets its data source: building cells and headers uses the list
    // without a null check.
    m_pAlertList = std::make_unique<CAlertList>();
    m_changed = false;
    // Push alerts have no map behind them to match, so they take the dark setting, which makes the
    // text white.
    if (m_pushAlerts)
        m_mapTypeDark = true;
    auto* navigation = navigationController();
    if (!m_pushAlerts && navigation) {
        navigation->navigationBar()->setTintColor(Color::white());
        navigation->navigationBar()->setTranslucent(true);
    }
    m_ctvTableView->setDataSource(this);
    m_ctvTableView->setDelegate(this);
    m_ctvTableView->setFrame(view()->bounds());
    m_ctvTableView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_ctvTableView->setBackgroundColor(Color::clear());
    m_ctvTableView->setSeparatorColor(Color::clear());
    view()->addSubview(m_ctvTableView);
    if (!m_pushAlerts && navigation)
        navigation->setNavigationBarHidden(false, false);
    if (m_pushAlerts) {
        // Kept for viewWillDisappear, which compares it with the exclusions at that time.
        m_pstrSavedOptions = cfgService::sharedCfgService()->getExcludedAlerts(1);
        navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(
            translated("Default"), BarButtonItemStyle::Plain, [this](BarButtonItem&) { setAlertFilterDefault(); }));
    }
}

int alertMapOptionsListVC::numberOfRowsInSection(TableView&, int section)
{
    // Before viewDidLoad there is no list yet, and a section then counts as empty.
    return m_pAlertList ? m_pAlertList->getCountByType(section) : 0;
}

double alertMapOptionsListVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return cfgService::scaleX(cfgService::isIPad() ? 20 : 30);
}

double alertMapOptionsListVC::heightForHeaderInSection(TableView&, int)
{
    return headerHeight();
}

std::shared_ptr<TableViewCell> alertMapOptionsListVC::cellForRowAtIndexPath(TableView& table, const IndexPath& ip)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = TableViewCell::create(TableViewCellStyle::Subtitle, "Cell");
    Label* text = cell->textLabel();
    Color color = textColor();
    text->setBackgroundColor(Color::clear());
    text->setTextColor(color);
    text->setFont(cfgScreen::defaultFontOfSize(14, 10));
    text->setText(translated(m_pAlertList->getNameByType(ip.section, ip.row).value_or("")));
    text->setNumberOfLines(2);
    int id = m_pAlertList->getIDByType(ip.section, ip.row);
    // The tag carries the alert's id to didSelectRowAtIndexPath, which reads it back instead of
    // asking the list.
    cell->setTag(id);

    auto check = CustomColouredDisclosure::accessoryWithColor(color);
    check->setHighlightedColor(color);
    check->setAccessoryColor(color);
    check->setCheck(true);
    auto& cfg = *cfgService::sharedCfgService();
    // A visible mark means the alert is on. It is hidden when either the alert itself or its whole
    // group is excluded; groups share the id space, starting at kGroupBase.
    check->setHidden(cfg.isAlertExcluded(kind(), id) || cfg.isAlertExcluded(kind(), kGroupBase + ip.section));
    cell->setAccessoryView(check);

    // One colour corner per row: a reused cell keeps its own.
    for (const auto& sub : cell->subviews()) {
        if (dynamic_cast<CustomColouredPoint*>(sub.get())) {
            // Removing the view can change the list being walked, so the loop must end here.
            sub->removeFromSuperview();
            break;
        }
    }
    double side = cfgService::isIPad() ? 14 : 10;
    // A type without a colour of its own gets the text colour.
    auto corner
        = CustomColouredPoint::accessoryWithColor(m_pAlertList->getColorByType(ip.section, ip.row).value_or(color));
    corner->setFrame(Rect(0, 0, side, side));
    // Touches on the corner go to the row beneath, so it can be tapped there too.
    corner->setUserInteractionEnabled(false);
    cell->addSubview(corner);
    return cell;
}

void alertMapOptionsListVC::willDisplayCell(TableView&, TableViewCell& cell, const IndexPath&)
{
    cell.setBackgroundColor(Color::clear());
    // Room for the colour corner at the left.
    Label* text = cell.textLabel();
    double shift = cfgService::isIPad() ? 28 : 20;
    double narrow = cfgService::isIPad() ? 14 : 10;
    // The label's frame is read next and is only current after a layout.
    cell.layoutIfNeeded();
    Rect f = text->frame();
    double width = f.width() - narrow;
    double row = cell.bounds().height();
    // The font must be settled before the height is measured, since the height depends on it.
    fitName(*text, width, row);
    // Rounded up so that no line is cut, and never taller than the row. In a row of 30, a text
    // 17.2 high gets 18 and starts at 6.
    double height = std::min(row, std::ceil(text->sizeThatFits(Size(width, 0)).height));
    text->setFrame(Rect(f.minX() + shift, (row - height) / 2, width, height));
}

// The row keeps its height; a name too long for one line takes its second
// line, in a font small enough that both lines stand whole in the row.
void alertMapOptionsListVC::fitName(Label& text, double width, double rowHeight)
{
    Font font = cfgScreen::defaultFontOfSize(14, 10);
    for (double size = font.pointSize(); size > kSmallestNameSize; size -= 0.5) {
        text.setFont(font.withSize(size));
        if (text.sizeThatFits(Size(width, 0)).height <= rowHeight)
            return;
    }
    text.setFont(font.withSize(kSmallestNameSize));
}

void alertMapOptionsListVC::viewDidLayoutSubviews()
{
    commonView::viewDidLayoutSubviews();
    // Runs on each layout pass, so the inset follows the bar when it is shown, hidden or resized.
    keepRowsBelowBar();
}

// The bar is see-through and the table runs under it: its rows begin below
// the bar and its buttons, and scroll up under it.
void alertMapOptionsListVC::keepRowsBelowBar()
{
    if (!m_ctvTableView)
        return;
    double top = 0;
    auto* navigation = navigationController();
    if (navigation && !navigation->isNavigationBarHidden()) {
        if (NavigationBar* bar = navigation->navigationBar(); bar && !bar->isHidden()) {
            // Converted to the superview's coordinates, the same ones the table's frame is in, so
            // the two can be subtracted. A bar ending at 64 over a table starting at 0 gives 64; a
            // table that starts below the bar gives 0.
            Rect shown = bar->convertRectToView(bar->bounds(), m_ctvTableView->superview());
            top = std::max(0.0, shown.maxY() - m_ctvTableView->frame().minY());
        }
    }
    EdgeInsets inset = m_ctvTableView->contentInset();
    // An unchanged inset leaves the scroll position alone, which matters because layout passes
    // repeat.
    if (inset.top == top)
        return;
    // The distance scrolled from the resting position, which is at minus the inset. It is taken
    // with the old inset and restored with the new one: when the inset grows from 0 to 64, an
    // unscrolled table goes from offset 0 to -64 and one scrolled by 100 goes to 36.
    double scrolledBy = m_ctvTableView->contentOffset().y + inset.top;
    inset.top = top;
    m_ctvTableView->setContentInset(inset);
    m_ctvTableView->setScrollIndicatorInsets(inset);
    m_ctvTableView->setContentOffset(Point(0, scrolledBy - top));
}

std::shared_ptr<Label> alertMapOptionsListVC::createHeaderLabel(
    TableView& table, const std::optional<std::string>& text)
{
    // Before scaling, the text ends 25 from the right edge and the header's check mark covers the
    // stretch from 19 to 5, so they do not touch.
    auto label = Label::create(Rect(0, 0, tableWidth(table) - cfgService::scaleX(25), headerHeight()));
    label->setAutoresizingMask(
        AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Right);
    label->setTextColor(textColor());
    label->setFont(cfgScreen::defaultFontOfSize(14, 10));
    if (text)
        label->setText(*text);
    return label;
}

std::shared_ptr<View> alertMapOptionsListVC::viewForHeaderInSection(TableView& table, int section)
{
    double height = headerHeight();
    auto header = View::create(Rect(0, 0, tableWidth(table), height));
    // The tag records which section the header stands for.
    header->setTag(section);
    auto cover = Rect(0, 0, header->bounds().width(), height);
    if (m_pushAlerts) {
        auto blur = std::make_shared<::VisualEffectView>(1, cover);
        blur->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        header->addSubview(blur);
        auto icon = ImageView::create(Rect(5, height / 2 - 12.5, 25, 25));
        // The section's icon comes from the title of its first alert, row 0.
        auto title = m_pAlertList->getTitleByID(m_pAlertList->getIDByType(section, 0));
        icon->setImage(cfgScreen::imageNamedForDevice(iconService::alertIconByName(title)));
        header->addSubview(icon);
    } else {
        auto blur = std::make_shared<::VisualEffectView>(m_mapTypeDark ? 2 : 1, cover);
        blur->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        header->addSubview(blur);
    }
    header->addSubview(createHeaderLabel(table, translated(cfgService::alertType2String(section))));

    Color color = m_pushAlerts ? Color::white() : Color::black();
    auto check = CustomColouredDisclosure::accessoryWithColor(color);
    check->setHighlightedColor(color);
    check->setCheck(true);
    check->setAutoresizingMask(
        AutoresizingFlexibleRightMargin | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    double w = cfgService::scaleX(14);
    double h = cfgService::scaleX(15);
    // Centred in the header, then moved down a little on the iPad.
    double y = height / 2 - h / 2 + (cfgService::isIPad() ? cfgService::scaleX(3) : 0);
    check->setFrame(Rect(header->bounds().width() - cfgService::scaleX(19), y, w, h));
    // The mark takes no touches itself and leaves them to the header.
    check->setUserInteractionEnabled(false);
    // State 1 draws a hollow mark and state 2 hides it; any other state shows it full.
    int state = cfgService::sharedCfgService()->getAlertTypePartiallyExcluded(kind(), kGroupBase + section);
    check->setHollow(state == 1);
    check->setHidden(state == 2);
    header->addSubview(check);
    header->setBackgroundColor(Color::clear());
    return header;
}

void alertMapOptionsListVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& ip)
{
    TableViewCell* cell = table.cellForRowAtIndexPath(ip);
    // A table returns no cell for a row that is not on screen, and then nothing is changed.
    if (!cell || !cell->accessoryView())
        return;
    if (auto cfg = cfgService::sharedCfgService()) {
        m_changed = true;
        int id = cell->tag();
        // Passing the opposite of the current state makes one call serve both switching off and
        // switching on.
        cfg->updateExcludedAlerts(kind(), id, !cfg->isAlertExcluded(kind(), id));
        cfg->savePrefs();
    }
    auto& check = *cell->accessoryView();
    // The mark is flipped in place, so a tap on a row needs no reload.
    check.setHidden(!check.isHidden());
}

// Switches a whole group when its header is tapped. Identifiers that lack the prefix are ignored.
void alertMapOptionsListVC::tappedWithIdentifier(View*, const std::string& identifier)
{
    if (identifier.rfind(kTagPrefix, 0) != 0)
        return;
    // "Tag 3" gives group 3, hence the id kGroupBase + 3, the same one the rows and headers of
    // section 3 ask about.
    int group = std::atoi(identifier.c_str() + kTagPrefix.size());
    int id = kGroupBase + group;
    auto cfg = cfgService::sharedCfgService();
    cfg->updateExcludedAlerts(kind(), id, !cfg->isAlertExcluded(kind(), id));
    cfg->savePrefs();
    m_changed = true;
    // Another tap within the delay restarts it, so quick taps end in a single reload after the
    // last one. The reload is needed because a group changes the marks of its rows as well as its
    // header.
    if (m_reloadTimer)
        m_reloadTimer->invalidate();
    // The timer holds the screen weakly: it does not keep a closed one alive, and does nothing if
    // the screen has gone by the time it fires.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_reloadTimer = Timer::scheduled(kReloadDelay, false, [weak] {
        if (auto self = std::static_pointer_cast<alertMapOptionsListVC>(weak.lock()))
            self->reload();
    });
}

void alertMapOptionsListVC::reload()
{
    if (m_ctvTableView)
        m_ctvTableView->reloadData();
}

void alertMapOptionsListVC::setAlertFilterDefault()
{
    auto cfg = cfgService::sharedCfgService();
    // Stores no value at all, which is different from storing an empty list of exclusions.
    cfg->setExcludedAlerts(1, std::nullopt);
    cfg->savePrefs();
    // Many marks may have changed at once, so the whole table is drawn again.
    reload();
}

TableViewCellEditingStyle alertMapOptionsListVC::editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
{
    return m_editing ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None;
}

void alertMapOptionsListVC::viewWillDisappear(bool animated)
{
    commonView::viewWillDisappear(animated);
    auto* navigation = navigationController();
    if (!m_pushAlerts) {
        // Only when the list is really leaving the navigation stack is the bar hidden again, after
        // viewDidLoad had shown it. A screen pushed on top leaves it as it is.
        if (navigation && isMovingFromParentViewController())
            navigation->setNavigationBarHidden(true, false);
        return;
    }
    auto now = cfgService::sharedCfgService()->getExcludedAlerts(1);
    // Comparing values instead of counting taps means that an alert switched off and on again need
    // not count as a change, and that the Default button is noticed as well.
    bool differ = now != m_pstrSavedOptions;
    m_pstrSavedOptions.reset();
    if (!differ || !navigation || !isMovingFromParentViewController())
        return;
    for (const auto& screen : navigation->viewControllers()) {
        // Screens on the stack that do not show alert types fail the cast and are passed over.
        if (auto* alerts = dynamic_cast<IAlertTypesView*>(screen.get()))
            alerts->updateAlertTypes();
    }
}

void alertMapOptionsListVC::viewDidDisappear(bool animated)
{
    commonView::viewDidDisappear(animated);
    // Sent once the list is off the screen, and only if a row or a group was tapped.
    if (m_changed && m_delegateTransaction)
        m_delegateTransaction->transactionSucceeded(std::string("ALOPTIONS"));
}

// Called for the view made in loadView. Without a picture it returns no value; otherwise the map
// type picks the dark effect or a light blur with a thin white tint, to suit the white or black
// text on top.
std::optional<ImagePtr> alertMapOptionsListVC::blurImageForBlurredView(BTBlurredView&, const ImagePtr& image)
{
    if (!image)
        return std::nullopt;
    if (m_mapTypeDark)
        return BTBlurredView::applyDarkEffect2(image);
    return image->blurred(30, Color(1, 1, 1, 0.3), 1.8);
}
