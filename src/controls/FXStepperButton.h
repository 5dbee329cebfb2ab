#pragma once

#include "platform/ui/Button.h"

// One half of the numeric stepper: a filled shape rounded on its outer side
// with a white minus (style 0, the left button) or plus (style 1, the right
// button); darker while pressed, faded while disabled.
class FXStepperButton : public zx::Button {
public:
    enum Style : int { Minus = 0, Plus = 1 };

    FXStepperButton(const zx::Rect& frame, int style);

    int style() const { return m_style; }
    void setStyle(int style);
    zx::Color color() const { return m_color; }
    void setColor(const zx::Color& color);
    zx::Color currentColor() const { return m_currentColor; }
    void setCurrentColor(const zx::Color& color);
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius);

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;

protected:
    void drawRect(const zx::Rect& rect) override;
    void drawMinusSymbol(const zx::Rect& rect);
    void drawPlusSymbol(const zx::Rect& rect);

private:
    int m_style { Minus };
    zx::Color m_color { zx::Color::darkGray() };
    zx::Color m_currentColor { zx::Color::darkGray() };
    float m_cornerRadius { 0 };
};
