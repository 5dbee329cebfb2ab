/*
 * Answers a screen reader's AT-SPI2 calls from the live views: call() turns an object path into a
 * view, picks the handler for the D-Bus interface, and gets back a reply tuple or a named error. A
 * view becomes reachable when pathOf writes its path into a reply or reference, which also notes a
 * weak pointer under its id; resolve looks it up there later. A null view stands for the
 * application root throughout. Text is counted in code points, and rectangles are scaled and
 * shifted by the placement on their way out. There is no locking, so calls have to come one at a
 * time, on the thread that owns the views.
 */
#include "platform/accessibility/AccessibleObjects.h"

#include "platform/accessibility/AtspiRole.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ViewActivation.h"
#include "platform/ui/Window.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zx {

namespace {

    constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
    constexpr const char* kApplication = "org.a11y.atspi.Application";
    constexpr const char* kComponent = "org.a11y.atspi.Component";
    constexpr const char* kAction = "org.a11y.atspi.Action";
    constexpr const char* kText = "org.a11y.atspi.Text";
    constexpr const char* kValue = "org.a11y.atspi.Value";
    constexpr const char* kSelection = "org.a11y.atspi.Selection";
    // The path that stands for "no object" in a reply whose type demands one.
    constexpr const char* kNullPath = "/org/a11y/atspi/null";
    constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
    constexpr const char* kUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
    constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
    constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
    constexpr const char* kClickAction = "click";
    // The bus's "widget" layer, where every control of a window lies.
    constexpr std::uint32_t kWidgetLayer = 3;
    // Of the coordinate systems a reader may name, these two are told apart; other numbers, 0
    // among them, are read as places on the desktop's screen.
    constexpr std::uint32_t kWindowCoordinates = 1;
    constexpr std::uint32_t kParentCoordinates = 2;
    // Views are swept for ones that went away when this many more are known.
    constexpr size_t kSweepEvery = 512;

    // The value has to be a tuple, since it becomes the whole body of the method's answer. A
    // single container goes through tupleOf first.
    AccessibleObjects::Reply reply(GVariant* value)
    {
        return { value };
    }
    // A null value is what marks a Reply as an error; the name is the D-Bus error name the reader
    // receives.
    AccessibleObjects::Reply failure(const char* name, std::string text)
    {
        return { nullptr, name, std::move(text) };
    }

    // Wraps a finished value as the one result of a method: a reference "(so)" becomes "((so))".
    // The tuple takes over the floating reference, so the value must not be released separately.
    GVariant* tupleOf(GVariant* value)
    {
        return g_variant_new_tuple(&value, 1);
    }

    // interfacesOf, call and property share this test and its two siblings below, so what an
    // object lists and what it answers stay in step. A role added here gains the text interface in
    // all three.
    bool hasText(const View& view)
    {
        auto role = view.accessibilityRole();
        return role == AccessibilityRole::Label || role == AccessibilityRole::TextEntry;
    }

    bool hasSelection(const View& view)
    {
        auto role = view.accessibilityRole();
        return role == AccessibilityRole::Table || role == AccessibilityRole::PageTabList;
    }

    // The counterpart of hasSelection: the roles of children that can be chosen, while rows or
    // headers of another role are not.
    bool isSelectable(const View& view)
    {
        auto role = view.accessibilityRole();
        return role == AccessibilityRole::TableCell || role == AccessibilityRole::PageTab;
    }

    bool hasAction(const View& view)
    {
        return view.isAccessibilityFocusable();
    }

    // Position and size are rounded separately, halves away from zero: x 10.5 and width 20.4 go
    // out as 11 and 20.
    GVariant* extents(const Rect& r)
    {
        return g_variant_new("(iiii)", int(std::lround(r.minX())), int(std::lround(r.minY())),
            int(std::lround(r.width())), int(std::lround(r.height())));
    }

    // The bus counts text in characters, not bytes.
    std::vector<char32_t> codePoints(std::string_view text)
    {
        // Decodes one character at a time, so "Köln" gives four entries from its five bytes. A
        // decoder that uses no bytes ends the loop; going on would take nothing off the text and
        // never finish. What was read so far is returned.
        std::vector<char32_t> points;
        while (!text.empty()) {
            char32_t each = 0;
            std::size_t used = utf8DecodeFirst(text, each);
            if (used == 0)
                break;
            points.push_back(each);
            text.remove_prefix(used);
        }
        return points;
    }

    // A text's characters from..to (to -1: the end).
    std::string characters(const std::string& text, int from, int to)
    {
        // Out-of-range ends are pulled in instead of refused. In "Köln", 1 to 3 gives "öl", 2 to
        // -1 gives "ln", and 3 to 1 gives nothing, because the end is raised to the start.
        auto points = codePoints(text);
        int count = int(points.size());
        from = std::clamp(from, 0, count);
        to = to < 0 ? count : std::clamp(to, from, count);
        std::string part;
        for (int i = from; i < to; ++i)
            part += utf8Encode(points[size_t(i)]);
        return part;
    }

    // The reader's text boundaries (AT-SPI's boundary types) and
    // granularities, as numbered on the bus.
    enum Boundary : std::uint32_t { Char, WordStart, WordEnd, SentenceStart, SentenceEnd, LineStart, LineEnd };
    // The order of the names in both enums is the numbering on the bus and must not change.
    // textCall refuses numbers past the last name of each, LineEnd and Paragraph.
    enum Granularity : std::uint32_t { CharGranularity, Word, Sentence, Line, Paragraph };

    // Besides the ASCII ones, this takes the no-break space, the ideographic space and the
    // typographic widths from U+2000 to U+200A, so words joined by a no-break space are still two
    // words.
    bool isSpace(char32_t c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000
            || (c >= 0x2000 && c <= 0x200A);
    }

    // Next to the ASCII marks stand the ellipsis, the ideographic full stop, the fullwidth
    // exclamation and question marks and the Arabic question mark.
    bool endsSentence(char32_t c)
    {
        return c == '.' || c == '!' || c == '?' || c == 0x2026 || c == 0x3002 || c == 0xFF01 || c == 0xFF1F
            || c == 0x061F;
    }

