#pragma once

#include "platform/gfx/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <cstdint>

// The base of every settings screen and popover. When its view loads it gets,
// once: a background picture chosen by the root view's tag and the device
// class, a white face behind plain buttons, and the black translucent bar.
// Subclasses set their root view's tag before calling viewDidLoad of this class.
class commonView : public zx::ViewController {
public:
    static constexpr int kCloudBackgroundTag = 954071;
    static constexpr int kGreyBackgroundTag = 9540712;
    static constexpr int kSystemBlurTag = 9540717;
    static constexpr int kKeepLookButtonTag = 954;

    using zx::ViewController::ViewController;
    ~commonView() override;

    bool m_blDisableBackground() const { return m_disableBackground; }
    void setM_blDisableBackground(bool disable) { m_disableBackground = disable; }

    static void fixNavBarColor(zx::NavigationBar* navigationBar);
    static void fixButtonIOS7(zx::View* view);

    // The picture the background shows, for the tag and the current device
    // (nullptr for a view left clear for the system blur).
    static zx::ImagePtr backgroundImageForTag(int tag, bool disableBackground);
    // The name of that picture.
    static std::string backgroundImageNameForTag(int tag);
    // The picture tiled behind the root view, nullptr when none is.
    zx::ImagePtr backgroundPattern() const { return m_backgroundPattern; }

    void viewDidLoad() override;

    // Called on the main thread when the interface language changes after the
    // view has loaded, so that a screen still on a stack (or under one) shows
    // nothing in the language left behind. The default reloads every table of
    // the view; screens with texts of their own set them again here.
    virtual void languageDidChange();

private:
    void applyBackground();
    void observeLanguage();

    bool m_disableBackground { false };
    zx::ImagePtr m_backgroundPattern;
    std::uint64_t m_languageObserver { 0 };
};
