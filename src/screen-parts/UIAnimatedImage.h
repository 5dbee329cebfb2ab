#pragma once

#include "screen-parts/IWeatherImage.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/View.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Shows the animated picture of one weather code. For each code it asks the
// icon table for the name of an icon class, creates one view of that class the
// first time it is needed, keeps it, shows it and hides every other icon view
// it holds. Nothing is created while the application is not active; a class
// set in the background restarts when it is next shown in the foreground.
class UIAnimatedImage : public zx::View {
public:
    explicit UIAnimatedImage(const zx::Rect& frame);
    ~UIAnimatedImage() override;

    static std::shared_ptr<UIAnimatedImage> create(const zx::Rect& frame)
    {
        return std::make_shared<UIAnimatedImage>(frame);
    }
    // A container that always shows the named icon class, whatever the code
    // (an unknown name shows the static icon); set a code and start it as usual.
    static std::shared_ptr<UIAnimatedImage> create(const std::string& className, const zx::Rect& frame);

    // The factory: a new icon view of the named class (every view it makes plays
    // IWeatherImage), or nullptr for a name that is no icon class.
    static std::shared_ptr<zx::View> createIconView(
        const std::string& className, const zx::Rect& frame, int type, const sIconCode& iconCode);
    static const std::vector<std::string>& iconClassNames();
    static bool isIconClass(const std::string& className);
    // Icon views of this size or wider are laid out as they stand; narrower
    // containers show them at this width, scaled down.
    static constexpr double kDesignWidth = 320;
    // The width small containers compose their icons at (kDesignWidth unless
    // set): a smaller one shows the sun, clouds and drops larger in the box.
    double designWidth() const { return m_designWidth; }
    void setDesignWidth(double width) { m_designWidth = width; }

    void setIconCode(const sIconCode& iconCode) { getControlForCode(iconCode); }
    // The icon view now shown, or nullptr.
    zx::View* getControlForCode(const sIconCode& iconCode);
    void startAnimations(bool start);
    // Hides and stops every icon view it holds (a view that is not shown need
    // not run); the next code shown while active shows and starts its view again.
    void hideIcons();
    IWeatherImage* getActiveControl() const;
    void setScale(float scale);
    // How far down from its top the icon may draw (0: its whole frame). A
    // frame that reaches under other content (the forecast page's day strip)
    // keeps its drops and flakes off it.
    double drawnHeight() const { return m_drawnHeight; }
    void setDrawnHeight(double height);

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    const sIconCode& iconCode() const { return m_pIconCode; }
    // The class name of the icon view now shown ("" when none).
    std::string activeClassName() const;
    zx::View* iconView(const std::string& className) const;
    size_t iconViewCount() const { return m_pIcons.size(); }
    bool isModifiedInBackground(const std::string& className) const
    {
        return m_pModifiedInBackground.count(className) != 0;
    }

protected:
    void layoutSubviews() override;

private:
    bool isPassive() const;
    std::string classNameFor(const sIconCode& iconCode, bool& fallbackUsed) const;
    void placeIcon(zx::View& view) const;
    static IWeatherImage* iconOf(const std::shared_ptr<zx::View>& view);

    void applyDrawnHeight();

    double m_drawnHeight { 0 };
    std::shared_ptr<zx::Layer> m_drawnArea;
    std::map<std::string, std::shared_ptr<zx::View>> m_pIcons;
    std::set<std::string> m_pModifiedInBackground;
    sIconCode m_pIconCode;
    std::string m_fixedClass;
    double m_designWidth { kDesignWidth };
    zx::ObserverToken m_backgroundObserver { 0 };
    zx::ObserverToken m_foregroundObserver { 0 };
};
