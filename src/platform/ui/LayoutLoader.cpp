/*
 * Turns a JSON layout into a tree of views joined to an owner's outlets, actions and settings. A
 * name is resolved to a file, the text is parsed, and one Builder walks the nodes depth first,
 * making each view through the ViewClassRegistry and mirroring the children when the direction is
 * right to left. Trouble inside a node is noted as a problem and the build goes on, so a result
 * can hold both a root and problems. Label links wait until the whole tree is built, because they
 * may point forward in the file; the problems are taken after that.
 */
#include "platform/ui/LayoutLoader.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewClassRegistry.h"
#include "platform/ui/ViewController.h"

#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/base/Log.h"
#include "platform/gfx/ImageAssets.h"
#include "platform/runtime/AppContext.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace zx {

namespace {

    using json = nlohmann::json;

    // Layout names come from code, but never let one reach outside the folder.
    bool isSafeName(const std::string& name)
    {
        // An empty name is refused as well. Two dots inside a longer name are allowed, since
        // without a separator they stay part of one file name.
        return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos
            && name != "." && name != "..";
    }

    // The size test must come first: for "main" and "-ipad" the unsigned 4 - 5 would wrap to a
    // huge position and compare would throw.
    bool endsWith(const std::string& text, const std::string& suffix)
    {
        return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    // Answers 0 for a token it does not know, which readAutoresizing reports as a problem. Tokens
    // are matched exactly, case included.
    unsigned autoresizingBit(const std::string& token)
    {
        static const std::map<std::string, unsigned> bits {
            { "flexibleLeftMargin", AutoresizingFlexibleLeftMargin },
            { "flexibleWidth", AutoresizingFlexibleWidth },
            { "flexibleRightMargin", AutoresizingFlexibleRightMargin },
            { "flexibleTopMargin", AutoresizingFlexibleTopMargin },
            { "flexibleHeight", AutoresizingFlexibleHeight },
            { "flexibleBottomMargin", AutoresizingFlexibleBottomMargin },
        };
        auto it = bits.find(token);
        return it == bits.end() ? 0 : it->second;
    }

    // Natural counts as left here, so a label whose alignment the file leaves out ends up
    // right-aligned in a mirrored layout. Centred text and the other modes stay as they are.
    TextAlignment mirrored(TextAlignment alignment)
    {
        switch (alignment) {
        case TextAlignment::Left:
        case TextAlignment::Natural:
            return TextAlignment::Right;
        case TextAlignment::Right:
            return TextAlignment::Left;
        default:
            return alignment;
        }
    }

    // Only the two sides trade places; any other alignment reads the same in both directions.
    ControlContentHorizontalAlignment mirrored(ControlContentHorizontalAlignment alignment)
    {
        switch (alignment) {
        case ControlContentHorizontalAlignment::Left:
            return ControlContentHorizontalAlignment::Right;
        case ControlContentHorizontalAlignment::Right:
            return ControlContentHorizontalAlignment::Left;
        default:
            return alignment;
        }
    }

    // Right and left are passed in each other's place: insets of 12 on the left and 4 on the right
    // become 4 on the left and 12 on the right.
    EdgeInsets mirrored(const EdgeInsets& insets)
    {
        return EdgeInsets(insets.top, insets.right, insets.bottom, insets.left);
    }

    // The margins trade places. A view with no flexible part across keeps its
    // left margin as the file draws it, so its mirror image keeps its right one.
    unsigned mirroredAutoresizing(unsigned mask)
    {
        const unsigned across
            = AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin;
        // With only a flexible top margin, for instance, the mask gains a flexible left margin, so
        // the view stays by the right edge when its container widens.
        if (!(mask & across))
            return mask | AutoresizingFlexibleLeftMargin;
        // Both margin bits are cleared first and then set again from the untouched mask, so a
        // flexible left margin alone becomes a right one, while both together, or a flexible width
        // alone, come out unchanged.
        unsigned swapped = mask & ~(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
        if (mask & AutoresizingFlexibleLeftMargin)
            swapped |= AutoresizingFlexibleRightMargin;
        if (mask & AutoresizingFlexibleRightMargin)
            swapped |= AutoresizingFlexibleLeftMargin;
        return swapped;
    }

    // Turns one view of the file into its mirror image within a container of
    // that width. Only what the file placed moves: the view's own subviews
    // from the file are mirrored within it as they are built, and the parts a
    // control makes for itself are left alone.
    void mirror(View& view, double containerWidth)
    {
        // The gap on the right becomes the gap on the left: in a container 320 wide, a view at x
        // 10 and 100 wide has its right edge at 110 and moves to x 210. Its width does not change.
        Rect frame = view.frame();
        frame.origin.x = containerWidth - frame.maxX();
        view.setFrame(frame);
        view.setAutoresizingMask(mirroredAutoresizing(view.autoresizingMask()));
        // These read the alignments and insets back from the view, so the file's properties must
        // already be set. The tests are separate rather than exclusive: a view that is of several
        // of these classes gets each adjustment.
        if (auto* label = dynamic_cast<Label*>(&view))
            label->setTextAlignment(mirrored(label->textAlignment()));
        if (auto* field = dynamic_cast<TextField*>(&view))
            field->setTextAlignment(mirrored(field->textAlignment()));
        if (auto* control = dynamic_cast<Control*>(&view))
            control->setContentHorizontalAlignment(mirrored(control->contentHorizontalAlignment()));
        if (auto* button = dynamic_cast<Button*>(&view)) {
            button->setContentEdgeInsets(mirrored(button->contentEdgeInsets()));
            button->setTitleEdgeInsets(mirrored(button->titleEdgeInsets()));
            button->setImageEdgeInsets(mirrored(button->imageEdgeInsets()));
        }
    }

    // Builds one layout and gathers what is needed across nodes: the problems, the outlets by name
    // and the label links still to be made. It serves a single load, since none of these is reset
    // between builds.
    class Builder {
    public:
        Builder(const LayoutConnections* connections, LayoutLoader::Direction direction)
            : m_connections(connections)
            , m_mirrored(direction == LayoutLoader::Direction::RightToLeft)
        { }

        // Answers null only for a node that is not an object. The path gives the place in the tree
        // by child index, so "/0/2" is the third child of the root's first child, and the root's
        // own path is empty.
        std::shared_ptr<View> build(const json& node, const std::string& path)
        {
            if (!node.is_object()) {
                problem(path, "is not an object");
                return nullptr;
            }
            std::string className = node.value("class", "View");
            Rect frame = readFrame(node, path);
            const json properties
                = node.contains("properties") && node["properties"].is_object() ? node["properties"] : json::object();
            auto& registry = ViewClassRegistry::shared();
            auto view = registry.make(className, frame, properties);
            if (!view) {
                problem(path, "unknown class " + className + ", built as a plain view");
                // The name follows the view actually built, so the registry calls below look up
                // properties, container and actions for a plain view and not for the unknown
                // class.
                className = "View";
                view = View::create(frame);
            }
            readAutoresizing(*view, node, path);
            if (node.contains("tag") && node["tag"].is_number_integer())
                view->setTag(node["tag"].get<int>());
            setProperties(className, *view, properties, path);
            if (node.contains("subviews") && node["subviews"].is_array()) {
                // Children go into the container the registry names for the class, which need not
                // be the view itself, and they are mirrored within that container's width.
                View& container = registry.subviewContainer(className, *view);
                int index = 0;
                for (const auto& child : node["subviews"]) {
                    // The index advances even when the child could not be built, so later paths
                    // still match the positions in the file.
                    auto sub = build(child, path + "/" + std::to_string(index++));
                    if (!sub)
                        continue;
                    // The child's own subviews were mirrored inside it during its build; here the
                    // child itself is placed. The root has no container in the file and is never
                    // mirrored.
                    if (m_mirrored)
                        mirror(*sub, container.bounds().size.width);
                    container.addSubview(sub);
                }
            }
            // By now the view has its properties and its subviews.
            bindSetting(view, node, path);
            readListRows(*view, node, path);
            connect(className, view, node, path);
            return view;
        }

        // Moves the list out, so it is called once, after build and linkLabels have both had their
        // chance to add to it.
        std::vector<std::string> takeProblems() { return std::move(m_problems); }

        // Takes [10, 20, 100, 44] or an object with x, y, width and height, where a missing key
        // counts as 0. No frame at all gives an empty one without a problem; a list of three
        // numbers is reported.
        Rect readFrame(const json& node, const std::string& path)
        {
            if (!node.contains("frame"))
                return {};
            const json& f = node["frame"];
            if (f.is_array() && f.size() == 4
                && std::all_of(f.begin(), f.end(), [](const json& v) { return v.is_number(); }))
                return Rect(f[0].get<double>(), f[1].get<double>(), f[2].get<double>(), f[3].get<double>());
            if (f.is_object())
                return Rect(f.value("x", 0.0), f.value("y", 0.0), f.value("width", 0.0), f.value("height", 0.0));
            problem(path, "has an unreadable frame");
            return {};
        }

        void readAutoresizing(View& view, const json& node, const std::string& path)
        {
            // Without the key the view keeps the mask it was made with, whereas an empty list sets
            // the mask to 0.
            if (!node.contains("autoresizing"))
                return;
            const json& a = node["autoresizing"];
            // A number is taken as the finished mask, bits unchecked.
            if (a.is_number_unsigned()) {
                view.setAutoresizingMask(a.get<unsigned>());
                return;
            }
            unsigned mask = 0;
            for (const auto& token : a.is_array() ? a : json::array()) {
                unsigned bit = token.is_string() ? autoresizingBit(token.get<std::string>()) : 0;
                // An unknown flag is reported and adds nothing; the others in the list still
                // count.
                if (!bit)
                    problem(path, "has an unknown autoresizing flag " + token.dump());
                mask |= bit;
            }
            view.setAutoresizingMask(mask);
        }

        // Values go in after the ranges and items they depend on (a slider's value after its
        // maximum, a selection after the segments), whatever order the file lists them in.
        void setProperties(const std::string& className, View& view, const json& properties, const std::string& path)
        {
            static const std::set<std::string> last { "value", "selectedSegmentIndex", "currentPage", "progress",
                "date", "contentOffset", "on", "selected", "highlighted", "animating" };
            // The first pass sets the keys outside the set above and the second those in it. For
            // "value" the test is true != false in the first pass, which skips it, and true !=
            // true in the second, which lets it through. Two passes are needed because the JSON
            // object hands out its keys sorted by name, not by dependence. A refused property is
            // reported and the rest still go in.
            for (int pass = 0; pass < 2; ++pass) {
                for (const auto& [key, value] : properties.items()) {
                    if ((last.count(key) > 0) != (pass == 1))
                        continue;
                    if (!ViewClassRegistry::shared().setProperty(className, view, key, value, m_connections))
                        problem(path, className + " has no property " + key + " taking " + value.dump());
                }
            }
        }

        // "labelledBy": the outlet of the label that names this control; the
        // label may come later in the file, so links are made at the end.
        void linkLabels()
        {
            // Runs after the whole tree is built, when m_outlets is complete. A name is looked up
            // among the outlets of the file, whether or not the owner declared them.
            for (const auto& [view, name, path] : m_labelLinks) {
                auto found = m_outlets.find(name);
                if (found == m_outlets.end())
                    problem(path, "labelledBy " + name + " names no outlet of the file");
                else
                    view->setAccessibilityLabelledBy(found->second);
            }
        }

    private:
        // "setting": "key", or { "key": "key", "values": [1, 2, 4] } for a
        // segmented control whose segments stand for other values than their
        // indexes. Bound before the actions are connected, so that an action
        // finds the new value stored.
        void bindSetting(const std::shared_ptr<View>& view, const json& node, const std::string& path)
        {
            if (!node.contains("setting"))
                return;
            const json& entry = node["setting"];
            std::string key;
            std::vector<int> values;
            if (entry.is_string()) {
                key = entry.get<std::string>();
            } else if (entry.is_object() && entry.contains("key") && entry["key"].is_string()) {
                key = entry["key"].get<std::string>();
                // Without listed values the vector stays empty, and bind gets the key alone.
                const json& listed = entry.contains("values") ? entry["values"] : json::array();
                for (const auto& value : listed.is_array() ? listed : json::array()) {
                    // One bad value gives up the whole binding: leaving it out would shift the
                    // later values onto the wrong segments. With [1, "x", 4], the 4 would land on
                    // the second segment instead of the third.
                    if (!value.is_number_integer()) {
                        problem(path, "setting " + key + " has a value that is not a whole number");
                        return;
                    }
                    values.push_back(value.get<int>());
                }
            } else {
                problem(path, "has an unreadable setting " + entry.dump());
                return;
            }
            if (!m_connections) {
                problem(path, "setting " + key + " has no owner to keep its binding");
                return;
            }
            // The binding answers with a message when it refuses, and the view then stays in the
            // tree unbound.
            if (auto refused = m_connections->settingBindings().bind(view, key, std::move(values)))
                problem(path, *refused);
        }

        // "rows": [ { "title": "Show the moon", "setting": "moon" } ]: rows of a
        // list, each a title and the setting its switch is bound to; the list's
        // data source shows them (SettingBindings::listRows).
        void readListRows(const View& view, const json& node, const std::string& path)
        {
            if (!node.contains("rows"))
                return;
            std::vector<SettingBindings::ListRow> rows;
            const json& listed = node["rows"];
            // A malformed row is reported and left out, while the good rows around it are kept in
            // file order.
            for (const auto& row : listed.is_array() ? listed : json::array()) {
                if (row.is_object() && row.contains("title") && row["title"].is_string() && row.contains("setting")
                    && row["setting"].is_string()) {
                    rows.push_back({ row["title"].get<std::string>(), row["setting"].get<std::string>() });
                    continue;
                }
                problem(path, "has a row without a title and a setting: " + row.dump());
            }
            if (!listed.is_array()) {
                problem(path, "has rows that are not a list");
                return;
            }
            if (!m_connections) {
                problem(path, "has rows but no owner to show them");
                return;
            }
            auto& bindings = m_connections->settingBindings();
            // The filter reports as it goes: true removes the row, false keeps it. The store is
            // tested before it is asked for the key, since without one there is nothing to call.
            std::erase_if(rows, [&](const SettingBindings::ListRow& row) {
                if (!bindings.store())
                    problem(path, "row setting " + row.key + " has no store to be bound to");
                else if (!bindings.store()->boundValue(row.key))
                    problem(path, "row setting " + row.key + " is not one a control can show");
                else
                    return false;
                return true;
            });
            bindings.setListRows(view, std::move(rows));
        }

        void connect(
            const std::string& className, const std::shared_ptr<View>& view, const json& node, const std::string& path)
        {
            // Only noted here, because the label may not have been built yet; linkLabels settles
            // it.
            if (node.contains("labelledBy") && node["labelledBy"].is_string())
                m_labelLinks.push_back({ view, node["labelledBy"].get<std::string>(), path });
            if (node.contains("outlet") && node["outlet"].is_string()) {
                std::string name = node["outlet"].get<std::string>();
                // Recorded before the owner is asked, so that labelledBy can find a view whose
                // outlet the owner does not declare. If two views use one name, the later one
                // built replaces the earlier.
                m_outlets[name] = view;
                if (!m_connections || !m_connections->connectOutlet(name, view)) {
                    // The name "view" may go undeclared without a problem; loadOwnerView hands the
                    // root to its owner directly.
                    if (name != "view")
                        problem(path, "outlet " + name + " is not declared for a " + className);
                }
            }
            // The single "action" passes an empty event, while each entry of "actions" names its
            // own. A view may have both, and then both are connected.
            if (node.contains("action") && node["action"].is_string())
                connectAction(className, *view, "", node["action"].get<std::string>(), path);
            // "actions": { "valueChanged": "unitsChanged:", "touchDown": "pressed:" }
            if (node.contains("actions") && node["actions"].is_object()) {
                for (const auto& [event, name] : node["actions"].items()) {
                    if (name.is_string())
                        connectAction(className, *view, event, name.get<std::string>(), path);
                    else
                        problem(path, "action for " + event + " is not a name");
                }
            }
        }

        void connectAction(const std::string& className, View& view, const std::string& event, const std::string& name,
            const std::string& path)
        {
            // Without connections the action is empty, so a layout loaded with no owner reports
            // each action as not declared.
            auto action = m_connections ? m_connections->actionNamed(name) : std::function<void(View&)>();
            if (!action)
                problem(path, "action " + name + " is not declared");
            else if (!ViewClassRegistry::shared().connectAction(className, view, event, std::move(action)))
                problem(path, className + " cannot run action " + name + (event.empty() ? "" : " on " + event));
        }

        // Logs the problem at once as well as keeping it, so a caller that drops the result still
        // leaves a trace. An empty path is shown as "view", giving for example "view: has an
        // unreadable frame".
        void problem(const std::string& path, const std::string& what)
        {
            m_problems.push_back((path.empty() ? std::string("view") : path) + ": " + what);
            logWarning("%@", m_problems.back());
        }

        // A control waiting for its label. The path is kept so that a missing outlet can be
        // reported at the control's own place in the tree.
        struct LabelLink {
            std::shared_ptr<View> view;
            std::string outlet;
            std::string path;
        };

        const LayoutConnections* m_connections { nullptr };
        bool m_mirrored { false };
        std::vector<std::string> m_problems;
        // The views of this file by outlet name, kept for linkLabels.
        std::map<std::string, std::shared_ptr<View>> m_outlets;
        std::vector<LabelLink> m_labelLinks;
    };

}

std::string LayoutLoader::layoutsFolder()
{
    // A folder given by the hook wins outright and is not checked for existence.
    if (std::string given = appHook(&Hooks::layoutsFolder); !given.empty())
        return given;
    namespace fs = std::filesystem;
    std::error_code ec;
    // An assets folder named in the environment (as the settings store honours it) comes first,
    // then the one the images come from: beside the program when installed, else the source tree's.
    if (const char* assets = std::getenv("ZEPHYRIX_ASSETS"); assets && *assets) {
        std::string folder = std::string(assets) + "/layouts";
        // The environment's folder counts only if it has a layouts directory; otherwise the search
        // moves on. The error code keeps a failing lookup from throwing.
        if (fs::is_directory(folder, ec))
            return folder;
    }
    return ImageAssets::shared().root() + "/layouts";
}

// Answers an empty string for a refused name or when no file is found. On a pad "main" tries
// main-ipad.json and then main.json; on other devices it tries main.json alone.
std::string LayoutLoader::pathForLayout(const std::string& name)
{
    if (!isSafeName(name))
        return {};
    namespace fs = std::filesystem;
    std::string folder = layoutsFolder();
    auto file = [&](const std::string& n) { return folder + "/" + n + ".json"; };
    std::error_code ec;
    bool pad = DeviceProfile::current().isPad();
    if (pad && !endsWith(name, "-ipad") && fs::is_regular_file(file(name + "-ipad"), ec))
        return file(name + "-ipad");
    if (fs::is_regular_file(file(name), ec))
        return file(name);
    // A screen asked for by its pad name where only one layout exists takes that one.
    if (endsWith(name, "-ipad")) {
        // Drops the five characters of "-ipad", so "main-ipad" falls back to main.json. This comes
        // last, so that a layout made for the pad wins whenever it exists.
        std::string base = name.substr(0, name.size() - 5);
        if (fs::is_regular_file(file(base), ec))
            return file(base);
    }
    return {};
}

LayoutLoader::Result LayoutLoader::load(const std::string& name, const LayoutConnections* connections)
{
    std::string path = pathForLayout(name);
    if (path.empty())
        return { nullptr, { "no layout file for " + name } };
    // A file that cannot be opened gives empty text, which then fails as invalid JSON in
    // loadFromText instead of throwing here.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return loadFromText(text.str(), connections);
}

LayoutLoader::Direction LayoutLoader::direction()
{
    // A provider set by the app decides alone. Without one only the first preferred language
    // counts, and an empty list means left to right.
    if (auto provider = appHook(&Hooks::direction))
        return provider();
    auto languages = Locale::preferredLanguages();
    bool rightToLeft = !languages.empty() && isRightToLeftLanguage(languages.front());
    return rightToLeft ? Direction::RightToLeft : Direction::LeftToRight;
}

// Tells whether direction() asks the app or goes by the preferred languages.
bool LayoutLoader::hasDirectionProvider()
{
    return static_cast<bool>(appHook(&Hooks::direction));
}

bool LayoutLoader::isRightToLeftLanguage(std::string_view language)
{
    static const std::set<std::string, std::less<>> rightToLeft { "ar", "ckb", "dv", "fa", "he", "iw", "ps", "sd", "ug",
        "ur", "yi" };
    // Keeps what comes before the first separator, or the whole string if there is none: "ar-EG"
    // gives "ar" and "he_IL.UTF-8" gives "he".
    std::string code(language.substr(0, language.find_first_of("-_.@")));
    // The parameter is unsigned because tolower is undefined for the negative values a plain char
    // can hold.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return rightToLeft.count(code) > 0;
}

LayoutLoader::Result LayoutLoader::loadFromText(const std::string& text, const LayoutConnections* connections)
{
    return loadFromText(text, connections, direction());
}

LayoutLoader::Result LayoutLoader::loadFromText(
    const std::string& text, const LayoutConnections* connections, Direction direction)
{
    // The last argument turns exceptions off, so broken text comes back as a discarded value and
    // is answered with a problem.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded())
        return { nullptr, { "the layout is not valid JSON" } };
    // The root node may be the document itself or sit under its "view" key. If the chosen node is
    // not an object, build reports it and the result has no root.
    const json* root = &document;
    if (document.is_object() && document.contains("view"))
        root = &document["view"];
    Builder builder(connections, direction);
    Result result;
    result.root = builder.build(*root, "");
    // The order matters: links need every outlet built, and a link that fails adds a problem, so
    // the problems are taken last.
    builder.linkLabels();
    result.problems = builder.takeProblems();
    return result;
}

// By the time setView runs, the owner's outlets are filled and its actions connected. A false
// answer means that nothing was built, so no outlet was filled and the owner's view was not
// replaced. Problems in single nodes do not make it fail.
bool LayoutLoader::loadOwnerView(ViewController& owner, const std::string& name)
{
    Result result = load(name, &owner.layoutConnections());
    if (!result.root)
        return false;
    owner.setView(result.root);
    return true;
}

}
