#pragma once

#include "platform/color/Color.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// The wind labels of the hour sectors: text that sits at the top, middle or
// bottom of its frame within top and bottom insets, so that a label turned
// along the radius keeps its text towards the dial's rim, optionally outlined
// (drawn by the outline label's two passes).
class clockLabel : public zx::Label {
public:
    enum class VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };

    explicit clockLabel(const zx::Rect& frame = {});
    static std::shared_ptr<clockLabel> create(const zx::Rect& frame = {})
    {
        return std::make_shared<clockLabel>(frame);
    }

    VerticalAlignment verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(VerticalAlignment alignment);
    double offsetTop() const { return m_offsetTop; }
    void setOffsetTop(double offset);
    double offsetBottom() const { return m_offsetBottom; }
    void setOffsetBottom(double offset);
    float outlineSize() const { return m_outlineSize; }
    void setOutlineSize(float size);
    std::optional<zx::Color> outlineColor() const { return m_outlineColor; }
    void setOutlineColor(std::optional<zx::Color> color);

    // Where the text lands within the bounds after alignment and insets.
    zx::Rect alignedTextRect() const;

    // Gives any label of the clock a text only when it differs from the one
    // shown: the clock fills its labels again on every reload and page show,
    // and a label given a text draws itself anew, however alike.
    static void showText(zx::Label& label, std::string text);

protected:
    void drawTextInRect(const zx::Rect& rect) override;

private:
    VerticalAlignment m_verticalAlignment { VerticalAlignment::Middle };
    double m_offsetTop { 0 };
    double m_offsetBottom { 0 };
    float m_outlineSize { 0 };
    std::optional<zx::Color> m_outlineColor;
};
