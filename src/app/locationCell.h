#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class cfgService;

// A location row of the side menu: the name, the provider's icon and name
// and, for every location but the follow-me one, a rename field that shows
// in place of the labels while the list is edited.
class locationCell : public zx::TableViewCell, public zx::TextFieldDelegate {
public:
    // Answers the row the cell shows now (rows shift when one above is deleted).
    using RowLookup = std::function<std::optional<int>(const locationCell&)>;

    locationCell(std::string reuseIdentifier, std::shared_ptr<cfgService> cfg);

    void setProviderType(int provider);
    int m_ewpProviderType() const { return m_provider; }
    // The rename field, or none (the follow-me row has none).
    zx::TextField* getEditCtrl() const { return m_renameField.get(); }
    void setRenameField(std::shared_ptr<zx::TextField> field);
    void setRowLookup(RowLookup lookup) { m_rowLookup = std::move(lookup); }
    // The row a rename applies to: the looked-up row, else the row the cell was built for.
    int currentRow() const;

    void setEditing(bool editing, bool animated) override;
    bool textFieldShouldReturn(zx::TextField& field) override;

    zx::ImageView* providerIcon() const { return m_pProviderIcon.get(); }
    // Right-to-left: the name and detail are right-aligned and the provider icon stands at the right.
    void setRightToLeft(bool rightToLeft);

    int m_iIndex { 0 };
    std::optional<std::string> m_pstrCode;
    std::optional<std::string> m_pstrGUID;

    // The detail text of the second provider: its web domain.
    static constexpr const char* kSecondProviderDomain = "foreca.com";

protected:
    void layoutSubviews() override;

private:
    void showLabels(bool shown);

    std::shared_ptr<cfgService> m_cfg;
    int m_provider { 0 };
    bool m_rightToLeft { false };
    std::shared_ptr<zx::ImageView> m_pProviderIcon;
    std::shared_ptr<zx::TextField> m_renameField;
    RowLookup m_rowLookup;
};