    // Where segments of the kind begin and end, 0 and the length included.
    std::vector<int> boundaries(const std::vector<char32_t>& text, std::uint32_t kind)
    {
        // Marks come out in rising order without duplicates, since the loop stops short of the
        // length. "Hi you" gives 0, 3, 6 for word starts and 0, 2, 6 for word ends; an empty text
        // gives 0 alone. An unknown kind adds no inner mark, leaving the text as one segment.
        int count = int(text.size());
        auto at = [&](int i) { return text[size_t(i)]; };
        std::vector<int> found { 0 };
        for (int i = 1; i < count; ++i) {
            bool here = false;
            switch (kind) {
            case Char:
                here = true;
                break;
            case WordStart:
                // A word start segment carries the spaces after the word, as in "Hi " and "you".
                here = !isSpace(at(i)) && isSpace(at(i - 1));
                break;
            case WordEnd:
                // Here the spaces go in front of the word that follows: "Hi" and " you".
                here = !isSpace(at(i - 1)) && isSpace(at(i));
                break;
            case SentenceStart: {
                // Spaces after a sentence belong to it, so a space doesn't begin the next one.
                if (isSpace(at(i)))
                    break;
                int before = i - 1;
                // Looks back over the spaces for the last visible character. In "Hi. Yes" the Y at
                // 4 steps over the space at 3 and finds the full stop at 2.
                while (before >= 0 && isSpace(at(before)))
                    --before;
                // With a space between, the character begins a sentence whatever it is. Directly
                // after a mark it does so only if it isn't a mark itself, which keeps "?!" and
                // "..." in one piece.
                here = before >= 0 && endsSentence(at(before)) && (before < i - 1 || !endsSentence(at(i)));
                break;
            }
            case SentenceEnd:
                // The mark falls behind the last sign of a run, so "Hi!! Yes" is cut at 4 and the
                // space opens the next segment.
                here = endsSentence(at(i - 1)) && !endsSentence(at(i));
                break;
            case LineStart:
                // The newline belongs to the line it ends: "a\nb" is cut at 2.
                here = at(i - 1) == '\n';
                break;
            case LineEnd:
                // The newline opens the segment after it: "a\nb" is cut at 1.
                here = at(i) == '\n';
                break;
            default:
                break;
            }
            if (here)
                found.push_back(i);
        }
        // For an empty text the 0 already there is the length, and adding it again would make a
        // segment of nothing.
        if (count > 0)
            found.push_back(count);
        return found;
    }

    // Counted in characters, with the end not included; equal ends mean an empty segment.
    struct Segment {
        int start { 0 };
        int end { 0 };
    };

    // The segment between two boundaries that holds the offset; at the end
    // of the text, the last one (the word just typed), but no character.
    Segment segmentAt(const std::vector<int>& marks, int offset, bool characters)
    {
        // Needs at least one mark, which boundaries supplies. The last mark is the length of the
        // text.
        int count = marks.back();
        // With one mark there is no segment, and the subtraction of 2 below would wrap around. A
        // character asked for at the end doesn't exist, so the answer is empty there too.
        if (marks.size() < 2 || (characters && offset >= count))
            return { count, count };
        offset = std::clamp(offset, 0, count);
        auto after = std::upper_bound(marks.begin(), marks.end(), offset);
        // Takes the last mark not beyond the offset. With marks 0, 3, 6, offset 3 finds index 1,
        // the segment 3 to 6. Offset 6 would find index 2, which begins no segment, so it is held
        // at 1.
        size_t index = std::min(size_t(after - marks.begin()) - 1, marks.size() - 2);
        return { marks[index], marks[index + 1] };
    }

    // Segments before, at and after the offset, as the reader's
    // GetTextBeforeOffset, GetTextAtOffset and GetTextAfterOffset ask.
    Segment segmentNear(const std::vector<char32_t>& text, int offset, std::uint32_t kind, int direction)
    {
        // Neighbours are found by stepping one character out of the present segment. In "Hi you"
        // by word start, offset 4 lies in 3 to 6; the one before holds character 2 and is 0 to 3.
        // Past either end of the text the result is empty, placed at 0 or at the length.
        auto marks = boundaries(text, kind);
        bool characters = kind == Char;
        Segment at = segmentAt(marks, offset, characters);
        if (direction < 0)
            return at.start <= 0 ? Segment {} : segmentAt(marks, at.start - 1, characters);
        if (direction > 0) {
            int count = int(text.size());
            return at.end >= count ? Segment { count, count } : segmentAt(marks, at.end, characters);
        }
        return at;
    }

    // GetStringAtOffset's piece of text: the character, the word or space
    // the offset is in, its sentence, its line.
    Segment pieceAt(const std::vector<char32_t>& text, int offset, std::uint32_t granularity)
    {
        int count = int(text.size());
        switch (granularity) {
        case CharGranularity:
            return offset < 0 || offset >= count ? Segment { count, count } : Segment { offset, offset + 1 };
        // Differs from the word boundaries above: a run of spaces is a piece by itself and no word
        // includes one. In "Hi you", offset 1 gives 0 to 2, offset 2 gives 2 to 3, offset 4 gives
        // 3 to 6.
        case Word: {
            if (count == 0)
                return {};
            // At the end of the text this picks the last character, so a reader following the
            // typing gets the word just written. The empty text is answered before, as the clamp
            // needs a range that isn't reversed.
            int at = std::clamp(offset, 0, count - 1);
            bool space = isSpace(text[size_t(at)]);
            Segment word { at, at + 1 };
            while (word.start > 0 && isSpace(text[size_t(word.start - 1)]) == space)
                --word.start;
            while (word.end < count && isSpace(text[size_t(word.end)]) == space)
                ++word.end;
            return word;
        }
        case Sentence:
            return segmentAt(boundaries(text, SentenceStart), offset, false);
        // Line and paragraph are the same here, cut at newlines; where a line wraps on the screen
        // plays no part.
        default:
            return segmentAt(boundaries(text, LineStart), offset, false);
        }
    }

