/*
 * Builds and serves the sorted list of languages and stores the one picked. The constructor fills
 * two containers: m_names, whose order is the row order, and m_codes, which leads from a name back
 * to its code. Rows, check mark and choice go through these two, so a row number has meaning just
 * for the sorted m_names.
 */
#include "settings-ui/langDS.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Locale.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <algorithm>

langDS::langDS()
    : m_pLang(std::make_shared<CTessalyLanguage>())
{
    // Each language by its English name; where English has none, by its own
    // locale's name; else the bare code.
    zx::Locale english("en_US");
    for (const auto& [code, lcid] : m_pLang->m_windowsMap()) {
        std::string name = english.displayName(code).value_or(zx::Locale(code).displayName(code).value_or(code));
        m_names.push_back(name);
        m_codes[name] = code;
    }
    // Added before the sort, so it is placed like the other names, and left out of m_codes, so
    // codeForName gives no code for it.
    m_names.push_back(kAutomatic);
    zx::Locale current = zx::Locale::current();
    std::stable_sort(m_names.begin(), m_names.end(),
        [&](const std::string& a, const std::string& b) { return current.compareIgnoringCase(a, b) < 0; });
}

std::optional<std::string> langDS::codeForName(const std::string& name) const
{
    auto found = m_codes.find(name);
    if (found == m_codes.end())
        return std::nullopt;
    return found->second;
}

int langDS::checkedRow() const
{
    auto stored = m_cfgService->getLanguage();
    for (size_t row = 0; row < m_names.size(); ++row) {
        // If no language is stored, both sides are empty and the "(Auto)" row matches.
        if (codeForName(m_names[row]) == stored)
            return int(row);
    }
    return -1;
}

int langDS::numberOfRowsInSection(zx::TableView&, int)
{
    return int(m_names.size());
}

std::shared_ptr<zx::TableViewCell> langDS::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    int count = int(m_names.size());
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Subtitle, indexPath.row, count);
    SettingsListCells::fitWidth(*cell->textLabel());
    if (indexPath.row < 0 || indexPath.row >= count)
        return cell;
    const std::string& name = m_names[indexPath.row];
    cell->textLabel()->setText(name);
    SettingsListCells::setChecked(*cell, checkedRow() == indexPath.row);
    return cell;
}

void langDS::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(m_names.size()))
        return;
    // Set first, so that the quick actions and the search index are rebuilt with the new choice;
    // "(Auto)" passes an empty optional.
    m_cfgService->setLanguage(codeForName(m_names[indexPath.row]));
    cfgService::setupQuickactions();
    cfgService::setupSpotlight();
    m_cfgService->savePrefsEx(true);
    table.reloadData();
}
