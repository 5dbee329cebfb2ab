/*
 * Turns a bar item's description into something a bar can show and a tap can run. The factories
 * fill in a plain item and no view exists at first; view() picks the custom view, nothing for a
 * space, or a Button it makes on first use and keeps in m_button. From then on the setters that
 * affect the button's look pass through refreshView(), which writes the item's whole state to that
 * button. A tap travels back from the button through a weak reference to trigger().
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/runtime/SystemText.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include "platform/gfx/GraphicsContext.h"

namespace zx {

namespace {

    // System items drawn as glyphs rather than words.
    ImagePtr systemGlyph(BarButtonSystemItem item)
    {
        // Shapes are laid out on a 22 by 22 grid and drawn in black, since refreshView() tints the
        // image later; a colour picked here would not follow the item's tint.
        auto draw = [item](GraphicsContext& ctx) {
            ctx.setStrokeColor(Color::black());
            ctx.setFillColor(Color::black());
            ctx.setLineWidth(2);
            switch (item) {
            case BarButtonSystemItem::Add:
                ctx.fillRect(Rect(10, 3, 2, 16));
                ctx.fillRect(Rect(3, 10, 16, 2));
                break;
            case BarButtonSystemItem::Search:
                ctx.strokeEllipse(Rect(3, 3, 11, 11));
                ctx.strokeLine(Point(12.5, 12.5), Point(19, 19));
                break;
            case BarButtonSystemItem::Refresh: {
                Path arc = Path::arc(Point(11, 11), 7, -1.2, 4.2, true);
                ctx.strokePath(arc);
                break;
            }
            case BarButtonSystemItem::Trash:
                ctx.strokeRect(Rect(5, 6, 12, 14));
                ctx.strokeLine(Point(3, 5), Point(19, 5));
                break;
            case BarButtonSystemItem::Action:
                ctx.strokeRect(Rect(4, 9, 14, 11));
                ctx.strokeLine(Point(11, 2), Point(11, 14));
                break;
            case BarButtonSystemItem::Stop:
                ctx.strokeLine(Point(4, 4), Point(18, 18));
                ctx.strokeLine(Point(18, 4), Point(4, 18));
                break;
            case BarButtonSystemItem::Play: {
                Path p;
                p.moveTo(Point(5, 3));
                p.lineTo(Point(19, 11));
                p.lineTo(Point(5, 19));
                p.close();
                ctx.fillPath(p);
                break;
            }
            case BarButtonSystemItem::Pause:
                ctx.fillRect(Rect(5, 3, 4, 16));
                ctx.fillRect(Rect(13, 3, 4, 16));
                break;
            // Items with no drawing of their own, such as Compose, Camera or Rewind, get a plain
            // circle.
            default:
                ctx.strokeEllipse(Rect(4, 4, 14, 14));
                break;
            }
        };
        return Image::render(Size(22, 22), Screen::mainScreen().scale(), draw);
    }

    // Lists the items that are words or spaces; whatever is not listed counts as a glyph. A new
    // worded item has to be added here and to kTitles in displayTitle(), or it shows as a circle.
    bool isGlyph(BarButtonSystemItem item)
    {
        switch (item) {
        case BarButtonSystemItem::Done:
        case BarButtonSystemItem::Cancel:
        case BarButtonSystemItem::Edit:
        case BarButtonSystemItem::Save:
        case BarButtonSystemItem::Undo:
        case BarButtonSystemItem::Redo:
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace:
            return false;
        default:
            return true;
        }
    }

}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(ImagePtr image, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_systemItem = system;
    item->m_action = std::move(action);
    if (system == BarButtonSystemItem::Done || system == BarButtonSystemItem::Save)
        item->m_style = BarButtonItemStyle::Done;
    // A stored image is what makes refreshView() leave the title blank, so worded items must not
    // get one.
    if (isGlyph(system))
        item->m_image = systemGlyph(system);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    refreshView();
}

void BarButtonItem::setImage(ImagePtr image)
{
    m_image = std::move(image);
    refreshView();
}

void BarButtonItem::setStyle(BarButtonItemStyle style)
{
    m_style = style;
    refreshView();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    refreshView();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    // Needs no refreshView(): view() looks at m_customView on each call before it considers the
    // button.
    m_customView = std::move(view);
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    refreshView();
}

void BarButtonItem::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    refreshView();
}

void BarButtonItem::setInheritedTintColor(std::optional<Color> color)
{
    // An unchanged tint stops here, which spares the button a newly tinted image and another
    // measurement.
    if (m_inheritedTint == color)
        return;
    m_inheritedTint = color;
    refreshView();
}

Color BarButtonItem::effectiveTintColor() const
{
    // The item's own tint wins, then the bar's, then the default for controls.
    return m_tintColor.value_or(m_inheritedTint.value_or(Control::defaultTintColor()));
}

void BarButtonItem::trigger()
{
    if (!m_enabled || !m_action)
        return;
    // The action may release the last outside reference to this item or call setAction() on it.
    // Holding the item and running a copy of the function keeps both alive until the call returns.
    // The item must be owned by a shared_ptr, or shared_from_this() throws.
    auto keep = shared_from_this();
    auto action = m_action;
    action(*this);
}

bool BarButtonItem::isSpace() const
{
    return m_systemItem == BarButtonSystemItem::FlexibleSpace || m_systemItem == BarButtonSystemItem::FixedSpace;
}

std::string BarButtonItem::displayTitle() const
{
    // A title given by the owner replaces the system wording.
    if (!m_title.empty() || !m_systemItem)
        return m_title;
    static constexpr std::pair<BarButtonSystemItem, const char*> kTitles[] = {
        { BarButtonSystemItem::Done, "Done" },
        { BarButtonSystemItem::Cancel, "Cancel" },
        { BarButtonSystemItem::Edit, "Edit" },
        { BarButtonSystemItem::Save, "Save" },
        { BarButtonSystemItem::Undo, "Undo" },
        { BarButtonSystemItem::Redo, "Redo" },
    };
    for (const auto& [item, title] : kTitles) {
        if (item == *m_systemItem)
            return SystemText::text(title);
    }
    // Glyph items and spaces have no wording and end up here.
    return {};
}

// Returns null for a space, so the caller must check and leave a gap itself.
std::shared_ptr<View> BarButtonItem::view()
{
    if (m_customView)
        return m_customView;
    if (isSpace())
        return nullptr;
    if (!m_button) {
        auto button = Button::create(ButtonType::System);
        // The item owns the button and the button owns this closure; a strong reference here would
        // form a cycle and neither would be freed.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button->addAction(
            [weak](Control&, ControlEvents) {
                if (auto item = weak.lock())
                    item->trigger();
            },
            ControlEventTouchUpInside);
        m_button = button;
        // Must follow the assignment to m_button, which is where refreshView() finds the button.
        refreshView();
    }
    return m_button;
}

void BarButtonItem::setAccessibilityLabel(std::string label)
{
    m_accessibilityLabel = std::move(label);
    refreshView();
}

void BarButtonItem::refreshView()
{
    // Null until view() has made the button, so setters called earlier only store their values and
    // the first refresh applies them together.
    auto* button = dynamic_cast<Button*>(m_button.get());
    if (!button)
        return;
    button->setTitle(m_image ? std::string() : displayTitle());
    button->setImage(m_image ? m_image->tinted(effectiveTintColor()) : nullptr);
    button->titleLabel()->setFont(
        m_style == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->setTintColor(effectiveTintColor());
    button->setEnabled(m_enabled);
    button->setAccessibilityLabel(m_accessibilityLabel);
    button->setContentEdgeInsets(EdgeInsets(0, 6, 0, 6));
    // Measured last, because the title, image, font and insets set above all change the result.
    Size fit = button->sizeThatFits(Size());
    // Keeps the origin the bar gave it. A set width is used as it is, even below 30; with width 0
    // a button that measures 18 becomes 30 wide, and one that measures 52 stays 52.
    button->setFrame(Rect(button->frame().origin, Size(m_width > 0 ? m_width : std::max(fit.width, 30.0), 44)));
}

}
