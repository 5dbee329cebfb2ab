// Shows the platform's user interface: a navigation stack whose first screen
// is a table of demonstrations, with a toolbar and an information popover; the
// form of controls built from its layout file; and what the drawing layer can
// do (a gradient sky, a card with a shadow, text, a ring drawn on by its stroke
// end, falling particles, a spinning hand, a flip-book image, and a card that
// follows pan and pinch and curls away on a tap). Run without arguments for a
// window, or with --png <file> [--time <seconds>] for a screenshot; --screen
// controls or --screen drawing starts on that screen, --popover opens the popover.

#include "DemoScreenshot.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/hosts/SdlHost.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/TextLayer.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include "ControlsFormScreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace zx;

namespace {

// A drop of rain: a soft vertical streak.
ImagePtr makeDrop()
{
    // The streak is 2 points wide in a 3-point image, leaving half a point clear on each side, so
    // its edges can stay soft when the picture is rotated.
    return Image::render(Size(3, 14), 2, [](GraphicsContext& g) {
        g.setFillColor(Color::white(1, 0.9));
        g.fillPath(Path::roundedRect(Rect(0.5, 0, 2, 14), 1));
    });
}

// Draws one page of the flip-book: a 52-point disc centred in a 60-point square, numbered from
// one, so index 0 reads "1". The drawing block captures both parameters by reference, so it must
// run before this function returns.
ImagePtr makeFrame(const Color& color, int index)
{
    return Image::render(Size(60, 60), 2, [&](GraphicsContext& g) {
        g.setFillColor(color);
        g.fillEllipse(Rect(4, 4, 52, 52));
        TextLayout::drawInRect(g, std::to_string(index + 1), Rect(0, 14, 60, 40), Font::boldSystemFont(24),
            Color::white(), TextAlignment::Center);
    });
}

// A card that draws its own text, to show cached custom drawing.
class Card : public View {
public:
    using View::View;

protected:
    void drawRect(const Rect& rect) override
    {
        // The text is laid out in the rect passed in, not in the view's bounds, so its place
        // relies on being asked for the whole card. The context is the one current during drawing;
        // this method must not be called outside it.
        auto* g = currentContext();
        TextLayout::drawInRect(*g, "Drag me, pinch me (Ctrl + wheel), tap to curl", rect.insetBy(12, 10),
            Font("HelveticaNeue-Light", 15), Color::white(0.15, 1), TextAlignment::Center);
    }
};

// Builds the drawing screen once, in viewDidLoad, from back to front: sky, rain, title, ring,
// dial, flip-book, card. Apart from the card, the views are left to the view tree and run their
// own animations. The card is kept in a member because the gesture handlers and curl() go on
// changing it; those handlers hold a bare pointer to this controller, so they must not run after
// it is gone.
class DemoController : public ViewController {
public:
    void viewDidLoad() override
    {
        // The width is read once and the frames below are worked out from it. At a width of 400
        // the dial starts at 260 and ends at 370, 30 from the right edge as the ring is from the
        // left.
        Rect bounds = view()->bounds();
        auto sky = std::make_shared<View>(bounds, GradientLayer::layer());
        // The cast holds because the view was made with a GradientLayer just above. The rain,
        // title and ring use the same pattern, so the layer passed in and the type cast to must
        // change together.
        auto& gradient = static_cast<GradientLayer&>(sky->layer());
        gradient.setColors({ Color::fromHex(0x1d3b6e), Color::fromHex(0x5f8fc9), Color::fromHex(0xe6b98a) });
        // One location for each colour, in the same order: the middle blue sits 60 percent of the
        // way along, not halfway.
        gradient.setLocations({ 0, 0.6, 1 });
        sky->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view()->addSubview(sky);

        auto rain = std::make_shared<View>(Rect(0, 0, bounds.width(), bounds.height()), EmitterLayer::layer());
        // This view spans the whole screen, so it is kept out of touch handling.
        rain->setUserInteractionEnabled(false);
        auto& emitter = static_cast<EmitterLayer&>(rain->layer());
        // A fixed seed makes the drops fall in the same pattern on each run, which a repeatable
        // screenshot depends on.
        emitter.setSeed(721963909);
        emitter.setEmitterShape(EmitterLayer::Shape::Line);
        emitter.setEmitterMode(EmitterLayer::Mode::Surface);
        emitter.setEmitterPosition(Point(bounds.width() / 2, 0));
        // The line is centred and 80 points wider than the screen: at a width of 320 it runs from
        // -40 to 360. Slanted drops drift sideways, and the extra length keeps the edge they leave
        // from going bare.
        emitter.setEmitterSize(Size(bounds.width() + 80, 0));
        auto drop = EmitterCell::emitterCell();
        drop->name = "raindrop";
        // The same 0.1396 radians, about 8 degrees, tilts the picture here and the emission
        // direction below. Change both together, or the streaks no longer lie along their path.
        drop->contents = makeDrop()->rotated(0.1396);
        drop->color = Color::white(1, 0.6);
        // At 60 drops a second and a base lifetime of 1.5 seconds, about 90 are in the air at
        // once, before the range varies it.
        drop->birthRate = 60;
        drop->lifetime = 1.5;
        drop->lifetimeRange = 1.5;
        drop->velocity = 360;
        drop->velocityRange = 180;
        drop->emissionLongitude = M_PI + 0.1396;
        drop->yAcceleration = 30;
        drop->scaleRange = 0.2;
        emitter.setEmitterCells({ drop });
        view()->addSubview(rain);

        auto title = std::make_shared<View>(Rect(20, 40, bounds.width() - 40, 40), TextLayer::layer());
        auto& text = static_cast<TextLayer&>(title->layer());
        text.setString("Zephyrix platform");
        text.setFont(Font("HelveticaNeue-UltraLight", 30));
        text.setAlignmentMode(TextAlignment::Center);
        view()->addSubview(title);

        auto ring = std::make_shared<View>(Rect(30, 110, 110, 110), ShapeLayer::layer());
        auto& shape = static_cast<ShapeLayer&>(ring->layer());
        // The arc is a full turn that begins at the top, so the animated stroke end grows from
        // there. Radius 45 plus half of the 8-point line reaches 49, inside the 55 available.
        shape.setPath(Path::arc(Point(55, 55), 45, -M_PI / 2, 1.5 * M_PI, true));
        shape.setFillColor(Color::clear());
        shape.setStrokeColor(Color::fromHex(0xffd35c));
        shape.setLineWidth(8);
        shape.setLineCap(LineCap::Round);
        auto draw = BasicAnimation::animating(LayerProperty::StrokeEnd);
        draw->setFromValue(0.0);
        draw->setToValue(1.0);
        draw->setDuration(2);
        // Two seconds forward and two back make a four-second cycle; at 3 seconds the ring is half
        // drawn, on its way back.
        draw->setAutoreverses(true);
        draw->setRepeatCount(Animation::repeatForever);
        draw->setTimingFunction(MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseInEaseOut));
        shape.addAnimation(draw, "draw");
        view()->addSubview(ring);

