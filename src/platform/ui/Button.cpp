/*
 * Chooses what a button shows for its current state and places, draws and loads it. Values live in
 * maps keyed by state bits; lookup() resolves a state to the nearest stored value, and
 * refreshContent() copies the results into the label and image view and asks for layout. The label
 * and image view are subviews set in layoutSubviews(), while the background and the touch glow are
 * painted in drawRect(), so changes to those need a redraw instead. The end of the code maps
 * layout file properties onto the same setters.
 */
#include "platform/ui/Button.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/Screen.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace zx {

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame)
    , m_type(type)
    , m_titleLabel(Label::create())
    , m_imageView(ImageView::create())
{
    m_titleLabel->setFont(Font::systemFont(type == ButtonType::Custom ? 15 : 17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    m_imageView->setContentMode(ViewContentMode::Center);
    // Lets a touch on the picture go to the button itself.
    m_imageView->setUserInteractionEnabled(false);
    // The image goes in first, so the title lies above it if insets make them overlap.
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    if (type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark
        || type == ButtonType::ContactAdd) {
        makeSystemImage();
        // Only an empty frame is replaced, by the size of the drawn image, with its origin kept.
        if (frame.isEmpty())
            setFrame(Rect(frame.origin, Size(22, 22)));
    }
    // Needed even with no titles set: it gives the label its colour and picks up an image that
    // makeSystemImage() stored.
    refreshContent();
}

// Draws a ringed plus or a ringed "i" and stores it straight in m_images as the normal image,
// replacing one already there. It does not refresh the image view, so callers run refreshContent()
// afterwards.
void Button::makeSystemImage()
{
    bool plus = m_type == ButtonType::ContactAdd;
    Color tint = m_type == ButtonType::InfoLight ? Color::white() : effectiveTintColor();
    auto image = Image::render(Size(22, 22), Screen::mainScreen().scale(), [&](GraphicsContext& ctx) {
        ctx.setStrokeColor(tint);
        ctx.setFillColor(tint);
        ctx.setLineWidth(1.5);
        ctx.strokeEllipse(Rect(1.5, 1.5, 19, 19));
        if (plus) {
            // Each bar is centred on 11, the middle of the 22 wide image: 10.25 plus half of 1.5.
            ctx.fillRect(Rect(10.25, 6, 1.5, 10));
            ctx.fillRect(Rect(6, 10.25, 10, 1.5));
        } else {
            ctx.fillEllipse(Rect(10, 5.5, 2, 2));
            ctx.fillRect(Rect(10.25, 9, 1.5, 7.5));
        }
    });
    m_images[ControlStateNormal] = image;
}

// Tries the exact combination first, then selected, disabled and highlighted alone, in that order,
// then normal. With images for normal and disabled only, a state of highlighted plus disabled
// gives the disabled one. Returns null if nothing fits; the pointer refers to the map's own entry,
// so it must not outlive a change that erases it.
template<typename T> const T* Button::lookup(const std::map<unsigned, T>& map, unsigned state)
{
    if (auto it = map.find(state); it != map.end())
        return &it->second;
    // Highlighted-and-selected falls back to selected, then to normal.
    if (state & ControlStateSelected)
        if (auto it = map.find(ControlStateSelected); it != map.end())
            return &it->second;
    if (state & ControlStateDisabled)
        if (auto it = map.find(ControlStateDisabled); it != map.end())
            return &it->second;
    if (state & ControlStateHighlighted)
        if (auto it = map.find(ControlStateHighlighted); it != map.end())
            return &it->second;
    if (auto it = map.find(ControlStateNormal); it != map.end())
        return &it->second;
    return nullptr;
}

// No value removes the entry, so the state falls back again. An empty string is different: it is
// stored and hides the fallback.
void Button::setTitle(std::optional<std::string> title, unsigned state)
{
    if (title)
        m_titles[state] = std::move(*title);
    else
        m_titles.erase(state);
    refreshContent();
}

void Button::setTitleColor(std::optional<Color> color, unsigned state)
{
    if (color)
        m_titleColors[state] = *color;
    else
        m_titleColors.erase(state);
    refreshContent();
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state)
{
    if (color)
        m_titleShadowColors[state] = *color;
    else
        m_titleShadowColors.erase(state);
    refreshContent();
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state)
{
    if (title)
        m_attributedTitles[state] = std::move(*title);
    else
        m_attributedTitles.erase(state);
    refreshContent();
}

void Button::setImage(ImagePtr image, unsigned state)
{
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    refreshContent();
}

void Button::setBackgroundImage(ImagePtr image, unsigned state)
{
    if (image)
        m_backgroundImages[state] = std::move(image);
    else
        m_backgroundImages.erase(state);
    // The background is painted by drawRect() and takes no part in placing the title and image, so
    // a redraw is enough.
    setNeedsDisplay();
}

// Attributed titles are searched through all their fallbacks before plain ones, so an attributed
// title for normal beats a plain title set for highlighted.
std::optional<std::string> Button::titleForState(unsigned state) const
{
    if (auto* a = lookup(m_attributedTitles, state))
        return a->text();
    if (auto* t = lookup(m_titles, state))
        return *t;
    return std::nullopt;
}

Color Button::titleColorForState(unsigned state) const
{
    bool disabled = state & ControlStateDisabled;
    // A colour given for disabled itself is used untouched; one reached by fallback, or a default,
    // is turned into a readable grey below.
    if (disabled && m_titleColors.count(ControlStateDisabled))
        return m_titleColors.at(ControlStateDisabled);
    if (auto* c = lookup(m_titleColors, state))
        return disabled ? disabledTitleColor(*c) : *c;
    if (m_type == ButtonType::Custom)
        return disabled ? disabledTitleColor(Color::white()) : Color::white();
    Color tint = effectiveTintColor();
    if (disabled)
        return disabledTitleColor(tint);
    // The tint fades under a touch only when no title colour was found; an explicit colour stays
    // as given.
    if (state & ControlStateHighlighted)
        return tint.withAlpha(0.3);
    return tint;
}

namespace {

    // Undoes the sRGB curve for one channel in 0 to 1, giving linear light: 0.5 becomes about
    // 0.21. Luminance is only meaningful as a sum of linear values.
    double channel(double c)
    {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }

    // The weights add up to 1, so black gives 0 and white gives 1.
    double luminance(const Color& c)
    {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }

    // The lighter colour goes on top, so the order of arguments does not matter. Equal colours
    // give 1, black against white gives 1.05 / 0.05 = 21.
    double contrast(const Color& a, const Color& b)
    {
        double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

}

// A disabled title is grey: the palest grey (on a light ground; the darkest
// on a dark one) that still reads at 4.5:1, with a little to spare, so the
// button reads as greyed out and its title stays legible. The ground is the
// button's own background colour when it has an opaque one, else the light or
// dark ground its title was made for.
Color Button::disabledTitleColor(const Color& normal) const
{
    std::optional<Color> own = backgroundColor();
    // Without a nearly opaque background the ground is guessed from the title: a dark title
    // implies white behind it, a light title implies black.
    Color ground
        = own && own->a > 0.9 ? own->withAlpha(1) : (luminance(normal) < 0.4 ? Color::white() : Color::black());
    constexpr double kLegible = 5;
    // Near 0.18 black and white contrast about equally with the ground, roughly 4.6 to 1. Starting
    // from white on a lighter ground, or from black on a darker one, therefore cannot succeed at
    // once with the wrong extreme.
    bool light = luminance(ground) > 0.18;
    std::optional<Color> found;
    // Walks from the extreme nearest the ground towards the other, so the first grey that passes
    // is the faintest. On white the walk stops at step 144, level 111 of 255, with a contrast of
    // about 5.03; level 112 gives only about 4.95.
    for (int step = 0; step <= 255; ++step) {
        double level = (light ? 255 - step : step) / 255.0;
        Color grey { level, level, level, 1 };
        if (contrast(grey, ground) >= kLegible) {
            found = grey;
            break;
        }
    }
    if (found)
        return *found;
    // Reached for grounds with a luminance between about 0.16 and 0.20, where neither black nor
    // white gets to 5; the stronger of the two is used.
    return contrast(Color::black(), ground) > contrast(Color::white(), ground) ? Color::black() : Color::white();
}

ImagePtr Button::imageForState(unsigned state) const
{
    auto* i = lookup(m_images, state);
    return i ? *i : nullptr;
}

ImagePtr Button::backgroundImageForState(unsigned state) const
{
    auto* i = lookup(m_backgroundImages, state);
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    m_contentInsets = insets;
    // Insets move the content without changing it, so a new layout will do.
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::setShowsTouchWhenHighlighted(bool shows)
{
    m_showsTouchWhenHighlighted = shows;
    setNeedsDisplay();
}

void Button::stateDidChange()
{
    // refreshContent() updates the subviews only; the background and glow also depend on the state
    // and need the redraw that follows.
    refreshContent();
    setNeedsDisplay();
}

void Button::setTintColor(std::optional<Color> color)
{
    // The base class must take the new tint first, since makeSystemImage() and the title colour
    // read it through effectiveTintColor().
    Control::setTintColor(color);
    // InfoLight is left out because its image is white whatever the tint.
    if (m_type == ButtonType::DetailDisclosure || m_type == ButtonType::InfoDark || m_type == ButtonType::ContactAdd)
        makeSystemImage();
    refreshContent();
}

// Brings the label and image view in line with the current state. Setters for titles, title
// colours and images, state changes and tint changes all end here, so anything new that depends on
// the state belongs here too.
void Button::refreshContent()
{
    unsigned s = state();
    if (auto* a = lookup(m_attributedTitles, s))
        m_titleLabel->setAttributedText(*a);
    else
        m_titleLabel->setText(titleForState(s).value_or(""));
    m_titleLabel->setTextColor(titleColorForState(s));
    auto* shadow = lookup(m_titleShadowColors, s);
    m_titleLabel->setShadowColor(shadow ? std::optional<Color>(*shadow) : std::nullopt);
    if (shadow && m_reversesShadow && (s & ControlStateHighlighted)) {
        Size o = m_titleLabel->shadowOffset();
        m_titleLabel->setShadowOffset(Size(-o.width, -o.height));
    }
    m_imageView->setImage(imageForState(s));
    // Asks for an entry of the highlighted state itself, not a fallback: an image made for that
    // state already shows the touch and is not dimmed.
    bool ownHighlightImage = m_images.count(ControlStateHighlighted) > 0;
    double imageAlpha = 1;
    if ((s & ControlStateHighlighted) && m_adjustsImageWhenHighlighted && !ownHighlightImage)
        imageAlpha = 0.5;
    // Comes second so that disabled wins: a button both highlighted and disabled shows its image
    // at 0.4, not at 0.5 or their product.
    if ((s & ControlStateDisabled) && m_adjustsImageWhenDisabled && !m_images.count(ControlStateDisabled))
        imageAlpha = 0.4;
    m_imageView->setAlpha(imageAlpha);
    setNeedsLayout();
}

Size Button::titleSize() const
{
    // No text takes no room at all, whatever height the label would report for an empty line.
    if (m_titleLabel->text().empty())
        return {};
    return m_titleLabel->sizeThatFits(Size());
}

Size Button::imageSize() const
{
    auto image = currentImage();
    return image ? image->size() : Size();
}

std::pair<Rect, Rect> Button::contentLayout(const Rect& content) const
{
    Size title = titleSize();
    Size image = imageSize();
    double available = content.width() - image.width;
    // The image keeps its full width and the title gives way. In a content width of 60 with a 20
    // wide image, a 50 wide title is cut to 40; if the image alone is too wide the title gets 0,
    // never a negative width.
    title.width = std::min(title.width, std::max(0.0, available));
    double total = title.width + image.width;
    // Centres the pair as one block: content 100 wide at 0, image 20 and title 50 make 70, so the
    // image starts at 15 and the title at 35.
    double x = content.x() + (content.width() - total) / 2;
    switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left:
        x = content.x();
        break;
    case ControlContentHorizontalAlignment::Right:
        x = content.maxX() - total;
        break;
    case ControlContentHorizontalAlignment::Fill:
        // The title takes all the width left over, even beyond its text, which the label centres
        // within it.
        title.width = std::max(0.0, content.width() - image.width);
        x = content.x();
        break;
    case ControlContentHorizontalAlignment::Center:
        break;
    }
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::Top:
            return content.y();
        case ControlContentVerticalAlignment::Bottom:
            return content.maxY() - h;
        default:
            return content.y() + (content.height() - h) / 2;
        }
    };
    Rect imageRect(x, yFor(image.height), image.width, image.height);
    Rect titleRect(x + image.width, yFor(title.height), title.width, title.height);
    return { imageRect, titleRect };
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const
{
    // Insets apply after the pair is placed, so moving the title leaves the image where it is.
    return contentLayout(contentRect).second.inset(m_titleInsets);
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const
{
    return contentLayout(contentRect).first.inset(m_imageInsets);
}

// Ignores the proposed size and gives the natural one. A 50 by 20 title, a 22 by 22 image and
// content insets of 6 left and right make 84 by 22. Title and image insets are not counted, and a
// background image sets a minimum.
Size Button::sizeThatFits(Size) const
{
    Size title = titleSize();
    Size image = imageSize();
    Size fit(title.width + image.width + m_contentInsets.horizontal(),
        std::max(title.height, image.height) + m_contentInsets.vertical());
    if (auto bg = currentBackgroundImage()) {
        fit.width = std::max(fit.width, bg->size().width);
        fit.height = std::max(fit.height, bg->size().height);
    }
    return fit;
}

void Button::layoutSubviews()
{
    // The disabled title's colour depends on the background, which may have
    // been given after the state.
    if (state() & ControlStateDisabled)
        m_titleLabel->setTextColor(titleColorForState(state()));
    // Goes through the virtual rect methods, so a subclass can move one part by overriding just
    // that method.
    Rect content = contentRectForBounds(bounds());
    m_titleLabel->setFrame(titleRectForContentRect(content));
    m_imageView->setFrame(imageRectForContentRect(content));
}

void Button::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    // A background image takes the place of the rounded rectangle; the two are not combined.
    if (auto bg = currentBackgroundImage()) {
        // Confines the reduced alpha to the background, so the glow below is painted at its own
        // strength.
        ctx->save();
        if ((state() & ControlStateHighlighted) && m_adjustsImageWhenHighlighted
            && !m_backgroundImages.count(ControlStateHighlighted))
            ctx->setAlpha(0.6);
        ctx->drawImage(*bg, backgroundRectForBounds(bounds()));
        ctx->restore();
    } else if (m_type == ButtonType::RoundedRect) {
        // Pulled in by half a unit because a stroke straddles its path and would otherwise fall
        // partly outside the bounds.
        Path path = Path::roundedRect(bounds().insetBy(0.5, 0.5), 8);
        ctx->setFillColor(isHighlighted() ? effectiveTintColor() : Color::white());
        ctx->fillPath(path);
        ctx->setStrokeColor(Color::gray());
        ctx->strokePath(path);
    }
    if (m_showsTouchWhenHighlighted && isHighlighted()) {
        Point c = bounds().center();
        ctx->setFillColor(Color::white(1, 0.5));
        // A circle 40 across around the centre, whatever the button's size.
        ctx->fillEllipse(Rect(c.x - 20, c.y - 20, 40, 40));
    }
}

}

namespace zx {

namespace layout {

    namespace {

        // Pairs each property name with a function that reads the JSON value and calls the
        // matching setter. The type is fixed at construction, so its entry only marks it as
        // handled by makeButton().
        SetterTable<Button> buttonSetters()
        {
            // Anything but a string gives no value, so a number or object is not converted to a
            // title.
            auto title = [](const json& x) {
                return x.is_string() ? std::optional<std::string>(x.get<std::string>()) : std::nullopt;
            };
            return {
                { "buttonType", madeByFactory<Button>() },
                { "title",
                    [title](Button& v, const json& x) {
                        return LayoutValues::perState(
                            x, title, [&](const std::string& t, unsigned s) { v.setTitle(t, s); });
                    } },
                { "titleColor",
                    [](Button& v, const json& x) {
                        return LayoutValues::perState(
                            x, LayoutValues::color, [&](Color c, unsigned s) { v.setTitleColor(c, s); });
                    } },
                { "titleShadowColor",
                    [](Button& v, const json& x) {
                        return LayoutValues::perState(
                            x, LayoutValues::color, [&](Color c, unsigned s) { v.setTitleShadowColor(c, s); });
                    } },
                { "image", imagesByState<Button>(&Button::setImage) },
                { "backgroundImage", imagesByState<Button>(&Button::setBackgroundImage) },
                { "font",
                    [](Button& v, const json& x) {
                        // The font belongs to the label and is shared by all states, unlike the
                        // titles and colours above.
                        return read(x, LayoutValues::font, [&](const Font& f) { v.titleLabel()->setFont(f); });
                    } },
                { "contentEdgeInsets",
                    [](Button& v, const json& x) {
                        return read(x, LayoutValues::insets, [&](auto i) { v.setContentEdgeInsets(i); });
                    } },
                { "titleEdgeInsets",
                    [](Button& v, const json& x) {
                        return read(x, LayoutValues::insets, [&](auto i) { v.setTitleEdgeInsets(i); });
                    } },
                { "imageEdgeInsets",
                    [](Button& v, const json& x) {
                        return read(x, LayoutValues::insets, [&](auto i) { v.setImageEdgeInsets(i); });
                    } },
                { "adjustsImageWhenHighlighted",
                    [](Button& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setAdjustsImageWhenHighlighted(b); });
                    } },
                { "adjustsImageWhenDisabled",
                    [](Button& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setAdjustsImageWhenDisabled(b); });
                    } },
                { "showsTouchWhenHighlighted",
                    [](Button& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setShowsTouchWhenHighlighted(b); });
                    } },
                { "reversesTitleShadowWhenHighlighted",
                    [](Button& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setReversesTitleShadowWhenHighlighted(b); });
                    } },
            };
        }

        // The type is read here because the constructor needs it. A missing or unknown name gives
        // System, whereas a Button made in code without a type is Custom.
        std::shared_ptr<View> makeButton(const Rect& frame, const json& properties)
        {
            static const std::map<std::string, ButtonType> types {
                { "custom", ButtonType::Custom },
                { "system", ButtonType::System },
                { "detailDisclosure", ButtonType::DetailDisclosure },
                { "infoLight", ButtonType::InfoLight },
                { "infoDark", ButtonType::InfoDark },
                { "contactAdd", ButtonType::ContactAdd },
                { "roundedRect", ButtonType::RoundedRect },
            };
            auto type = LayoutValues::named(properties.value("buttonType", json("system")), types);
            return std::make_shared<Button>(frame, type.value_or(ButtonType::System));
        }

    } // namespace

} // namespace layout

void Button::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // Joins the factory, the setters and the event that fires a layout file's action, the same
    // touch-up-inside event a bar item's button listens for.
    registry.registerClass("Button",
        ViewClassRegistry::ViewClass {
            makeButton, table<Button>(buttonSetters()), controlAction(ControlEventTouchUpInside), "Control", {} });
}

} // namespace zx