    std::string piece(const std::vector<char32_t>& text, Segment segment)
    {
        std::string part;
        for (int i = std::max(segment.start, 0); i < segment.end && i < int(text.size()); ++i)
            part += utf8Encode(text[size_t(i)]);
        return part;
    }

    // The three results are the method's whole answer, so no tupleOf is needed. The variant copies
    // the string, which may therefore be a temporary.
    GVariant* textAndPlace(const std::vector<char32_t>& text, Segment segment)
    {
        return g_variant_new("(sii)", piece(text, segment).c_str(), segment.start, segment.end);
    }

    // An empty array has no element to take its type from, so the type is given.
    GVariant* noAttributes()
    {
        return g_variant_new_array(G_VARIANT_TYPE("{ss}"), nullptr, 0);
    }

} // namespace

AccessibleObjects::AccessibleObjects(std::string applicationName)
    : m_applicationName(std::move(applicationName))
{ }

// Goes out as the root's Parent. Until a path is set, parentReference names the null object in its
// place.
void AccessibleObjects::setDesktop(std::string name, std::string path)
{
    m_desktopName = std::move(name);
    m_desktopPath = std::move(path);
}

// Giving out a path also makes it resolvable, so a path built elsewhere from an id would be
// unknown to resolve until the view passes through here.
std::string AccessibleObjects::pathOf(const View* view)
{
    if (!view)
        return kRootPath;
    std::uint64_t id = view->accessibilityId();
    // From 512 entries on, a view not yet known first has the dead entries dropped. Known views
    // skip this, so repeated questions about the same views don't scan the map.
    if (m_views.size() >= kSweepEvery && !m_views.contains(id))
        forgetGoneViews();
    // Weak, so being known to a reader keeps no view alive. The cast is needed because a const
    // view would yield a weak pointer to const, which the map doesn't take.
    m_views[id] = const_cast<View*>(view)->weak_from_this();
    return kPathPrefix + std::to_string(id);
}

// Drops only views that no longer exist. One that merely left its window stays in the map and
// answers again under the same path once it is back in a window.
void AccessibleObjects::forgetGoneViews()
{
    std::erase_if(m_views, [](const auto& entry) { return entry.second.expired(); });
}

// An object on the bus is a connection's name with a path. The variant is floating and is taken
// over by the tuple or builder it is put in; asking for it also enters the view in m_views.
GVariant* AccessibleObjects::reference(const View* view)
{
    return g_variant_new("(so)", m_busName.c_str(), pathOf(view).c_str());
}

// A default Target means not found. The root is found with a null view, so callers have to check
// found and not the pointer.
AccessibleObjects::Target AccessibleObjects::resolve(const std::string& path)
{
    if (path == kRootPath)
        return { true, nullptr };
    std::string prefix = kPathPrefix;
    if (path.rfind(prefix, 0) != 0)
        return {};
    // Only a path as pathOf writes it: "1a", "01" or "+1" name no object.
    std::string_view digits = std::string_view(path).substr(prefix.size());
    std::uint64_t id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Three checks: the number must parse, which refuses no digits and values over 64 bits; it
    // must use up the whole rest of the path; and written out again it must give the same digits,
    // which refuses leading zeros.
    if (error != std::errc {} || end != digits.data() + digits.size() || std::to_string(id) != digits)
        return {};
    auto it = m_views.find(id);
    if (it == m_views.end())
        return {};
    auto view = it->second.lock();
    // A view that left its window is gone for the reader too.
    if (!view || !view->window())
        return {};
    // The pointer is bare and the reference held here ends with the function, so a Target is for
    // the call being answered and must not be stored.
    return { true, view.get() };
}

// The list is what the reader goes by when it decides what to ask, so its conditions have to match
// those in call() and property(). It can change over a view's life, as hasAction and the value are
// asked afresh.
std::vector<std::string> AccessibleObjects::interfacesOf(const View* view) const
{
    if (!view)
        return { kAccessible, kApplication };
    std::vector<std::string> list { kAccessible, kComponent };
    if (hasAction(*view))
        list.push_back(kAction);
    if (hasText(*view))
        list.push_back(kText);
    if (view->accessibilityValue())
        list.push_back(kValue);
    if (hasSelection(*view))
        list.push_back(kSelection);
    return list;
}

// The root's children are the windows, so code that walks down from null reaches the whole tree.
std::vector<View*> AccessibleObjects::children(const View* view) const
{
    if (view)
        return AccessibilityTree::children(*view);
    auto windows = AccessibilityTree::windows();
    return std::vector<View*>(windows.begin(), windows.end());
}

// Upwards the chain is view, window, application, desktop. A view without a parent gets the
// reference for null, which is the application root, and the root itself points to the desktop.
GVariant* AccessibleObjects::parentReference(const View* view)
{
    if (!view)
        return g_variant_new(
            "(so)", m_desktopName.c_str(), m_desktopPath.empty() ? "/org/a11y/atspi/null" : m_desktopPath.c_str());
    View* parent = AccessibilityTree::parent(*view);
    return reference(parent);
}

std::string AccessibleObjects::name(const View* view) const
{
    if (!view)
        return m_applicationName;
    std::string own = AccessibilityTree::name(*view);
    // A window without a title of its own is announced by the application's name instead of as
    // nothing.
    if (own.empty() && view->accessibilityRole() == AccessibilityRole::Frame)
        return m_applicationName;
    return own;
}

