#pragma once

#include "platform/views/View.h"

#include <memory>

class CTessalyLanguage;
class VerticallyAlignedLabel;
class ctrlItem;
namespace zx {
class Label;
}

// One half of a day's forecast on the details page: the day half (high
// temperature and day text) left of the small icon, or the night half (low
// temperature and night text) right of it. The temperature stands on the side
// towards the icon, the caption on the outer side, the text below both.
class ctrlDetailDayNight : public zx::View {
public:
    ctrlDetailDayNight(
        const zx::Rect& frame, bool isNight, std::shared_ptr<CTessalyLanguage> language, int colorScheme);
    ~ctrlDetailDayNight() override;
    static std::shared_ptr<ctrlDetailDayNight> create(
        const zx::Rect& frame, bool isNight, std::shared_ptr<CTessalyLanguage> language, int colorScheme)
    {
        return std::make_shared<ctrlDetailDayNight>(frame, isNight, std::move(language), colorScheme);
    }

    // Shows the item's temperature (with its unit letter) and text; nullptr changes nothing.
    void Load(const ctrlItem* item);
    // Up to 4 lines of text; 3 on the small phones, 5 on the tall ones.
    static int textLines();

    bool m_blIsNight() const { return m_blIsNight_; }
    int m_eTempUnits() const { return m_eTempUnits_; }
    VerticallyAlignedLabel* captionLabel() const { return m_pName.get(); }
    zx::Label* tempLabel() const { return m_pTemp.get(); }
    zx::Label* textLabel() const { return m_pText.get(); }

protected:
    void layoutSubviews() override;

private:
    void createLabels(const std::shared_ptr<CTessalyLanguage>& language);
    void layoutLabels(const zx::Rect& frame);

    int m_eTempUnits_ { 0 };
    bool m_blIsNight_ { false };
    std::shared_ptr<VerticallyAlignedLabel> m_pName;
    std::shared_ptr<zx::Label> m_pTemp;
    std::shared_ptr<zx::Label> m_pText;
    int m_eclColorScheme { 0 };
};
