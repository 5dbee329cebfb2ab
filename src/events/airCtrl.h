#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Size.h"
#include "platform/views/View.h"

#include <memory>
#include <string>

class airQualityItem;
namespace zx {
class Label;
}

// The head of the air-quality card: the place's overall index as a large
// number, its category as a coloured badge under it and the description
// below. It loads nothing itself; its owner hands it the overall value.
class airCtrl : public zx::View {
public:
    airCtrl(int mode, const zx::Rect& frame, int colorScheme, bool darkMap);
    ~airCtrl() override;
    static std::shared_ptr<airCtrl> create(int mode, const zx::Rect& frame, int colorScheme, bool darkMap)
    {
        return std::make_shared<airCtrl>(mode, frame, colorScheme, darkMap);
    }

    void updateLayout();
    void loadAirQuality(const airQualityItem* item);
    bool isEmpty() const { return m_blEmpty; }
    double getHeight();

    // The size a text needs in a font within a largest size (zero for no text).
    static zx::Size textSize(const std::string& text, const zx::Font& font, zx::Size maximum);

    zx::Label* indexLabel() const { return m_plblAQIIndex.get(); }
    zx::Label* badgeLabel() const { return m_plblAQIText.get(); }
    zx::Label* descriptionLabel() const { return m_plblAQDescription.get(); }

protected:
    void layoutSubviews() override;

private:
    void build();
    void fitBadge();
    zx::Color schemeColor() const;

    int m_eclColorScheme { 0 };
    int m_eactrlMode { 0 };
    bool m_blEmpty { true };
    bool m_blLaidOut { false };
    std::shared_ptr<zx::Label> m_plblAQIIndex;
    std::shared_ptr<zx::Label> m_plblAQIText;
    std::shared_ptr<zx::Label> m_plblAQDescription;
};
