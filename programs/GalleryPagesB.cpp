// Gallery pages of the folding table, the tab bar, the outline label with the
// partial page curl, the settings screen base, and the settings store's screen
// helpers (header heights, fonts, the progress frames, rounded layers, the
// popup bezel and a screen capture).

#include "GalleryPagesB.h"

#include "controls/FoldingTableView.h"
#include "controls/OutlineLabel.h"
#include "controls/PartialCurl.h"
#include "controls/UISimpleTabBar.h"
#include "settings-kit/commonView.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <array>
#include <numbers>

using namespace zx;

namespace {

// Zero lines means no limit, so a long text wraps until the frame is full; the caller has to give
// a frame tall enough for it. The label is returned without being added to a view, and callers may
// change it further, as the curl page does with its status text.
std::shared_ptr<Label> wrappedCaption(const std::string& text, const Rect& frame, const Color& color = Color::white())
{
    auto label = Label::create(frame);
    label->setText(text);
    label->setTextColor(color);
    label->setFont(cfgScreen::defaultFontOfSize(13, 13, 1));
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setBackgroundColor(Color::clear());
    return label;
}

// The common root of these pages. SettingsBasePage makes its own instead, because its background
// is to come from the root's tag.
std::shared_ptr<View> darkRoot()
{
    auto root = View::create(zx::Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::fromHex(0x1b2430));
    return root;
}

// ---- Folding table ----------------------------------------------------------------------

class FoldingTablePage : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    void loadView() override
    {
        auto root = darkRoot();
        Rect b = root->bounds();
        root->addSubview(
            wrappedCaption("Tap a header to fold or unfold its section.", Rect(12, 24, b.width() - 24, 34)));
        m_table = FoldingTableView::create(Rect(0, 64, b.width(), b.height() - 64));
        m_table->setM_blAutoHideItemUnderSection(false);
        // The section is named by its whole header title, so this string has to stay equal to the
        // third entry of kTitles. It is folded before the data source is connected, so that the
        // table knows of it before it can ask for any rows.
        m_table->setIsCollapsed(true, "Alerts|2 types");
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        root->addSubview(m_table);
        setView(root);
    }

    // Has to equal the length of kTitles and kRows, which are indexed by section without a check.
    int numberOfSectionsInTableView(TableView&) override { return 3; }
    // Gives the full count whether or not the section is folded; folding is left to the table, and
    // the page keeps no state for it.
    int numberOfRowsInSection(TableView&, int section) override { return kRows[size_t(section)].size(); }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return kTitles[size_t(section)];
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        auto cell = tv.dequeueReusableCellWithIdentifier("Cell");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Default, "Cell");
        cell->textLabel()->setText(kRows[size_t(ip.section)][size_t(ip.row)]);
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 40; }

private:
    // Parallel to kRows: section 1 pairs "Map layers|4" with the four rows from "Radar" to "Wind".
    // The counts in the titles are written by hand, so a row added below needs its title changed
    // too.
    static constexpr std::array<const char*, 3> kTitles { "Places|3", "Map layers|4", "Alerts|2 types" };
    static inline const std::array<std::vector<std::string>, 3> kRows { {
        { "Tallinn", "Reykjavik", "Wellington" },
        { "Radar", "Satellite", "Temperature", "Wind" },
        { "Thunderstorms", "Flood" },
    } };
    std::shared_ptr<FoldingTableView> m_table;
};

// ---- Tab bar ----------------------------------------------------------------------------