        auto dial = View::create(Rect(bounds.width() - 140, 110, 110, 110));
        dial->setBackgroundColor(Color::white(1, 0.2));
        // Half of the 110-point side, which turns the square into a circle.
        dial->layer().setCornerRadius(55);
        dial->layer().setBorderWidth(2);
        dial->layer().setBorderColor(Color::white(1, 0.8));
        auto hand = View::create(Rect(52, 12, 6, 48));
        hand->setBackgroundColor(Color::white());
        hand->layer().setCornerRadius(3);
        // The hand turns about its anchor point, 43.2 points down its 48-point length, leaving a
        // short tail of 4.8. Setting the centre then puts that pivot on the middle of the dial,
        // overriding the origin given in the frame.
        hand->layer().setAnchorPoint(Point(0.5, 0.9));
        hand->setCenter(Point(55, 55));
        auto spin = BasicAnimation::animating(TransformPart::Rotation);
        spin->setFromValue(0.0);
        // A full turn ends at the angle it began with, so the repeat shows no jump.
        spin->setToValue(2 * M_PI);
        spin->setDuration(4);
        spin->setRepeatCount(Animation::repeatForever);
        hand->layer().addAnimation(spin, "rotateAnimation");
        dial->addSubview(hand);
        view()->addSubview(dial);

