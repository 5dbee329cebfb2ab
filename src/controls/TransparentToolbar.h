#pragma once

#include "platform/ui/Toolbar.h"

// A toolbar without a background of its own: only its items show, over
// whatever lies behind it.
class TransparentToolbar : public zx::Toolbar {
public:
    explicit TransparentToolbar(const zx::Rect& frame = {});
    static std::shared_ptr<TransparentToolbar> create(const zx::Rect& frame = {})
    {
        return std::make_shared<TransparentToolbar>(frame);
    }

    void applyTranslucentBackground();

protected:
    void drawRect(const zx::Rect& rect) override;
};
