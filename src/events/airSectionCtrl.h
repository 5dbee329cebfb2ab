#pragma once

#include "platform/views/View.h"

#include <memory>

class airQualityItem;
namespace zx {
class Label;
}

// One pollutant's row of the air-quality card: name, index number, measured
// value with its unit, category text, a one-point bar in the category colour
// and the description.
class airSectionCtrl : public zx::View {
public:
    airSectionCtrl(int mode, const zx::Rect& frame, int index, int colorScheme, bool darkMap);
    ~airSectionCtrl() override;
    static std::shared_ptr<airSectionCtrl> create(
        int mode, const zx::Rect& frame, int index, int colorScheme, bool darkMap)
    {
        return std::make_shared<airSectionCtrl>(mode, frame, index, colorScheme, darkMap);
    }

    void updateLayout();
    void loadAirQuality(const airQualityItem* item);
    bool isEmpty() const { return m_blEmpty; }
    double getHeight();

    int m_iIndex() const { return m_iIndex_; }
    void setM_iIndex(int index) { m_iIndex_ = index; }

    zx::Label* nameLabel() const { return m_plblName.get(); }
    zx::Label* valueLabel() const { return m_plblValue.get(); }
    zx::Label* indexLabel() const { return m_plblAQIIndex.get(); }
    zx::Label* categoryLabel() const { return m_plblAQIText.get(); }
    zx::Label* colorBar() const { return m_plblAQIColor.get(); }
    zx::Label* descriptionLabel() const { return m_plblAQDescription.get(); }

protected:
    void layoutSubviews() override;

private:
    // Whether the category fits its band at 9 points or more.
    bool fitCategory();
    static zx::Font indexFont();
    void build();

    int m_eclColorScheme { 0 };
    int m_eactrlMode { 0 };
    bool m_blEmpty { true };
    std::shared_ptr<zx::Label> m_plblName;
    std::shared_ptr<zx::Label> m_plblValue;
    std::shared_ptr<zx::Label> m_plblAQIIndex;
    std::shared_ptr<zx::Label> m_plblAQIText;
    std::shared_ptr<zx::Label> m_plblAQIColor;
    std::shared_ptr<zx::Label> m_plblAQDescription;
    int m_iIndex_ { 0 };
};