GVariant* AccessibleObjects::states(const View* view) const
{
    // The set of states travels as two 32-bit words, the low one first. State 40 lands in
    // words[1], since 40 / 32 is 1, as bit 8, the remainder.
    std::uint32_t words[2] = { 0, 0 };
    auto set = [&words](AtspiState state) {
        auto bit = static_cast<std::uint32_t>(state);
        words[bit / 32] |= 1u << (bit % 32);
    };
    if (view) {
        // One test gives both states, so a reader isn't told that a view is visible but not
        // showing.
        bool exposed = AccessibilityTree::isExposed(*view);
        if (exposed) {
            set(AtspiState::Showing);
            set(AtspiState::Visible);
        }
        if (view->isAccessibilityEnabled()) {
            set(AtspiState::Enabled);
            set(AtspiState::Sensitive);
        }
        if (view->isAccessibilityFocusable())
            set(AtspiState::Focusable);
        if (KeyboardFocus::shared().focused() == view)
            set(AtspiState::Focused);
        if (view->isAccessibilityChecked())
            set(AtspiState::Checked);
        if (view->isAccessibilitySelected())
            set(AtspiState::Selected);
        if (view->accessibilityRole() == AccessibilityRole::TableCell)
            set(AtspiState::Selectable);
        if (view->accessibilityViewIsModal())
            set(AtspiState::Modal);
        if (view->accessibilityRole() == AccessibilityRole::TextEntry) {
            set(AtspiState::Editable);
            set(AtspiState::SingleLine);
        }
        // Marks the key window alone, so at most one frame is active at a time.
        if (view->accessibilityRole() == AccessibilityRole::Frame && Window::keyWindow() == view)
            set(AtspiState::Active);
    }
    GVariantBuilder builder;
    // Both words are sent even when they are 0; the reader expects an array of two.
    g_variant_builder_init(&builder, G_VARIANT_TYPE("au"));
    g_variant_builder_add(&builder, "u", words[0]);
    g_variant_builder_add(&builder, "u", words[1]);
    return g_variant_builder_end(&builder);
}

// The handlers unpack parameters with fixed formats, so the tuple must already have the type the
// method declares. It is borrowed, and what the handlers take from it is copied or used before
// they return.
AccessibleObjects::Reply AccessibleObjects::call(
    const std::string& path, const std::string& interface, const std::string& method, GVariant* parameters)
{
    Target target = resolve(path);
    if (!target.found)
        return failure(kUnknownObject, "no such object: " + path);
    // Comes before the interface tests, since the root and the views both have properties;
    // property() sorts out which interface applies.
    if (interface == kProperties)
        return propertiesCall(target, method, parameters);
    if (interface == kAccessible)
        return accessibleCall(target, method, parameters);
    // The root has no place, action or text, and a view is no application; the tests of
    // target.view below keep the two apart.
    if (interface == kApplication && !target.view) {
        if (method == "GetLocale")
            return reply(g_variant_new("(s)", ""));
        if (method == "GetApplicationBusAddress")
            return reply(g_variant_new("(s)", ""));
    }
    if (target.view && interface == kComponent)
        return componentCall(*target.view, method, parameters);
    if (target.view && interface == kAction && hasAction(*target.view))
        return actionCall(*target.view, method, parameters);
    if (target.view && interface == kText && hasText(*target.view))
        return textCall(*target.view, method, parameters);
    if (target.view && interface == kSelection && hasSelection(*target.view))
        return selectionCall(*target.view, method, parameters);
    // Also reached when a view lacks the interface, such as text on a button. The value interface
    // ends here too, because it is made of properties and has no methods.
    return failure(kUnknownMethod, interface + "." + method + " is not answered here");
}

AccessibleObjects::Reply AccessibleObjects::accessibleCall(
    const Target& target, const std::string& method, GVariant* parameters)
{
    View* view = target.view;
    if (method == "GetChildAtIndex") {
        gint32 index = 0;
        g_variant_get(parameters, "(i)", &index);
        auto list = children(view);
        // The sign is tested first: cast to size_t, -1 would be a huge index.
        if (index < 0 || size_t(index) >= list.size())
            return failure(kInvalidArgs, "no child " + std::to_string(index));
        return reply(tupleOf(reference(list[size_t(index)])));
    }
    if (method == "GetChildren") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(so)"));
        // Naming the children enters them in m_views, which is how a reader walking down from the
        // root comes to paths that resolve.
        for (View* child : children(view))
            g_variant_builder_add_value(&builder, reference(child));
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    if (method == "GetIndexInParent") {
        if (!view)
            return reply(g_variant_new("(i)", -1));
        // For a window the parent is set to null so that children() lists the windows, and its
        // place is counted among them.
        View* parent
            = view->accessibilityRole() == AccessibilityRole::Frame ? nullptr : AccessibilityTree::parent(*view);
        auto siblings = children(parent);
        auto at = std::find(siblings.begin(), siblings.end(), view);
        // -1 when the parent doesn't list the view among its children.
        return reply(g_variant_new("(i)", at == siblings.end() ? -1 : int(at - siblings.begin())));
    }
    if (method == "GetRole") {
        auto role = view ? AtspiRole::of(view->accessibilityRole()) : AtspiRole::application();
        return reply(g_variant_new("(u)", role.number));
    }
    if (method == "GetRoleName" || method == "GetLocalizedRoleName") {
        auto role = view ? AtspiRole::of(view->accessibilityRole()) : AtspiRole::application();
        return reply(g_variant_new("(s)", role.name));
    }
    if (method == "GetState")
        return reply(tupleOf(states(view)));
    if (method == "GetAttributes")
        return reply(tupleOf(g_variant_new_array(G_VARIANT_TYPE("{ss}"), nullptr, 0)));
    if (method == "GetRelationSet")
        return reply(tupleOf(g_variant_new_array(G_VARIANT_TYPE("(ua(so))"), nullptr, 0)));
    // The null view is the application root, so the answer is the same for each object.
    if (method == "GetApplication")
        return reply(tupleOf(reference(nullptr)));
    if (method == "GetInterfaces") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto& each : interfacesOf(view))
            g_variant_builder_add(&builder, "s", each.c_str());
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    return failure(kUnknownMethod, std::string(kAccessible) + "." + method + " is not answered here");
}

