#pragma once

#include "settings-kit/commonView.h"

#include "controls/BTBlurredViewDelegate.h"

#include "platform/gfx/Image.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class SharingPopoverDelegate;
class TransparentToolbar;

namespace zx {
class AlertView;
class ImageView;
class TextView;
}

// The photo network's publish screen, in a popover: the picture and an
// editable text, handed to the network's own program through the system's
// "open in" menu as the file "image.igo" with the text as its caption. The
// text posted is the text in the field when "Post" is tapped. Logout forgets
// the web login (the network's cookies).
class IGPublishViewController : public commonView,
                                public zx::TextViewDelegate,
                                public zx::AlertViewDelegate,
                                public zx::DocumentInteractionControllerDelegate,
                                public BTBlurredViewDelegate {
public:
    static constexpr const char* kPlaceholder = "Say something about this...";
    static constexpr const char* kFileName = "image.igo";
    static constexpr const char* kDocumentType = "com.instagram.photo";
    static constexpr const char* kCaptionKey = "InstagramCaption";
    static constexpr const char* kNotInstalled
        = "Instagram not installed in this device!\nTo share image please install instagram.";

    IGPublishViewController();
    ~IGPublishViewController() override;

    zx::ImagePtr pInitialImage() const { return m_initialImage; }
    void setPInitialImage(zx::ImagePtr image) { m_initialImage = std::move(image); }
    const std::string& pInitialString() const { return m_initialString; }
    void setPInitialString(std::string text) { m_initialString = std::move(text); }
    SharingPopoverDelegate* dissmissDelegate() const { return m_dismissDelegate; }
    void setDissmissDelegate(SharingPopoverDelegate* delegate) { m_dismissDelegate = delegate; }

    zx::TextView* postMessageTextView() const { return m_text.get(); }
    zx::ImageView* postImageView() const { return m_image.get(); }
    TransparentToolbar* toolbar() const { return m_toolbar.get(); }
    TransparentToolbar* toolbarBottom() const { return m_toolbarBottom.get(); }
    zx::DocumentInteractionController* docFile() const { return m_docFile.get(); }
    zx::AlertView* notInstalledAlert() const { return m_alert.get(); }

    // Makes the screen the side menu's photo network publish screen.
    static void registerScreen();

    void updateSize();
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    void cancelButtonAction();
    void shareButtonAction();
    void logoutButtonAction();
    void shareImageWithInstagram();
    void resetPostMessage();
    // A touch on anything but the text ends its editing.
    void touchesBeganOn(zx::View* view);
    // The path of the file handed over.
    static std::optional<std::string> postFilePath();

    void textViewDidBeginEditing(zx::TextView& textView) override;
    void textViewDidEndEditing(zx::TextView& textView) override;
    void alertViewDidDismissWithButtonIndex(zx::AlertView&, int) override { cancelButtonAction(); }
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;

private:
    std::shared_ptr<TransparentToolbar> makeToolbar(double y, double width, bool top);
    void endEditing();

    zx::ImagePtr m_initialImage;
    std::string m_initialString;
    SharingPopoverDelegate* m_dismissDelegate { nullptr };
    std::shared_ptr<zx::TextView> m_text;
    std::shared_ptr<zx::ImageView> m_image;
    std::shared_ptr<TransparentToolbar> m_toolbar;
    std::shared_ptr<TransparentToolbar> m_toolbarBottom;
    std::shared_ptr<zx::DocumentInteractionController> m_docFile;
    std::shared_ptr<zx::AlertView> m_alert;
};
