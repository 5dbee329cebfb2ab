/*
 * Fills the view class registry with the controls and containers a layout can name, and turns a
 * layout node's JSON properties into calls on the view made from it. Each entry pairs a way to
 * make the view with a table from property key to a small setter. A setter converts its JSON
 * value, hands the result to the view and returns whether the property was taken. Choices that
 * must be known at construction are read by a factory instead. Shared keys are reached through the
 * registered superclass name. Toolbar items also need the layout's connections, to find their
 * actions.
 */
#include "platform/ui/ViewClassRegistry.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/LayoutSetters.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/WebView.h"

// The controls and containers a layout file may name, with the properties it may set on each.
namespace zx {

using json = nlohmann::json;
using namespace layout;

namespace {

    // Keys a factory reads when it makes the view: accepted as properties so that they are not reported.
    template<typename T> Setter<T> madeByFactory()
    {
        // Neither argument is used, because the view already exists with this choice built in. The
        // value is not checked here, so the factory alone decides what an unknown one means.
        return [](T&, const json&) { return true; };
    }

    // Reads an optional text property for a factory. The fallback comes back when the key is
    // missing and also when it holds something other than a string: with the fallback "plain",
    // both {} and { "style": 3 } give "plain".
    std::string stringOr(const json& properties, const char* key, const std::string& fallback)
    {
        // On JSON that is not an object, find() gives end(), where value() would throw. That lets
        // the factories using this helper work with whatever properties they are handed.
        auto it = properties.find(key);
        // The order of the tests matters: the iterator may be read only once it is known not to be
        // end(), and get() throws for a value that is not a string.
        return it != properties.end() && it->is_string() ? it->get<std::string>() : fallback;
    }

    // Shared by the text field, search bar and text view tables, so a name added here becomes
    // usable in all three. The map is built on the first call and lives until the program ends,
    // which is why it can be returned by reference.
    const std::map<std::string, KeyboardType>& keyboardTypes()
    {
        static const std::map<std::string, KeyboardType> names {
            { "default", KeyboardType::Default },
            { "asciiCapable", KeyboardType::ASCIICapable },
            { "numbersAndPunctuation", KeyboardType::NumbersAndPunctuation },
            { "url", KeyboardType::URL },
            { "numberPad", KeyboardType::NumberPad },
            { "phonePad", KeyboardType::PhonePad },
            { "namePhonePad", KeyboardType::NamePhonePad },
            { "emailAddress", KeyboardType::EmailAddress },
            { "decimalPad", KeyboardType::DecimalPad },
            { "webSearch", KeyboardType::WebSearch },
        };
        return names;
    }

    // Used by the text field and text view tables. The search bar has a keyboardType key but no
    // returnKeyType, so these names have no use there.
    const std::map<std::string, ReturnKeyType>& returnKeyTypes()
    {
        static const std::map<std::string, ReturnKeyType> names {
            { "default", ReturnKeyType::Default },
            { "go", ReturnKeyType::Go },
            { "google", ReturnKeyType::Google },
            { "join", ReturnKeyType::Join },
            { "next", ReturnKeyType::Next },
            { "route", ReturnKeyType::Route },
            { "search", ReturnKeyType::Search },
            { "send", ReturnKeyType::Send },
            { "yahoo", ReturnKeyType::Yahoo },
            { "done", ReturnKeyType::Done },
            { "emergencyCall", ReturnKeyType::EmergencyCall },
        };
        return names;
    }

    // One set of names for search bars, toolbars and navigation bars, so that "black" selects the
    // same BarStyle on each of them.
    const std::map<std::string, BarStyle>& barStyles()
    {
        static const std::map<std::string, BarStyle> names {
            { "default", BarStyle::Default },
            { "black", BarStyle::Black },
            { "blackTranslucent", BarStyle::BlackTranslucent },
        };
        return names;
    }

    // The names a bar button item may give as "system". A name that is not found here makes
    // barButtonItemFromLayout() return nullptr, and the toolbar then refuses its whole items list,
    // so a new system item must be added here before a layout can use it.
    const std::map<std::string, BarButtonSystemItem>& systemItems()
    {
        static const std::map<std::string, BarButtonSystemItem> names {
            { "done", BarButtonSystemItem::Done },
            { "cancel", BarButtonSystemItem::Cancel },
            { "edit", BarButtonSystemItem::Edit },
            { "save", BarButtonSystemItem::Save },
            { "add", BarButtonSystemItem::Add },
            { "flexibleSpace", BarButtonSystemItem::FlexibleSpace },
            { "fixedSpace", BarButtonSystemItem::FixedSpace },
            { "compose", BarButtonSystemItem::Compose },
            { "reply", BarButtonSystemItem::Reply },
            { "action", BarButtonSystemItem::Action },
            { "organize", BarButtonSystemItem::Organize },
            { "bookmarks", BarButtonSystemItem::Bookmarks },
            { "search", BarButtonSystemItem::Search },
            { "refresh", BarButtonSystemItem::Refresh },
            { "stop", BarButtonSystemItem::Stop },
            { "camera", BarButtonSystemItem::Camera },
            { "trash", BarButtonSystemItem::Trash },
            { "play", BarButtonSystemItem::Play },
            { "pause", BarButtonSystemItem::Pause },
            { "rewind", BarButtonSystemItem::Rewind },
            { "fastForward", BarButtonSystemItem::FastForward },
            { "undo", BarButtonSystemItem::Undo },
            { "redo", BarButtonSystemItem::Redo },
            { "pageCurl", BarButtonSystemItem::PageCurl },
        };
        return names;
    }