// Finds the deepest element under a point given in screen points, the measure of screenRect.
// Children are tried from the last to the first, so where two overlap the later one wins. The view
// searched is not an answer itself: without a child under the point the result is null.
View* AccessibleObjects::elementAt(View& within, double x, double y)
{
    auto list = AccessibilityTree::children(within);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!AccessibilityTree::screenRect(**it).contains(Point(x, y)))
            continue;
        View* deeper = elementAt(**it, x, y);
        // Once a child holds the point its siblings are not tried, even if nothing deeper was
        // found in it.
        return deeper ? deeper : *it;
    }
    return nullptr;
}

AccessibleObjects::Reply AccessibleObjects::componentCall(View& view, const std::string& method, GVariant* parameters)
{
    Rect shown = AccessibilityTree::screenRect(view);
    View* parent = AccessibilityTree::parent(view);
    if (method == "GetExtents" || method == "GetPosition" || method == "GetSize") {
        std::uint32_t coordinates = kWindowCoordinates;
        // GetSize takes no argument, and its answer is the same in each coordinate system, since
        // they differ by a shift alone.
        if (method != "GetSize")
            g_variant_get_child(parameters, 0, "u", &coordinates);
        Rect given = toReader(shown, coordinates, parent);
        if (method == "GetExtents")
            return reply(tupleOf(extents(given)));
        if (method == "GetPosition")
            return reply(g_variant_new("(ii)", int(std::lround(given.minX())), int(std::lround(given.minY()))));
        return reply(g_variant_new("(ii)", int(std::lround(given.width())), int(std::lround(given.height()))));
    }
    if (method == "Contains" || method == "GetAccessibleAtPoint") {
        gint32 x = 0, y = 0;
        std::uint32_t coordinates = 0;
        g_variant_get(parameters, "(iiu)", &x, &y, &coordinates);
        // The two questions convert in opposite directions: here the rectangle goes to the
        // reader's coordinates, below the point comes into screen points, because elementAt
        // compares it with many views.
        if (method == "Contains")
            return reply(g_variant_new("(b)", toReader(shown, coordinates, parent).contains(Point(x, y))));
        Point at = fromReader(Point(x, y), coordinates, parent);
        View* found = elementAt(view, at.x, at.y);
        // Nothing below the view lies there. An empty name with the null path says so without an
        // error.
        if (!found)
            return reply(g_variant_new("((so))", "", "/org/a11y/atspi/null"));
        return reply(tupleOf(reference(found)));
    }
    if (method == "GetLayer")
        return reply(g_variant_new("(u)", kWidgetLayer));
    if (method == "GetMDIZOrder")
        return reply(g_variant_new("(n)", gint16(0)));
    if (method == "GetAlpha")
        return reply(g_variant_new("(d)", view.alpha()));
    if (method == "GrabFocus") {
        bool focusable = view.isAccessibilityFocusable();
        if (focusable)
            KeyboardFocus::shared().focus(&view);
        // Tells whether the view takes the focus at all; for one that doesn't, the focus stays
        // where it was.
        return reply(g_variant_new("(b)", focusable));
    }
    return failure(kUnknownMethod, std::string(kComponent) + "." + method + " is not answered here");
}

AccessibleObjects::Reply AccessibleObjects::actionCall(View& view, const std::string& method, GVariant* parameters)
{
    if (method == "GetActions") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sss)"));
        g_variant_builder_add(&builder, "(sss)", kClickAction, "", "");
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    // Stays 0 for a method without an index, so an unknown one gets past the index test and is
    // reported as unknown at the end.
    gint32 index = 0;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(i)")))
        g_variant_get(parameters, "(i)", &index);
    if (index != 0)
        return failure(kInvalidArgs, "one action, at index 0");
    if (method == "GetName" || method == "GetLocalizedName")
        return reply(g_variant_new("(s)", kClickAction));
    if (method == "GetDescription" || method == "GetKeyBinding")
        return reply(g_variant_new("(s)", ""));
    // The exposure test comes first and stops the activation: a reader may still hold the path of
    // a view that is now hidden, and it must not be clicked.
    if (method == "DoAction")
        return reply(g_variant_new("(b)", AccessibilityTree::isExposed(view) && ViewActivation::activate(view)));
    return failure(kUnknownMethod, std::string(kAction) + "." + method + " is not answered here");
}

AccessibleObjects::Placement AccessibleObjects::placement() const
{
    Placement where = m_placement ? m_placement() : Placement {};
    // Written as a negation so that NaN is caught along with zero and negative scales. fromReader
    // divides by the scale, so it has to be positive.
    if (!(where.scale > 0))
        where.scale = 1;
    return where;
}

// Turns points into the reader's pixels. With scale 2 and the window at (100, 50), a rectangle at
// (10, 20) of 30 by 40 is (20, 40) of 60 by 80 in the window and (120, 90) on the screen. Against
// a parent at (5, 5) it is (10, 30).
Rect AccessibleObjects::toReader(const Rect& screenPoints, std::uint32_t coordinates, const View* parent) const
{
    Placement where = placement();
    auto inWindow = [&where](const Rect& r) {
        return Rect(r.minX() * where.scale, r.minY() * where.scale, r.width() * where.scale, r.height() * where.scale);
    };
    Rect pixels = inWindow(screenPoints);
    if (coordinates == kWindowCoordinates)
        return pixels;
    if (coordinates == kParentCoordinates && parent) {
        // The parent's origin is scaled like the rectangle before it is taken off, so both are in
        // pixels.
        Rect origin = inWindow(AccessibilityTree::screenRect(*parent));
        return pixels.offsetBy(-origin.minX(), -origin.minY());
    }
    // The placement's origin is in pixels already and is added after scaling. A parent's
    // coordinates without a parent end here too.
    return pixels.offsetBy(where.origin);
}

