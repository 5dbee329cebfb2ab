#pragma once

#include "platform/views/View.h"

namespace zx {

class ViewClassRegistry;

class Timer;

enum class ProgressViewStyle { Default, Bar };

// A bar that fills from the left as progress goes from 0 to 1.
class ProgressView : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default)
    {
        return std::make_shared<ProgressView>(style);
    }

    ProgressViewStyle progressViewStyle() const { return m_style; }
    void setProgressViewStyle(ProgressViewStyle style);
    double progress() const { return m_progress; }
    void setProgress(double progress, bool animated = false);
    std::optional<Color> progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(std::optional<Color> color);
    std::optional<Color> trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(std::optional<Color> color);
    const ImagePtr& progressImage() const { return m_progressImage; }
    void setProgressImage(ImagePtr image);
    const ImagePtr& trackImage() const { return m_trackImage; }
    void setTrackImage(ImagePtr image);
    // The fraction drawn now (it trails progress while animating).
    double shownProgress() const { return m_shown; }

    Size sizeThatFits(Size size) const override { return Size(size.width > 0 ? size.width : 150, 2); }

protected:
    void drawRect(const Rect& rect) override;

private:
    ProgressViewStyle m_style { ProgressViewStyle::Default };
    double m_progress { 0 };
    double m_shown { 0 };
    std::optional<Color> m_progressTint;
    std::optional<Color> m_trackTint;
    ImagePtr m_progressImage;
    ImagePtr m_trackImage;
    std::shared_ptr<Timer> m_animation;
};

}
