// Gallery pages of the cell backgrounds and bar controls, the sound picker,
// the rating prompt, the days strip, the cross-fading image and aligned
// labels, and the numeric stepper.

#include "GalleryPagesA.h"

#include "controls/CCFBarButtonItem.h"
#include "controls/FXStepper.h"
#include "controls/KVPopoverController.h"
#include "controls/PaneAlertView.h"
#include "controls/Ratewise.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "controls/SoundPopoverVC.h"
#include "controls/TransitionImageView.h"
#include "controls/TransparentToolbar.h"
#include "controls/UIUnderlinedButton.h"
#include "controls/VerticallyAlignedLabel.h"
#include "controls/oppositeScrollCtrl.h"

#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageAssets.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <array>

using namespace zx;

namespace {

// Makes a bold 13 point label but adds it to no view; the caller places it in its own hierarchy.
// The font is only a starting point, which DayTile replaces for the day's name.
std::shared_ptr<Label> caption(const std::string& text, const Rect& frame, const Color& color = Color::white())
{
    auto label = Label::create(frame);
    label->setText(text);
    label->setTextColor(color);
    label->setFont(Font::boldSystemFont(13));
    return label;
}

// A dark gradient page to show the controls on.
std::shared_ptr<View> pageBackground()
{
    Rect b = Screen::mainScreen().bounds();
    auto root = View::create(b);
    // The gradient is drawn once into a picture of the screen's size and pixel scale, and runs
    // straight down from dark to pale because both end points have x = 0.
    auto image = Image::render(b.size, Screen::mainScreen().scale(), [&](GraphicsContext& ctx) {
        Gradient gradient(
            std::vector<Color> { Color::fromHex(0x1d3557), Color::fromHex(0x457b9d), Color::fromHex(0xa8c5da) });
        ctx.drawLinearGradient(gradient, Point(0, 0), Point(0, b.height()));
    });
    // A flat colour under the picture, whose frame is fixed below at the screen's bounds and does
    // not follow a later change of the root's size by itself.
    root->setBackgroundColor(Color::fromHex(0x2b4a6f));
    auto backdrop = ImageView::create(image);
    backdrop->setFrame(b);
    root->addSubview(backdrop);
    return root;
}

// ---- Cell backgrounds and bar controls -----------------------------------------

class CellsPage : public ViewController {
public:
    void loadView() override
    {
        auto root = pageBackground();
        Rect b = root->bounds();
        root->addSubview(caption("Cell backgrounds (row 2 selected)", Rect(16, 40, b.width() - 32, 20)));
        const char* rows[] = { "Temperature units", "Update interval", "Language", "Icon set" };
        for (int i = 0; i < 4; ++i) {
            // These cells stand on the page without a table, so nothing recycles them and they
            // need no reuse identifier. Their frames are stacked by hand, 44 points apart: 66,
            // 110, 154 and 198.
            auto cell = TableViewCell::create(TableViewCellStyle::Default);
            cell->setFrame(Rect(16, 66 + i * 44, b.width() - 32, 44));
            auto background = RoundedBackgroundView::create();
            background->setFirst(i == 0);
            background->setBackgroundColor(Color::white(1, 0.9));
            cell->setBackgroundView(background);
            auto selected = RoundedBackgroundSelectedGrayView::create();
            // The normal and the selected background get the same flag, so that the top row keeps
            // one shape whether or not it is selected.
            selected->setFirst(i == 0);
            cell->setSelectedBackgroundView(selected);
            cell->textLabel()->setText(rows[i]);
            // Rows count from zero here and in the caption, so the selected row 2 is the third
            // one, "Language".
            cell->setSelected(i == 2);
            root->addSubview(cell);
        }

        root->addSubview(caption("Underlined link button", Rect(16, 260, b.width() - 32, 20)));
        auto link = UIUnderlinedButton::create(Rect(16, 284, 200, 36));
        link->setTitle(std::string("Privacy policy"));
        link->setTitleColor(Color::white());
        link->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
        root->addSubview(link);

        root->addSubview(caption("Transparent toolbar with image items", Rect(16, 340, b.width() - 32, 20)));
        auto toolbar = TransparentToolbar::create(Rect(0, 366, b.width(), 44));
        std::vector<std::shared_ptr<BarButtonItem>> items;
        for (const char* icon : { "sun50", "cloud50", "rain50", "snow50" }) {
            auto image = Image::named(icon);
            // A picture that cannot be found gives a null image instead of a call through a null
            // pointer. The item is still added, which keeps the spacing of the others.
            auto scaled = image ? image->scaledTo(Size(32, 32)) : nullptr;
            items.push_back(CCFBarButtonItem::create(scaled, m_target, &Taps::tapped));
            // Each icon is followed by a flexible space, and the last space is taken off after the
            // loop. Four icons therefore give seven items, with the outer icons at the ends and
            // equal gaps between.
            items.push_back(BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace));
        }
        items.pop_back();
        toolbar->setItems(items);
        root->addSubview(toolbar);
        setView(root);
    }

private:
    // The target of the toolbar items. All four share one object, so a tap on any of them raises
    // the same count. The method's signature has to stay one that CCFBarButtonItem::create
    // accepts.
    struct Taps {
        int count { 0 };
        void tapped(Button&) { ++count; }
    };
    // Held by the page, so the target lives at least as long as the page does.
    std::shared_ptr<Taps> m_target { std::make_shared<Taps>() };
};

