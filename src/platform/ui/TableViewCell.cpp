/*
 * Builds a table row out of subviews, swaps its backgrounds, accessory and editing controls as its
 * state changes, and places them in a single layout pass. Setters record state and exchange
 * subviews, through refreshAccessory() and refreshBackgrounds() where those are concerned, and
 * leave the frames to layoutSubviews(). That pass narrows a left and a right bound as each control
 * claims room, gives what remains to the content view, and has layoutContent() place image and
 * labels as for a left-to-right row. Only then does mirrorForRightToLeft() turn the finished
 * frames round. Taps on the detail and delete buttons go to the table through m_tableView.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    // Kept clear at both ends of the row, and also between the image and the text.
    constexpr double margin = 15;
    // Separates the button from the chevron in the combined detail-and-disclosure accessory.
    constexpr double accessoryGap = 10;

    // Callers draw in points; the main screen's scale decides how many pixels back them.
    ImagePtr drawn(Size size, const std::function<void(GraphicsContext&)>& draw)
    {
        return Image::render(size, Screen::mainScreen().scale(), draw);
    }

    ImagePtr checkmarkImage(const Color& tint)
    {
        return drawn(Size(14, 11), [&](GraphicsContext& ctx) {
            ctx.setStrokeColor(tint);
            ctx.setLineWidth(2);
            ctx.setLineCap(LineCap::Round);
            ctx.setLineJoin(LineJoin::Round);
            Path p;
            p.moveTo(Point(1.5, 6));
            p.lineTo(Point(5, 9.5));
            p.lineTo(Point(12.5, 1.5));
            ctx.strokePath(p);
        });
    }

    // Pointing the way the interface reads on, towards the screen it opens.
    ImagePtr chevronImage()
    {
        bool left = LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
        return drawn(Size(8, 13), [left](GraphicsContext& ctx) {
            ctx.setStrokeColor(Color::fromHex(0xc7c7cc));
            ctx.setLineWidth(2);
            Path p;
            // Only the x values swap. Left to right the stroke runs 1.5, 6.5, 1.5 with its tip at
            // the right; right to left it runs 6.5, 1.5, 6.5 with the tip at the left.
            p.moveTo(Point(left ? 6.5 : 1.5, 1.5));
            p.lineTo(Point(left ? 1.5 : 6.5, 6.5));
            p.lineTo(Point(left ? 6.5 : 1.5, 11.5));
            ctx.strokePath(p);
        });
    }

    ImagePtr editingControlImage(TableViewCellEditingStyle style)
    {
        // Every style other than Insert gets the red minus, None included; layoutSubviews() hides
        // the control for None.
        bool insert = style == TableViewCellEditingStyle::Insert;
        return drawn(Size(22, 22), [insert](GraphicsContext& ctx) {
            ctx.setFillColor(insert ? Color::fromHex(0x4cd964) : Color::fromHex(0xff3b30));
            ctx.fillEllipse(Rect(1, 1, 20, 20));
            ctx.setFillColor(Color::white());
            // The bars cross at (11, 11), the centre of the disc: this one covers x 6 to 16 and y
            // 10 to 12, and the upright one added for Insert swaps the two ranges to make a plus.
            ctx.fillRect(Rect(6, 10, 10, 2));
            if (insert)
                ctx.fillRect(Rect(10, 6, 2, 10));
        });
    }

    ImagePtr reorderImage()
    {
        return drawn(Size(18, 10), [](GraphicsContext& ctx) {
            ctx.setFillColor(Color::fromHex(0xc7c7cc));
            // The bars start at y 0, 4 and 8, so the last one ends at 9.5, inside the height of
            // 10.
            for (int i = 0; i < 3; ++i)
                ctx.fillRect(Rect(0, i * 4, 18, 1.5));
        });
    }

}

std::string TableViewCell::accessibilityText() const
{
    std::string text = m_textLabel ? m_textLabel->text() : "";
    std::string detail = m_detailTextLabel ? m_detailTextLabel->text() : "";
    // With one text empty the sum is just the other, so no stray comma is read out. "Temperature"
    // and "F°" give "Temperature, F°".
    if (text.empty() || detail.empty())
        return text + detail;
    return text + ", " + detail;
}

// The style is fixed here, and with it whether a detail label exists. layoutContent() uses that
// label unchecked in every style but Default, so a new style laid out with a detail text must get
// its label here too.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(View::create(Rect(0, 0, 320, 44)))
    , m_textLabel(Label::create())
    , m_imageView(ImageView::create())
    , m_separator(View::create())
{
    setBackgroundColor(Color::white());
    m_textLabel->setFont(Font::systemFont(17));
    m_textLabel->setBackgroundColor(std::nullopt);
    if (style != TableViewCellStyle::Default) {
        m_detailTextLabel = Label::create();
        bool subtitle = style == TableViewCellStyle::Subtitle;
        m_detailTextLabel->setFont(Font::systemFont(subtitle ? 12 : 17));
        m_detailTextLabel->setTextColor(subtitle ? Color::black() : Color::fromHex(0x8e8e93));
        if (style == TableViewCellStyle::Value1)
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        if (style == TableViewCellStyle::Value2) {
            m_textLabel->setFont(Font::boldSystemFont(12));
            m_textLabel->setTextColor(Color::fromHex(0x007aff));
            m_textLabel->setTextAlignment(TextAlignment::Right);
            m_detailTextLabel->setFont(Font::boldSystemFont(15));
            m_detailTextLabel->setTextColor(Color::black());
        }
    }
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    if (m_detailTextLabel)
        m_contentView->addSubview(m_detailTextLabel);
    addSubview(m_contentView);
    m_separator->setBackgroundColor(Color::fromHex(0xc8c7cc));
    m_separator->setUserInteractionEnabled(false);
    addSubview(m_separator);
    m_defaultSelectedBackground = View::create();
    m_defaultSelectedBackground->setBackgroundColor(Color::fromHex(0xd9d9d9));
    // Has to come after the labels, the image view and the default selected background exist,
    // since it uses all of them without a check.
    refreshBackgrounds();
}

// Clears only the passing state of the row. Texts, image, accessories, indentation and editing
// mode stay as the last user left them, so whoever fills the cell again must set them.
void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
    setShowingDeleteConfirmation(false);
    setAlpha(1);
}

// Makes a new view on each call, or returns nullptr for None. The detail types call
// shared_from_this(), so the cell must already be owned by a shared_ptr, as create() arranges;
// this cannot run from the constructor.
std::shared_ptr<View> TableViewCell::makeAccessory(TableViewCellAccessoryType type)
{
    switch (type) {
    case TableViewCellAccessoryType::None:
        return nullptr;
    case TableViewCellAccessoryType::Checkmark:
        return ImageView::create(checkmarkImage(Control::defaultTintColor()));
    case TableViewCellAccessoryType::DisclosureIndicator:
        return ImageView::create(chevronImage());
    case TableViewCellAccessoryType::DetailButton:
    case TableViewCellAccessoryType::DetailDisclosureButton: {
        auto button = Button::create(ButtonType::DetailDisclosure, Rect(0, 0, 22, 22));
        // The button is held by the cell, so a strong pointer in its action would form a cycle and
        // keep both alive. The weak one is tested before any member is touched, in case the button
        // outlives the cell.
        std::weak_ptr<View> weak = shared_from_this();
        button->addAction(
            [this, weak](Control&, ControlEvents) {
                if (!weak.expired() && m_tableView)
                    m_tableView->accessoryButtonTapped(*this);
            },
            ControlEventTouchUpInside);
        if (type == TableViewCellAccessoryType::DetailButton)
            return button;
        // The holder is 22 + 10 + 8 = 40 wide. The chevron starts at x 32 and, being 13 high in a
        // height of 22, at y 4.5.
        auto holder = View::create(Rect(0, 0, 22 + accessoryGap + 8, 22));
        button->setFrame(Rect(0, 0, 22, 22));
        holder->addSubview(button);
        auto chevron = ImageView::create(chevronImage());
        chevron->setFrame(Rect(22 + accessoryGap, 4.5, 8, 13));
        holder->addSubview(chevron);
        return holder;
    }
    }
    return nullptr;
}

// Takes down the accessory in view and picks the one for the current mode. An owner's view wins
// over a type, and while editing only the editing pair counts: with neither of them set, the row
// shows no accessory at all.
void TableViewCell::refreshAccessory()
{
    // An owner's view may be shown again later or elsewhere, so the hiding done by
    // layoutSubviews() during a delete confirmation is undone before the view is let go.
    if (m_shownAccessory) {
        if (m_accessoryHiddenForConfirmation)
            m_shownAccessory->setHidden(false);
        m_shownAccessory->removeFromSuperview();
    }
    m_accessoryHiddenForConfirmation = false;
    m_shownAccessory.reset();
    bool editingAccessory
        = m_editing && (m_editingAccessoryView || m_editingAccessoryType != TableViewCellAccessoryType::None);
    if (editingAccessory)
        m_shownAccessory = m_editingAccessoryView ? m_editingAccessoryView : makeAccessory(m_editingAccessoryType);
    else if (!m_editing)
        m_shownAccessory = m_accessoryView ? m_accessoryView : makeAccessory(m_accessoryType);
    if (m_shownAccessory)
        addSubview(m_shownAccessory);
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    refreshAccessory();
}

// The view takes precedence over the accessory type, which is kept; passing nullptr brings the
// type's picture back.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    m_accessoryView = std::move(view);
    refreshAccessory();
}

void TableViewCell::setEditingAccessoryType(TableViewCellAccessoryType type)
{
    m_editingAccessoryType = type;
    refreshAccessory();
}

void TableViewCell::setEditingAccessoryView(std::shared_ptr<View> view)
{
    m_editingAccessoryView = std::move(view);
    refreshAccessory();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    // The old view must go before the member is overwritten, because refreshBackgrounds() knows
    // only the current one and would leave the old one in the row.
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    refreshBackgrounds();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    refreshBackgrounds();
}

// Stacks the views from the back: the owner's background at index 0, then the selected background
// directly under the content view, present only while the row is selected or highlighted. The
// superview tests make repeated calls harmless, as nothing already in place is inserted again.
void TableViewCell::refreshBackgrounds()
{
    if (m_backgroundView && m_backgroundView->superview() != this)
        insertSubviewAtIndex(m_backgroundView, 0);
    auto selected = m_selectedBackgroundView ? m_selectedBackgroundView : m_defaultSelectedBackground;
    bool show = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    // Once the owner supplies a selected background the default one is no longer what `selected`
    // names, so the removal below would miss it.
    if (m_defaultSelectedBackground->superview() && selected != m_defaultSelectedBackground)
        m_defaultSelectedBackground->removeFromSuperview();
    if (show && selected->superview() != this)
        insertSubviewBelowSubview(selected, m_contentView.get());
    if (!show && selected->superview() == this)
        selected->removeFromSuperview();
    m_textLabel->setHighlighted(show);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(show);
    m_imageView->setHighlighted(show);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    refreshBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    refreshBackgrounds();
}

// Does nothing when the mode is unchanged. m_editing is set before refreshAccessory() is called,
// since that method chooses the accessory by it.
void TableViewCell::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    // The confirmation belongs to editing, so its button does not outlast it.
    if (!editing)
        setShowingDeleteConfirmation(false);
    // The two controls are made at the first change of mode, so a row that is never edited has
    // none; the other methods test for null. They are pictures without actions and with
    // interaction off.
    if (!m_editingControl) {
        m_editingControl = ImageView::create();
        m_editingControl->setUserInteractionEnabled(false);
        m_reorderControl = ImageView::create(reorderImage());
        m_reorderControl->setUserInteractionEnabled(false);
        m_reorderControl->setContentMode(ViewContentMode::Center);
    }
    m_editingControl->setImage(editingControlImage(m_editingStyle));
    // Keeps the 22 point disc at its own size in the middle of a frame that is 38 wide and as high
    // as the row.
    m_editingControl->setContentMode(ViewContentMode::Center);
    if (editing) {
        addSubview(m_editingControl);
        addSubview(m_reorderControl);
    } else {
        m_editingControl->removeFromSuperview();
        m_reorderControl->removeFromSuperview();
    }
    refreshAccessory();
    // layoutSubviews() is called inside the block so that the new frames are set there and
    // animate; a layout merely asked for would come after the block had ended.
    if (animated)
        View::animateWithDuration(0.3, [this] { layoutSubviews(); });
    else
        setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style)
{
    m_editingStyle = style;
    if (m_editingControl)
        m_editingControl->setImage(editingControlImage(style));
    setNeedsLayout();
}

void TableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorderControl = shows;
    setNeedsLayout();
}

void TableViewCell::setShouldIndentWhileEditing(bool indent)
{
    m_shouldIndentWhileEditing = indent;
    setNeedsLayout();
}

// The title is taken only when the confirmation turns on; a call that leaves the state as it is
// returns first. The button is made once and reused, with its title set at each showing.
void TableViewCell::setShowingDeleteConfirmation(bool showing, const std::string& title)
{
    if (m_showingDeleteConfirmation == showing)
        return;
    m_showingDeleteConfirmation = showing;
    if (showing) {
        if (!m_deleteButton) {
            m_deleteButton = Button::create(ButtonType::Custom);
            m_deleteButton->setBackgroundColor(Color::fromHex(0xff3b30));
            m_deleteButton->setTitleColor(Color::white());
            std::weak_ptr<View> weak = shared_from_this();
            m_deleteButton->addAction(
                [this, weak](Control&, ControlEvents) {
                    if (!weak.expired() && m_tableView)
                        m_tableView->deleteConfirmationTapped(*this);
                },
                ControlEventTouchUpInside);
        }
        m_deleteButton->setTitle(title);
        addSubview(m_deleteButton);
    } else if (m_deleteButton) {
        m_deleteButton->removeFromSuperview();
    }
    setNeedsLayout();
}

void TableViewCell::setIndentationLevel(int level)
{
    m_indentationLevel = level;
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width)
{
    m_indentationWidth = width;
    setNeedsLayout();
}

void TableViewCell::setShowsSeparator(bool shows)
{
    m_showsSeparator = shows;
    m_separator->setHidden(!shows);
}

void TableViewCell::setSeparatorColor(const Color& color)
{
    m_separator->setBackgroundColor(color);
}

Rect TableViewCell::editingControlRect() const
{
    Rect b = bounds();
    return Rect(0, 0, editingControlWidth, b.height());
}

Rect TableViewCell::reorderControlRect() const
{
    Rect b = bounds();
    return Rect(b.width() - reorderControlWidth, 0, reorderControlWidth, b.height());
}

// Places image and labels inside the content view, always as for a left-to-right row. The width in
// `content` may exceed that of the view itself, see layoutSubviews(). Two levels of indentation at
// the default width of 10 start the row at 15 + 20 = 35.
void TableViewCell::layoutContent(const Rect& content)
{
    double x = margin + m_indentationLevel * m_indentationWidth;
    double right = content.width() - margin;
    double h = content.height();
    if (auto image = m_imageView->image()) {
        Size s = image->size();
        m_imageView->setFrame(Rect(x, (h - s.height) / 2, s.width, s.height));
        // An image 30 wide at x 15 moves the text to 15 + 30 + 15 = 60.
        x += s.width + margin;
    } else {
        m_imageView->setFrame(Rect(x, h / 2, 0, 0));
    }
    // An accessory or an indentation wider than the row leaves a negative remainder; the labels
    // then get width 0.
    double width = std::max(0.0, right - x);
    switch (m_style) {
    case TableViewCellStyle::Default:
        m_textLabel->setFrame(Rect(x, 0, width, h));
        break;
    case TableViewCellStyle::Subtitle: {
        double top = m_textLabel->font().lineHeight();
        // An empty subtitle takes no height, so the title alone is centred in the row.
        double bottom = m_detailTextLabel->text().empty() ? 0 : m_detailTextLabel->font().lineHeight();
        // A title allowed more than one line takes the lines its text needs, as far as the row has room.
        if (m_textLabel->numberOfLines() != 1 && !m_textLabel->text().empty())
            top = std::max(top, std::min(h - bottom, std::ceil(m_textLabel->sizeThatFits(Size(width, 0)).height)));
        // So may the subtitle, in the room the title leaves.
        if (m_detailTextLabel->numberOfLines() != 1 && bottom > 0)
            bottom = std::max(
                bottom, std::min(h - top, std::ceil(m_detailTextLabel->sizeThatFits(Size(width, 0)).height)));
        // The two lines are centred as one block. In a row 60 high, a title of 21 and a subtitle
        // needing 30 start at (60 - 51) / 2 = 4.5, and the subtitle at 25.5.
        double y = (h - top - bottom) / 2;
        m_textLabel->setFrame(Rect(x, y, width, top));
        m_detailTextLabel->setFrame(Rect(x, y + top, width, bottom));
        break;
    }
    case TableViewCellStyle::Value1: {
        // The detail gets its full width first and the title what is left, less a gap of 8. With x
        // 15, right 269 and a detail 20 wide, the detail covers 249 to 269 and the title 15 to
        // 241.
        double detail = std::min(width, m_detailTextLabel->sizeThatFits(Size()).width);
        m_detailTextLabel->setFrame(Rect(right - detail, 0, detail, h));
        m_textLabel->setFrame(Rect(x, 0, std::max(0.0, width - detail - 8), h));
        break;
    }
    case TableViewCellStyle::Value2: {
        // A fixed title column lines up the details of successive rows. From x 15 the title ends
        // at 82, flush right, and the detail begins at 88.
        double title = std::min(width, 67.0);
        m_textLabel->setFrame(Rect(x, 0, title, h));
        m_detailTextLabel->setFrame(Rect(x + title + 6, 0, std::max(0.0, width - title - 6), h));
        break;
    }
    }
}

// Works on frames the same layout pass has just set for left to right. Flipping is its own
// inverse, so running it twice on the same frames would undo it.
void TableViewCell::mirrorForRightToLeft(bool mirrored)
{
    // Alignment is touched only when the direction has changed since the last pass, which
    // m_labelsFlushRight remembers; the frames are flipped on every mirrored pass.
    if (mirrored != m_labelsFlushRight) {
        for (Label* label : { m_textLabel.get(), m_detailTextLabel.get() }) {
            if (!label)
                continue;
            if (mirrored && label->textAlignment() == TextAlignment::Natural)
                label->setTextAlignment(TextAlignment::Right);
            else if (!mirrored && label->textAlignment() == TextAlignment::Right)
                label->setTextAlignment(TextAlignment::Natural);
        }
        m_labelsFlushRight = mirrored;
    }
    if (!mirrored)
        return;
    auto flip = [](View& view, double width) {
        Rect f = view.frame();
        // Swaps the distances to the two edges: in a row 300 wide, an accessory from 277 to 285
        // moves to 15 to 23.
        f.origin.x = width - f.maxX();
        view.setFrame(f);
    };
    double width = bounds().width();
    if (m_shownAccessory)
        flip(*m_shownAccessory, width);
    // The delete button keeps its place at the right like the other editing
    // controls: the content stays between them, its text flush against the button.
    if (!m_showingDeleteConfirmation || !m_deleteButton)
        flip(*m_contentView, width);
    // The labels are flipped within the content view's real width, not the wider one given to
    // layoutContent().
    double inner = m_contentView->frame().width();
    for (View* view : { static_cast<View*>(m_imageView.get()), static_cast<View*>(m_textLabel.get()),
             static_cast<View*>(m_detailTextLabel.get()) })
        if (view)
            flip(*view, inner);
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    (m_selectedBackgroundView ? m_selectedBackgroundView : m_defaultSelectedBackground)->setFrame(b);
    double left = 0;
    double right = b.width();
    bool indent = m_editing && m_shouldIndentWhileEditing && m_editingStyle != TableViewCellEditingStyle::None;
    if (m_editingControl) {
        // When not in use the control is parked just outside the left edge, at x -38, as well as
        // hidden.
        m_editingControl->setFrame(editingControlRect().offsetBy(indent ? 0 : -editingControlWidth, 0));
        m_editingControl->setHidden(!indent);
    }
    if (indent)
        left += editingControlWidth;
    if (m_reorderControl) {
        m_reorderControl->setHidden(!(m_editing && m_showsReorderControl));
        m_reorderControl->setFrame(reorderControlRect());
        if (m_editing && m_showsReorderControl)
            right -= reorderControlWidth;
    }
    // The delete button takes the accessory's place, so that the row's text
    // keeps all the room left of it: the user sees which row is about to go.
    bool confirming = m_showingDeleteConfirmation && m_deleteButton;
    bool accessory = m_shownAccessory && !confirming;
    // Visibility is changed only for a confirmation or to end one, so an accessory the owner has
    // hidden is otherwise left alone.
    if (m_shownAccessory && (confirming || m_accessoryHiddenForConfirmation)) {
        m_shownAccessory->setHidden(confirming);
        m_accessoryHiddenForConfirmation = confirming;
    }
    if (accessory) {
        Size s = m_shownAccessory->frame().size;
        m_shownAccessory->setFrame(Rect(right - margin - s.width, (b.height() - s.height) / 2, s.width, s.height));
        right -= margin + s.width;
    }
    if (confirming) {
        double w = std::max(82.0, m_deleteButton->sizeThatFits(Size()).width + 30);
        m_deleteButton->setFrame(Rect(b.width() - w, 0, w, b.height()));
        // The wider claim wins: in a row 300 wide the reorder grip leaves 262, but a button 82
        // wide leaves 218.
        right = std::min(right, b.width() - w);
    }
    Rect content(left, 0, std::max(0.0, right - left), b.height());
    m_contentView->setFrame(content);
    // layoutContent() takes off a margin of 15 at the right, too much beside an accessory that has
    // one of its own. Adding 15 - 8 leaves detailGap: with a chevron at 277 in a row 300 wide, the
    // width passed is 284 and the text ends at 284 - 15 = 269.
    layoutContent(Rect(0, 0, content.width() + (accessory ? margin - detailGap : 0), content.height()));
    mirrorForRightToLeft(LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft);
    double separatorInset = indent ? left : margin;
    m_separator->setFrame(Rect(separatorInset, b.height() - 0.5, b.width() - separatorInset, 0.5));
    // Accessories and editing controls are added after the separator and would otherwise cover it.
    bringSubviewToFront(m_separator.get());
}

}
