/*
 * Lets the user pick a colour theme in a carousel and set night mode, full screen and animations.
 * The three switches save at once, while the carousel's theme is stored in done(). viewDidLoad
 * records starting values, isChanged compares the settings and the carousel with them, and done()
 * uses the answer to finish plainly or with a restart. The layout hangs on the preview:
 * getCarouselRect leaves room while it is visible, and getPreviewRect starts where the carousel
 * ends. After a carousel reload, carouselDidScroll is called so that the centre item is marked
 * active again.
 */
#include "settings-ui/mapSettingsVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/NightPopoverVC.h"
#include "settings-ui/UIPreviewControl.h"
#include "settings-ui/UIThemeItem.h"

#include "controls/KVPopoverController.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/settingModes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

using namespace settings_ui;

namespace {

// Takes the inset off both top and bottom: y 40 and height 380 with inset 5 become 45 and 370. A
// height below twice the inset becomes 0, not negative.
zx::Rect insetVertically(zx::Rect rect, double inset)
{
    rect.origin.y += inset;
    rect.size.height = std::max(0.0, rect.size.height - 2 * inset);
    return rect;
}

} // namespace

mapSettingsVC::mapSettingsVC()
    : PreferencesScreen("mapSettingsVC")
{
    outlet("m_pswWhiteColorScheme", &m_whiteSwitch);
    outlet("m_pWhiteColorScheme", &m_whiteLabel);
    outlet("m_pFullscreenLabel", &m_fullscreenLabel);
    outlet("m_pswFullscreenSwitch", &m_fullscreenSwitch);
    outlet("m_pAniLabel", &m_animationLabel);
    outlet("m_pswAniSwitch", &m_animationSwitch);
    outlet("m_pNightLabel", &m_nightLabel);
    outlet("m_pswNightSwitch", &m_nightSwitch);
    outlet("m_pbtnNight", &m_nightButton);
    action("switchNightValueChanged", [this] { switchNightValueChanged(); });
    action("switchFSValueChanged", [this] { switchFSValueChanged(); });
    action("switchAniValueChanged", [this] { switchAniValueChanged(); });
    action("setupNight", [this] { nightPopover(); });
}

mapSettingsVC::~mapSettingsVC()
{
    // The popover and the carousel hold raw pointers to this object and are shared, so they are
    // cut loose in case another owner keeps them longer.
    if (m_popover)
        m_popover->setDelegate(nullptr);
    if (m_carousel) {
        m_carousel->setDataSource(nullptr);
        m_carousel->setDelegate(nullptr);
    }
}

// The position in kThemes is also the carousel index; a theme that is not in the list gives -1.
int mapSettingsVC::getIndexForTheme(int theme)
{
    for (size_t i = 0; i < kThemes.size(); ++i) {
        if (kThemes[i] == theme)
            return int(i);
    }
    return -1;
}

// The unsigned index covers negative values too: a carousel index of -1 turns into a huge number,
// fails the check and gives -1.
int mapSettingsVC::getThemeForIndex(unsigned index)
{
    return index < kThemes.size() ? kThemes[index] : -1;
}

// Maps a theme number to the name of its picture; for a number without one, the carousel item gets
// a null image.
std::optional<std::string> mapSettingsVC::getPreviewName(int theme)
{
    switch (theme) {
    case 32:
        return "podl_doled5";
    case 0:
        return "podl_ch5";
    case 2:
        return "podl_bubble5";
    case 16:
        return "podl_cloud5";
    case 4:
        return "podl_grey5";
    case 8:
        return "podl_clear5";
    case 1:
        return "podl_white5";
    default:
        return std::nullopt;
    }
}

// The height kept free for the preview below the carousel, chosen by device. The pad is tested
// first, and a device matching none of the tests gets 50.
double mapSettingsVC::previewAllowance()
{
    if (cfgService::isIPad())
        return 100;
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        return 80;
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        return 100;
    return 50;
}