// ---- Sound picker ---------------------------------------------------------------

class SoundPickerPage : public ViewController, public locationsPopoverDelegate {
public:
    void loadView() override
    {
        auto root = pageBackground();
        Rect b = root->bounds();
        root->addSubview(caption("Alert sound", Rect(16, 40, b.width() - 32, 20)));
        // This text names the sound that viewDidAppear highlights in the picker. The two are set
        // separately, so a change of one needs the same change in the other.
        m_chosen = caption("Chosen: Sound 2", Rect(16, 64, b.width() - 32, 20));
        root->addSubview(m_chosen);
        // Kept as a member because viewDidAppear points the popover at the same rectangle. It is
        // in the root view's coordinates: on a page 320 wide it starts at x = 120 and is centred.
        m_anchor = Rect(b.width() / 2 - 40, 96, 80, 30);
        auto anchor = View::create(m_anchor);
        anchor->setBackgroundColor(Color::white(1, 0.8));
        root->addSubview(anchor);
        setView(root);
    }
    // Builds a new picker and popover on each appearance; the assignment to m_popover destroys the
    // one of an earlier appearance. Presenting waits until now because the popover is placed in
    // the page's own view, which has to be on show first.
    void viewDidAppear(bool) override
    {
        auto picker = std::make_shared<SoundPopoverVC>("SoundPopover");
        picker->setM_iHighlighted(2);
        picker->setDelegate(this);
        picker->setM_pBackgroundView(view());
        m_popover = std::make_unique<KVPopoverController>(picker);
        m_popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
        m_popover->presentPopoverFromRect(m_anchor, view(), KVPopoverArrowDirectionAny, false);
    }
    void viewDidDisappear(bool) override
    {
        // The pointer is still null if the page goes away without having appeared.
        if (m_popover)
            m_popover->dismissPopoverAnimated(false);
    }
    // The picker reports its choice here as the delegate's callback. Index 0 stands for no sound,
    // and other indexes are shown as they are, so 3 reads "Chosen: Sound 3".
    void selectedIndex(int index) override
    {
        m_chosen->setText(index == 0 ? std::string("Chosen: (None)") : "Chosen: Sound " + std::to_string(index));
    }

private:
    std::unique_ptr<KVPopoverController> m_popover;
    std::shared_ptr<Label> m_chosen;
    Rect m_anchor;
};

// ---- Rating prompt --------------------------------------------------------------

class RatingPage : public ViewController {
public:
    void loadView() override
    {
        auto root = pageBackground();
        root->addSubview(caption("Rating prompt of the fifth launch", Rect(16, 40, 340, 20)));
        setView(root);
    }
    // The prompt belongs to the shared Ratewise object and not to this page, so the page has to
    // take it down itself in viewDidDisappear. Without that, it could stay up over the next page.
    void viewDidAppear(bool) override { Ratewise::sharedInstance().showRatingAlert(); }
    void viewDidDisappear(bool) override
    {
        // There may be no prompt by now, for instance after the user has answered it, so the
        // pointer is tested first.
        if (auto* alert = Ratewise::sharedInstance().ratingAlert())
            alert->dismissWithClickedButtonIndex(-1, false);
    }
};

