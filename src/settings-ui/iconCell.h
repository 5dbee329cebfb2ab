#pragma once

#include "platform/ui/TableViewCell.h"

// A row of the clock's icon sets: the set's picture at the left, 50 x 37
// points, the name 40 points right of it.
class iconCell : public zx::TableViewCell {
public:
    using zx::TableViewCell::TableViewCell;

    int m_eis { 0 };

protected:
    void layoutSubviews() override;
};
