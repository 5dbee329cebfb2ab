#pragma once

#include "settings/IAlertTypeTable.h"

#include "platform/color/Color.h"

#include <cstdint>
#include <optional>
#include <string>

// The weather-alert types the service distinguishes: 142 types in 14 groups,
// each with its identifier, group, colour and English title. Titles are source
// texts: callers translate them before showing them. The table is fixed for
// the program's lifetime, so objects of this class carry no state; lookups by
// group count the group's rows in identifier order. The widget programs carry
// no table: there every lookup answers its value for a missing entry.
class CAlertList final : public IAlertTypeTable {
public:
    struct Row {
        int32_t identifier;
        int32_t group;
        uint32_t color; // 0xRRGGBB; a top byte plays no part
        const char* title;
    };

    static constexpr int kGroupCount = 14;
    static constexpr int kRowCount = 142;

    CAlertList() = default;

    // The number of types in a group; 0 for a group that has none.
    int getCountByType(int group) const override;
    // The n-th type of a group, from 0; nil / -1 when the group has no n-th type.
    std::optional<std::string> getNameByType(int group, int index) const;
    std::optional<zx::Color> getColorByType(int group, int index) const;
    int getIDByType(int group, int index) const override;
    // By identifier; nil / -1 for an identifier the table lacks (126, 131 to 140, ...).
    std::optional<std::string> getTitleByID(int identifier) const;
    int getTypeByID(int identifier) const override;

    // The colour in the low 24 bits, red first, with the given alpha.
    static zx::Color colorWithRGBHex(uint32_t hex, double alpha);

    // Every row, ordered by identifier.
    static const Row* rows();

    // Hands the table to the settings store's alert-exclusion helpers, which
    // count and walk groups through IAlertTypeTable. Programs call it once at start.
    static void registerWithSettings();

private:
    static bool hasTable();
    static const Row* rowInGroup(int group, int index);
    static const Row* rowWithID(int identifier);
};
