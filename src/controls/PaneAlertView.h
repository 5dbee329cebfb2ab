#pragma once

#include "controls/BTBlurredView.h"
#include "controls/PaneAlertViewDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>
#include <vector>

class PaneAlertOverlayWindow;

// The application's own modal dialog: a title, a message and a column or pair
// of buttons on a blurred background, shown in an overlay window of its own
// above the application's window.
class PaneAlertView : public BTBlurredView, public BTBlurredViewDelegate {
public:
    static constexpr const char* kMessageShadowImage = "PaneAlertViewMessageListViewShadow.png";

    PaneAlertView();
    explicit PaneAlertView(const zx::Rect& frame);
    PaneAlertView(const std::string& title, const std::string& message, PaneAlertViewDelegate* delegate);
    ~PaneAlertView() override;
    static std::shared_ptr<PaneAlertView> create() { return std::make_shared<PaneAlertView>(); }

    const std::string& title() const;
    void setTitle(const std::string& title);
    const std::string& message() const;
    void setMessage(const std::string& message);
    PaneAlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PaneAlertViewDelegate* delegate) { m_delegate = delegate; }
    int buttonLayout() const { return m_buttonLayout; }
    void setButtonLayout(int layout);
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    int buttonStyle() const { return m_buttonStyle; }
    void setButtonStyle(int style) { m_buttonStyle = style; }
    bool m_blScaleButtons() const { return m_scaleButtons; }
    void setM_blScaleButtons(bool scale);
    int blurStyle() const { return m_blurStyle; }
    void setBlurStyle(int style) { m_blurStyle = style; }

    // Wanted width and height limit; read back within the superview less s(20).
    double width() const;
    void setWidth(double width);
    double maxHeight() const;
    void setMaxHeight(double height);
    bool usesMessageTextView() const { return m_usesMessageTextView; }

    int addButtonWithTitle(const std::string& title, const std::string& imageName = {});
    // A button whose image is the plate under a white title: the title is
    // text, so that it is read in the interface language.
    int addButtonOnPlate(const std::string& title, const std::string& plateImageName);
    const std::vector<std::shared_ptr<zx::Button>>& buttons() const { return m_buttons; }
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(int index);

    void show();
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return superview() != nullptr; }
    PaneAlertOverlayWindow* overlayWindow() const { return m_pOverlayWindow.get(); }

    zx::Label* titleLabel();
    zx::Label* messageLabel();
    zx::TextView* messageTextView();
    zx::ImageView* messageTextViewMaskView();

    zx::Size sizeThatFits(zx::Size size) const override;

    // BTBlurredViewDelegate: the dialog's own look unless an owner sets another.
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    std::optional<int> getHardwareBlurEffectStyle() override;

    // Escape is the cancel button, or closes the dialog without a choice
    // (index -1); either way it stops here and never reaches the screens under
    // the dialog.
    bool handleEscape() override;

protected:
    void layoutSubviews() override;

private:
    void commonInit();
    zx::Size recalcSizeAndLayout(bool place);
    double buttonHeight() const;
    void buttonPressed(zx::Button* button);
    void finishDismissal(int index);

    PaneAlertViewDelegate* m_delegate { nullptr };
    std::vector<std::shared_ptr<zx::Button>> m_buttons;
    int m_cancelButtonIndex { -1 };
    int m_buttonLayout { 0 };
    int m_style { 0 };
    int m_buttonStyle { 0 };
    bool m_scaleButtons { false };
    int m_blurStyle { 0 };
    double m_width { 0 };
    double m_maxHeight { 0 };
    bool m_usesMessageTextView { false };
    std::string m_title;
    std::string m_message;
    std::shared_ptr<zx::Label> m_titleLabel;
    std::shared_ptr<zx::Label> m_messageLabel;
    std::shared_ptr<zx::TextView> m_messageTextView;
    std::shared_ptr<zx::ImageView> m_messageTextViewMaskView;
    std::shared_ptr<PaneAlertOverlayWindow> m_pOverlayWindow;
};