// Spans from 20 above the white switch to the top of the night switch, less the preview's
// allowance if it shows. With the switches at y 60 and 500 and an allowance of 80, the top is 40
// and the height 380, inset to 45 and 370. Change the preview's hidden state before calling this,
// or the old room is returned.
zx::Rect mapSettingsVC::getCarouselRect()
{
    zx::Rect bounds = view()->bounds();
    // The switch is hidden in viewDidLoad, but its frame still marks the top of the carousel.
    // Without it the top is 0.
    double top = (m_whiteSwitch ? m_whiteSwitch->frame().origin.y : 20) - 20;
    double bottom = m_nightSwitch ? m_nightSwitch->frame().origin.y : bounds.size.height;
    double allowance = m_preview && !m_preview->isHidden() ? previewAllowance() : 0;
    zx::Rect rect(bounds.origin.x, top, bounds.size.width, bottom - top - allowance);
    return insetVertically(rect, 5);
}

// Takes what the carousel leaves above the night switch. In the example of getCarouselRect the
// carousel ends at 415, so this starts at 420, is 80 high and is inset to 425 and 70. With the
// preview hidden the carousel ends at 495, nothing is left, and the height comes out as 0.
zx::Rect mapSettingsVC::getPreviewRect()
{
    zx::Rect bounds = view()->bounds();
    zx::Rect carousel = getCarouselRect();
    double top = carousel.maxY() + 5;
    double bottom = m_nightSwitch ? m_nightSwitch->frame().origin.y : bounds.size.height;
    return insetVertically(zx::Rect(bounds.origin.x, top, bounds.size.width, bottom - top), 5);
}

KVPopoverContainerViewProperties mapSettingsVC::improvedContainerViewProperties()
{
    return KVPopoverController::improvedContainerViewProperties();
}

// Stores the values that isChanged compares with; slot 2 is the day theme and slot 4 the night
// theme. The carousel's own starting theme, m_initialTheme, is not taken here, so callers set it
// themselves.
void mapSettingsVC::takeReferenceValues()
{
    auto& cfg = settings();
    m_colorScheme = cfg.getColorScheme();
    m_statusBarHidden = cfg.prefersStatusBarHidden();
    m_dayTheme = cfg.getColorThemeForTime(2);
    m_nightTheme = cfg.getColorThemeForTime(4);
    m_start = cfg.getNightTimeBegin();
    m_end = cfg.getNightTimeEnd();
}

void mapSettingsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("User interface"));
    // If the view loads a second time, these values stay as they are, so changes made in between
    // still count. Until the first load isChanged answers false.
    if (!m_loaded) {
        m_loaded = true;
        takeReferenceValues();
        m_nightMode = settings().getThemeNightMode();
    }
    auto& cfg = settings();
    setTranslatedText(m_nightLabel.get(), "Night mode");
    if (m_nightSwitch)
        m_nightSwitch->setOn(m_nightMode == 1);
    if (m_nightButton)
        m_nightButton->setTitle("...");

    // There is no preview yet, so this frame leaves no room for it; it is set again at the end of
    // this method.
    m_carousel = zx::Carousel::create(getCarouselRect());
    m_carousel->setType(zx::CarouselType::CoverFlow);
    m_carousel->setDelegate(this);
    m_carousel->setDataSource(this);
    view()->addSubview(m_carousel);

    m_preview = UIPreviewControl::create(getPreviewRect());
    view()->addSubview(m_preview);
    m_preview->setDelegate(this);

    m_initialTheme = cfg.getColorTheme();
    m_carousel->setCurrentItemIndex(getIndexForTheme(m_initialTheme));
    // Called directly so that the item in the centre and its neighbours get their active state
    // from the start.
    carouselDidScroll(*m_carousel);
    addOKButton();

    setTranslatedText(m_whiteLabel.get(), "White color scheme");
    if (m_whiteLabel)
        m_whiteLabel->setHidden(true);
    // Kept although hidden: getCarouselRect measures from its frame, and done() turns it on for a
    // light theme.
    if (m_whiteSwitch) {
        m_whiteSwitch->setOn(cfg.getColorScheme() == eclLight);
        m_whiteSwitch->setHidden(true);
    }
    setTranslatedText(m_fullscreenLabel.get(), "Full screen layout");
    if (m_fullscreenLabel)
        m_fullscreenLabel->setHidden(false);
    if (m_fullscreenSwitch) {
        m_fullscreenSwitch->setHidden(false);
        m_fullscreenSwitch->setOn(cfg.prefersStatusBarHidden());
        // These phones always show their status bar area.
        if (cfgService::isIPhoneX() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR()) {
            m_fullscreenSwitch->setEnabled(false);
            m_fullscreenSwitch->setOn(true);
        }
    }
    setTranslatedText(m_animationLabel.get(), "Animations");
    if (m_animationSwitch)
        m_animationSwitch->setOn(cfg.getAnimationMode() == eswOn);

    // The preview's hidden state has to be settled before the two frames below are worked out,
    // because getCarouselRect tests it.
    m_preview->Load();
    bool night = cfg.getThemeNightMode() == eswOn;
    m_preview->setHidden(!night);
    if (m_nightButton)
        m_nightButton->setHidden(!night);
    m_carousel->setFrame(getCarouselRect());
    m_preview->setFrame(getPreviewRect());
}

