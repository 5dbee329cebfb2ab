#pragma once

// Reads the accessors column of SettingsRows.inc. ZX_SETTING_ACCESSORS(<prefix>,
// name, access) becomes <prefix>GET_<kind>(name, getter) <prefix>SET_<kind>(name,
// setter), with the kind None where the line makes no getter or no setter;
// cfgService.h declares with it and cfgServiceRows.cpp defines.
#define ZX_SETTING_ACCESSORS(prefix, name, access) ZX_SETTING_APPLY(prefix, name, ZX_SETTING_SPLIT_##access)
#define ZX_SETTING_APPLY(prefix, name, ...) ZX_SETTING_APPLY_(prefix, name, __VA_ARGS__)
#define ZX_SETTING_APPLY_(prefix, name, getKind, getter, setKind, setter)                                              \
    prefix##GET_##getKind(name, getter) prefix##SET_##setKind(name, setter)

#define ZX_SETTING_SPLIT_INT(getter, setter) Int, getter, Int, setter
#define ZX_SETTING_SPLIT_INT_GET(getter) Int, getter, None, -
#define ZX_SETTING_SPLIT_INT_SET(setter) None, -, Int, setter
#define ZX_SETTING_SPLIT_BOOL(getter, setter) Bool, getter, Bool, setter
#define ZX_SETTING_SPLIT_BOOL_GET(getter) Bool, getter, None, -
#define ZX_SETTING_SPLIT_BOOL_SET(setter) None, -, Bool, setter
#define ZX_SETTING_SPLIT_REAL(getter, setter) Real, getter, Real, setter
#define ZX_SETTING_SPLIT_REAL_GET(getter) Real, getter, None, -
#define ZX_SETTING_SPLIT_REAL_SET(setter) None, -, Real, setter
#define ZX_SETTING_SPLIT_TEXT(getter, setter) Text, getter, Text, setter
#define ZX_SETTING_SPLIT_TEXT_GET(getter) Text, getter, None, -
#define ZX_SETTING_SPLIT_TEXT_SET(setter) None, -, Text, setter
#define ZX_SETTING_SPLIT_NONEMPTY(getter, setter) NonEmpty, getter, Text, setter
#define ZX_SETTING_SPLIT_NONEMPTY_GET(getter) NonEmpty, getter, None, -
#define ZX_SETTING_SPLIT_NONE None, -, None, -
