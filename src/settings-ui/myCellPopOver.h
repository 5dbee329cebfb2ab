#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {
class ImageView;
}

// A row of the location list popover: the location's name and, on the line
// under it, its weather provider's badge (a wide one for a follow-me
// location) followed by the provider's name.
class myCellPopOver : public zx::TableViewCell {
public:
    using Text = std::optional<std::string>;

    explicit myCellPopOver(std::string reuseIdentifier);

    const Text& m_pCode() const { return m_code; }
    void setM_pCode(Text code) { m_code = std::move(code); }
    const Text& m_pGUID() const { return m_guid; }
    void setM_pGUID(Text guid) { m_guid = std::move(guid); }
    int m_ewpProviderType() const { return m_provider; }
    zx::ImageView* m_pProviderIcon() const { return m_icon.get(); }

    void setProviderType(int provider);
    // Right to left the name and the provider line stand flush right, the
    // badge leading at the right end of its line.
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft);
    void layoutSubviews() override;

private:
    Text m_code;
    Text m_guid;
    int m_provider { 0 };
    bool m_rightToLeft { false };
    std::shared_ptr<zx::ImageView> m_icon;
};
