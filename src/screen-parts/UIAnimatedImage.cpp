/*
 * Keeps one child view per icon class, built when first needed, and shows the one that suits the
 * current icon code. getControlForCode does the main work: it picks the class, finds or builds the
 * view in m_pIcons, hides and stops the others, and starts the chosen one if the application is
 * active. Otherwise it notes the class in m_pModifiedInBackground, and the next call for that
 * class in an active application restarts the icon. Layout shrinks icons from a design width to
 * small containers, and a mask can limit the height that is drawn.
 */
#include "screen-parts/UIAnimatedImage.h"

#include "platform/layers/Layer.h"

#include "feeds/iconService.h"
#include "screen-parts/WXBolt.h"
#include "screen-parts/WXCloud.h"
#include "screen-parts/WXCloudRain.h"
#include "screen-parts/WXCloudSlightRain.h"
#include "screen-parts/WXMoon.h"
#include "screen-parts/WXMoonBolt.h"
#include "screen-parts/WXMoonCloud.h"
#include "screen-parts/WXMoonCloudSlightRain.h"
#include "screen-parts/WXMoonRain.h"
#include "screen-parts/WXRain.h"
#include "screen-parts/WXRainSnow.h"
#include "screen-parts/WXSlightRain.h"
#include "screen-parts/WXSnow.h"
#include "screen-parts/WXStatic.h"
#include "screen-parts/WXSun.h"
#include "screen-parts/WXSunBolt.h"
#include "screen-parts/WXSunCloud.h"
#include "screen-parts/WXSunCloudSlightRain.h"
#include "screen-parts/WXSunRain.h"

#include "platform/runtime/Application.h"
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include <functional>

namespace {

using Maker = std::function<std::shared_ptr<zx::View>(const zx::Rect&, int, const sIconCode&)>;

// Puts the create functions of unrelated icon classes behind one signature; T::create must accept
// a frame, a type and a code.
template<typename T> Maker maker()
{
    return [](const zx::Rect& frame, int type, const sIconCode& code) { return T::create(frame, type, code); };
}

// A class name missing from this table falls back to WXStatic, so a new icon class needs an entry
// here to be shown.
const std::map<std::string, Maker>& makers()
{
    static const std::map<std::string, Maker> table {
        { "WXSun", maker<WXSun>() },
        { "WXMoon", maker<WXMoon>() },
        { "WXBolt", maker<WXBolt>() },
        { "WXSunBolt", maker<WXSunBolt>() },
        { "WXMoonBolt", maker<WXMoonBolt>() },
        { "WXSunRain", maker<WXSunRain>() },
        { "WXMoonRain", maker<WXMoonRain>() },
        { "WXSunCloudSlightRain", maker<WXSunCloudSlightRain>() },
        { "WXMoonCloudSlightRain", maker<WXMoonCloudSlightRain>() },
        { "WXCloud", maker<WXCloud>() },
        { "WXStatic", maker<WXStatic>() },
        { "WXRain", maker<WXRain>() },
        { "WXSlightRain", maker<WXSlightRain>() },
        { "WXSnow", maker<WXSnow>() },
        { "WXSunCloud", maker<WXSunCloud>() },
        { "WXMoonCloud", maker<WXMoonCloud>() },
        { "WXCloudRain", maker<WXCloudRain>() },
        { "WXCloudSlightRain", maker<WXCloudSlightRain>() },
        { "WXRainSnow", maker<WXRainSnow>() },
    };
    return table;
}

// Must itself be a key of makers(), or the fallback would create no view.
constexpr const char* kStaticClass = "WXStatic";

}

UIAnimatedImage::UIAnimatedImage(const zx::Rect& frame)
    : zx::View(frame)
{
    auto& center = zx::NotificationCenter::defaultCenter();
    // The callbacks hold a plain this pointer, so the destructor must remove both observers.
    m_backgroundObserver = center.addObserver(zx::kApplicationDidEnterBackgroundNotification, nullptr,
        [this](const zx::Notification&) { applicationDidEnterBackground(); });
    m_foregroundObserver = center.addObserver(zx::kApplicationWillEnterForegroundNotification, nullptr,
        [this](const zx::Notification&) { applicationWillEnterForeground(); });
}

UIAnimatedImage::~UIAnimatedImage()
{
    auto& center = zx::NotificationCenter::defaultCenter();
    center.removeObserver(m_backgroundObserver);
    center.removeObserver(m_foregroundObserver);
    // Stopping first ends the frame timers and the particle emitters.
    for (auto& [name, view] : m_pIcons) {
        if (auto* icon = iconOf(view))
            icon->startAnimation(false, sIconCode {});
        view->removeFromSuperview();
    }
    m_pIcons.clear();
    m_pModifiedInBackground.clear();
}

