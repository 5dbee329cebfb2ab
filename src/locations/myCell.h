#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// A row of the location list: the name, the provider's icon and name, and (for
// every location but the follow-me one) a rename field that shows in edit mode.
class myCell : public zx::TableViewCell, public zx::TextFieldDelegate {
public:
    explicit myCell(std::string reuseIdentifier);

    void setProviderType(int provider);
    int m_ewpProviderType() const { return m_provider; }

    void setEditing(bool editing, bool animated) override;
    void layoutSubviews() override;
    // The rename field, or none (the follow-me row has none).
    zx::TextField* getEditCtrl() const;
    void setRenameField(std::shared_ptr<zx::TextField> field);
    bool textFieldShouldReturn(zx::TextField& field) override;

    int m_iIndex { 0 };
    bool m_blBadge { false };
    bool m_blAlert { false };
    bool m_blIsUS { false };
    int m_tempUnits { 1 };
    std::optional<std::string> m_sLocCode;

    zx::ImageView* providerIcon() const { return m_pProviderIcon.get(); }

private:
    bool isRenaming() const;

    int m_provider { 0 };
    std::shared_ptr<zx::ImageView> m_pProviderIcon;
    std::shared_ptr<zx::TextField> m_renameField;
};
