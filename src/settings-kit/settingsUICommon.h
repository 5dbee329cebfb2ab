#pragma once

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"

#include "platform/ui/Label.h"

#include <string>

namespace settings_ui {

// Small helpers the settings screens share.

// Shows the text in the label, when there is one, shrunk to fit the label's width.
inline void setText(zx::Label* label, const std::string& text)
{
    if (!label)
        return;
    label->setText(text);
    SettingsListCells::fitWidth(*label);
}

// The same for an English text, shown in the current language.
inline void setTranslatedText(zx::Label* label, const char* text)
{
    if (!label)
        return;
    setText(label, translated(text));
}

} // namespace settings_ui
