#pragma once

#include "platform/ui/TableViewCell.h"

// A row of the widget icon-set popover; the photo row pulls its picture and
// text a little to the left.
class iconsetCellType : public zx::TableViewCell {
public:
    using zx::TableViewCell::TableViewCell;

    bool m_blSelected { false };
    int m_eIconset { 0 };

protected:
    void layoutSubviews() override;
};
