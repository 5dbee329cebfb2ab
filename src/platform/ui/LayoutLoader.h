#pragma once

#include "platform/ui/LayoutConnections.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

class ViewController;

// Builds screens from layout files: JSON files under <assets>/layouts/ named
// after the screen, "<name>-ipad.json" taking the place of "<name>.json" on a
// pad. A file holds one view tree:
//   { "view": { "class": "View", "frame": [x, y, w, h],
//               "autoresizing": ["flexibleWidth", "flexibleHeight"], "tag": 1,
//               "properties": { "backgroundColor": "#202020" },
//               "outlet": "titleLabel", "action": "done:",
//               "labelledBy": "rowLabel",
//               "actions": { "valueChanged": "changed:" },
//               "subviews": [ ... ] } }
// Classes and their properties come from ViewClassRegistry; "action" runs on
// the class's own event (a button's touch up inside, a switch's value
// changed...), "actions" on the events named. Outlets and actions are looked
// up in the owner's LayoutConnections. "labelledBy" names, by its outlet, the
// label of the same file that a screen reader reads as the control's name.
// "setting" binds a switch or a segmented control to a setting by its key, and
// a list's "rows" name settings its rows show with a switch each (see
// SettingBindings): the owner's store is read when the screen is shown and
// written, saved and announced when the user changes the control, so a plain
// setting needs no code of the screen's own. The folder is $ZEPHYRIX_ASSETS/layouts
// when that exists, else the layouts beside the image assets (next to the
// program when installed, the source tree's otherwise). Whatever cannot be honoured is reported and left
// out, so that a screen still shows what it can.
//
// Files are drawn for left-to-right reading. In a right-to-left language a
// screen is built as their mirror image, as its reader expects: every view of
// the file stands flipped about its container's width (a label left of its
// button comes to stand right of it), its flexible left and right margins trade
// places (one pinned to the left edge becomes pinned to the right), text and
// content set to one side move to the other and text of natural alignment is
// set flush right, so that it starts at the outer edge and runs toward the
// control it names. What a control draws inside itself, and images, are left
// as they are.
class LayoutLoader {
public:
    struct Result {
        std::shared_ptr<View> root;
        std::vector<std::string> problems;
    };

    enum class Direction { LeftToRight, RightToLeft };
    // The direction screens are built in: the answer of the context's
    // `direction` when one is given (a program gives one that follows its
    // interface language), else that of the first preferred language of the
    // current locale.
    static Direction direction();
    static bool hasDirectionProvider();
    // Whether a language ("ar", "he-IL", "fa_IR") is written right to left.
    static bool isRightToLeftLanguage(std::string_view language);

    // What the program hands the loader (zx::AppContext): a folder to read
    // the files from in place of the assets' (tests bring their own files),
    // and the direction screens are built in.
    struct Hooks {
        std::string layoutsFolder;
        std::function<Direction()> direction;
    };

    // The folder the files are read from: the context's, else the assets' "layouts".
    static std::string layoutsFolder();
    // The file a name stands for on the current device, or empty when there is none.
    static std::string pathForLayout(const std::string& name);

    static Result load(const std::string& name, const LayoutConnections* connections = nullptr);
    static Result loadFromText(const std::string& json, const LayoutConnections* connections = nullptr);
    static Result loadFromText(const std::string& json, const LayoutConnections* connections, Direction direction);
    // Builds the owner's view from the layout and connects the owner's outlets
    // and actions; false (and the owner untouched) when the file is missing or unreadable.
    static bool loadOwnerView(ViewController& owner, const std::string& name);
};

}
