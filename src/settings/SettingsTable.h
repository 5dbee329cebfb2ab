#pragma once

#include "settings/cfgText.h"

#include <span>
#include <string>
#include <string_view>

// Every value the settings store keeps, declared once (SettingsRows.inc): the
// key it has in the settings file (and the app group, and the watch payload),
// what kind of value it is, what a reader gets when nothing usable is stored,
// which values it may take, and whether the widgets see it. The store reads,
// writes and answers defaults from these rows, and cfgService's plain
// accessors are made from them.
//
// The keys and the stored texts are the settings file's format: a row's key or
// token text never changes, or stored preferences stop reading the same.
enum class Setting {
#define ZX_SETTING(name, ...) name,
#include "settings/SettingsRows.inc"
#undef ZX_SETTING
};

// Integers are stored as "%d" text, reals as "%f" text, texts as they are, and
// tokens (an enumeration) as the short text of their code.
enum class SettingType { Int, Real, Text, Token };

// What a token setter does with a code its row does not list.
enum class OutOfTable { Removes, Unchanged };

// Whether a save copies the value into the app group the widgets read. A
// value the user keeps to this program (the proxy password) never leaves it.
enum class Sharing { Widgets, ProgramOnly };

struct SettingRow {
    Setting setting;
    const char* key;
    SettingType type;
    int intDefault { 0 }; // Int and Token rows
    double realDefault { 0 };
    const char* textDefault { nullptr }; // Text rows; none when null
    // Token rows: the codes a read recognises, and those a write may store
    // (empty: the same). Older files may hold codes no longer written.
    std::span<const cfgText::Token> tokens {};
    std::span<const cfgText::Token> writtenTokens {};
    OutOfTable outOfTable { OutOfTable::Unchanged };
    Sharing sharing { Sharing::Widgets };
    // A family of values: the key is a prefix that a number or a name
    // completes ("ttheme" + "2", "svchost_" + "radar").
    bool family { false };

    constexpr SettingRow as(Setting named) const
    {
        SettingRow row = *this;
        row.setting = named;
        return row;
    }
    constexpr SettingRow programOnly() const
    {
        SettingRow row = *this;
        row.sharing = Sharing::ProgramOnly;
        return row;
    }
    constexpr SettingRow keyedBySuffix() const
    {
        SettingRow row = *this;
        row.family = true;
        return row;
    }
    constexpr SettingRow writing(std::span<const cfgText::Token> written) const
    {
        SettingRow row = *this;
        row.writtenTokens = written;
        return row;
    }
    std::span<const cfgText::Token> tokensWritten() const { return writtenTokens.empty() ? tokens : writtenTokens; }
};

namespace SettingsTable {

std::span<const SettingRow> rows();
const SettingRow& row(Setting setting);
// The stored key of a setting; a family's member is named by its suffix.
std::string key(Setting setting, std::string_view suffix = {});
// The row a stored key belongs to (a family's member included); null for a
// key no row declares.
const SettingRow* rowForKey(std::string_view key);

// Not settings, but stored beside them: the saved locations' list (kept by
// sLocations, written by each save) and the position fixes the widgets
// publish in the app group under this prefix.
inline constexpr const char* kLocationListKey = "ls";
inline constexpr const char* kPublishedFixPrefix = "widget_";

} // namespace SettingsTable
