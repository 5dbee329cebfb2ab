#pragma once

#include "platform/views/View.h"

namespace zx {

class ViewClassRegistry;

class Timer;

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A ring of spokes that turns while something goes on.
class ActivityIndicatorView : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    ~ActivityIndicatorView() override;
    static std::shared_ptr<ActivityIndicatorView> create(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White)
    {
        return std::make_shared<ActivityIndicatorView>(style);
    }

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    std::optional<Color> color() const { return m_color; }
    void setColor(std::optional<Color> color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }
    // The spoke drawn brightest now.
    int leadingSpoke() const { return m_phase; }

    Size sizeThatFits(Size) const override;

protected:
    void drawRect(const Rect& rect) override;

private:
    ActivityIndicatorViewStyle m_style { ActivityIndicatorViewStyle::White };
    std::optional<Color> m_color;
    bool m_hidesWhenStopped { true };
    int m_phase { 0 };
    std::shared_ptr<Timer> m_timer;
};

}