void mapSettingsVC::viewDidLayoutSubviews()
{
    PreferencesScreen::viewDidLayoutSubviews();
    if (!m_carousel)
        return;
    zx::Rect carousel = getCarouselRect();
    // Reloading just on a real change of frame keeps ordinary layout passes from rebuilding the
    // items.
    if (m_carousel->frame() != carousel) {
        m_carousel->setFrame(carousel);
        m_carousel->reloadData();
        carouselDidScroll(*m_carousel);
    }
    zx::Rect preview = getPreviewRect();
    if (m_preview && m_preview->frame() != preview)
        m_preview->setFrame(preview);
}

void mapSettingsVC::didRotateFromInterfaceOrientation(zx::DeviceProfile::Orientation)
{
    if (!m_carousel)
        return;
    // The items are rebuilt for the new orientation, so their active state has to be given again.
    m_carousel->reloadData();
    carouselDidScroll(*m_carousel);
}

void mapSettingsVC::viewWillDisappear(bool animated)
{
    PreferencesScreen::viewWillDisappear(animated);
    if (m_carousel)
        m_carousel->setHidden(true);
    // Leaving the screen without "OK" applies a pending change as well.
    if (isChanged())
        done();
}

// Makes or reuses the view for one theme. The height follows the carousel and the width follows
// from kPictureRatio, so the picture keeps its proportions. An index outside kThemes gives null.
std::shared_ptr<zx::View> mapSettingsVC::carouselViewForItemAtIndex(
    zx::Carousel& carousel, int index, std::shared_ptr<zx::View> reusingView)
{
    if (index < 0 || index >= int(kThemes.size()))
        return nullptr;
    double height = carousel.frame().size.height;
    zx::Rect frame(0, 0, height * UIPreviewControl::kPictureRatio, height);
    auto view = reusingView;
    if (!view) {
        auto item = UIThemeItem::create(frame, kThemes[size_t(index)]);
        item->setDelegate(this);
        view = item;
    }
    // The items are made while the screen still has its layout file's size;
    // on a pad the carousel then grows to the screen, and items kept at the
    // first size would stand small in the middle of it.
    if (view->frame().size != frame.size)
        view->setFrame(frame);
    if (auto* item = dynamic_cast<UIThemeItem*>(view.get())) {
        auto name = getPreviewName(kThemes[size_t(index)]);
        item->setImage(name ? zx::Image::named(*name) : nullptr);
    }
    return view;
}

double mapSettingsVC::carouselItemWidth(zx::Carousel& carousel)
{
    // An item takes two thirds of the carousel's height as its width: 300 high gives 200.
    return carousel.frame().size.height * 2 / 3;
}