// The container shows className whatever the icon code says. An empty name leaves the choice to
// the code, and an unknown one gives the static icon.
std::shared_ptr<UIAnimatedImage> UIAnimatedImage::create(const std::string& className, const zx::Rect& frame)
{
    auto container = create(frame);
    container->m_fixedClass = className;
    return container;
}

std::shared_ptr<zx::View> UIAnimatedImage::createIconView(
    const std::string& className, const zx::Rect& frame, int type, const sIconCode& iconCode)
{
    auto found = makers().find(className);
    return found == makers().end() ? nullptr : found->second(frame, type, iconCode);
}

const std::vector<std::string>& UIAnimatedImage::iconClassNames()
{
    // Taken from a sorted map, so the names come in alphabetical order, WXBolt first.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, make] : makers())
            all.push_back(name);
        return all;
    }();
    return names;
}

bool UIAnimatedImage::isIconClass(const std::string& className)
{
    return makers().count(className) != 0;
}

IWeatherImage* UIAnimatedImage::iconOf(const std::shared_ptr<zx::View>& view)
{
    // A null view gives null, which getControlForCode relies on when it has found no icon.
    return dynamic_cast<IWeatherImage*>(view.get());
}

bool UIAnimatedImage::isPassive() const
{
    // The widgets have no life cycle of their own to wait for.
    if (cfgService::getWidgetType() != ewtApplication)
        return false;
    // Any state other than Active counts as passive, not just the background.
    return zx::Application::shared().applicationState() != zx::ApplicationState::Active;
}

std::string UIAnimatedImage::classNameFor(const sIconCode& iconCode, bool& fallbackUsed) const
{
    std::string name = m_fixedClass.empty() ? iconService::animatedClassByCode(iconCode.m_iIconCode) : m_fixedClass;
    // The caller needs to know this because one static view stands in for many codes: it must be
    // started again for a new code even though it is already visible.
    fallbackUsed = !isIconClass(name);
    return fallbackUsed ? kStaticClass : name;
}

void UIAnimatedImage::placeIcon(zx::View& view) const
{
    const zx::Size size = bounds().size;
    // A zero width is caught here too, before it could become a zero factor and a division by zero
    // below.
    if (size.width >= m_designWidth || size.width <= 0) {
        // The transform is reset before the frame is set, since a frame is interpreted through the
        // transform.
        view.setTransform(zx::AffineTransform::identity());
        view.setFrame({ 0, 0, size.width, size.height });
        return;
    }
    // Small containers (a clock sector) show the icon as composed for the
    // design width, shrunk as a whole, so that clouds and drops keep their
    // proportions to the sun.
    const double factor = size.width / m_designWidth;
    // With a design width of 100, a 50 x 40 container gives factor 0.5 and bounds of 100 x 80,
    // which are drawn as 50 x 40. Bounds and centre are used because the frame is not reliable
    // under a scale.
    view.setTransform(zx::AffineTransform::makeScale(factor, factor));
    view.setBounds({ 0, 0, m_designWidth, size.height / factor });
    view.setCenter({ size.width / 2, size.height / 2 });
}

zx::View* UIAnimatedImage::getControlForCode(const sIconCode& iconCode)
{
    // Kept even when not initialized; startAnimations and hideIcons use it later. An uninitialized
    // code leaves the visible icon as it is.
    m_pIconCode = iconCode;
    if (!iconCode.m_blInitialized)
        return nullptr;
    const bool passive = isPassive();
    // The copy tells the icon whether it was set while passive; m_pIconCode keeps the code as it
    // was given.
    sIconCode copy = iconCode;
    copy.m_blLastSetFromBackgroundCall = passive;

    bool fallbackUsed = false;
    const std::string name = classNameFor(iconCode, fallbackUsed);
    std::shared_ptr<zx::View> view;
    if (auto found = m_pIcons.find(name); found != m_pIcons.end() && iconOf(found->second))
        view = found->second;

    bool created = false;
    // While passive no view is built, so the call returns null for a class not seen before.
    if (!passive && !view) {
        // The icon is built at the size placeIcon will give its bounds, so it composes its parts
        // for the design width: for a design width of 100, a 50 x 40 container gives 100 x 80.
        zx::Rect design = bounds().size.width >= m_designWidth || bounds().size.width <= 0
            ? zx::Rect { 0, 0, bounds().size.width, bounds().size.height }
            : zx::Rect { 0, 0, m_designWidth, bounds().size.height * m_designWidth / bounds().size.width };
        view = createIconView(name, design, IWeatherImage::kNone, copy);
        if (view) {
            m_pIcons[name] = view;
            addSubview(view);
            placeIcon(*view);
        }
        created = true;
    }

    for (auto& [otherName, other] : m_pIcons) {
        // Hidden icons were stopped when they were hidden and need no second stop.
        if (otherName == name || other->isHidden())
            continue;
        other->setHidden(true);
        if (auto* icon = iconOf(other))
            icon->startAnimation(false, copy);
    }

    // Used without a null check wherever view is set, so every class in makers() must implement
    // IWeatherImage.
    IWeatherImage* icon = iconOf(view);
    // An icon already visible is not started again, so repeated calls do not make its animation
    // jump; the static fallback is the exception.
    if (view && (view->isHidden() || created || fallbackUsed)) {
        view->setHidden(passive);
        icon->startAnimation(!passive, copy);
    }
    if (passive) {
        // Noted even without a view, so that the class is also restarted if its view is built
        // later.
        m_pModifiedInBackground.insert(name);
        if (view) {
            view->setHidden(true);
            icon->startAnimation(false, copy);
        }
    } else if (m_pModifiedInBackground.erase(name) != 0 && view) {
        icon->startAnimation(false, copy);
        icon->startAnimation(true, copy);
    }
    // The view stays owned by m_pIcons, so callers must not keep the pointer beyond this
    // container's life.
    return view.get();
}

