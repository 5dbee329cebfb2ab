#pragma once

#include <memory>

// What the exclusion lists need of the alert-type table: the members of each
// alert group and the group of an alert type. The feeds library, which owns the
// table, registers it; without a registered table every group is empty and every
// identifier is unknown (-1).
class IAlertTypeTable {
public:
    virtual ~IAlertTypeTable() = default;

    virtual int getCountByType(int group) const = 0;
    virtual int getIDByType(int group, int index) const = 0;
    virtual int getTypeByID(int alertID) const = 0;

    static std::shared_ptr<IAlertTypeTable> shared();
    static void registerShared(std::shared_ptr<IAlertTypeTable> table);
    // Whether a table was registered (rather than the empty stand-in answering).
    static bool isRegistered();
};