// The way back from toReader: (120, 90) on the screen, less the window's (100, 50), is (20, 40),
// and divided by the scale 2 gives (10, 20). The two have to be changed together.
Point AccessibleObjects::fromReader(Point point, std::uint32_t coordinates, const View* parent) const
{
    Placement where = placement();
    if (coordinates == kParentCoordinates && parent) {
        Rect origin = AccessibilityTree::screenRect(*parent);
        // The parent's origin is in points, so it is added after the division.
        return Point(point.x / where.scale + origin.minX(), point.y / where.scale + origin.minY());
    }
    // The shift is undone before the scale, while point and origin are both in pixels.
    if (coordinates != kWindowCoordinates)
        point = Point(point.x - where.origin.x, point.y - where.origin.y);
    return Point(point.x / where.scale, point.y / where.scale);
}

// Takes a rectangle in the view's own coordinates through its window's to the screen's, adding the
// window's origin, and from there to the reader's.
Rect AccessibleObjects::placed(View& view, const Rect& local, std::uint32_t coordinates) const
{
    Rect onScreen = view.convertRectToView(local, nullptr);
    if (Window* window = view.window())
        onScreen = onScreen.offsetBy(window->frame().origin.x, window->frame().origin.y);
    return toReader(onScreen, coordinates, AccessibilityTree::parent(view));
}

// Empty outside the text only. A view that can't place its characters gives its whole bounds for
// each, so a reader still gets a place to highlight; a point inside it then counts as character 0.
std::optional<Rect> AccessibleObjects::characterRect(View& view, int offset, int count) const
{
    if (offset < 0 || offset >= count)
        return std::nullopt;
    if (auto rect = view.accessibilityCharacterRect(size_t(offset)))
        return rect;
    return view.bounds();
}

AccessibleObjects::Reply AccessibleObjects::textCall(View& view, const std::string& method, GVariant* parameters)
{
    // Text, length and selection are taken once at the start, so the branches below work on one
    // state. Offsets in and out are characters, not bytes.
    std::string text = view.accessibilityText();
    auto points = codePoints(text);
    int count = int(points.size());
    // The reader's offsets, with -1 for the end, kept within the text.
    auto within = [count](gint32 offset) { return offset < 0 ? count : std::min(int(offset), count); };
    auto selection = view.accessibilitySelection();
    bool selected = selection.start != selection.end;
    auto answer = [](bool done) { return reply(g_variant_new("(b)", done)); };
    if (method == "GetText") {
        gint32 from = 0, to = -1;
        g_variant_get(parameters, "(ii)", &from, &to);
        // Uses the reader's raw numbers, since characters() has its own limits: a negative start
        // means 0 here, where within() would make it the end.
        return reply(g_variant_new("(s)", characters(text, from, to).c_str()));
    }
    if (method == "GetCharacterAtOffset") {
        gint32 at = 0;
        g_variant_get(parameters, "(i)", &at);
        // Outside the text the answer is 0, not an error.
        return reply(g_variant_new("(i)", at >= 0 && at < count ? gint32(points[size_t(at)]) : 0));
    }
    if (method == "GetTextBeforeOffset" || method == "GetTextAtOffset" || method == "GetTextAfterOffset") {
        gint32 offset = 0;
        std::uint32_t kind = 0;
        g_variant_get(parameters, "(iu)", &offset, &kind);
        // Tested here because boundaries() would take an unknown number as one segment over the
        // whole text.
        if (kind > LineEnd)
            return failure(kInvalidArgs, "no boundary " + std::to_string(kind));
        int direction = method == "GetTextBeforeOffset" ? -1 : method == "GetTextAfterOffset" ? 1 : 0;
        return reply(textAndPlace(points, segmentNear(points, within(offset), kind, direction)));
    }
    if (method == "GetStringAtOffset") {
        gint32 offset = 0;
        std::uint32_t granularity = 0;
        g_variant_get(parameters, "(iu)", &offset, &granularity);
        if (granularity > Paragraph)
            return failure(kInvalidArgs, "no granularity " + std::to_string(granularity));
        return reply(textAndPlace(points, pieceAt(points, within(offset), granularity)));
    }
    // No attributes differ within a text: one run of none covers it all.
    if (method == "GetAttributes" || method == "GetAttributeRun")
        return reply(g_variant_new("(@a{ss}ii)", noAttributes(), 0, count));
    if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet")
        return reply(tupleOf(noAttributes()));
    if (method == "GetAttributeValue")
        return reply(g_variant_new("(s)", ""));
    if (method == "GetCharacterExtents" || method == "GetRangeExtents") {
        gint32 from = 0, to = 0;
        std::uint32_t coordinates = 0;
        if (method == "GetCharacterExtents") {
            g_variant_get(parameters, "(iu)", &from, &coordinates);
            // One character is a range of length one. The end isn't passed through within(), which
            // would turn the 0 that follows offset -1 into nothing different but hide that the
            // loop below draws nothing for it.
            to = from + 1;
        } else {
            g_variant_get(parameters, "(iiu)", &from, &to, &coordinates);
            to = within(to);
        }
        std::optional<Rect> range;
        // Joins the characters' rectangles into one that encloses them, so a range over two lines
        // gives the box around both. Offsets outside the text are left out by the loop's limits.
        for (int i = std::max(0, int(from)); i < to && i < count; ++i) {
            if (auto each = characterRect(view, i, count))
                range = range ? range->unionWith(*each) : *each;
        }
        // A range without characters gives an empty rectangle at 0, 0, not moved to the window's
        // place.
        Rect shown = range ? placed(view, *range, coordinates) : Rect();
        return reply(extents(shown));
    }
    if (method == "GetOffsetAtPoint") {
        gint32 x = 0, y = 0;
        std::uint32_t coordinates = 0;
        g_variant_get(parameters, "(iiu)", &x, &y, &coordinates);
        for (int i = 0; i < count; ++i) {
            auto each = characterRect(view, i, count);
            // The rectangle is moved to the reader's coordinates, so the point is compared as it
            // came. Where rectangles overlap, the earlier character wins.
            if (each && placed(view, *each, coordinates).contains(Point(x, y)))
                return reply(g_variant_new("(i)", i));
        }
        return reply(g_variant_new("(i)", -1));
    }
    if (method == "GetBoundedRanges") {
        gint32 x = 0, y = 0, width = 0, height = 0;
        std::uint32_t coordinates = 0, clipX = 0, clipY = 0;
        g_variant_get(parameters, "(iiiiuuu)", &x, &y, &width, &height, &coordinates, &clipX, &clipY);
        Rect box(x, y, width, height);
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iisv)"));
        // Gathers unbroken runs of characters that touch the box. If 2 and 3 of six do, the first
        // two are stepped over, the run grows from 3 to 4 and (2, 4) is added. The loop has no
        // step of its own: both ways through it move i forward by at least one.
        for (int i = 0; i < count;) {
            auto inBox = [&](int at) {
                auto each = characterRect(view, at, count);
                return each && placed(view, *each, coordinates).intersects(box);
            };
            if (!inBox(i)) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < count && inBox(end))
                ++end;
            g_variant_builder_add(
                &builder, "(iisv)", i, end, piece(points, { i, end }).c_str(), g_variant_new_string(""));
            i = end;
        }
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    if (method == "GetNSelections")
        return reply(g_variant_new("(i)", selected ? 1 : 0));
    if (method == "GetSelection") {
        gint32 which = 0;
        g_variant_get(parameters, "(i)", &which);
        // Without a selection, or for a number other than 0, the answer is an empty range.
        if (which != 0 || !selected)
            return reply(g_variant_new("(ii)", 0, 0));
        return reply(g_variant_new("(ii)", gint32(selection.start), gint32(selection.end)));
    }
    if (method == "SetCaretOffset") {
        gint32 offset = 0;
        g_variant_get(parameters, "(i)", &offset);
        // Not pulled into the text like other offsets: -1 is refused, while the length itself is
        // fine, being the caret behind the last character.
        if (offset < 0 || offset > count)
            return answer(false);
        // A caret is a selection whose two ends are the same.
        return answer(view.setAccessibilitySelection(size_t(offset), size_t(offset)));
    }
    if (method == "AddSelection" || method == "SetSelection") {
        // AddSelection sends no number, so which stays 0 for it and passes the test below.
        gint32 which = 0, from = 0, to = 0;
        if (method == "AddSelection")
            g_variant_get(parameters, "(ii)", &from, &to);
        else
            g_variant_get(parameters, "(iii)", &which, &from, &to);
        // One selection at most, as the field draws it.
        if ((method == "AddSelection" && selected) || which != 0)
            return answer(false);
        int start = within(from), end = within(to);
        // An empty range would only move the caret, which has a call of its own.
        if (start == end)
            return answer(false);
        return answer(view.setAccessibilitySelection(size_t(start), size_t(end)));
    }
    if (method == "RemoveSelection") {
        gint32 which = 0;
        g_variant_get(parameters, "(i)", &which);
        if (which != 0 || !selected)
            return answer(false);
        // Both ends go to the old end, so the text stays and the caret stands behind what was
        // marked: 0 to 2 leaves it at 2.
        return answer(view.setAccessibilitySelection(selection.end, selection.end));
    }
    // A field keeps its own caret in sight; nothing else scrolls to a text.
    if (method == "ScrollSubstringTo" || method == "ScrollSubstringToPoint")
        return answer(false);
    return failure(kUnknownMethod, std::string(kText) + "." + method + " is not answered here");
}