    // The properties every control shares.
    SetterTable<Control> controlSetters()
    {
        // Static so that the setter lambdas below can use the map without capturing it. An
        // ordinary local would be gone by the time a setter runs, which is after this function has
        // returned the table.
        static const std::map<std::string, ControlContentHorizontalAlignment> horizontal {
            { "center", ControlContentHorizontalAlignment::Center },
            { "left", ControlContentHorizontalAlignment::Left },
            { "right", ControlContentHorizontalAlignment::Right },
            { "fill", ControlContentHorizontalAlignment::Fill },
        };
        static const std::map<std::string, ControlContentVerticalAlignment> vertical {
            { "center", ControlContentVerticalAlignment::Center },
            { "top", ControlContentVerticalAlignment::Top },
            { "bottom", ControlContentVerticalAlignment::Bottom },
            { "fill", ControlContentVerticalAlignment::Fill },
        };
        // The inner lambdas, here and in the tables below, capture the view by reference from the
        // setter's own arguments. The conversion helpers must therefore call them before returning
        // and must not keep them.
        return {
            { "enabled", [](Control& v, const json& x) { return boolean(x, [&](bool b) { v.setEnabled(b); }); } },
            { "selected", [](Control& v, const json& x) { return boolean(x, [&](bool b) { v.setSelected(b); }); } },
            { "highlighted",
                [](Control& v, const json& x) { return boolean(x, [&](bool b) { v.setHighlighted(b); }); } },
            { "tintColor", [](Control& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
            { "contentHorizontalAlignment",
                [](Control& v, const json& x) {
                    // For "left" the lookup finds ControlContentHorizontalAlignment::Left and the
                    // inner lambda passes it to the control. The auto parameter lets the same
                    // helper serve the vertical map and the other enum maps further down.
                    return named(x, horizontal, [&](auto a) { v.setContentHorizontalAlignment(a); });
                } },
            { "contentVerticalAlignment",
                [](Control& v, const json& x) {
                    return named(x, vertical, [&](auto a) { v.setContentVerticalAlignment(a); });
                } },
        };
    }

    // A per-state image setter (thumb, track, background...).
    template<typename T> Setter<T> imagesByState(void (T::*set)(ImagePtr, unsigned))
    {
        // The member pointer is captured by value, because the parameter is gone once this
        // function has returned. It is applied to whichever view is being set up, so one function
        // covers the button's two images and the slider's three, provided each setter takes an
        // image and a state.
        return [set](T& v, const json& x) {
            return LayoutValues::perState(x, LayoutValues::image, [&](ImagePtr i, unsigned s) { (v.*set)(i, s); });
        };
    }

    // Holds what a button has beyond a plain control. Keys such as "enabled" and "selected" are
    // not repeated, because Button is registered with Control as its superclass and they are found
    // there.
    SetterTable<Button> buttonSetters()
    {
        // Converts a title in the form perState() expects of a converter, the same as
        // LayoutValues::color: an optional that is empty when the value does not fit. Without the
        // is_string() test, get() would throw on a number.
        auto title = [](const json& x) {
            return x.is_string() ? std::optional<std::string>(x.get<std::string>()) : std::nullopt;
        };
        return {
            { "buttonType", madeByFactory<Button>() },
            { "title",
                [title](Button& v, const json& x) {
                    // The title converter has to be captured by the outer lambda, since it is a
                    // local of this function and the setter outlives the call. The unsigned s is
                    // the control state the title is meant for.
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
                    // Unlike the title and its colors, the font has no state: it is set once, on
                    // the button's title label.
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

    // Reads the button type before the view is made, because it is a constructor argument. The
    // "buttonType" entry in the setter table then only acknowledges the key.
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
        // Two fallbacks work together: a missing key is read as "system", and a name that is not
        // in the map ends as System through value_or() below. So {} and { "buttonType": "big" }
        // make the same button. value() needs an object, which the registry's default argument for
        // properties is.
        auto type = LayoutValues::named(properties.value("buttonType", json("system")), types);
        return std::make_shared<Button>(frame, type.value_or(ButtonType::System));
    }

    // The table sets no order between the minimum, the maximum and the value, and does not compare
    // them. Each is passed on by itself when its key comes up, so the order of the calls is the
    // caller's.
    SetterTable<Slider> sliderSetters()
    {
        return {
            { "minimumValue",
                [](Slider& v, const json& x) { return number(x, [&](double d) { v.setMinimumValue(d); }); } },
            { "maximumValue",
                [](Slider& v, const json& x) { return number(x, [&](double d) { v.setMaximumValue(d); }); } },
            { "value", [](Slider& v, const json& x) { return number(x, [&](double d) { v.setValue(d); }); } },
            { "continuous", [](Slider& v, const json& x) { return boolean(x, [&](bool b) { v.setContinuous(b); }); } },
            { "thumbImage", imagesByState<Slider>(&Slider::setThumbImage) },
            { "minimumTrackImage", imagesByState<Slider>(&Slider::setMinimumTrackImage) },
            { "maximumTrackImage", imagesByState<Slider>(&Slider::setMaximumTrackImage) },
            { "minimumValueImage",
                [](Slider& v, const json& x) {
                    // The images at the two ends of the slider are single pictures without a
                    // state, so they are read directly. The thumb and track images above go
                    // through imagesByState() instead.
                    return read(x, LayoutValues::image, [&](auto i) { v.setMinimumValueImage(i); });
                } },
            { "maximumValueImage",
                [](Slider& v, const json& x) {
                    return read(x, LayoutValues::image, [&](auto i) { v.setMaximumValueImage(i); });
                } },
            { "minimumTrackTintColor",
                [](Slider& v, const json& x) { return color(x, [&](auto c) { v.setMinimumTrackTintColor(c); }); } },
            { "maximumTrackTintColor",
                [](Slider& v, const json& x) { return color(x, [&](auto c) { v.setMaximumTrackTintColor(c); }); } },
            { "thumbTintColor",
                [](Slider& v, const json& x) { return color(x, [&](auto c) { v.setThumbTintColor(c); }); } },
        };
    }

    // Segments: titles, or { "image": name }, with optional widths and enabled flags.
    std::shared_ptr<View> makeSegmentedControl(const Rect& frame, const json& properties)
    {
        // The segments must be collected first, because the control takes its list in the
        // constructor. No setter in segmentedSetters() adds or removes a segment later.
        std::vector<SegmentedControl::Item> items;
        auto it = properties.find("items");
        // A missing "items" key, or one that is not an array, leaves the list empty, and the
        // control is then made without segments.
        if (it != properties.end() && it->is_array()) {
            // An image that cannot be found still gets a segment, with a null image, so the
            // segments after it keep the index they have in the layout. An entry of another kind
            // is skipped: ["A", 5, "B"] gives "A" at index 0 and "B" at index 1.
            for (const auto& item : *it) {
                if (item.is_string())
                    items.emplace_back(item.get<std::string>());
                else if (item.is_object() && item.contains("image"))
                    items.emplace_back(LayoutValues::image(item["image"]).value_or(nullptr));
            }
        }
        auto control = std::make_shared<SegmentedControl>(std::move(items));
        // The constructor was given no frame, so the node's frame is applied here. An empty one is
        // left out, and the control keeps the frame it has from its construction.
        if (!frame.isEmpty())
            control->setFrame(frame);
        return control;
    }

    // The keys that work by index refer to the segments makeSegmentedControl() has already built,
    // so they depend on the node's "items" having been given to the factory.
    SetterTable<SegmentedControl> segmentedSetters()
    {
        static const std::map<std::string, SegmentedControlStyle> styles {
            { "plain", SegmentedControlStyle::Plain },
            { "bordered", SegmentedControlStyle::Bordered },
            { "bar", SegmentedControlStyle::Bar },
            { "bezeled", SegmentedControlStyle::Bezeled },
        };
        // Only checks the list and changes nothing, as the segments exist by now. It applies the
        // factory's tests again to report entries that were skipped or whose image was not found:
        // ["A", 5] is refused although the control was made with the segment "A". An empty array
        // is accepted, because all_of() is true for an empty range.
        auto items = [](SegmentedControl&, const json& x) {
            return x.is_array() && std::all_of(x.begin(), x.end(), [](const json& i) {
                return i.is_string() || (i.is_object() && i.contains("image") && LayoutValues::image(i["image"]));
            });
        };
        return {
            { "items", items },
            { "selectedSegmentIndex",
                [](SegmentedControl& v, const json& x) {
                    return integer(x, [&](int i) { v.setSelectedSegmentIndex(i); });
                } },
            { "momentary",
                [](SegmentedControl& v, const json& x) { return boolean(x, [&](bool b) { v.setMomentary(b); }); } },
            { "sendsActionOnEveryTouchEnd",
                [](SegmentedControl& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setSendsActionOnEveryTouchEnd(b); });
                } },
            { "segmentedControlStyle",
                [](SegmentedControl& v, const json& x) {
                    return named(x, styles, [&](auto s) { v.setSegmentedControlStyle(s); });
                } },
            { "titleTextAttributes",
                [](SegmentedControl& v, const json& x) {
                    // Attributes are given per state like a button's title colors, with
                    // LayoutValues::textAttributes as the converter for each value.
                    return LayoutValues::perState(x, LayoutValues::textAttributes,
                        [&](const TextAttributes& a, unsigned s) { v.setTitleTextAttributes(a, s); });
                } },
            { "segmentWidths",
                [](SegmentedControl& v, const json& x) {
                    if (!x.is_array())
                        return false;
                    // Widths belong to segments by position, and the loop ends with the shorter of
                    // the two lists. With three segments, [80, null, 60] sets segment 0 to 80,
                    // leaves segment 1 as it is and sets segment 2 to 60; a fourth number would be
                    // ignored.
                    for (size_t i = 0; i < x.size() && i < v.numberOfSegments(); ++i)
                        if (x[i].is_number())
                            v.setWidth(x[i].get<double>(), i);
                    // An array counts as taken even when some entries were passed over, so null
                    // can be used to leave a segment alone.
                    return true;
                } },
            { "enabledSegments",
                [](SegmentedControl& v, const json& x) {
                    if (!x.is_array())
                        return false;
                    // Pairs by position as the widths do: [true, false] on three segments enables
                    // the first, disables the second and does not touch the third. The call with
                    // an index is for one segment; the whole control is switched by the "enabled"
                    // key in the Control table.
                    for (size_t i = 0; i < x.size() && i < v.numberOfSegments(); ++i)
                        if (x[i].is_boolean())
                            v.setEnabled(x[i].get<bool>(), i);
                    return true;
                } },
        };
    }

    // The numbers are read as doubles, so a step of 0.5 is passed on without rounding. Page counts
    // in the next table are read as integers instead.
    SetterTable<Stepper> stepperSetters()
    {
        return {
            { "minimumValue",
                [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setMinimumValue(d); }); } },
            { "maximumValue",
                [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setMaximumValue(d); }); } },
            { "stepValue", [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setStepValue(d); }); } },
            { "value", [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setValue(d); }); } },
            { "wraps", [](Stepper& v, const json& x) { return boolean(x, [&](bool b) { v.setWraps(b); }); } },
            { "autorepeat", [](Stepper& v, const json& x) { return boolean(x, [&](bool b) { v.setAutorepeat(b); }); } },
            { "continuous", [](Stepper& v, const json& x) { return boolean(x, [&](bool b) { v.setContinuous(b); }); } },
        };
    }

    // The two indicator colors are separate from "tintColor", which a page control can also be
    // given because its superclass is Control. As with the slider, the number of pages and the
    // current page are passed on independently.
    SetterTable<PageControl> pageControlSetters()
    {
        return {
            { "numberOfPages",
                [](PageControl& v, const json& x) { return integer(x, [&](int n) { v.setNumberOfPages(n); }); } },
            { "currentPage",
                [](PageControl& v, const json& x) { return integer(x, [&](int n) { v.setCurrentPage(n); }); } },
            { "hidesForSinglePage",
                [](PageControl& v, const json& x) { return boolean(x, [&](bool b) { v.setHidesForSinglePage(b); }); } },
            { "defersCurrentPageDisplay",
                [](PageControl& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setDefersCurrentPageDisplay(b); });
                } },
            { "pageIndicatorTintColor",
                [](PageControl& v, const json& x) {
                    return color(x, [&](auto c) { v.setPageIndicatorTintColor(c); });
                } },
            { "currentPageIndicatorTintColor",
                [](PageControl& v, const json& x) {
                    return color(x, [&](auto c) { v.setCurrentPageIndicatorTintColor(c); });
                } },
        };
    }

    SetterTable<TextField> textFieldSetters()
    {
        static const std::map<std::string, TextBorderStyle> borders {
            { "none", TextBorderStyle::None },
            { "line", TextBorderStyle::Line },
            { "bezel", TextBorderStyle::Bezel },
            { "roundedRect", TextBorderStyle::RoundedRect },
        };
        // Serves the clear button and the left and right views alike, so the three mode keys
        // accept the same four names.
        static const std::map<std::string, TextFieldViewMode> modes {
            { "never", TextFieldViewMode::Never },
            { "whileEditing", TextFieldViewMode::WhileEditing },
            { "unlessEditing", TextFieldViewMode::UnlessEditing },
            { "always", TextFieldViewMode::Always },
        };
        static const std::map<std::string, TextAutocapitalizationType> capitals {
            { "none", TextAutocapitalizationType::None },
            { "words", TextAutocapitalizationType::Words },
            { "sentences", TextAutocapitalizationType::Sentences },
            { "allCharacters", TextAutocapitalizationType::AllCharacters },
        };
        // The left and right view modes only say when those views are shown. No key in this table
        // supplies the views themselves, so they have to come from elsewhere.
        return {
            { "text",
                [](TextField& v, const json& x) { return text(x, [&](std::string s) { v.setText(std::move(s)); }); } },
            { "placeholder",
                [](TextField& v, const json& x) {
                    return text(x, [&](std::string s) { v.setPlaceholder(std::move(s)); });
                } },
            { "font",
                [](TextField& v, const json& x) {
                    return read(x, LayoutValues::font, [&](const Font& f) { v.setFont(f); });
                } },
            { "textColor",
                [](TextField& v, const json& x) {
                    return read(x, LayoutValues::color, [&](Color c) { v.setTextColor(c); });
                } },
            { "placeholderColor",
                [](TextField& v, const json& x) { return color(x, [&](auto c) { v.setPlaceholderColor(c); }); } },
            { "textAlignment",
                [](TextField& v, const json& x) {
                    return read(x, LayoutValues::textAlignment, [&](auto a) { v.setTextAlignment(a); });
                } },
            { "borderStyle",
                [](TextField& v, const json& x) { return named(x, borders, [&](auto s) { v.setBorderStyle(s); }); } },
            { "background",
                [](TextField& v, const json& x) {
                    // This is the picture behind the text, read as a single image without states,
                    // unlike a button's "backgroundImage".
                    return read(x, LayoutValues::image, [&](auto i) { v.setBackground(i); });
                } },
            { "clearButtonMode",
                [](TextField& v, const json& x) { return named(x, modes, [&](auto m) { v.setClearButtonMode(m); }); } },
            { "leftViewMode",
                [](TextField& v, const json& x) { return named(x, modes, [&](auto m) { v.setLeftViewMode(m); }); } },
            { "rightViewMode",
                [](TextField& v, const json& x) { return named(x, modes, [&](auto m) { v.setRightViewMode(m); }); } },
            { "clearsOnBeginEditing",
                [](TextField& v, const json& x) { return boolean(x, [&](bool b) { v.setClearsOnBeginEditing(b); }); } },
            { "adjustsFontSizeToFitWidth",
                [](TextField& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAdjustsFontSizeToFitWidth(b); });
                } },
            { "minimumFontSize",
                [](TextField& v, const json& x) { return number(x, [&](double d) { v.setMinimumFontSize(d); }); } },
            { "textInsets",
                [](TextField& v, const json& x) {
                    return read(x, LayoutValues::insets, [&](auto i) { v.setTextInsets(i); });
                } },
            { "keyboardType",
                [](TextField& v, const json& x) {
                    return named(x, keyboardTypes(), [&](auto t) { v.setKeyboardType(t); });
                } },
            { "returnKeyType",
                [](TextField& v, const json& x) {
                    // Chooses the kind of return key and nothing more. Which event runs the
                    // field's action is settled when the action is connected, so "search" and
                    // "done" behave alike in that respect.
                    return named(x, returnKeyTypes(), [&](auto t) { v.setReturnKeyType(t); });
                } },
            { "secureTextEntry",
                [](TextField& v, const json& x) { return boolean(x, [&](bool b) { v.setSecureTextEntry(b); }); } },
            { "autocapitalizationType",
                [](TextField& v, const json& x) {
                    return named(x, capitals, [&](auto t) { v.setAutocapitalizationType(t); });
                } },
            { "autocorrects",
                [](TextField& v, const json& x) { return boolean(x, [&](bool b) { v.setAutocorrects(b); }); } },
            { "enablesReturnKeyAutomatically",
                [](TextField& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setEnablesReturnKeyAutomatically(b); });
                } },
        };
    }

    SetterTable<DatePicker> datePickerSetters()
    {
        static const std::map<std::string, DatePickerMode> modes {
            { "time", DatePickerMode::Time },
            { "date", DatePickerMode::Date },
            { "dateAndTime", DatePickerMode::DateAndTime },
            { "countDownTimer", DatePickerMode::CountDownTimer },
        };
        // The three date keys wrap their number in a Date, so 86400 stands for the start of 2
        // January 1970 in UTC. The countdown duration is a length of time and not a moment, and is
        // passed as a bare number.
        return {
            { "datePickerMode",
                [](DatePicker& v, const json& x) { return named(x, modes, [&](auto m) { v.setDatePickerMode(m); }); } },
            { "minuteInterval",
                [](DatePicker& v, const json& x) { return integer(x, [&](int n) { v.setMinuteInterval(n); }); } },
            { "countDownDuration",
                [](DatePicker& v, const json& x) { return number(x, [&](double d) { v.setCountDownDuration(d); }); } },
            // Dates as seconds since 1970.
            { "date", [](DatePicker& v, const json& x) { return number(x, [&](double d) { v.setDate(Date(d)); }); } },
            { "minimumDate",
                [](DatePicker& v, const json& x) { return number(x, [&](double d) { v.setMinimumDate(Date(d)); }); } },
            { "maximumDate",
                [](DatePicker& v, const json& x) { return number(x, [&](double d) { v.setMaximumDate(Date(d)); }); } },
        };
    }

    SetterTable<Switch> switchSetters()
    {
        // The plain "tintColor" comes from the Control table. The two colors here are parts that
        // Control does not know, and the slider keeps a "thumbTintColor" entry of its own for the
        // same reason.
        return {
            { "on", [](Switch& v, const json& x) { return boolean(x, [&](bool b) { v.setOn(b); }); } },
            { "onTintColor", [](Switch& v, const json& x) { return color(x, [&](auto c) { v.setOnTintColor(c); }); } },
            { "thumbTintColor",
                [](Switch& v, const json& x) { return color(x, [&](auto c) { v.setThumbTintColor(c); }); } },
        };
    }

    std::shared_ptr<View> makeActivityIndicator(const Rect& frame, const json& properties)
    {
        static const std::map<std::string, ActivityIndicatorViewStyle> styles {
            { "whiteLarge", ActivityIndicatorViewStyle::WhiteLarge },
            { "white", ActivityIndicatorViewStyle::White },
            { "gray", ActivityIndicatorViewStyle::Gray },
        };
        // As with the button type, a missing style and an unknown one end at the same place, here
        // White. The style goes into create(), so the "style" entry in the table below has nothing
        // left to do.
        auto style = LayoutValues::named(properties.value("style", json("white")), styles);
        auto view = ActivityIndicatorView::create(style.value_or(ActivityIndicatorViewStyle::White));
        // create() takes only the style, so the frame is set afterwards. With an empty frame the
        // indicator keeps the one it was created with.
        if (!frame.isEmpty())
            view->setFrame(frame);
        return view;
    }

    SetterTable<ActivityIndicatorView> activitySetters()
    {
        return {
            { "style", madeByFactory<ActivityIndicatorView>() },
            { "color",
                [](ActivityIndicatorView& v, const json& x) { return color(x, [&](auto c) { v.setColor(c); }); } },
            { "hidesWhenStopped",
                [](ActivityIndicatorView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setHidesWhenStopped(b); });
                } },
            { "animating",
                [](ActivityIndicatorView& v, const json& x) {
                    // Both values have an effect: true starts the animation and false stops it, so
                    // the key can also halt an indicator that is already running.
                    return boolean(x, [&](bool b) { b ? v.startAnimating() : v.stopAnimating(); });
                } },
        };
    }

    std::shared_ptr<View> makeProgressView(const Rect& frame, const json& properties)
    {
        // Only the exact string "bar" selects the bar style. A missing key, "default", "Bar" and a
        // number all give Default, since stringOr() replaces whatever is not a string and the
        // comparison does the rest.
        bool bar = stringOr(properties, "style", "default") == "bar";
        auto view = ProgressView::create(bar ? ProgressViewStyle::Bar : ProgressViewStyle::Default);
        if (!frame.isEmpty())
            view->setFrame(frame);
        return view;
    }

    SetterTable<ProgressView> progressSetters()
    {
        // The progress is passed on as written, 0.25 as 0.25, with no range applied in this table.
        // The two images are plain ones without a state, because a progress view is registered
        // under View and not as a control.
        return {
            { "style", madeByFactory<ProgressView>() },
            { "progress",
                [](ProgressView& v, const json& x) { return number(x, [&](double d) { v.setProgress(d); }); } },
            { "progressTintColor",
                [](ProgressView& v, const json& x) { return color(x, [&](auto c) { v.setProgressTintColor(c); }); } },
            { "trackTintColor",
                [](ProgressView& v, const json& x) { return color(x, [&](auto c) { v.setTrackTintColor(c); }); } },
            { "progressImage",
                [](ProgressView& v, const json& x) {
                    return read(x, LayoutValues::image, [&](auto i) { v.setProgressImage(i); });
                } },
            { "trackImage",
                [](ProgressView& v, const json& x) {
                    return read(x, LayoutValues::image, [&](auto i) { v.setTrackImage(i); });
                } },
        };
    }

    SetterTable<SearchBar> searchBarSetters()
    {
        static const std::map<std::string, SearchBarIcon> icons {
            { "search", SearchBarIcon::Search },
            { "clear", SearchBarIcon::Clear },
            { "bookmark", SearchBarIcon::Bookmark },
        };
        // The search bar needs a "tintColor" entry of its own: it is registered directly under
        // View, so the one in the Control table is never reached from it. The same goes for the
        // toolbar and the navigation bar.
        return {
            { "text",
                [](SearchBar& v, const json& x) { return text(x, [&](std::string s) { v.setText(std::move(s)); }); } },
            { "placeholder",
                [](SearchBar& v, const json& x) {
                    return text(x, [&](std::string s) { v.setPlaceholder(std::move(s)); });
                } },
            { "prompt",
                [](SearchBar& v, const json& x) {
                    return text(x, [&](std::string s) { v.setPrompt(std::move(s)); });
                } },
            { "showsCancelButton",
                [](SearchBar& v, const json& x) { return boolean(x, [&](bool b) { v.setShowsCancelButton(b); }); } },
            { "showsBookmarkButton",
                [](SearchBar& v, const json& x) { return boolean(x, [&](bool b) { v.setShowsBookmarkButton(b); }); } },
            { "barStyle",
                [](SearchBar& v, const json& x) { return named(x, barStyles(), [&](auto s) { v.setBarStyle(s); }); } },
            { "tintColor", [](SearchBar& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
            { "keyboardType",
                [](SearchBar& v, const json& x) {
                    return named(x, keyboardTypes(), [&](auto t) { v.setKeyboardType(t); });
                } },
            { "images",
                [](SearchBar& v, const json& x) {
                    if (!x.is_object())
                        return false;
                    bool ok = true;
                    // Each member names an icon and gives its picture. A bad member does not end
                    // the loop: when "clear" has an unknown picture and "search" a good one, the
                    // search icon is still set and the result is false. A false result here
                    // therefore does not mean that nothing changed.
                    for (const auto& [name, image] : x.items()) {
                        // The member name is a plain string, while the lookup takes a JSON value,
                        // so it is wrapped first.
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

}

namespace {

    // A bar button item from a layout: { "system": "flexibleSpace" }, { "title": "Edit", "style": "done",
    // "action": "edit:" }, { "image": "name" }, with optional "width", "tag", "enabled" and "tintColor".
    std::shared_ptr<BarButtonItem> barButtonItemFromLayout(
        const json& node, const LayoutConnections* connections, View& bar)
    {
        // nullptr is this function's one sign of failure, used for a node of the wrong kind, an
        // unknown system item, a picture that is not found, a node with nothing to show and an
        // action that cannot be resolved.
        if (!node.is_object())
            return nullptr;
        static const std::map<std::string, BarButtonItemStyle> styles {
            { "plain", BarButtonItemStyle::Plain },
            { "bordered", BarButtonItemStyle::Bordered },
            { "done", BarButtonItemStyle::Done },
        };
        // An unknown style becomes Plain and does not refuse the item. The style is used for image
        // and title items only; a system item is made without it.
        auto style
            = LayoutValues::named(node.value("style", json("plain")), styles).value_or(BarButtonItemStyle::Plain);
        std::shared_ptr<BarButtonItem> item;
        // The first key present decides, in the order system, image, title, and there is no going
        // back. { "system": "nosuch", "title": "Edit" } gives nullptr and not an item titled
        // "Edit".
        if (node.contains("system")) {
            auto system = LayoutValues::named(node["system"], systemItems());
            if (!system)
                return nullptr;
            item = BarButtonItem::withSystemItem(*system);
        } else if (node.contains("image")) {
            auto image = LayoutValues::image(node["image"]);
            // Two things are tested: that the value could be converted at all, and that the image
            // pointer inside is not null. An item without a picture would have nothing to show.
            if (!image || !*image)
                return nullptr;
            item = BarButtonItem::withImage(*image, style);
        } else if (node.contains("title") && node["title"].is_string()) {
            item = BarButtonItem::withTitle(node["title"].get<std::string>(), style);
        } else {
            return nullptr;
        }
        // The width, tag and enabled flag are extras: one of the wrong type is ignored and the
        // item is kept, so { "title": "Edit", "width": "wide" } still makes an item with its own
        // width.
        if (node.contains("width") && node["width"].is_number())
            item->setWidth(node["width"].get<double>());
        if (node.contains("tag") && node["tag"].is_number_integer())
            item->setTag(node["tag"].get<int>());
        if (node.contains("enabled") && node["enabled"].is_boolean())
            item->setEnabled(node["enabled"].get<bool>());
        if (node.contains("tintColor"))
            item->setTintColor(LayoutValues::color(node["tintColor"]));
        if (node.contains("action")) {
            // The connections pointer is tested before use because setProperty() on the registry
            // defaults it to nullptr. Without connections, or with a name that is not a string,
            // the action stays empty and is handled like one that was not found.
            auto action = connections && node["action"].is_string()
                ? connections->actionNamed(node["action"].get<std::string>())
                : std::function<void(View&)>();
            // Unlike the extras above, an action is binding: an item that names one which cannot
            // be found is refused, so that no button that does nothing ends up in the bar.
            if (!action)
                return nullptr;
            // The bar is given these items, and a strong pointer back to it from an item's action
            // could keep the two alive together forever. For the weak pointer to work the bar must
            // already be owned by a shared_ptr; otherwise lock() yields nothing and the action
            // never runs.
            std::weak_ptr<View> weak = bar.weak_from_this();
            item->setAction([weak, action](BarButtonItem&) {
                // If the bar is gone by the time the item is used, nothing happens. The action
                // receives the bar as its sender and not the item, because layout actions take a
                // View.
                if (auto sender = weak.lock())
                    action(*sender);
            });
        }
        return item;
    }

    ViewClassRegistry::PropertySetter toolbarSetters()
    {
        // The keys that need only a view and a value go through an ordinary table. "items" is
        // handled separately below, since the table's setters are not given the connections that
        // bar items need for their actions.
        auto common = table<Toolbar>({
            { "barStyle",
                [](Toolbar& v, const json& x) { return named(x, barStyles(), [&](auto s) { v.setBarStyle(s); }); } },
            { "translucent",
                [](Toolbar& v, const json& x) { return boolean(x, [&](bool b) { v.setTranslucent(b); }); } },
            { "tintColor", [](Toolbar& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
            { "barTintColor",
                [](Toolbar& v, const json& x) { return color(x, [&](auto c) { v.setBarTintColor(c); }); } },
            { "backgroundImage",
                [](Toolbar& v, const json& x) {
                    return read(x, LayoutValues::image, [&](auto i) { v.setBackgroundImage(i); });
                } },
        });
        // The table is captured by copy, because the returned setter outlives this function. The
        // result is already a complete PropertySetter, so it is registered without another table()
        // around it.
        return [common](View& view, const std::string& key, const json& value, const LayoutConnections* connections) {
            auto* toolbar = dynamic_cast<Toolbar*>(&view);
            // Whatever is not "items" on a toolbar goes to the common table, including the case
            // where the view is not a toolbar at all. Below this point the toolbar pointer is
            // known to be set.
            if (!toolbar || key != "items")
                return common(view, key, value, connections);
            if (!value.is_array())
                return false;
            // The items are gathered in a local list first and handed over only when every node
            // has produced one. With one bad node among three the toolbar keeps the items it had,
            // unlike a search bar's "images", which are applied one by one.
            std::vector<std::shared_ptr<BarButtonItem>> items;
            for (const auto& node : value) {
                auto item = barButtonItemFromLayout(node, connections, view);
                if (!item)
                    return false;
                items.push_back(std::move(item));
            }
            // An empty array also gets here and hands the toolbar an empty list, which counts as
            // success.
            toolbar->setItems(std::move(items));
            return true;
        };
    }

    SetterTable<NavigationBar> navigationBarSetters()
    {
        // None of these keys names an action, so a plain table is enough here. They cover the look
        // of the bar; the table has no key for titles or buttons.
        return {
            { "barStyle",
                [](NavigationBar& v, const json& x) {
                    return named(x, barStyles(), [&](auto s) { v.setBarStyle(s); });
                } },
            { "translucent",
                [](NavigationBar& v, const json& x) { return boolean(x, [&](bool b) { v.setTranslucent(b); }); } },
            { "tintColor",
                [](NavigationBar& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
            { "barTintColor",
                [](NavigationBar& v, const json& x) { return color(x, [&](auto c) { v.setBarTintColor(c); }); } },
            { "titleTextColor",
                [](NavigationBar& v, const json& x) { return color(x, [&](auto c) { v.setTitleTextColor(c); }); } },
            { "titleFont",
                [](NavigationBar& v, const json& x) {
                    return read(x, LayoutValues::font, [&](const Font& f) { v.setTitleFont(f); });
                } },
        };
    }

}

// Enters each class under the name a layout uses. A class that needs only a frame goes through
// registerClass<T>(), which makes it with make_shared; one that must read properties first passes
// a full ViewClass with its own factory. The superclass is given as a string, so it has to match a
// registered name exactly or the shared keys cannot be found.
void ViewClassRegistry::registerControlClasses()
{
    // The table given here is the one that Button, Switch, Slider and the other classes naming
    // "Control" as their superclass rely on for the shared keys, so a change to it affects them
    // all.
    registerClass("Control",
        ViewClass { [](const Rect& frame, const json&) { return std::make_shared<Control>(frame); },
            table<Control>(controlSetters()), controlAction(ControlEventTouchUpInside), "View", {} });
    registerClass("Button",
        ViewClass {
            makeButton, table<Button>(buttonSetters()), controlAction(ControlEventTouchUpInside), "Control", {} });
    registerClass<Switch>("Switch", table<Switch>(switchSetters()), controlAction(ControlEventValueChanged), "Control");
    registerClass<Slider>("Slider", table<Slider>(sliderSetters()), controlAction(ControlEventValueChanged), "Control");
    // Cannot use the template form, because a control made from a frame alone would have none of
    // the segments listed in the node.
    registerClass("SegmentedControl",
        ViewClass { makeSegmentedControl, table<SegmentedControl>(segmentedSetters()),
            controlAction(ControlEventValueChanged), "Control", {} });
    registerClass<Stepper>(
        "Stepper", table<Stepper>(stepperSetters()), controlAction(ControlEventValueChanged), "Control");
    registerClass<PageControl>(
        "PageControl", table<PageControl>(pageControlSetters()), controlAction(ControlEventValueChanged), "Control");
    // The field's own event is the end of editing by the return key and not a change of value, so
    // the action runs once when the user is finished and not on each letter typed.
    registerClass<TextField>(
        "TextField", table<TextField>(textFieldSetters()), controlAction(ControlEventEditingDidEndOnExit), "Control");
    registerClass<DatePicker>(
        "DatePicker", table<DatePicker>(datePickerSetters()), controlAction(ControlEventValueChanged), "Control");
    // The empty braces in third place mean that the class has no event of its own. Like the
    // progress view below it is not registered as a control, so its actions are left to View.
    registerClass("ActivityIndicatorView",
        ViewClass { makeActivityIndicator, table<ActivityIndicatorView>(activitySetters()), {}, "View", {} });
    registerClass(
        "ProgressView", ViewClass { makeProgressView, table<ProgressView>(progressSetters()), {}, "View", {} });
    // The three bars use the defaults of the template: View as superclass and no connector.
    // Control's keys, such as "enabled", are therefore not available on them.
    registerClass<SearchBar>("SearchBar", table<SearchBar>(searchBarSetters()));
    registerClass<Toolbar>("Toolbar", toolbarSetters());
    registerClass<NavigationBar>("NavigationBar", table<NavigationBar>(navigationBarSetters()));
}

namespace {

    // Also serves table views and text views, which name ScrollView as their superclass. A key
    // such as "contentInset" therefore needs no entry in their own tables.
    SetterTable<ScrollView> scrollSetters()
    {
        static const std::map<std::string, ScrollViewIndicatorStyle> indicators {
            { "default", ScrollViewIndicatorStyle::Default },
            { "black", ScrollViewIndicatorStyle::Black },
            { "white", ScrollViewIndicatorStyle::White },
        };
        return {
            { "contentSize",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::size, [&](Size s) { v.setContentSize(s); });
                } },
            { "contentOffset",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::point, [&](Point p) { v.setContentOffset(p); });
                } },
            { "contentInset",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::insets, [&](auto i) { v.setContentInset(i); });
                } },
            { "scrollIndicatorInsets",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::insets, [&](auto i) { v.setScrollIndicatorInsets(i); });
                } },
            { "pagingEnabled",
                [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setPagingEnabled(b); }); } },
            { "scrollEnabled",
                [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setScrollEnabled(b); }); } },
            { "bounces", [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setBounces(b); }); } },
            { "alwaysBounceVertical",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAlwaysBounceVertical(b); });
                } },
            { "alwaysBounceHorizontal",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAlwaysBounceHorizontal(b); });
                } },
            { "directionalLockEnabled",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setDirectionalLockEnabled(b); });
                } },
            { "showsHorizontalScrollIndicator",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setShowsHorizontalScrollIndicator(b); });
                } },
            { "showsVerticalScrollIndicator",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setShowsVerticalScrollIndicator(b); });
                } },
            { "scrollsToTop",
                [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setScrollsToTop(b); }); } },
            { "indicatorStyle",
                [](ScrollView& v, const json& x) {
                    return named(x, indicators, [&](auto s) { v.setIndicatorStyle(s); });
                } },
            { "decelerationRate",
                [](ScrollView& v, const json& x) {
                    // The two named rates are tested first. A JSON number never equals a string,
                    // so a value such as 0.99 passes this test by and is read as a number below.
                    if (x == "fast" || x == "normal") {
                        v.setDecelerationRate(
                            x == "fast" ? ScrollViewDecelerationRate::Fast : ScrollViewDecelerationRate::Normal);
                        return true;
                    }
                    return number(x, [&](double d) { v.setDecelerationRate(d); });
                } },
        };
    }

    std::shared_ptr<View> makeTableView(const Rect& frame, const json& properties)
    {
        // Only "grouped" gives the grouped style; a missing key or another value makes a plain
        // table. The choice goes into create(), so it has to be read before the view exists.
        bool grouped = stringOr(properties, "style", "plain") == "grouped";
        return TableView::create(frame, grouped ? TableViewStyle::Grouped : TableViewStyle::Plain);
    }

    SetterTable<TableView> tableSetters()
    {
        static const std::map<std::string, TableViewCellSeparatorStyle> separators {
            { "none", TableViewCellSeparatorStyle::None },
            { "singleLine", TableViewCellSeparatorStyle::SingleLine },
            { "singleLineEtched", TableViewCellSeparatorStyle::SingleLineEtched },
        };
        // The row, header and footer heights are each one number for the whole table, and no key
        // here supplies rows or cells. Scrolling keys are looked up in the ScrollView table.
        return {
            { "style", madeByFactory<TableView>() },
            { "rowHeight",
                [](TableView& v, const json& x) { return number(x, [&](double d) { v.setRowHeight(d); }); } },
            { "sectionHeaderHeight",
                [](TableView& v, const json& x) { return number(x, [&](double d) { v.setSectionHeaderHeight(d); }); } },
            { "sectionFooterHeight",
                [](TableView& v, const json& x) { return number(x, [&](double d) { v.setSectionFooterHeight(d); }); } },
            { "separatorStyle",
                [](TableView& v, const json& x) {
                    return named(x, separators, [&](auto s) { v.setSeparatorStyle(s); });
                } },
            { "separatorColor",
                [](TableView& v, const json& x) {
                    return read(x, LayoutValues::color, [&](Color c) { v.setSeparatorColor(c); });
                } },
            { "allowsSelection",
                [](TableView& v, const json& x) { return boolean(x, [&](bool b) { v.setAllowsSelection(b); }); } },
            { "allowsSelectionDuringEditing",
                [](TableView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAllowsSelectionDuringEditing(b); });
                } },
            { "allowsMultipleSelection",
                [](TableView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAllowsMultipleSelection(b); });
                } },
            { "editing", [](TableView& v, const json& x) { return boolean(x, [&](bool b) { v.setEditing(b); }); } },
        };
    }

    SetterTable<TextView> textViewSetters()
    {
        // "textContainerInset" is a setting of the text view itself and separate from
        // "contentInset", which a text view takes through its ScrollView superclass. A layout may
        // give both.
        return {
            { "text",
                [](TextView& v, const json& x) { return text(x, [&](std::string s) { v.setText(std::move(s)); }); } },
            { "font",
                [](TextView& v, const json& x) {
                    return read(x, LayoutValues::font, [&](const Font& f) { v.setFont(f); });
                } },
            { "textColor",
                [](TextView& v, const json& x) {
                    return read(x, LayoutValues::color, [&](Color c) { v.setTextColor(c); });
                } },
            { "textAlignment",
                [](TextView& v, const json& x) {
                    return read(x, LayoutValues::textAlignment, [&](auto a) { v.setTextAlignment(a); });
                } },
            { "editable", [](TextView& v, const json& x) { return boolean(x, [&](bool b) { v.setEditable(b); }); } },
            { "selectable",
                [](TextView& v, const json& x) { return boolean(x, [&](bool b) { v.setSelectable(b); }); } },
            { "textContainerInset",
                [](TextView& v, const json& x) {
                    return read(x, LayoutValues::insets, [&](auto i) { v.setTextContainerInset(i); });
                } },
            { "keyboardType",
                [](TextView& v, const json& x) {
                    return named(x, keyboardTypes(), [&](auto t) { v.setKeyboardType(t); });
                } },
            { "returnKeyType",
                [](TextView& v, const json& x) {
                    return named(x, returnKeyTypes(), [&](auto t) { v.setReturnKeyType(t); });
                } },
        };
    }

    // "effect": "light", "extraLight" or "dark"; "vibrancy": true for content that lets the blur through.
    std::shared_ptr<View> makeVisualEffectView(const Rect& frame, const json& properties)
    {
        static const std::map<std::string, BlurEffectStyle> styles {
            { "extraLight", BlurEffectStyle::ExtraLight },
            { "light", BlurEffectStyle::Light },
            { "dark", BlurEffectStyle::Dark },
        };
        // A missing or unknown "effect" gives Light. A blur is made in either case, because the
        // vibrancy below is derived from one.
        auto style = LayoutValues::named(properties.value("effect", json("light")), styles);
        auto blur = BlurEffect::effectWithStyle(style.value_or(BlurEffectStyle::Light));
        // Vibrancy replaces the blur as the view's effect and is not added to it: { "effect":
        // "dark", "vibrancy": true } gives a view whose effect is a vibrancy built from the dark
        // blur, while { "effect": "dark" } gives the dark blur itself.
        if (properties.value("vibrancy", false))
            return std::make_shared<VisualEffectView>(VibrancyEffect::effectForBlurEffect(blur), frame);
        return std::make_shared<VisualEffectView>(blur, frame);
    }

}

