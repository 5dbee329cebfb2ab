#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A menu row of the side menu: a 30-point icon at the leading edge, vertically
// centred, and the title after it (both mirrored for right-to-left languages).
class UITableViewCellFixed : public zx::TableViewCell {
public:
    static constexpr double kIconSize = 30;
    static constexpr double kIconInset = 5;

    UITableViewCellFixed(zx::TableViewCellStyle style, std::string reuseIdentifier, bool rightToLeft);

    zx::ImageView* icon() const { return m_icon.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ImageView> m_icon;
    bool m_rightToLeft { false };
};
