#pragma once

#include "platform/views/View.h"

#include <memory>

class CTessalyLanguage;
class VerticallyAlignedLabel;
class ctrlItem;
namespace zx {
class ImageView;
}

// A one-line tile of a detail page: the caption with the value in brackets
// on one half and a bar on the other whose filled part shows the value as a
// percentage (precipitation chance, humidity or amount, UV, geomagnetic
// activity, cloud cover). Right-to-left languages swap the two halves; the
// bar still fills from its left edge.
class ctrlDetailBar : public zx::View {
public:
    enum Type { kChance = 0, kHumidity = 1, kUV = 2, kGeomagnetic = 3, kCloudCover = 4 };
    static constexpr int kNoValue = -100;

    ctrlDetailBar(const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage> language, int colorScheme);
    ~ctrlDetailBar() override;
    static std::shared_ptr<ctrlDetailBar> create(
        const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage> language, int colorScheme)
    {
        return std::make_shared<ctrlDetailBar>(frame, type, std::move(language), colorScheme);
    }

    // Sets the caption and the bar; the bar animates when visible (not on slow devices).
    void Load(const ctrlItem* item, bool visible);
    void setBar(int percent, bool animation);

    int m_ebType() const { return m_ebType_; }
    int m_iVal() const { return m_iVal_; }
    VerticallyAlignedLabel* captionLabel() const { return m_pName.get(); }
    zx::ImageView* trackView() const { return m_pBack.get(); }
    zx::ImageView* barView() const { return m_pBar.get(); }
    // The caption a type starts with (translated), or empty.
    static const char* captionFor(int type);
    // The bar's filled share for an amount (mm) of rain or snow; capped at 100.
    static int amountPercent(double millimetres, double fullScale);

protected:
    void layoutSubviews() override;

private:
    void createViews();
    void layoutViews(const zx::Rect& frame, bool updateSize);
    void setCaption(const std::string& text);
    void setMissing(const char* caption);

    int m_ebType_ { 0 };
    std::shared_ptr<VerticallyAlignedLabel> m_pName;
    std::shared_ptr<zx::ImageView> m_pBack;
    std::shared_ptr<zx::ImageView> m_pBar;
    int m_iVal_ { kNoValue };
    int m_eclColorScheme { 0 };
    std::shared_ptr<zx::ImageView> m_pBackground;
};
