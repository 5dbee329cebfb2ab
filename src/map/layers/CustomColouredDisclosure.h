#pragma once

#include "platform/color/Color.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>

// The accessory of the alert rows: a check mark (drawn hollow when only part
// of a group is shown) or, without the check, a chevron.
class CustomColouredDisclosure : public zx::Control {
public:
    explicit CustomColouredDisclosure(const zx::Rect& frame = {});
    static std::shared_ptr<CustomColouredDisclosure> accessoryWithColor(const zx::Color& color);

    // Black until one is set.
    zx::Color accessoryColor() const { return m_accessoryColor.value_or(zx::Color::black()); }
    void setAccessoryColor(const zx::Color& color);
    // White until one is set.
    zx::Color highlightedColor() const { return m_highlightedColor.value_or(zx::Color::white()); }
    void setHighlightedColor(const zx::Color& color);
    bool check() const { return m_check; }
    void setCheck(bool check);
    bool hollow() const { return m_hollow; }
    void setHollow(bool hollow);

    void setHighlighted(bool highlighted) override;

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    std::optional<zx::Color> m_accessoryColor;
    std::optional<zx::Color> m_highlightedColor;
    bool m_check { false };
    bool m_hollow { false };
};