class TabBarPage : public ViewController, public UISimpleTabBarDelegate {
public:
    void loadView() override
    {
        auto root = darkRoot();
        Rect b = root->bounds();
        m_note = wrappedCaption("", Rect(12, 24, b.width() - 24, 60));
        root->addSubview(m_note);
        m_bar = UISimpleTabBar::create(Rect(0, b.height() - 50, b.width(), 50));
        m_bar->setDelegate(this);
        // The order matters: tabBarDidSelectTabAtIndex names the tabs by position, so kNames has
        // to list graph, dial and table in the same order.
        m_bar->setTabs({ UISimpleTab::initWithIconImageName("tidegraphbtn.png"),
            UISimpleTab::initWithIconImageName("tideroundbtn.png"),
            UISimpleTab::initWithIconImageName("tidetablebtn.png") });
        root->addSubview(m_bar);
        setView(root);
        // Makes the first choice by the same path as a tap, so the selected tab and the note agree
        // from the start. It needs both m_bar with its tabs and m_note, and so comes last.
        tabBarDidSelectTabAtIndex(*m_bar, 1);
    }

    // Moves the selection and rewrites the note. The index is used unchecked on both the tabs and
    // kNames, so it has to be 0, 1 or 2; 2 gives "The tide's day table is chosen."
    void tabBarDidSelectTabAtIndex(UISimpleTabBar& bar, int index) override
    {
        static constexpr std::array<const char*, 3> kNames { "graph", "round dial", "day table" };
        bar.setSelectedTab(bar.tabs()[size_t(index)].get(), true);
        m_note->setText(zx::format(
            "The tide's %@ is chosen. Tap another tab: the arrow follows it.", std::string(kNames[size_t(index)])));
    }

private:
    std::shared_ptr<UISimpleTabBar> m_bar;
    std::shared_ptr<Label> m_note;
};

// ---- Outline label and partial page curl ------------------------------------------------

class OutlineCurlPage : public ViewController, public UIViewPartialCurlDelegate {
public:
    void loadView() override
    {
        auto root = darkRoot();
        Rect b = root->bounds();
        const Color bands[] = { Color::fromHex(0xf2f2f2), Color::fromHex(0x2f6fb5), Color::fromHex(0xe7a33e) };
        for (int i = 0; i < 3; ++i) {
            // The bands lie at 20, 70 and 120 and end at 170, which leaves 20 points free above
            // the page that starts at 190. Each label is added after its band, so that it is drawn
            // on top.
            auto band = View::create(Rect(0, 20 + i * 50, b.width(), 50));
            band->setBackgroundColor(bands[i]);
            root->addSubview(band);
            auto label = OutlineLabel::create(Rect(0, 20 + i * 50, b.width(), 50));
            label->setText(i == 0 ? "17° and clear" : i == 1 ? "Gusts 40 km/h" : "UV index 6");
            label->setFont(Font("HelveticaNeue-Bold", 30));
            label->setTextAlignment(TextAlignment::Center);
            label->setTextColor(Color::white());
            // The first label's 2 is replaced by 4 further down. In the end the outer two labels
            // have outlines of 4 in a colour of their own, and the middle one has 2 in the label's
            // default colour.
            label->setOutlineSize(i == 2 ? 4 : 2);
            if (i == 2)
                label->setOutlineColor(Color::fromHex(0x7a2d00));
            // White on the near-white band reads only by a dark outline.
            if (i == 0) {
                label->setOutlineSize(4);
                label->setOutlineColor(Color::fromHex(0x1d2733));
            }
            root->addSubview(label);
        }
        // The options the map uncovers when it curls up.
        auto options = View::create(Rect(0, 190, b.width(), b.height() - 190));
        options->setBackgroundColor(Color::fromHex(0x39424e));
        // The position counts from the top of the options view, which itself starts at 190. The
        // text therefore begins 90 points above the bottom of the screen, whatever its height.
        options->addSubview(wrappedCaption("Map options lie under the page.", Rect(20, b.height() - 280, 240, 40)));
        root->addSubview(options);
        // Has the same frame as the options and is added after them, so it hides them completely
        // until it curls.
        m_page = View::create(Rect(0, 190, b.width(), b.height() - 190));
        m_page->setBackgroundColor(Color::fromHex(0x3c9a5f));
        root->addSubview(m_page);
        // Above the page, so the curl's pale underside never covers the text,
        // on a dark backing that keeps it legible over the curl.
        m_status = wrappedCaption(
            "Tap the page to curl it up; tap again to lay it down.", Rect(20, 210, b.width() - 40, 60));
        m_status->setBackgroundColor(Color(0, 0, 0, 0.6));
        m_status->setTextAlignment(TextAlignment::Center);
        m_status->setNumberOfLines(2);
        root->addSubview(m_status);
        // An invisible button that takes the taps for the upper 200 points of the page, or y from
        // 190 to 390. It is added after the status text, so a tap on the text counts too, and it
        // is a sibling of m_page, so it stays in place while the page curls.
        auto tap = Button::create(ButtonType::Custom, Rect(0, 190, b.width(), 200));
        tap->addAction([this](Control&, ControlEvents) { toggle(); }, ControlEventTouchUpInside);
        root->addSubview(tap);
        PartialCurl::setPartialCurlDelegate(*m_page, this);
        setView(root);
    }