// ---- Days strip -----------------------------------------------------------------

class DayTile : public View, public IoppositeScrollItem {
public:
    // Stacks the name, the icon and the temperature at fixed heights that end at 78, which fits
    // the 84 point strip. Only the horizontal placing follows the frame: at a width of 64 the 36
    // point icon starts at x = 14.
    DayTile(const Rect& frame, const std::string& day, const std::string& icon, int temperature)
        : View(frame)
    {
        setUserInteractionEnabled(true);
        auto name = caption(day, Rect(0, 4, frame.width(), 16));
        name->setTextAlignment(TextAlignment::Center);
        name->setFont(Font::systemFont(12));
        addSubview(name);
        auto image = ImageView::create(Image::named(icon));
        image->setFrame(Rect(frame.width() / 2 - 18, 22, 36, 36));
        image->setContentMode(ViewContentMode::ScaleAspectFit);
        addSubview(image);
        auto degrees = caption(std::to_string(temperature) + "°", Rect(0, 60, frame.width(), 18));
        degrees->setTextAlignment(TextAlignment::Center);
        addSubview(degrees);
    }
};

// The page is the strip's delegate: it tells the strip how many tiles there are, makes each one on
// request and writes the chosen day into m_report. The report label is created before the strip,
// so it exists when the first selection is reported.
class DaysStripPage : public ViewController, public oppositeScrollCtrlDelegate {
public:
    void loadView() override
    {
        auto root = pageBackground();
        Rect b = root->bounds();
        root->addSubview(caption("Days strip (marker moves against the scroll)", Rect(16, 40, b.width() - 32, 20)));
        m_report = caption("", Rect(16, 200, b.width() - 32, 20));
        root->addSubview(m_report);
        // Only the marker's look is set here; it has no frame of its own and is handed to the
        // strip's constructor.
        auto marker = View::create();
        marker->setBackgroundColor(Color::white(1, 0.25));
        marker->layer().setBorderColor(Color::white());
        marker->layer().setBorderWidth(1.5);
        marker->layer().setCornerRadius(8);
        m_strip = std::make_shared<oppositeScrollCtrl>(Rect(0, 90, b.width(), 84), marker);
        // Has to equal the width of the tiles that imageForIndex makes. The strip's height of 84
        // likewise equals their height.
        m_strip->setRowHeight(64);
        m_strip->setDelegate(this);
        root->addSubview(m_strip);
        setView(root);
    }
    void viewDidAppear(bool) override
    {
        // Layout is forced first so that the strip has its tiles and sizes before it is asked to
        // go to one of them.
        m_strip->layoutIfNeeded();
        m_strip->setSelectedIndex(4, false);
    }

