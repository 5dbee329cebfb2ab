#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Font.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {
class Image;
class ImageView;
class Layer;
class ProgressOverlay;
class View;
}

// The settings store's helpers for screens: header heights, the application's
// fonts and colours, device-sized images, screen captures and a few view
// touches. They answer from the store's device facts (cfgService::isIPad, ...)
// and its settings, and need views, images and fonts, so they live above the
// store: the store itself and the feeds stay free of any drawing library.
// Class operations only.
class cfgScreen {
public:
    using Text = std::optional<std::string>;

    cfgScreen() = delete;

    // ---- Header and status heights --------------------------------------------------

    // Height of the screen header including the status area.
    static int headerHeight();
    // The status-bar part of the header: 0 when the bar is hidden or on X-class phones.
    static int headerHeightUnscaled();
    // Height of the main screen's status line.
    static int appStatusHeightUnscaled();
    static bool prefersBlurHeader();
    // Width of the big weather icon.
    static float BIGICONW();

    // ---- Fonts and colours ------------------------------------------------------------

    // The application's light face ("HelveticaNeue-Light"); option bit 1 keeps the
    // size unscaled, bit 2 takes the ultra-light face.
    static zx::Font defaultFontOfSize(float size, float iPadSize, int options);
    static zx::Font defaultFontOfSize(float size, float iPadSize);
    // The size by phone class: 4.7-inch and X phones, 5.5-inch, XMax and XR phones,
    // others; a pad takes iPadSize.
    static zx::Font defaultFontOfSize(float size, float iPhone47Size, int iPhone5Size, float iPadSize);
    static zx::Color iOS7BlueColor();
    static zx::Color iOS7RedColor();

    // ---- Images (cfgScreenImages.cpp) ---------------------------------------------------

    static std::shared_ptr<const zx::Image> imageNamedForPhone(const Text& name);
    // The image for this device's screen class: pads and large phones prefer their
    // own file sizes; the widgets load the files themselves.
    static std::shared_ptr<const zx::Image> imageNamedForDevice(const Text& name);
    // The screen as the view shows it, with the application's label at the top right:
    // options 0 plain, 1 square on black, 2 a square crop around the middle.
    static std::shared_ptr<const zx::Image> captureViewEx(zx::View* view, int options);
    static std::shared_ptr<const zx::Image> captureView(zx::View* view);
    static std::shared_ptr<const zx::Image> imageWithImage(const std::shared_ptr<const zx::Image>& image, float scale);
    // Turned clockwise about its centre into a bitmap that holds the whole turned image.
    static std::shared_ptr<const zx::Image> rotateImage(const std::shared_ptr<const zx::Image>& image, float radians);

    // ---- Small interface helpers (cfgScreenInterface.cpp) ------------------------------

    // Clips the layer to its bounds; a radius above 0 rounds it with a grey hairline
    // border; a shadow turns the clipping off again and casts a dark grey shadow.
    static void roundedLayer(zx::Layer* layer, float radius, bool shadow);
    // Starts (the ten "pbar" frames, 0.75 s a cycle, until stopped) or stops the
    // view's progress animation.
    static void setupProgressBar(zx::ImageView* view, bool started);
    // Shows a short text over the view and hides it after 2 s (nothing in a widget).
    static void showPopupBezel(const Text& text, zx::View* view);
    // The same overlay, left for the caller to hide; nullptr without text or view.
    static std::shared_ptr<zx::ProgressOverlay> showPopupBezelEx(const Text& text, zx::View* view);
};
