#pragma once

#include "platform/ui/LayoutConnections.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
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
//               "actions": { "valueChanged": "changed:" },
//               "subviews": [ ... ] } }
// Classes and their properties come from ViewClassRegistry; "action" runs on
// the class's own event (a button's touch up inside, a switch's value
// changed...), "actions" on the events named. Outlets and actions are looked
// up in the owner's LayoutConnections. The folder is $ZEPHYRIX_ASSETS/layouts
// when that exists, else the layouts beside the image assets (next to the
// program when installed, the source tree's otherwise). Whatever cannot be honoured is reported and left
// out, so that a screen still shows what it can.
class LayoutLoader {
public:
    struct Result {
        std::shared_ptr<View> root;
        std::vector<std::string> problems;
    };

    // The folder the files are read from (default: the assets' "layouts").
    static std::string layoutsFolder();
    static void setLayoutsFolder(std::string folder);
    // The file a name stands for on the current device, or empty when there is none.
    static std::string pathForLayout(const std::string& name);

    static Result load(const std::string& name, const LayoutConnections* connections = nullptr);
    static Result loadFromText(const std::string& json, const LayoutConnections* connections = nullptr);
    // Builds the owner's view from the layout and connects the owner's outlets
    // and actions; false (and the owner untouched) when the file is missing or unreadable.
    static bool loadOwnerView(ViewController& owner, const std::string& name);
};

}
