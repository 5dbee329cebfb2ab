// The plain accessors of the settings, made from their lines (SettingsRows.inc).
#include "settings/cfgService.h"

// A row of this kind gets no getter here. The empty macro must still exist, since the kind forms
// part of the macro name and an undefined one would be left in the source as a stray call.
#define ZX_DEFINE_GET_None(name, getter)
// In these macros a backslash must end each line of a body but the last, and a // comment inside
// would swallow the lines joined to it.
#define ZX_DEFINE_GET_Int(name, getter)                                                                                \
    int cfgService::getter()                                                                                           \
    {                                                                                                                  \
        return intSetting(Setting::name);                                                                              \
    }
// Booleans share the integer store: 0 is false and any other number, 2 or -1 as well, is true.
#define ZX_DEFINE_GET_Bool(name, getter)                                                                               \
    bool cfgService::getter()                                                                                          \
    {                                                                                                                  \
        return intSetting(Setting::name) != 0;                                                                         \
    }
#define ZX_DEFINE_GET_Real(name, getter)                                                                               \
    double cfgService::getter()                                                                                        \
    {                                                                                                                  \
        return realSetting(Setting::name);                                                                             \
    }
// The return type needs cfgService:: because it stands before the name that opens the class scope.
// Text is optional, so callers must be ready for no value.
#define ZX_DEFINE_GET_Text(name, getter)                                                                               \
    cfgService::Text cfgService::getter()                                                                              \
    {                                                                                                                  \
        return textSetting(Setting::name);                                                                             \
    }
// Returns a plain string, with the row's default in place of an empty or missing value. No setter
// macro of this kind exists, so such a row needs another kind of setter, such as Text.
#define ZX_DEFINE_GET_NonEmpty(name, getter)                                                                           \
    std::string cfgService::getter()                                                                                   \
    {                                                                                                                  \
        return nonEmptyText(Setting::name);                                                                            \
    }
#define ZX_DEFINE_SET_None(name, setter)
// The value is passed on without a range check; a setting with limits needs a setter written by
// hand, as setPushValueType() is.
#define ZX_DEFINE_SET_Int(name, setter)                                                                                \
    void cfgService::setter(int value)                                                                                 \
    {                                                                                                                  \
        setIntSetting(Setting::name, value);                                                                           \
    }
// Writes exactly 1 or 0, so a stored 2 that was read as true becomes 1 when written back.
#define ZX_DEFINE_SET_Bool(name, setter)                                                                               \
    void cfgService::setter(bool value)                                                                                \
    {                                                                                                                  \
        setIntSetting(Setting::name, value ? 1 : 0);                                                                   \
    }
#define ZX_DEFINE_SET_Real(name, setter)                                                                               \
    void cfgService::setter(double value)                                                                              \
    {                                                                                                                  \
        setRealSetting(Setting::name, value);                                                                          \
    }
// Accepts std::nullopt, which clears the value, as well as a string.
#define ZX_DEFINE_SET_Text(name, setter)                                                                               \
    void cfgService::setter(const Text& value)                                                                         \
    {                                                                                                                  \
        setTextSetting(Setting::name, value);                                                                          \
    }

// Each line of SettingsRows.inc calls ZX_SETTING, which here yields the accessor bodies; the
// prefix ZX_DEFINE_ selects the macros above. Further columns of a row fall into the variadic part
// and are ignored. This definition must precede the include, and a new kind of access needs its
// macro here too.
#define ZX_SETTING(name, access, ...) ZX_SETTING_ACCESSORS(ZX_DEFINE_, name, access)
#include "settings/SettingsRows.inc"
#undef ZX_SETTING