    std::uint32_t countOfImagesInSidebar(oppositeScrollCtrl&) override { return 14; }
    // Makes up a forecast from the index alone, so a tile looks the same each time it is asked
    // for. Index 4 gives "Fri 12", icon (4 * 3) % 5 = 2, which is "cloud50", and 12 + 28 % 9 = 13
    // degrees. Stepping the icons by 3 passes through all five before one repeats, and the
    // temperatures stay between 12 and 20.
    std::shared_ptr<View> imageForIndex(oppositeScrollCtrl&, std::uint32_t index) override
    {
        static const std::array<const char*, 7> days { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
        static const std::array<const char*, 5> icons { "sun50", "sun-cloud50", "cloud50", "rain50", "storm50" };
        return std::make_shared<DayTile>(Rect(0, 0, 64, 84),
            std::string(days[index % 7]) + " " + std::to_string(index + 8), icons[(index * 3) % 5],
            12 + int((index * 7) % 9));
    }
    void didSelectAtIndex(oppositeScrollCtrl&, std::uint32_t index) override
    {
        // Uses the same offset of 8 as the tile's name, so that the report and the tile agree on
        // the day's number.
        m_report->setText("Selected day " + std::to_string(index + 8));
    }

private:
    std::shared_ptr<oppositeScrollCtrl> m_strip;
    std::shared_ptr<Label> m_report;
};

// ---- Cross-fading image and aligned labels ----------------------------------------

class CrossFadePage : public ViewController {
public:
    void loadView() override
    {
        auto root = pageBackground();
        Rect b = root->bounds();
        root->addSubview(caption("Cross-fading image (with a drop shadow)", Rect(16, 40, b.width() - 32, 20)));
        // The shadow is drawn at the view's own frame origin, so the view sits at the origin of a holder.
        // The weather pictures are 4:3.
        auto holder = View::create(Rect(b.width() / 2 - 60, 70, 120, 90));
        m_image = TransitionImageView::create(Rect(0, 0, 120, 90));
        // Shorter than the timer's 3 seconds, so each picture stands still for about a second
        // before the next fade begins.
        m_image->setTransitionTime(2.0);
        holder->addSubview(m_image);
        root->addSubview(holder);
        // Puts a picture in place before the first fade. It is the last name in fadeToNext's list,
        // so the first fade, to "rain50", already brings a different one.
        m_image->setImage(icon("sun50"), false, true);

        root->addSubview(caption("Vertically aligned labels", Rect(16, 210, b.width() - 32, 20)));
        const char* names[] = { "Top", "Middle", "Bottom" };
        // The 48 points are two margins of 16 and two gaps of 8. On a page 320 wide each label
        // gets about 90.7 points and the third ends at 304, level with the right margin.
        double w = (b.width() - 48) / 3;
        for (int i = 0; i < 3; ++i) {
            auto label = VerticallyAlignedLabel::create(Rect(16 + i * (w + 8), 236, w, 80));
            label->setText(names[i]);
            label->setTextColor(Color::white());
            label->setTextAlignment(TextAlignment::Center);
            // The loop index doubles as the alignment value, so the order of the names above has
            // to follow the order of those values: 0 top, 1 middle, 2 bottom.
            label->setVerticalAlignment(i);
            label->layer().setBorderColor(Color::white(1, 0.5));
            label->layer().setBorderWidth(1);
            root->addSubview(label);
        }
        auto brackets = VerticallyAlignedLabel::create(Rect(16, 330, b.width() - 32, 34));
        brackets->setFont(Font::systemFont(20));
        brackets->setTextColor(Color::white());
        brackets->setTextHighlightBrackets(std::string("Feels like (17°) today"), Color::fromHex(0xffd166), true);
        root->addSubview(brackets);
        auto twoFonts = VerticallyAlignedLabel::create(Rect(16, 372, b.width() - 32, 60));
        twoFonts->setFont(Font::boldSystemFont(44));
        twoFonts->setTextColor(Color::white());
        twoFonts->setIsDrawBack(false);
        twoFonts->setTextTwoFonts(std::string("23°C"), std::string("°C"), 20);
        root->addSubview(twoFonts);
        auto outlined = VerticallyAlignedLabel::create(Rect(16, 440, b.width() - 32, 40));
        outlined->setFont(Font::boldSystemFont(28));
        outlined->setText("Outlined text");
        outlined->setTextColor(Color::fromHex(0xffd166));
        outlined->setOutlineColor(Color::black());
        outlined->setOutlineSize(4);
        root->addSubview(outlined);
        setView(root);
    }
    void viewDidAppear(bool) override
    {
        // The timer fires for the first time after a full interval, so the first fade is started
        // by hand.
        fadeToNext();
        // The timer's block holds the page only weakly, so a running timer does not keep it alive.
        // Once the page is gone the lock yields null and the tick does nothing. This relies on the
        // page being owned by a shared pointer, as addGalleryPagesA makes it.
        std::weak_ptr<ViewController> weak = weak_from_this();
        m_timer = Timer::scheduled(3.0, true, [this, weak] {
            if (weak.lock())
                fadeToNext();
        });
    }
    // Stops the fades while the page is out of sight. The next appearance schedules a new timer
    // and goes on from m_next, so the order of pictures continues where it stopped.
    void viewDidDisappear(bool) override
    {
        if (m_timer)
            m_timer->invalidate();
    }

private:
    // The picture drawn afresh at the view's size and the screen's scale, in
    // its own proportions, so that it is neither blurred nor stretched.
    static ImagePtr icon(const char* name)
    {
        auto found = ImageAssets::shared().resolve(name);
        // The length is tested before the subtraction because size() is unsigned: a path of three
        // characters would wrap round to a huge position. The comparison is case-sensitive, so a
        // path ending in ".SVG" takes the bitmap way below.
        if (!found || found->path.size() < 4 || found->path.compare(found->path.size() - 4, 4, ".svg") != 0) {
            auto image = Image::named(name);
            // A bitmap is scaled to 120 points wide with its own proportions kept: 80 by 60
            // becomes 120 by 90.
            return image ? image->scaledTo(Size(120, 120 * image->size().height / image->size().width)) : nullptr;
        }
        // The drawing is loaded twice: this first load only tells its proportions, and the second
        // draws it at the final size and the screen's scale. Enlarging the first result instead
        // would blur it.
        auto probe = Image::loadSVG(found->path);
        if (!probe)
            return nullptr;
        Size size(120, 120 * probe->size().height / probe->size().width);
        return Image::loadSVG(found->path, size, Screen::mainScreen().scale());
    }
    void fadeToNext()
    {
        static const std::array<const char*, 4> names { "rain50", "storm50", "snow50", "sun50" };
        // The counter only grows and the remainder picks the name: 0, 1, 2, 3 give rain, storm,
        // snow, sun, and 4 gives rain again.
        m_image->setImage(icon(names[m_next++ % names.size()]), true, true);
    }

