/*
 * Keeps one process-wide table in a slot guarded by a mutex, which shared() fills with an empty
 * table when it finds nothing there.
 */
#include "settings/IAlertTypeTable.h"

#include "platform/base/NoDestructor.h"

#include <mutex>

namespace {

class EmptyAlertTypeTable final : public IAlertTypeTable {
public:
    int getCountByType(int) const override { return 0; }
    int getIDByType(int, int) const override { return -1; }
    int getTypeByID(int) const override { return -1; }
};

std::mutex& alertTableLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<IAlertTypeTable>& registeredTable()
{
    static zx::NoDestructor<std::shared_ptr<IAlertTypeTable>> table;
    return *table;
}

} // namespace

std::shared_ptr<IAlertTypeTable> IAlertTypeTable::shared()
{
    std::lock_guard guard(alertTableLock());
    if (!registeredTable())
        registeredTable() = std::make_shared<EmptyAlertTypeTable>();
    return registeredTable();
}

// Callers holding the earlier table keep it alive; later calls to shared() get the new one.
void IAlertTypeTable::registerShared(std::shared_ptr<IAlertTypeTable> table)
{
    std::lock_guard guard(alertTableLock());
    registeredTable() = std::move(table);
}

bool IAlertTypeTable::isRegistered()
{
    std::lock_guard guard(alertTableLock());
    // An early shared() leaves the empty table in the slot, so the type must be checked too.
    return registeredTable() && !dynamic_cast<EmptyAlertTypeTable*>(registeredTable().get());
}