    void viewDidAppear(bool) override
    {
        // The timer is kept after it has fired, and its pointer marks that the page has curled
        // once by itself. Later appearances find it set and leave the page as the user left it.
        if (!m_start)
            m_start = Timer::scheduled(0.2, false, [this] { toggle(); });
    }

    void partialCurlAnimationDidFinish(View*, const std::string& animation) override
    {
        // Any animation other than the upward one is taken as the page being laid down.
        m_status->setText(animation == PartialCurl::kAnimationPartialCurlUp ? "Curled up and held." : "Laid down.");
    }

private:
    // The flag changes when an animation starts and not when it ends, so it holds the state last
    // asked for. The status text follows later, when partialCurlAnimationDidFinish is called.
    void toggle()
    {
        m_up = !m_up;
        if (m_up)
            PartialCurl::animationPartialCurlUp(*m_page);
        else
            PartialCurl::animationPartialCurlDown(*m_page);
    }

    std::shared_ptr<View> m_page;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<Timer> m_start;
    bool m_up { false };
};

// ---- Settings screen base ---------------------------------------------------------------

class SettingsBasePage : public commonView {
public:
    void loadView() override
    {
        auto root = View::create(zx::Screen::mainScreen().bounds());
        // The tag is how this page asks commonView for the cloud background, so it is set before
        // setView hands the root over.
        root->setTag(kCloudBackgroundTag);
        Rect b = root->bounds();
        root->addSubview(
            wrappedCaption("A settings screen: the cloud background of its tag, and plain buttons on white.",
                Rect(20, 30, b.width() - 40, 50)));
        auto plain = Button::create(ButtonType::Custom, Rect(20, 100, b.width() - 40, 44));
        plain->setTitle("Plain button");
        plain->setTitleColor(Color::fromHex(0x1b3550));
        root->addSubview(plain);
        auto kept = Button::create(ButtonType::Custom, Rect(20, 160, b.width() - 40, 44));
        // The two buttons differ in this tag and their title colour. The tag marks the button
        // whose look the base class is to leave alone, while the untagged one above shows the
        // plain styling.
        kept->setTag(kKeepLookButtonTag);
        kept->setTitle("Button that keeps its look");
        kept->setTitleColor(Color::white());
        root->addSubview(kept);
        setView(root);
    }
};

// ---- Screen helpers of the settings store ------------------------------------------------

