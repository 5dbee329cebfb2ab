#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class Control;
class View;

// A store of whole-number values by key that controls can be bound to: the
// program's settings, for one. A binding reads the value when its screen is
// shown and whenever the store says the key changed, and writes it when the
// user changes the control.
class BoundValueStore {
public:
    virtual ~BoundValueStore() = default;
    // The stored value, or nullopt when the store has no value of that key
    // that a control could show (the binding is then refused).
    virtual std::optional<int> boundValue(const std::string& key) = 0;
    // Stores the value and keeps it (saves), then tells the observers by
    // posting kChangedNotification, on the calling thread.
    virtual void setBoundValue(const std::string& key, int value) = 0;

    // Posted by a store when a value changed, with the key under kKeyInfo.
    static constexpr const char* kChangedNotification = "Bound value has been changed";
    static constexpr const char* kKeyInfo = "key";
};

// The bindings of one owner's layout (kept by its LayoutConnections), made by
// the layout loader from "setting" entries:
//   a switch:             on when the value is not 0; writes 1 or 0;
//   a segmented control:  the segment whose value is stored is selected (the
//                         selection is left as it is when no segment has it);
//                         writes the chosen segment's value. A segment's value is its index unless the
//                         entry lists one per segment ("values").
// And the rows a layout file gives a list (a table's "rows"), each a title
// and the key of the switch it carries; the list's data source makes their
// cells and binds each switch with bindSwitch.
//
// A control's own actions run after the binding has written the new value.
// Main thread only.
class SettingBindings {
public:
    struct ListRow {
        std::string title;
        std::string key;
    };

    SettingBindings() = default;
    ~SettingBindings();
    SettingBindings(const SettingBindings&) = delete;
    SettingBindings& operator=(const SettingBindings&) = delete;

    void setStore(std::shared_ptr<BoundValueStore> store);
    const std::shared_ptr<BoundValueStore>& store() const { return m_store; }

    // Binds a switch or a segmented control to the key; on refusal (no store,
    // an unknown key, another kind of view, a list of values that does not
    // match the segments) answers why and leaves the control as it is.
    std::optional<std::string> bind(
        const std::shared_ptr<View>& control, const std::string& key, std::vector<int> segmentValues = {});
    // Reads every bound control's value from the store (when the screen is shown).
    void readAll();
    // How many controls are bound and still there.
    std::size_t boundCount() const;

    void setListRows(const View& list, std::vector<ListRow> rows);
    // The rows the layout gave that list (none when it gave none).
    const std::vector<ListRow>& listRows(const View& list) const;

private:
    struct Binding {
        std::weak_ptr<Control> control;
        std::string key;
        std::vector<int> segmentValues;
    };

    void read(const Binding& binding);
    void keyChanged(const std::string& key);
    void dropGone();

    std::shared_ptr<BoundValueStore> m_store;
    std::vector<Binding> m_bindings;
    std::map<const View*, std::vector<ListRow>> m_listRows;
    ObserverToken m_observer { 0 };
};

}