// The index counts the container's children of every role. One that points at a child that can't
// be chosen gives null, the same as one out of range.
View* AccessibleObjects::selectableChild(View& container, int index) const
{
    auto list = children(&container);
    if (index < 0 || size_t(index) >= list.size() || !isSelectable(*list[size_t(index)]))
        return nullptr;
    return list[size_t(index)];
}

// Two countings meet here. If children 1 and 3 of a table are chosen, index 1 means child 3 for
// GetSelectedChild and DeselectSelectedChild, but child 1 for SelectChild, DeselectChild and
// IsChildSelected.
AccessibleObjects::Reply AccessibleObjects::selectionCall(View& view, const std::string& method, GVariant* parameters)
{
    // Stays -1 for methods without an index, which matches no child in either counting.
    gint32 index = -1;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(i)")))
        g_variant_get(parameters, "(i)", &index);
    std::vector<View*> selected;
    for (View* child : children(&view)) {
        if (child->isAccessibilitySelected())
            selected.push_back(child);
    }
    bool inSelected = index >= 0 && size_t(index) < selected.size();
    if (method == "GetSelectedChild") {
        if (!inSelected)
            return reply(g_variant_new("((so))", "", kNullPath));
        return reply(tupleOf(reference(selected[size_t(index)])));
    }
    View* child = method == "DeselectSelectedChild" ? (inSelected ? selected[size_t(index)] : nullptr)
                                                    : selectableChild(view, index);
    if (method == "IsChildSelected")
        return reply(g_variant_new("(b)", child && child->isAccessibilitySelected()));
    if (method == "SelectChild") {
        // Refused before the test for being chosen, so a disabled child gives false even if it is
        // selected.
        if (!child || !child->isAccessibilityEnabled())
            return reply(g_variant_new("(b)", false));
        // Chosen already: a click would choose it again and run its action.
        bool done = child->isAccessibilitySelected() || ViewActivation::activate(*child);
        return reply(g_variant_new("(b)", done));
    }
    if (method == "DeselectChild" || method == "DeselectSelectedChild") {
        if (!child)
            return reply(g_variant_new("(b)", false));
        // Already as wished, so this is a success without a click, which could choose the child
        // instead.
        if (!child->isAccessibilitySelected())
            return reply(g_variant_new("(b)", true));
        // Deselecting is done by a click, so it is tried only where a click takes the choice back;
        // elsewhere the answer is false and nothing is clicked.
        bool done = view.accessibilityClickDeselects() && ViewActivation::activate(*child);
        return reply(g_variant_new("(b)", done));
    }
    // Many at once is not what a click does.
    if (method == "SelectAll" || method == "ClearSelection")
        return reply(g_variant_new("(b)", false));
    return failure(kUnknownMethod, std::string(kSelection) + "." + method + " is not answered here");
}

