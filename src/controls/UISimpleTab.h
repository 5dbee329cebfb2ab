#pragma once

#include "platform/ui/Button.h"

#include <memory>
#include <string>

// One icon tab of a simple tab bar. The selected tab draws a raised face
// behind its icon; highlighting on touch is switched off.
class UISimpleTab : public zx::Button {
public:
    explicit UISimpleTab(const std::string& iconImageName);
    static std::shared_ptr<UISimpleTab> initWithIconImageName(const std::string& iconImageName)
    {
        return std::make_shared<UISimpleTab>(iconImageName);
    }

    const zx::ImagePtr& background() const { return m_background; }
    const zx::ImagePtr& rightBorder() const { return m_rightBorder; }
    // "tidegraphbtn.png" → "tidegraphbtn-selected.png".
    static std::string selectedImageName(const std::string& iconImageName);

    void setHighlighted(bool highlighted) override;
    void setFrame(const zx::Rect& frame) override;

protected:
    void layoutSubviews() override;
    void drawRect(const zx::Rect& rect) override;

private:
    zx::ImagePtr m_background;
    zx::ImagePtr m_rightBorder;
};
