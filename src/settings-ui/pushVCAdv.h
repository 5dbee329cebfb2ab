#pragma once

#include "platform/foundation/WeakPtrFactory.h"
#include "settings-kit/PreferencesScreen.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class Switch;
}

// The badge's advanced option: the second format of negative temperatures,
// with a picture of how -7 will look. A change is saved and registered with
// the service by one forecast request for the badge location.
class pushVCAdv : public PreferencesScreen {
public:
    pushVCAdv();
    ~pushVCAdv() override;

    int m_indicator() const { return m_currentIndicator; }
    int m_esStatus() const { return m_status; }
    zx::Switch* m_swNegative() const { return m_negative.get(); }
    zx::Switch* m_swNegativeAlert() const { return m_negativeAlert.get(); }
    zx::ActivityIndicatorView* m_actNegative() const { return m_activity.get(); }
    zx::ImageView* m_pimgIcon() const { return m_icon.get(); }
    // The picture shown for the switch and the locale's grouping separator.
    static std::string pictureName(bool secondFormat, const std::string& groupingSeparator);

    void viewDidLoad() override;
    void switchNegChanged();
    void updateControls();
    void updateServer();
    void clickFAQ();
    void clickReport();

private:
    void setStatusDownloading();
    void setStatusCompleted();

    std::shared_ptr<zx::Label> m_negativeLabel, m_negativeAlertLabel;
    std::shared_ptr<zx::Switch> m_negative, m_negativeAlert;
    std::shared_ptr<zx::ActivityIndicatorView> m_activity;
    std::shared_ptr<zx::ImageView> m_icon;
    std::shared_ptr<zx::Button> m_faqButton, m_reportButton;
    int m_currentIndicator { 0 };
    int m_status { 0 };
    std::optional<std::string> m_location;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<pushVCAdv> m_weakFactory { this };
};
