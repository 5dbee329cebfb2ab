/*
 * Keeps switches and segmented controls in step with whole numbers held by key in a store. bind
 * attaches an action that writes the user's choice to the store, and read carries the stored value
 * back to the control. The store's change notification leads to keyChanged, which reads again into
 * the controls bound to that key, so two controls on one key follow each other. Controls are held
 * weakly, and dropGone clears the entries of those that have died. The store must be set before
 * binding, since bind refuses without one.
 */
#include "platform/ui/SettingBindings.h"

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"

#include <algorithm>

namespace zx {

namespace {

    const std::vector<SettingBindings::ListRow>& noRows()
    {
        static const std::vector<SettingBindings::ListRow> none;
        return none;
    }

    // Without a list a segment stands for its own index; with {10, 20, 30}, segment 1 stands for
    // 20. The segment must lie within a list that is given.
    int segmentValue(const std::vector<int>& values, int segment)
    {
        return values.empty() ? segment : values[std::size_t(segment)];
    }

} // namespace

// The observer's callback holds a bare this, so it must not outlive the object.
SettingBindings::~SettingBindings()
{
    if (m_observer)
        NotificationCenter::defaultCenter().removeObserver(m_observer);
}

void SettingBindings::setStore(std::shared_ptr<BoundValueStore> store)
{
    m_store = std::move(store);
}

std::optional<std::string> SettingBindings::bind(
    const std::shared_ptr<View>& view, const std::string& key, std::vector<int> segmentValues)
{
    auto* toggle = dynamic_cast<Switch*>(view.get());
    auto* segments = dynamic_cast<SegmentedControl*>(view.get());
    if (!toggle && !segments)
        return "only a switch or a segmented control can be bound to a setting";
    if (!m_store)
        return "setting " + key + " has no store to be bound to";
    if (!m_store->boundValue(key))
        return "setting " + key + " is not one a control can show";
    if (toggle && !segmentValues.empty())
        return "a switch takes no values";
    if (segments && !segmentValues.empty() && segmentValues.size() != segments->numberOfSegments())
        return "setting " + key + " lists " + std::to_string(segmentValues.size()) + " values for "
            + std::to_string(segments->numberOfSegments()) + " segments";

    auto control = std::static_pointer_cast<Control>(view);
    // The action holds the store weakly, so a control that outlives the store writes nothing.
    std::weak_ptr<BoundValueStore> store = m_store;
    control->addAction(
        [store, key, segmentValues](Control& sender, ControlEvents) {
            auto target = store.lock();
            if (!target)
                return;
            if (auto* changed = dynamic_cast<Switch*>(&sender)) {
                target->setBoundValue(key, changed->isOn() ? 1 : 0);
                return;
            }
            auto& chosen = static_cast<SegmentedControl&>(sender);
            int segment = chosen.selectedSegmentIndex();
            // No selection (-1) writes nothing, nor does a segment added after binding that has no
            // value in the list.
            if (segment >= 0 && std::size_t(segment) < chosen.numberOfSegments()
                && (segmentValues.empty() || std::size_t(segment) < segmentValues.size()))
                target->setBoundValue(key, segmentValue(segmentValues, segment));
        },
        ControlEventValueChanged);

    dropGone();
    // The action has its own copy of the values, so the list can be moved from here.
    m_bindings.push_back({ control, key, std::move(segmentValues) });
    read(m_bindings.back());
    // One observer, added with the first binding, serves them all; keyChanged picks out the
    // bindings by key.
    if (!m_observer) {
        m_observer = NotificationCenter::defaultCenter().addObserver(
            BoundValueStore::kChangedNotification, nullptr, [this](const Notification& notification) {
                auto key = notification.userInfo.find(BoundValueStore::kKeyInfo);
                if (key != notification.userInfo.end() && key->second.isString())
                    keyChanged(key->second.asString());
            });
    }
    return std::nullopt;
}

void SettingBindings::read(const Binding& binding)
{
    auto control = binding.control.lock();
    if (!control || !m_store)
        return;
    auto value = m_store->boundValue(binding.key);
    if (!value)
        return;
    if (auto* toggle = dynamic_cast<Switch*>(control.get())) {
        toggle->setOn(*value != 0);
        return;
    }
    // bind lets in only two kinds of control, so what is not a switch is a segmented control.
    auto& segments = static_cast<SegmentedControl&>(*control);
    for (int segment = 0; std::size_t(segment) < segments.numberOfSegments(); ++segment) {
        // When two segments share a value, the lower index is selected.
        if (segmentValue(binding.segmentValues, segment) == *value) {
            segments.setSelectedSegmentIndex(segment);
            return;
        }
    }
}

void SettingBindings::readAll()
{
    dropGone();
    for (const auto& binding : m_bindings)
        read(binding);
}

void SettingBindings::keyChanged(const std::string& key)
{
    // Reading may end a control's life (a list rebuilding its rows), so the
    // bindings of the key are copied first.
    std::vector<Binding> changed;
    std::copy_if(m_bindings.begin(), m_bindings.end(), std::back_inserter(changed),
        [&key](const Binding& binding) { return binding.key == key; });
    for (const auto& binding : changed)
        read(binding);
}

void SettingBindings::dropGone()
{
    std::erase_if(m_bindings, [](const Binding& binding) { return binding.control.expired(); });
}

std::size_t SettingBindings::boundCount() const
{
    return std::size_t(std::count_if(
        m_bindings.begin(), m_bindings.end(), [](const Binding& binding) { return !binding.control.expired(); }));
}

void SettingBindings::setListRows(const View& list, std::vector<ListRow> rows)
{
    m_listRows[&list] = std::move(rows);
}

// The rows are found by the list's address. A list without any gets a shared empty vector, so a
// reference can be returned either way.
const std::vector<SettingBindings::ListRow>& SettingBindings::listRows(const View& list) const
{
    auto found = m_listRows.find(&list);
    return found == m_listRows.end() ? noRows() : found->second;
}

}
