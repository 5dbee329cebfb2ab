#pragma once

#include "events/eventTab.h"
#include "events/tabPlaceholder.h"

#include <memory>
#include <string>

class CTessalyLanguage;
class buoyCtrl;
namespace zx {
class Button;
class ImageView;
}

// The buoy tab of the events panel: the station card of the forecast's
// nearest buoy (card type 3) over a background picture, or a placeholder
// when the forecast names no station. A small button opens the companion
// buoy application, or its store page when it is not installed; its URL
// scheme and store id are settings ("buoyappscheme", "buoyappstore").
class ctrlBuoy : public eventTab {
public:
    ctrlBuoy(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlBuoy() override;
    static std::shared_ptr<ctrlBuoy> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlBuoy>(frame, std::move(language), mode, colorScheme);
    }

    void updateLayout(const zx::Rect& frame);
    void loadBuoy(const ctrlItem& tile);
    void loadTab(const std::shared_ptr<ctrlItem>& item) override;
    double getHeight() override;
    void onAdButton();

    // The companion application's settings, with their defaults.
    static std::string companionScheme();
    static long companionStoreID();

    buoyCtrl* card() const { return m_pViewBuoy.get(); }
    const tabPlaceholder& placeholder() const { return m_placeholder; }
    zx::ImageView* adImage() const { return m_pAdImage.get(); }
    zx::Button* adButton() const { return m_pAdButton.get(); }

protected:
    void layoutSubviews() override;

private:
    zx::Rect cardFrame(const zx::Rect& frame) const;
    static zx::Rect adFrame(const zx::Rect& card);

    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    std::shared_ptr<zx::ImageView> m_pBuoyBack;
    std::shared_ptr<buoyCtrl> m_pViewBuoy;
    tabPlaceholder m_placeholder;
    std::shared_ptr<zx::ImageView> m_pAdImage;
    std::shared_ptr<zx::Button> m_pAdButton;
};