        auto flipbook = ImageView::create(Rect(bounds.width() / 2 - 30, 140, 60, 60));
        flipbook->setAnimationImages({ makeFrame(Color::fromHex(0xd9534f), 0), makeFrame(Color::fromHex(0x5cb85c), 1),
            makeFrame(Color::fromHex(0x428bca), 2) });
        // This is the time for the whole round: three pictures in 1.5 seconds, half a second each.
        flipbook->setAnimationDuration(1.5);
        flipbook->startAnimating();
        view()->addSubview(flipbook);

        m_card = std::make_shared<Card>(Rect(40, 260, bounds.width() - 80, 150));
        m_card->setBackgroundColor(Color::white(1, 0.92));
        m_card->layer().setCornerRadius(14);
        m_card->layer().setBorderWidth(1);
        m_card->layer().setBorderColor(Color::white(0.7, 1));
        m_card->layer().setShadowOpacity(0.45);
        m_card->layer().setShadowRadius(8);
        m_card->layer().setShadowOffset(Size(0, 6));
        view()->addSubview(m_card);

        auto pan = PanGestureRecognizer::create([this](GestureRecognizer& r) {
            auto& p = static_cast<PanGestureRecognizer&>(r);
            // Measured in the screen's view rather than the card's, because the card itself moves
            // and may be scaled during the gesture.
            Point t = p.translationInView(view());
            m_card->setCenter(m_card->center() + t);
            // Resetting makes the next call report only the new movement. Without it, two moves of
            // 5 points would arrive as 5 and then 10, and shift the card by 15 instead of 10.
            p.setTranslation(Point(), view());
        });
        auto pinch = PinchGestureRecognizer::create([this](GestureRecognizer& r) {
            auto& p = static_cast<PinchGestureRecognizer&>(r);
            m_card->setTransform(m_card->transform().scaled(p.scale(), p.scale()));
            // The scale is multiplied into the transform, so it starts again from 1 after each
            // step. Fingers spread to 1.2 and then 1.5 give factors 1.2 and 1.25, which make 1.5;
            // without the reset they would make 1.8.
            p.setScale(1);
        });
        auto tap = TapGestureRecognizer::create([this](GestureRecognizer&) { curl(); });
        m_card->addGestureRecognizer(pan);
        m_card->addGestureRecognizer(pinch);
        m_card->addGestureRecognizer(tap);
    }

private:
    // Curls the card up part of the way, and back down on the next tap.
    void curl()
    {
        if (!m_curled) {
            // Set before the animation block opens, so the change of alpha is not itself one of
            // the block's animated changes.
            m_card->setAlpha(0);
            View::beginAnimations("partialPageCurlUp");
            View::setAnimationDuration(0.4);
            View::setAnimationTransition(ViewAnimationTransition::CurlUp, m_card.get(), true);
            View::commitAnimations();
            // The delayed block holds the card weakly and does not capture the controller: if the
            // screen has gone within the 0.18 seconds, the block does nothing.
            std::weak_ptr<View> weak = m_card;
            RunLoop::main().postAfter(0.18, [weak] {
                if (auto card = weak.lock()) {
                    // Freezes the curl 0.18 seconds into its 0.4. The layer's local time is read
                    // while it still runs; once the speed is 0 that time stands still at the
                    // offset, so the page stays partly turned.
                    double t = card->layer().convertTime(currentMediaTime(), nullptr) + 0.01;
                    card->layer().setTimeOffset(t);
                    card->layer().setSpeed(0);
                }
            });
        } else {
            // The frozen animation is dropped and the layer's clock restored before the new
            // transition begins. At speed 0 the curl down would never advance.
            m_card->layer().removeAllAnimations();
            m_card->layer().setSpeed(1);
            m_card->layer().setTimeOffset(0);
            m_card->setAlpha(1);
            View::beginAnimations("partialPageCurlDown");
            View::setAnimationDuration(0.4);
            View::setAnimationTransition(ViewAnimationTransition::CurlDown, m_card.get(), true);
            View::commitAnimations();
        }
        // Flipped on the tap itself, not when the animation ends, so it tells which way the card
        // was last sent.
        m_curled = !m_curled;
    }

