/*
 * Assembles a search bar from a text field, two buttons, a prompt label and an icon, and passes
 * their events to a single delegate. The bar is the field's own delegate, so editing calls go from
 * the field through the private overrides to that delegate. The prompt text decides the height, 44
 * without it and 74 with it, and setPrompt, sizeThatFits and layoutSubviews must agree on this.
 * The bookmark button depends on both a flag and the text, so changes to either go through
 * refreshBookmark. The table at the end ties property names in layout files to the public setters.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"

#include "platform/gfx/GraphicsContext.h"

namespace zx {

namespace {

    // Height of the row that holds the field; a prompt adds its own line above, making 44 + 30 =
    // 74.
    constexpr double barHeight = 44;
    constexpr double promptHeight = 30;

    // Draws the default search icon at the screen's scale. The ring is centred on (5.5, 5.5) with
    // radius 4.5, so on the diagonal it ends near 8.7, and the handle starting at (9, 9) meets it.
    ImagePtr magnifier()
    {
        return Image::render(Size(14, 14), Screen::mainScreen().scale(), [](GraphicsContext& ctx) {
            ctx.setStrokeColor(Color::fromHex(0x8e8e93));
            ctx.setLineWidth(1.5);
            ctx.strokeEllipse(Rect(1, 1, 9, 9));
            ctx.strokeLine(Point(9, 9), Point(13, 13));
        });
    }

    // Outlines a ribbon whose lower edge is notched up to (7, 11). The path stays at least a point
    // inside the picture so that the 1.5 wide stroke is not cut off.
    ImagePtr bookmarkGlyph()
    {
        return Image::render(Size(14, 16), Screen::mainScreen().scale(), [](GraphicsContext& ctx) {
            ctx.setStrokeColor(Color::fromHex(0x8e8e93));
            ctx.setLineWidth(1.5);
            Path p;
            p.moveTo(Point(2, 1));
            p.lineTo(Point(12, 1));
            p.lineTo(Point(12, 15));
            p.lineTo(Point(7, 11));
            p.lineTo(Point(2, 15));
            p.close();
            ctx.strokePath(p);
        });
    }

}

// An empty frame keeps its origin but gets a size of 320 by 44; other frames are taken as given.
SearchBar::SearchBar(const Rect& frame)
    : View(frame.isEmpty() ? Rect(frame.origin, Size(320, barHeight)) : frame)
    , m_field(TextField::create())
    , m_cancel(Button::create(ButtonType::System))
    , m_bookmark(Button::create(ButtonType::Custom))
    , m_promptLabel(Label::create())
    , m_searchIcon(ImageView::create(magnifier()))
{
    m_field->setBorderStyle(TextBorderStyle::RoundedRect);
    m_field->setFont(Font::systemFont(14));
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setReturnKeyType(ReturnKeyType::Search);
    // Takes the field's only delegate slot, so outside code should follow editing through the
    // bar's delegate and leave this one alone.
    m_field->setDelegate(this);
    // The 14 wide glyph is centred in 22, which leaves 4 points free on either side of it.
    m_searchIcon->setFrame(Rect(0, 0, 22, 14));
    m_searchIcon->setContentMode(ViewContentMode::Center);
    m_field->setLeftView(m_searchIcon);
    m_field->setLeftViewMode(TextFieldViewMode::Always);
    m_field->addAction(
        [this](Control&, ControlEvents) {
            // Typing the first character must hide the bookmark and deleting the last must bring
            // it back. This happens before the delegate is told, so the delegate finds the bar
            // already up to date.
            refreshBookmark();
            if (m_delegate)
                m_delegate->searchBarTextDidChange(*this, m_field->text());
        },
        ControlEventEditingChanged);
    addSubview(m_field);

    m_cancel->setTitle("Cancel");
    m_cancel->addAction(
        [this](Control&, ControlEvents) {
            if (m_delegate)
                m_delegate->searchBarCancelButtonClicked(*this);
        },
        ControlEventTouchUpInside);
    m_cancel->setHidden(true);
    addSubview(m_cancel);

    // Not added as a subview here; it enters the field as its right view when refreshBookmark
    // decides to show it.
    m_bookmark->setImage(bookmarkGlyph());
    m_bookmark->setFrame(Rect(0, 0, 28, 28));
    m_bookmark->addAction(
        [this](Control&, ControlEvents) {
            if (m_delegate)
                m_delegate->searchBarBookmarkButtonClicked(*this);
        },
        ControlEventTouchUpInside);

    m_promptLabel->setFont(Font::systemFont(13));
    m_promptLabel->setTextAlignment(TextAlignment::Center);
    m_promptLabel->setHidden(true);
    addSubview(m_promptLabel);
    // The prompt says what to type: the reader names the field by it (by
    // the placeholder while there is none).
    m_field->setAccessibilityLabelledBy(m_promptLabel);
    // Called for its effect on the prompt label, which has no text colour until then.
    setBarStyle(BarStyle::Default);
}

void SearchBar::setText(std::string text)
{
    m_field->setText(std::move(text));
    // Refreshed by hand so that the bookmark follows text set from code as well as typed text.
    refreshBookmark();
}

// Sets the bar's own height as well as the label: origin and width stay, but a height chosen by
// the caller is replaced by 44 or 74. An empty string removes the line.
void SearchBar::setPrompt(std::string prompt)
{
    m_prompt = std::move(prompt);
    m_promptLabel->setText(m_prompt);
    m_promptLabel->setHidden(m_prompt.empty());
    Rect f = frame();
    setFrame(Rect(f.origin, Size(f.width(), barHeight + (m_prompt.empty() ? 0 : promptHeight))));
    setNeedsLayout();
}

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    m_showsCancel = shows;
    m_cancel->setHidden(!shows);
    // Laying out inside the animation block makes the field's change of width part of the
    // animation. Otherwise the next layout pass does it. The button's hidden flag flips at once in
    // both cases.
    if (animated)
        View::animateWithDuration(0.25, [this] { layoutSubviews(); });
    else
        setNeedsLayout();
}

void SearchBar::setShowsBookmarkButton(bool shows)
{
    m_showsBookmark = shows;
    refreshBookmark();
}

// The bookmark shows only when it was asked for and the field is empty. In the other cases the
// right view is removed and its mode set to Never.
void SearchBar::refreshBookmark()
{
    bool show = m_showsBookmark && m_field->text().empty();
    m_field->setRightView(show ? m_bookmark : nullptr);
    m_field->setRightViewMode(show ? TextFieldViewMode::Always : TextFieldViewMode::Never);
}

void SearchBar::setImage(ImagePtr image, SearchBarIcon icon)
{
    // A null image puts the built-in drawing back for the search and bookmark icons.
    switch (icon) {
    case SearchBarIcon::Search:
        m_searchIcon->setImage(image ? image : magnifier());
        break;
    case SearchBarIcon::Bookmark:
        m_bookmark->setImage(image ? image : bookmarkGlyph());
        break;
    case SearchBarIcon::Clear:
        break;
    }
}

void SearchBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    // Every style except Default counts as dark here, and drawRect splits the styles in the same
    // way, so the white prompt stands on the dark fill.
    bool dark = style != BarStyle::Default;
    m_promptLabel->setTextColor(dark ? Color::white() : Color::fromHex(0x6d6d72));
    setNeedsDisplay();
}

// Colours the cancel button and, through drawRect, the whole bar. An empty optional returns the
// bar to its style's colour.
void SearchBar::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    m_cancel->setTintColor(color);
    setNeedsDisplay();
}

Size SearchBar::sizeThatFits(Size size) const
{
    // The offered height is ignored. An offered width is kept if positive, and 320 stands in for
    // zero or less.
    return Size(size.width > 0 ? size.width : 320, barHeight + (m_prompt.empty() ? 0 : promptHeight));
}

// Places the prompt on top, then the cancel button, and gives the field what is left. With a width
// of 320 and a button that fits in 52, w is 60: the button spans 256 to 316 and the field 8 to
// 252. Right to left, the button spans 4 to 64 and the field 68 to 312, again 244 wide.
void SearchBar::layoutSubviews()
{
    Rect b = bounds();
    double top = m_prompt.empty() ? 0 : promptHeight;
    m_promptLabel->setFrame(Rect(8, 0, b.width() - 16, promptHeight));
    double left = 8;
    double right = b.width() - 8;
    if (m_showsCancel) {
        // The cancel button stands at the end of the field, which is the left
        // in a right-to-left language.
        double w = m_cancel->sizeThatFits(Size()).width + 8;
        if (LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft) {
            m_cancel->setFrame(Rect(4, top, w, barHeight));
            left = w + 8;
        } else {
            m_cancel->setFrame(Rect(b.width() - w - 4, top, w, barHeight));
            right = b.width() - w - 8;
        }
    }
    // The field is 44 - 16 = 28 high, with 8 above and below. The maximum keeps its width from
    // turning negative in a very narrow bar.
    m_field->setFrame(Rect(left, top + 8, std::max(0.0, right - left), barHeight - 16));
}

void SearchBar::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Color bar = m_barStyle == BarStyle::Default ? Color::fromHex(0xc9c9ce) : Color::fromHex(0x1c1c1c);
    // A tint wins over the style's colour, whichever style is set.
    if (m_tintColor)
        bar = *m_tintColor;
    ctx->fillRect(bounds(), bar);
}

bool SearchBar::textFieldShouldBeginEditing(TextField&)
{
    // Without a delegate the answer is yes, the same as the delegate's own default.
    return !m_delegate || m_delegate->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&)
{
    if (m_delegate)
        m_delegate->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldEndEditing(TextField&)
{
    return !m_delegate || m_delegate->searchBarShouldEndEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&)
{
    if (m_delegate)
        m_delegate->searchBarTextDidEndEditing(*this);
}

// The return key serves as the search button. The delegate is told but has no say in the result,
// which is true in either case.
bool SearchBar::textFieldShouldReturn(TextField&)
{
    if (m_delegate)
        m_delegate->searchBarSearchButtonClicked(*this);
    return true;
}

}

namespace zx {

namespace layout {

    namespace {

        // Each entry takes a JSON value, applies it and returns whether the value could be used.
        SetterTable<SearchBar> searchBarSetters()
        {
            // Being static, it can be read by the setters below although they capture nothing, and
            // it is built just once.
            static const std::map<std::string, SearchBarIcon> icons {
                { "search", SearchBarIcon::Search },
                { "clear", SearchBarIcon::Clear },
                { "bookmark", SearchBarIcon::Bookmark },
            };
            return {
                { "text",
                    [](SearchBar& v, const json& x) {
                        return text(x, [&](std::string s) { v.setText(std::move(s)); });
                    } },
                { "placeholder",
                    [](SearchBar& v, const json& x) {
                        return text(x, [&](std::string s) { v.setPlaceholder(std::move(s)); });
                    } },
                { "prompt",
                    [](SearchBar& v, const json& x) {
                        return text(x, [&](std::string s) { v.setPrompt(std::move(s)); });
                    } },
                { "showsCancelButton",
                    [](SearchBar& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setShowsCancelButton(b); });
                    } },
                { "showsBookmarkButton",
                    [](SearchBar& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setShowsBookmarkButton(b); });
                    } },
                { "barStyle",
                    [](SearchBar& v, const json& x) {
                        return named(x, barStyles(), [&](auto s) { v.setBarStyle(s); });
                    } },
                { "tintColor",
                    [](SearchBar& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
                { "keyboardType",
                    [](SearchBar& v, const json& x) {
                        return named(x, keyboardTypes(), [&](auto t) { v.setKeyboardType(t); });
                    } },
                { "images",
                    [](SearchBar& v, const json& x) {
                        if (!x.is_object())
                            return false;
                        bool ok = true;
                        // Entries are applied one by one: a bad name or picture makes the result
                        // false, but good ones are still set. With one valid "search" entry and
                        // one unknown name, the search icon changes and the setter returns false.
                        for (const auto& [name, image] : x.items()) {
                            auto icon = LayoutValues::named(json(name), icons);
                            auto picture = LayoutValues::image(image);
                            if (icon && picture)
                                v.setImage(*picture, *icon);
                            else
                                ok = false;
                        }
                        return ok;
                    } },
            };
        }

    } // namespace

} // namespace layout

void SearchBar::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<SearchBar>("SearchBar", table<SearchBar>(searchBarSetters()));
}

} // namespace zx