    std::shared_ptr<TransitionImageView> m_image;
    std::shared_ptr<Timer> m_timer;
    size_t m_next { 0 };
};

// ---- Numeric stepper --------------------------------------------------------------

class StepperPage : public ViewController {
public:
    void loadView() override
    {
        auto root = pageBackground();
        Rect b = root->bounds();
        root->addSubview(caption("Animation speed (1 to 10, held: repeats)", Rect(16, 40, b.width() - 32, 20)));
        auto speed = FXStepper::create(Rect(16, 70, 160, 36));
        speed->setDisableKeyboard(true);
        // The limits are set before the value, so that 4 already lies inside the range when it
        // arrives.
        speed->setMinimumValue(1);
        speed->setMaximumValue(10);
        speed->setStepValue(1);
        // The value takes the place of %@, so 4 reads "4x".
        speed->setTextFormatString(std::string("%@x"));
        speed->setTintColor(Color::fromHex(0x1d7fd6));
        speed->setTextColor(Color::white());
        speed->setValue(4);
        root->addSubview(speed);

        root->addSubview(caption("Wrapping 0 to 5 by 0.5", Rect(16, 130, b.width() - 32, 20)));
        auto wrapping = FXStepper::create(Rect(16, 160, 200, 44));
        wrapping->setDisableKeyboard(true);
        // Only the upper limit is set. The lower one is left at the control's default, which the
        // caption gives as 0, and with wrapping on, a step past one end continues at the other.
        wrapping->setMaximumValue(5);
        wrapping->setStepValue(0.5);
        wrapping->setWraps(true);
        wrapping->setTintColor(Color::fromHex(0xe07a2f));
        wrapping->setTextColor(Color::white());
        wrapping->setValue(2.5);
        root->addSubview(wrapping);

        root->addSubview(caption("At its minimum (minus disabled)", Rect(16, 224, b.width() - 32, 20)));
        auto atMinimum = FXStepper::create(Rect(16, 254, 120, 30));
        atMinimum->setTextColor(Color::white());
        // No limit is set here, so the caption holds only while the control's default minimum is
        // 0.
        atMinimum->setValue(0);
        root->addSubview(atMinimum);
        setView(root);
    }
};

}

// Adds to whatever pages the list already holds, in this order. The lambdas build nothing until
// they are called, and each call makes a fresh controller. The names also serve as PNG file names,
// so two pages with the same name would write to the same file.
void addGalleryPagesA(GalleryPages& pages)
{
    pages.push_back({ "cells", [] { return std::make_shared<CellsPage>(); } });
    pages.push_back({ "sound-picker", [] { return std::make_shared<SoundPickerPage>(); } });
    pages.push_back({ "rating", [] { return std::make_shared<RatingPage>(); } });
    pages.push_back({ "days-strip", [] { return std::make_shared<DaysStripPage>(); } });
    pages.push_back({ "crossfade-label", [] { return std::make_shared<CrossFadePage>(); } });
    pages.push_back({ "stepper", [] { return std::make_shared<StepperPage>(); } });
}