double mapSettingsVC::carouselValueForOption(zx::Carousel&, zx::CarouselOption option, double defaultValue)
{
    // Spacing is cut to 0.7 of the default, so the covers stand closer together; other options
    // pass through unchanged.
    return option == zx::CarouselOption::Spacing ? defaultValue * 0.7 : defaultValue;
}

// Marks the centre item active and its two neighbours inactive, loading each again. The neighbours
// wrap round: with 7 items and item 0 in the centre, next is 1 and previous 6. With a single item
// both equal the current one and are skipped, so it stays active. An item without a view is passed
// over.
void mapSettingsVC::carouselDidScroll(zx::Carousel& carousel)
{
    int count = carousel.numberOfItems();
    int current = carousel.currentItemIndex();
    if (count <= 0)
        return;
    int next = (current + 1) % count;
    int previous = (count + current - 1) % count;
    if (current >= 0 && current < count) {
        if (auto* item = dynamic_cast<UIThemeItem*>(carousel.itemViewAtIndex(current))) {
            item->setThemeActive(true);
            item->Load();
        }
    }
    for (int index : { previous, next }) {
        if (index == current)
            continue;
        if (auto* item = dynamic_cast<UIThemeItem*>(carousel.itemViewAtIndex(index))) {
            item->setThemeActive(false);
            item->Load();
        }
    }
}

// A theme item reports a change here, and the preview is loaded again to show it.
void mapSettingsVC::valueChanged(UIThemeItem&)
{
    if (m_preview)
        m_preview->Load();
}

// A tap on a preview picture brings its theme to the centre: tag 1 reads slot 2, the day theme,
// and tag 2 slot 4, the night theme. Other tags and views are ignored. Nothing is stored here;
// done() does that from the carousel.
void mapSettingsVC::previewTapped(zx::View& picture)
{
    if (!dynamic_cast<zx::ImageView*>(&picture) || !m_carousel)
        return;
    int slot = picture.tag() == 1 ? 2 : picture.tag() == 2 ? 4 : 0;
    if (slot == 0)
        return;
    m_carousel->setCurrentItemIndex(getIndexForTheme(settings().getColorThemeForTime(slot)));
}

// Saves the mode at once, then shows or hides the preview and the button. This comes before
// getCarouselRect, which needs the new hidden state to give the target frame. Night mode is not
// among the values isChanged compares, so this switch alone asks for no restart.
void mapSettingsVC::switchNightValueChanged()
{
    auto& cfg = settings();
    bool on = m_nightSwitch && m_nightSwitch->isOn();
    cfg.setThemeNightMode(on ? 1 : 0);
    cfg.savePrefs();
    if (m_preview)
        m_preview->setHidden(!on);
    if (m_nightButton)
        m_nightButton->setHidden(!on);
    if (!m_carousel)
        return;
    m_carousel->reloadData();
    carouselDidScroll(*m_carousel);
    // The animation holds its own reference, so the carousel lives on until the block is done even
    // if this screen goes away.
    auto carousel = m_carousel;
    zx::Rect target = getCarouselRect();
    zx::View::animateWithDuration(1.0, [carousel, target] { carousel->setFrame(target); });
}

// Saved at once, but also compared by isChanged, so a changed value ends in a restart when the
// screen is left.
void mapSettingsVC::switchFSValueChanged()
{
    auto& cfg = settings();
    cfg.setPrefersStatusBarHidden(m_fullscreenSwitch && m_fullscreenSwitch->isOn());
    cfg.savePrefs();
}

// Stored as 1 or 0, with a missing switch counting as off; isChanged does not look at it.
void mapSettingsVC::switchAniValueChanged()
{
    auto& cfg = settings();
    cfg.setAnimationMode(m_animationSwitch && m_animationSwitch->isOn() ? 1 : 0);
    cfg.savePrefs();
}

