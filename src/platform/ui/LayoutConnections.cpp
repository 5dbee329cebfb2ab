/*
 * Looks up what an owner declared under a name, answering an unknown name with false or an empty
 * function instead of failing.
 */
#include "platform/ui/LayoutConnections.h"

namespace zx {

bool LayoutConnections::connectOutlet(const std::string& name, const std::shared_ptr<View>& view) const
{
    auto it = m_outlets.find(name);
    return it != m_outlets.end() && it->second(view);
}

std::function<void(View&)> LayoutConnections::actionNamed(const std::string& name) const
{
    auto it = m_actions.find(name);
    return it == m_actions.end() ? std::function<void(View&)>() : it->second;
}

}
