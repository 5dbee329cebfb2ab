#pragma once

#include "platform/color/Color.h"
#include "platform/ui/Control.h"

#include <memory>

// The coloured corner of an alert-type row: the top-left half of its
// rectangle filled with the alert type's colour.
class CustomColouredPoint : public zx::Control {
public:
    explicit CustomColouredPoint(const zx::Rect& frame = {});
    static std::shared_ptr<CustomColouredPoint> accessoryWithColor(const zx::Color& color);

    const zx::Color& accessoryColor() const { return m_accessoryColor; }
    void setAccessoryColor(const zx::Color& color);

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    zx::Color m_accessoryColor { zx::Color::black() };
};