// Works as a toggle: the first tap opens the popover with the night times, the next one closes it.
void mapSettingsVC::nightPopover()
{
    if (m_popover) {
        // Moving the pointer out empties the member before the dismissal starts, while the local
        // copy keeps the popover alive through the call.
        auto popover = std::move(m_popover);
        popover->dismissPopoverAnimated(true);
        return;
    }
    auto content = std::make_shared<NightPopoverVC>();
    content->setM_pBackgroundView(view());
    content->setDelegate(this);
    m_popover = std::make_shared<KVPopoverController>(content);
    m_popover->setContainerViewProperties(improvedContainerViewProperties());
    m_popover->setDelegate(this);
    // Without the button the arrow points at a spot 80 down in the middle: x 160 on a view 320
    // wide.
    zx::Rect anchor = m_nightButton ? m_nightButton->frame() : zx::Rect(view()->bounds().size.width / 2, 80, 1, 1);
    m_popover->presentPopoverFromRect(anchor, view(), KVPopoverArrowDirectionAny, true);
}

// The chosen night hours are stored here, as the popover is about to close, while its content can
// still be asked. The answer is true whatever the content is.
bool mapSettingsVC::popoverControllerShouldDismissPopover(KVPopoverController& popover)
{
    if (auto night = std::dynamic_pointer_cast<NightPopoverVC>(popover.contentViewController())) {
        auto& cfg = settings();
        cfg.setNightTimeBegin(night->getStartTime());
        cfg.setNightTimeEnd(night->getEndTime());
        cfg.savePrefs();
    }
    return true;
}

void mapSettingsVC::popoverControllerDidDismissPopover(KVPopoverController&)
{
    // Emptied so that the next tap on the button opens a new popover instead of dismissing this
    // one.
    m_popover.reset();
}

bool mapSettingsVC::isChanged()
{
    if (!m_loaded)
        return false;
    auto& cfg = settings();
    // The theme in the carousel counts before it is stored: moving from the starting theme to
    // another is a change by itself.
    int carouselTheme = m_carousel ? getThemeForIndex(unsigned(m_carousel->currentItemIndex())) : m_initialTheme;
    return cfg.getColorScheme() != m_colorScheme || cfg.prefersStatusBarHidden() != m_statusBarHidden
        || carouselTheme != m_initialTheme || cfg.getColorThemeForTime(2) != m_dayTheme
        || cfg.getColorThemeForTime(4) != m_nightTheme || cfg.getNightTimeBegin() != m_start
        || cfg.getNightTimeEnd() != m_end;
}

void mapSettingsVC::done()
{
    // Taken before the settings and the reference values are written below; later on the answer
    // would no longer tell whether a restart is needed.
    bool changed = isChanged();
    auto& cfg = settings();
    int theme = m_carousel ? getThemeForIndex(unsigned(m_carousel->currentItemIndex())) : -1;
    if (theme != -1 && theme != cfg.getColorTheme()) {
        // The colour scheme follows the theme, so both are stored together.
        int scheme = cfgService::getSchemeForTheme(theme);
        if (m_whiteSwitch && scheme == eclLight)
            m_whiteSwitch->setOn(true);
        cfg.setColorScheme(scheme);
        cfg.setColorTheme(theme);
        int day = cfg.getColorThemeForTime(2);
        // The new theme replaces the timed ones just when day and night share one theme: 2 and 2
        // give way to 16, while 2 for day and 16 for night stay as the user set them.
        if (day != theme && day == cfg.getColorThemeForTime(4))
            cfg.setTimeForColorTheme(6, theme);
        cfg.savePrefs();
    }
    if (!changed) {
        if (delegate())
            delegate()->preferencesViewControllerDidFinish(this);
        return;
    }
    // What has now been applied is the new starting point, themes included:
    // leaving the screen after "OK" finds nothing changed and asks for no
    // second restart.
    takeReferenceValues();
    // If the carousel gave no valid theme, the old starting theme stays.
    m_initialTheme = theme != -1 ? theme : m_initialTheme;
    if (delegate())
        delegate()->preferencesViewControllerDidFinishWithRestart(this);
}