    std::shared_ptr<View> m_card;
    bool m_curled { false };
};

// The first screen: a table of the demonstrations, a toolbar, and an information popover.
class MenuController : public ViewController, private TableViewDataSource, private TableViewDelegate {
public:
    MenuController()
    {
        setTitle("Zephyrix");
        m_info = BarButtonItem::withTitle(
            "Info", BarButtonItemStyle::Plain, [this](BarButtonItem& item) { showInfo(item); });
        navigationItem().setRightBarButtonItem(m_info);
        // The table does not exist yet when these handlers are made. They look up m_table when
        // pressed, which relies on loadView having run by then.
        setToolbarItems({ BarButtonItem::withSystemItem(
                              BarButtonSystemItem::Refresh, [this](BarButtonItem&) { m_table->reloadData(); }),
            BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
            BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [this](BarButtonItem& item) {
                m_table->setEditing(!m_table->isEditing(), true);
                // Asked again after the switch, so the title follows the new state: turning
                // editing on shows "Done".
                item.setTitle(m_table->isEditing() ? "Done" : "Edit");
            }) });
    }

    void loadView() override
    {
        // The table is itself the controller's view. It is given this controller as data source
        // and delegate, and m_table keeps its own type for the toolbar handlers.
        auto table = TableView::create(Screen::mainScreen().bounds(), TableViewStyle::Grouped);
        table->setDataSource(this);
        table->setDelegate(this);
        m_table = table;
        setView(table);
    }

    // Pushes the form for row 0 and the drawing screen for any other number. Both a selected row
    // and the --screen option come through here, and the menu must already be in a navigation
    // controller.
    void showScreen(int row)
    {
        std::shared_ptr<ViewController> screen;
        if (row == 0)
            screen = makeControlsFormScreen();
        else
            screen = std::make_shared<DemoController>();
        if (row != 0) {
            screen->setTitle("Drawing");
            // Set before the push, since the navigation controller needs to know about the toolbar
            // when the screen comes in.
            screen->setHidesBottomBarWhenPushed(true);
        }
        navigationController()->pushViewController(screen, true);
    }

    void showInfo(BarButtonItem& item)
    {
        auto content = std::make_shared<ViewController>();
        content->setPreferredContentSize(Size(260, 120));
        // The label leaves equal margins in the 260 by 120 content: 16 + 228 + 16 across and 12 +
        // 96 + 12 down.
        auto text = Label::create(Rect(16, 12, 228, 96));
        text->setNumberOfLines(0);
        text->setLineBreakMode(LineBreakMode::WordWrap);
        text->setText("The platform's controls, screens from layout files, navigation, toolbars and popovers.");
        text->setFont(Font::systemFont(15));
        content->view()->setBackgroundColor(Color::white());
        content->view()->addSubview(text);
        // Kept in a member so that the popover is still owned after this method returns; opening
        // it again replaces the one held before.
        m_popover = PopoverController::create(content);
        m_popover->presentPopoverFromBarButtonItem(item, PopoverArrowDirectionAny, true);
    }

    // Lets main open the popover at start-up from the same button a user would press.
    BarButtonItem& infoItem() { return *m_info; }

