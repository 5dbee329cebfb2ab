/*
 * Maps the names a layout file may write to enumerators, with a separate table for each enum. Each
 * function builds its map on the first call and returns a reference to that same map from then on.
 * The tables are meant to be passed to named(), which looks a name up by exact match; a name that
 * is not there makes the named() in zx::layout answer false without running its callback.
 */
#include "platform/ui/LayoutSetters.h"

namespace zx::layout {

const std::map<std::string, KeyboardType>& keyboardTypes()
{
    // A function-local static is built once, even if two threads make the first call together, and
    // lives until the program ends, so callers may keep the reference.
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

const std::map<std::string, BarStyle>& barStyles()
{
    // Matching is case-sensitive: "black" gives BarStyle::Black, while "Black" finds nothing and
    // does not fall back to Default.
    static const std::map<std::string, BarStyle> names {
        { "default", BarStyle::Default },
        { "black", BarStyle::Black },
        { "blackTranslucent", BarStyle::BlackTranslucent },
    };
    return names;
}

const std::map<std::string, BarButtonSystemItem>& systemItems()
{
    // "done" and "search" are return key names too. Because each table has its own enum, the same
    // word resolves according to the table the caller passes.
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

} // namespace zx::layout