class ScreenHelpersPage : public ViewController {
public:
    void loadView() override
    {
        auto root = darkRoot();
        Rect b = root->bounds();
        // The positions of the upper part are counted from this height, so they move along if the
        // settings store answers with another one.
        auto header = View::create(Rect(0, 0, b.width(), cfgScreen::headerHeight()));
        header->setBackgroundColor(Color::fromHex(0x2f6fb5));
        root->addSubview(header);
        root->addSubview(
            wrappedCaption(zx::format("Header %d pt, status part %d pt, status line %d pt", cfgScreen::headerHeight(),
                               cfgScreen::headerHeightUnscaled(), cfgScreen::appStatusHeightUnscaled()),
                Rect(12, cfgScreen::headerHeight() + 8, b.width() - 24, 20)));
        // A running position for the rows that follow. With a header of 64 it starts at 100, the
        // two font samples bring it to 180, and the progress row to 220.
        double y = cfgScreen::headerHeight() + 36;
        for (auto [size, options, name] :
            { std::tuple { 20.0f, 0, "Light 20" }, std::tuple { 28.0f, 2, "Ultra-light 28" } }) {
            auto label = wrappedCaption(name, Rect(12, y, b.width() - 24, 36));
            // The same size is passed twice, and the option picks the weight: 0 for the light
            // sample and 2 for the ultra-light one. wrappedCaption uses 1.
            label->setFont(cfgScreen::defaultFontOfSize(size, size, options));
            root->addSubview(label);
            y += 40;
        }
        m_spinner = ImageView::create(Rect(12, y + 4, 24, 24));
        root->addSubview(m_spinner);
        // The helper gets a bare pointer; the page keeps its own reference in m_spinner.
        cfgScreen::setupProgressBar(m_spinner.get(), true);
        root->addSubview(wrappedCaption("Progress frames", Rect(44, y + 6, 200, 20)));
        y += 40;
        auto card = View::create(Rect(12, y, 120, 80));
        card->setBackgroundColor(Color::fromHex(0xf2f2f2));
        cfgScreen::roundedLayer(&card->layer(), 10, false);
        root->addSubview(card);
        auto shadowed = View::create(Rect(150, y, 120, 80));
        shadowed->setBackgroundColor(Color::fromHex(0xe7a33e));
        // Same radius as the first card, but with the last argument true, so that its effect can
        // be seen side by side with false.
        cfgScreen::roundedLayer(&shadowed->layer(), 10, true);
        root->addSubview(shadowed);
        // The capture and its caption sit below the middle of the screen,
        // where the saved-to-photos notice shows.
        y = std::max(y + 100, b.height() / 2 + 50);
        // With a header of 64 the cards start at 220, so the first bound is 320. On a screen 568
        // high the second is 334 and wins; on one 480 high it is 290, and 320 stays.
        m_capture = ImageView::create(Rect(12, y, 120, 120));
        m_capture->setContentMode(ViewContentMode::ScaleAspectFit);
        m_capture->setBackgroundColor(Color::black());
        root->addSubview(m_capture);
        root->addSubview(
            wrappedCaption("The screen captured square on black, with the label", Rect(144, y, b.width() - 156, 60)));
        setView(root);
    }

    void viewDidAppear(bool) override
    {
        // The capture and the notice belong to the first appearance only. On a later one the
        // picture is already filled and would show up inside a new capture.
        if (m_appeared)
            return;
        m_appeared = true;
        // Taken before the notice goes up, so the notice is not part of the picture. It waits for
        // the appearance because the view has to be complete, and the capture's own frame is still
        // empty black in it.
        m_capture->setImage(cfgScreen::captureViewEx(view(), 1));
        cfgScreen::showPopupBezel(std::string("Saved to Photos"), view());
    }

private:
    std::shared_ptr<ImageView> m_spinner;
    std::shared_ptr<ImageView> m_capture;
    bool m_appeared { false };
};

} // namespace

// Appends in this order and builds each controller only when its lambda is called, so that listing
// the pages costs nothing. The names become PNG file names and have to differ from those of
// addGalleryPagesA if both fill one list.
void addGalleryPagesB(GalleryPages& pages)
{
    pages.push_back({ "folding-table", [] { return std::make_shared<FoldingTablePage>(); } });
    pages.push_back({ "tab-bar", [] { return std::make_shared<TabBarPage>(); } });
    pages.push_back({ "outline-curl", [] { return std::make_shared<OutlineCurlPage>(); } });
    pages.push_back({ "settings-base", [] { return std::make_shared<SettingsBasePage>(); } });
    pages.push_back({ "screen-helpers", [] { return std::make_shared<ScreenHelpersPage>(); } });
}