void UIAnimatedImage::startAnimations(bool start)
{
    // Going through getControlForCode also builds a view that could not be built while the
    // application was passive.
    zx::View* view = getControlForCode(m_pIconCode);
    if (auto* icon = dynamic_cast<IWeatherImage*>(view))
        icon->startAnimation(start, m_pIconCode);
}

// The views stay in m_pIcons; the next getControlForCode finds its icon hidden, and so shows and
// starts it again.
void UIAnimatedImage::hideIcons()
{
    for (auto& [name, view] : m_pIcons) {
        if (view->isHidden())
            continue;
        view->setHidden(true);
        if (auto* icon = iconOf(view))
            icon->startAnimation(false, m_pIconCode);
    }
}

IWeatherImage* UIAnimatedImage::getActiveControl() const
{
    // getControlForCode hides all icons but its own, so the first visible one is the active one.
    for (const auto& [name, view] : m_pIcons) {
        if (auto* icon = iconOf(view); icon && !view->isHidden())
            return icon;
    }
    return nullptr;
}

std::string UIAnimatedImage::activeClassName() const
{
    for (const auto& [name, view] : m_pIcons) {
        if (iconOf(view) && !view->isHidden())
            return name;
    }
    return {};
}

// Finds hidden icons too, unlike getActiveControl.
zx::View* UIAnimatedImage::iconView(const std::string& className) const
{
    auto found = m_pIcons.find(className);
    return found == m_pIcons.end() ? nullptr : found->second.get();
}

void UIAnimatedImage::setScale(float scale)
{
    for (auto& [name, view] : m_pIcons) {
        if (auto* icon = iconOf(view))
            icon->setScale(scale);
    }
}

void UIAnimatedImage::layoutSubviews()
{
    // Hidden icons are placed as well, because getControlForCode places a view only when it builds
    // it.
    for (auto& [name, view] : m_pIcons) {
        if (iconOf(view))
            placeIcon(*view);
    }
    // The limit is compared with the current height, so a resize can add or remove the mask.
    applyDrawnHeight();
    zx::View::layoutSubviews();
}

void UIAnimatedImage::setDrawnHeight(double height)
{
    // Negative heights become 0, which means no limit.
    m_drawnHeight = std::max(0.0, height);
    applyDrawnHeight();
}

void UIAnimatedImage::applyDrawnHeight()
{
    zx::Size size = bounds().size;
    // In a view 40 high, a drawn height of 30 masks off the lowest 10, while 0 or 40 removes the
    // mask. m_drawnArea is set exactly while this mask is installed.
    if (m_drawnHeight <= 0 || m_drawnHeight >= size.height) {
        if (m_drawnArea) {
            layer().setMask(nullptr);
            m_drawnArea.reset();
        }
        return;
    }
    if (!m_drawnArea) {
        m_drawnArea = zx::Layer::layer();
        // A mask works by its opacity, so any opaque colour would do; without one nothing would be
        // drawn.
        m_drawnArea->setBackgroundColor(zx::Color::white());
        layer().setMask(m_drawnArea);
    }
    m_drawnArea->setFrame({ 0, 0, size.width, m_drawnHeight });
}

void UIAnimatedImage::applicationDidEnterBackground()
{
    if (auto* icon = getActiveControl())
        icon->suspendAnimations();
}

void UIAnimatedImage::applicationWillEnterForeground()
{
    // If getControlForCode ran while passive, it hid the icon and there is nothing to resume here;
    // its next call in an active application restarts the icon instead.
    if (auto* icon = getActiveControl())
        icon->resumeAnimations();
}
