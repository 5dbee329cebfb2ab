#pragma once

#include "settings-kit/commonView.h"

#include "platform/foundation/PlistValue.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class SharingPopoverDelegate;
class cfgService;
namespace zx {
class AlertView;
class ImageView;
class TextView;
class Toolbar;
class View;
}

// The post screen of the first social network, shown in a popover: the share
// text (editable) beside the picture, "Cancel" and "Post". Posting asks for
// the publishing permission when the token lacks it, sends the picture with
// the text the user left in the message view, and ends in one alert whose
// closing closes the popover.
class ShareViewController : public commonView, public zx::TextViewDelegate, public zx::AlertViewDelegate {
public:
    static constexpr const char* kPublishPermission = "publish_actions";
    static constexpr const char* kPlaceholder = "Say something about this...";

    explicit ShareViewController(std::shared_ptr<cfgService> cfg = {});
    ~ShareViewController() override;

    zx::ImagePtr pInitialImage;
    std::optional<std::string> pInitialString;
    zx::View* m_pBackgroundView { nullptr };
    SharingPopoverDelegate* dissmissDelegate { nullptr };

    zx::TextView* postMessageTextView() const { return m_message.get(); }
    zx::ImageView* postImageView() const { return m_picture.get(); }
    zx::Toolbar* toolbar() const { return m_toolbar.get(); }
    zx::ImageView* waitImageView() const { return m_wait.get(); }
    const zx::PlistDict& postParams() const { return m_postParams; }
    int m_facebookRetryCount() const { return m_retryCount; }
    zx::AlertView* lastAlert() const { return m_alert.get(); }

    void updateSize();
    void loadView() override;
    void cancelButtonAction();
    void shareButtonAction();
    void publishStory();
    bool hasValidSession() const;
    void showMessage(const std::string& message, const std::string& title);
    // The parameters of a post of the given text.
    zx::PlistDict postParameters(const std::string& text) const;

    void alertViewDidDismissWithButtonIndex(zx::AlertView&, int) override { cancelButtonAction(); }
    void textViewDidBeginEditing(zx::TextView& view) override;

private:
    void showLoginFailure(const std::string& message);
    std::string typedMessage() const;

    std::shared_ptr<cfgService> m_cfg;
    std::shared_ptr<zx::TextView> m_message;
    std::shared_ptr<zx::ImageView> m_picture;
    std::shared_ptr<zx::Toolbar> m_toolbar;
    std::shared_ptr<zx::ImageView> m_wait;
    std::shared_ptr<zx::AlertView> m_alert;
    zx::PlistDict m_postParams;
    int m_retryCount { 0 };
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<ShareViewController> m_weakFactory { this };
};