// The counterpart of registerControlClasses() for views that mostly hold or scroll content. None
// of the entries supplies an action connector, so a layout's actions on these classes go up the
// superclass chain.
void ViewClassRegistry::registerContainerClasses()
{
    registerClass<ScrollView>("ScrollView", table<ScrollView>(scrollSetters()));
    // The full ViewClass form is needed for the style, which makeTableView() reads from the
    // properties. The braces after the table leave the connector empty, and the last pair leaves
    // out a subview container.
    registerClass("TableView", ViewClass { makeTableView, table<TableView>(tableSetters()), {}, "ScrollView", {} });
    // The empty braces stand for the action connector and are there to reach the superclass
    // argument behind it. Without that argument the superclass would be View, and the scrolling
    // keys would be lost.
    registerClass<TextView>("TextView", table<TextView>(textViewSetters()), {}, "ScrollView");
    registerClass<PickerView>(
        "PickerView", table<PickerView>({ { "showsSelectionIndicator", [](PickerView& v, const json& x) {
                                               return boolean(x, [&](bool b) { v.setShowsSelectionIndicator(b); });
                                           } } }));
    // The "html" value is the markup itself, handed straight to loadHTMLString(), and not the name
    // of a file. Setting the key starts a load on the view.
    registerClass<WebView>("WebView",
        table<WebView>({
            { "scalesPageToFit",
                [](WebView& v, const json& x) { return boolean(x, [&](bool b) { v.setScalesPageToFit(b); }); } },
            { "html",
                [](WebView& v, const json& x) { return text(x, [&](const std::string& s) { v.loadHTMLString(s); }); } },
        }));
    registerClass<Carousel>("Carousel", table<Carousel>({ { "type", [](Carousel& v, const json& x) {
                                                               // The map sits inside the setter, so it is built the
                                                               // first time a layout sets a carousel's type and is
                                                               // kept from then on. Being static, it can be used by
                                                               // the inner lambda without capturing it.
                                                               static const std::map<std::string, CarouselType> types {
                                                                   { "linear", CarouselType::Linear },
                                                                   { "coverFlow", CarouselType::CoverFlow }
                                                               };
                                                               return named(x, types, [&](auto t) { v.setType(t); });
                                                           } } }));
    // Both keys shape the effect that makeVisualEffectView() passes to the constructor, so by now
    // they only need to be acknowledged.
    auto effectKeys = table<VisualEffectView>(
        { { "effect", madeByFactory<VisualEffectView>() }, { "vibrancy", madeByFactory<VisualEffectView>() } });
    // The one entry in these two functions that fills in a subview container. Subviews named in
    // the layout then go into the effect view's content view and not into the effect view itself.
    registerClass(
        "VisualEffectView", ViewClass { makeVisualEffectView, effectKeys, {}, "View", [](View& view) -> View* {
                                           auto* effect = dynamic_cast<VisualEffectView*>(&view);
                                           // The container receives a plain View, so its kind is
                                           // checked by the cast. nullptr tells the caller that
                                           // this view offers no content view.
                                           return effect ? effect->contentView() : nullptr;
                                       } });
}

}