// Returns a floating value for the caller to wrap, or null when the object has no such property.
// Get turns null into an error, GetAll leaves the name out.
GVariant* AccessibleObjects::property(const Target& target, const std::string& interface, const std::string& name)
{
    View* view = target.view;
    if (interface == kAccessible) {
        // The parameter hides the method of the same name, hence this->.
        if (name == "Name")
            return g_variant_new_string(this->name(view).c_str());
        if (name == "Description" || name == "Locale" || name == "HelpText")
            return g_variant_new_string("");
        if (name == "Parent")
            return parentReference(view);
        if (name == "ChildCount")
            return g_variant_new_int32(gint32(children(view).size()));
        if (name == "AccessibleId")
            return g_variant_new_string(view ? std::to_string(view->accessibilityId()).c_str() : "");
    }
    if (interface == kApplication && !view) {
        if (name == "ToolkitName")
            return g_variant_new_string(m_applicationName.c_str());
        if (name == "Version" || name == "AtspiVersion")
            return g_variant_new_string("2.1");
        if (name == "Id")
            return g_variant_new_int32(m_applicationId);
    }
    // Answered for a view without an action as well, with 0.
    if (interface == kAction && view && name == "NActions")
        return g_variant_new_int32(hasAction(*view) ? 1 : 0);
    if (interface == kText && view && hasText(*view)) {
        // Counted in code points like the offsets in textCall, so the count is also the last place
        // the caret can have.
        if (name == "CharacterCount")
            return g_variant_new_int32(gint32(codePoints(view->accessibilityText()).size()));
        if (name == "CaretOffset")
            return g_variant_new_int32(gint32(view->accessibilityCaretOffset()));
    }
    if (interface == kSelection && view && hasSelection(*view) && name == "NSelectedChildren") {
        auto list = children(view);
        return g_variant_new_int32(gint32(
            std::count_if(list.begin(), list.end(), [](const View* each) { return each->isAccessibilitySelected(); })));
    }
    if (interface == kValue && view) {
        // The view is asked once, and its minimum, maximum, step and current value come from that
        // one answer.
        if (auto value = view->accessibilityValue()) {
            if (name == "MinimumValue")
                return g_variant_new_double(value->minimum);
            if (name == "MaximumValue")
                return g_variant_new_double(value->maximum);
            if (name == "MinimumIncrement")
                return g_variant_new_double(value->step);
            if (name == "CurrentValue")
                return g_variant_new_double(value->current);
            if (name == "Text")
                return g_variant_new_string("");
        }
    }
    return nullptr;
}

AccessibleObjects::Reply AccessibleObjects::propertiesCall(
    const Target& target, const std::string& method, GVariant* parameters)
{
    if (method == "Get") {
        const char *interface = nullptr, *name = nullptr;
        g_variant_get(parameters, "(&s&s)", &interface, &name);
        GVariant* value = property(target, interface, name);
        if (!value)
            return failure(kInvalidArgs, std::string("no property ") + interface + "." + name);
        // The property's own type is boxed in a variant, as the Properties interface wants it: the
        // number 4 goes out as "(<4>,)".
        return reply(g_variant_new("(v)", value));
    }
    if (method == "GetAll") {
        const char* interface = nullptr;
        g_variant_get(parameters, "(&s)", &interface);
        // What GetAll looks up. A name has to stand here to appear in its answer, while Get goes
        // to property() directly. Built at the first call and kept.
        static const std::vector<std::pair<std::string, std::vector<const char*>>> kNames {
            { kAccessible, { "Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId" } },
            { kApplication, { "ToolkitName", "Version", "AtspiVersion", "Id" } },
            { kAction, { "NActions" } },
            { kText, { "CharacterCount", "CaretOffset" } },
            { kValue, { "MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text" } },
            { kSelection, { "NSelectedChildren" } },
        };
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        for (const auto& [each, names] : kNames) {
            // An interface that isn't in the table matches nothing, and the reader gets an empty
            // dictionary, not an error.
            if (each != interface)
                continue;
            for (const char* name : names) {
                // Asking property() again keeps the answer to what this object has: the root asked
                // for text properties gives none.
                if (GVariant* value = property(target, interface, name))
                    g_variant_builder_add(&builder, "{sv}", name, value);
            }
        }
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    if (method == "Set") {
        const char *interface = nullptr, *name = nullptr;
        GVariant* boxed = nullptr;
        g_variant_get(parameters, "(&s&sv)", &interface, &name, &boxed);
        // Unpacking "v" hands over a reference, unlike the borrowed strings; the holder releases
        // it on each way out, and boxed stays usable until then.
        GVariantRef value(boxed);
        std::string which = std::string(interface) + "." + name;
        // The type is tested along with the name, because g_variant_get_int32 needs exactly that
        // type. The number is kept and read back through the Id property.
        if (!target.view && which == std::string(kApplication) + ".Id"
            && g_variant_is_of_type(boxed, G_VARIANT_TYPE_INT32)) {
            m_applicationId = g_variant_get_int32(boxed);
            return reply(g_variant_new("()"));
        }
        // The view must have a value at present. The number is passed on as it came; limits are
        // not applied here.
        if (target.view && which == std::string(kValue) + ".CurrentValue" && target.view->accessibilityValue()
            && g_variant_is_of_type(boxed, G_VARIANT_TYPE_DOUBLE)) {
            target.view->setAccessibilityValue(g_variant_get_double(boxed));
            return reply(g_variant_new("()"));
        }
        // Reached by properties that can be read but not set, by unknown ones and by values of the
        // wrong type.
        return failure(kInvalidArgs, "cannot set " + which);
    }
    return failure(kUnknownMethod, std::string(kProperties) + "." + method + " is not answered here");
}

}
