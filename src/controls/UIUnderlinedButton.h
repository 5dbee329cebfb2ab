#pragma once

#include "platform/ui/Button.h"

// A text button drawn as a link: a line in the title's colour just under the
// title's baseline, as wide as the title.
class UIUnderlinedButton : public zx::Button {
public:
    explicit UIUnderlinedButton(const zx::Rect& frame = {}, zx::ButtonType type = zx::ButtonType::Custom);
    static std::shared_ptr<UIUnderlinedButton> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UIUnderlinedButton>(frame);
    }

    // Where the line runs, in the button's coordinates.
    zx::Rect underlineRect() const;

protected:
    void drawRect(const zx::Rect& rect) override;
};