private:
    int numberOfRowsInSection(TableView&, int) override { return int(m_rows.size()); }
    std::optional<std::string> titleForHeaderInSection(TableView&, int) override
    {
        return std::string("Demonstrations");
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // A reused cell still carries another row's content, so both texts and the accessory are
        // set below whether the cell is new or not.
        auto cell = table.dequeueReusableCellWithIdentifier("Demo");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "Demo");
        cell->textLabel()->setText(m_rows[size_t(ip.row)].first);
        cell->detailTextLabel()->setText(m_rows[size_t(ip.row)].second);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // Clears the highlight, so the row is not still marked when the user comes back to the
        // menu.
        table.deselectRowAtIndexPath(ip, true);
        showScreen(ip.row);
    }
    bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override
    {
        // The row is copied before the erase destroys it. The target index counts positions after
        // the removal: moving row 0 to 1 of two leaves one row, and inserting at 1 puts it last.
        auto row = m_rows[size_t(from.row)];
        m_rows.erase(m_rows.begin() + from.row);
        m_rows.insert(m_rows.begin() + to.row, row);
    }

    std::vector<std::pair<std::string, std::string>> m_rows {
        { "Controls", "A form built from its layout file" },
        { "Drawing", "Layers, animation, particles and gestures" },
    };
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<BarButtonItem> m_info;
    std::shared_ptr<PopoverController> m_popover;
};

// These are the texts for help and refusals; the options themselves are read in main, so a new one
// has to be added in both places.
const zx::ProgramOptions kOptions("zx-uidemo",
    "zx-uidemo [--screen menu|controls|drawing] [--popover] [--png FILE [--time SECONDS]]",
    "The platform's user interface: a navigation stack of demonstrations, the form of\ncontrols and what the drawing "
    "layer can do.\n\n  --screen NAME    start on that screen\n  --popover        open the information popover\n  "
    "--png FILE       write a screenshot instead of opening a window (also without a display)\n  --time SECONDS   how "
    "far animations have run in the picture");

}

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    // Options answered here end the program with the returned status, before the loop below could
    // refuse them as unknown.
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    std::string png;
    std::string screen = "menu";
    double time = 1.5;
    bool popover = false;
    for (int i = 1; i < argc; ++i) {
        // Same as --screen controls. An option that takes a value matches only if another argument
        // follows, so a trailing --png falls through to the refusal.
        if (!std::strcmp(argv[i], "--controls"))
            screen = "controls";
        else if (!std::strcmp(argv[i], "--screen") && i + 1 < argc)
            screen = argv[++i];
        else if (!std::strcmp(argv[i], "--popover"))
            popover = true;
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--time") && i + 1 < argc)
            time = std::atof(argv[++i]);
        else
            return kOptions.refuseArgument(argv[i]);
    }
    // Checked once after the loop, so only the last screen named counts. Past this point any name
    // other than menu and controls means drawing, which the choice of row below relies on.
    if (screen != "menu" && screen != "controls" && screen != "drawing")
        return kOptions.refuse("--screen takes menu, controls or drawing, not \"" + screen + "\"");
    // Without a display the program falls back to a screenshot, written to zx-uidemo.png in the
    // working directory if no file was named.
    bool headless = !png.empty() || !SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-uidemo.png";

    // A screenshot is taken at a fixed moment of a stepped clock, so it comes out the same every time.
    std::unique_ptr<ScopedManualClock> clock;
    // Made before the window and its views so that their animations start on stepped time. Being
    // declared first, it also outlives them when main returns.
    if (headless)
        clock = std::make_unique<ScopedManualClock>();

    auto window = Window::create(Screen::mainScreen().bounds());
    auto menu = std::make_shared<MenuController>();
    auto nav = std::make_shared<NavigationController>(menu);
    nav->navigationBar()->setTranslucent(false);
    nav->setToolbarHidden(false);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // The start-up options act on the finished stack: pushing needs the menu's navigation
    // controller, and the popover needs the bar button it points from.
    if (screen != "menu")
        menu->showScreen(screen == "controls" ? 0 : 1);
    if (popover)
        menu->showInfo(menu->infoItem());

    // Returns before an SdlHost is made, so the screenshot path opens no window.
    if (headless)
        return writeDemoScreenshot("zx-uidemo", png, time);

    SdlHost host;
    if (!host.open("Zephyrix platform demo")) {
        std::fprintf(stderr, "zx-uidemo: no window could be opened\n");
        return 1;
    }
    return host.run();
}
