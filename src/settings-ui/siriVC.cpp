/*
 * Links nine weather views to voice shortcuts. viewDidLoad asks for the assistant's authorisation
 * and for the system's list of shortcuts; the list is sorted into one slot per activity, and
 * updateControls builds or refreshes the row buttons from those slots. A tap on one of these
 * buttons opens the edit screen if its slot is filled and the add screen if not, and however that
 * screen ends, the list is fetched again. The button tag, 1 to 7, is the key that joins row,
 * activity, shortcut and phrase label.
 */
#include "settings-ui/siriVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/gfx/AttributedString.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "settings/screen/cfgScreen.h"

using namespace settings_ui;

namespace {

// The three kRow arrays run in parallel: entry i of each belongs to the same row. Entries 0 and 1
// are the intent rows and entries 2 to 8 are the activities with tags 1 to 7, so a new row must go
// into the same place in all of them.
constexpr const char* kRowViews[9] = { "m_pNowView", "m_pHBHView", "m_pDaysView", "m_pMapsView", "m_pAlertsView",
    "m_pQuakeView", "m_pAirView", "m_pBuoyView", "m_pTideView" };
constexpr const char* kRowLabels[9] = { "m_pNowLabel", "m_pHBHLabel", "m_pDaysLabel", "m_pMapsLabel", "m_pAlertsLabel",
    "m_pQuakeLabel", "m_pAirLabel", "m_pBuoyLabel", "m_pTideLabel" };
constexpr const char* kRowTexts[9] = { "Current conditions", "Hourly weather", "10-day weather", "Weather maps",
    "Weather alerts", "Quakes", "Air", "Water", "Tides" };
// Class names for the first two rows, in the order of kRowViews.
constexpr const char* kIntents[2] = { "NowIntent", "HoursIntent" };
// Added to a button's tag to get the tag of its phrase label. Buttons use 1 to 7 and labels 11 to
// 17, so viewWithTag cannot confuse them within a row.
constexpr int kPhraseTagOffset = 10;

// The search picture for this device's screen class.
zx::ImagePtr thumbnailImage()
{
    auto image = [](const char* name) { return cfgScreen::imageNamedForDevice(std::string(name)); };
    if (cfgService::isIPad()) {
        if (cfgService::isIPadRetina())
            return image("Icon-120.png");
        // Falls back to the larger picture when the small one is missing.
        auto small = image("Icon-60.png");
        return small ? small : image("Icon-120.png");
    }
    zx::ImagePtr found;
    if (cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch())
        found = image("Icon-40@2x.png");
    else if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        found = image("Icon-120.png");
    // Serves both the remaining screen classes and a picture that was not found above. The result
    // may still be null, which activityFor checks.
    return found ? found : image("Icon-180.png");
}

// Voice shortcuts need system version 12. Below that no shortcut is requested and no button is
// added, so the rows show only their labels.
bool voiceShortcutsAvailable()
{
    return cfgService::screenFacts().systemVersion >= 12;
}

} // namespace

// The tag must equal the position plus one: updateVoiceShortcuts fills slots by position, while
// voiceShortcutForTag reads slot tag - 1. Tides, for example, has tag 7 and slot 6. The third
// column is the activity type by which a shortcut in the system's list is recognised.
const siriVC::ActivityRow siriVC::kActivities[kActivityCount] = {
    { 1, "10-day weather", "DaysIntent", "Detailed 10-day weather forecast", "Show me the weather for this week",
        false },
    { 2, "Weather maps", "MapsIntent", "Interactive weather maps", "Show me the weather map", false },
    { 3, "Weather alerts", "AlertsIntent", "Severe weather alerts", "Show me the weather alerts", true },
    { 4, "Quakes", "QuakesIntent", "Recent Earthquakes", "Show me earthquakes", true },
    { 5, "Air", "AirIntent", "Air quality index", "Show me air quality index", true },
    { 6, "Water", "BuoyIntent", "Sea and ocean buoys", "Show me buoy data", true },
    { 7, "Tides", "TideIntent", "Tide times and tide charts", "Show me tide times", true },
};

siriVC::siriVC()
    : PreferencesScreen("siriVC")
{
    setTitle("Siri");
    outlet("m_pScrollView", &m_scroll);
    outlet("m_plblAlertInfo", &m_status);
    outlet("m_lblCity", &m_cityLabel);
    outlet("m_pbtnLocations", &m_locationButton);
    outlet("m_actLocation", &m_locationActivity);
    for (size_t i = 0; i < 9; ++i) {
        outlet(kRowViews[i], &m_rowViews[i]);
        outlet(kRowLabels[i], &m_rowLabels[i]);
    }
    action("swMiniChanged:", [] {});
}

siriVC::~siriVC()
{
    // Empties the weak handles first, so that a reply still on its way finds no screen.
    m_weakFactory.invalidate();
}

zx::View* siriVC::rowView(int tag) const
{
    // Tags 1 to 7 are the activity rows, which follow the two intent rows.
    if (tag < 1 || tag > kActivityCount)
        return nullptr;
    // Tag 1 gives index 2, the 10-day row, and tag 7 gives index 8, the tides row.
    return m_rowViews[size_t(tag + 1)].get();
}

std::optional<zx::VoiceShortcut> siriVC::voiceShortcutForTag(int tag) const
{
    if (tag < 1 || tag > kActivityCount)
        return std::nullopt;
    // Returns a copy made under the lock, so the caller can use it while a new list replaces the
    // slots.
    std::lock_guard guard(m_shortcutsLock);
    return m_voiceShortcuts[size_t(tag - 1)];
}

std::string siriVC::statusText(zx::SiriAuthorizationStatus status)
{
    switch (status) {
    case zx::SiriAuthorizationStatus::NotDetermined:
        return translated("Siri status unknown");
    case zx::SiriAuthorizationStatus::Restricted:
        return translated("Siri status restricted");
    case zx::SiriAuthorizationStatus::Denied:
        return translated("Siri status denied");
    case zx::SiriAuthorizationStatus::Authorized:
        return translated("Siri status Authorized");
    }
    // Reached only by a value outside the four enumerators; the label is then empty.
    return {};
}

void siriVC::showStatus(zx::SiriAuthorizationStatus status)
{
    if (!m_status)
        return;
    bool authorised = status == zx::SiriAuthorizationStatus::Authorized;
    zx::AttributedString::Attributes look;
    // White when authorised and red otherwise. The underline marks the text as something to tap,
    // as labelSiriTap opens the settings page.
    look.color = authorised ? zx::Color(1, 1, 1) : zx::Color(1, 0, 0);
    look.underline = true;
    m_status->setText(statusText(status));
    m_status->setAttributedText(zx::AttributedString(statusText(status), look));
}

void siriVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_scroll->setContentSize(zx::Size(320, 850));
        m_scroll->flashScrollIndicators();
    }
    // The location controls are bound as outlets but have no role on this screen, so they are
    // hidden.
    if (m_cityLabel) {
        m_cityLabel->setText(translated("City:"));
        m_cityLabel->setHidden(true);
    }
    for (zx::View* hidden : std::initializer_list<zx::View*> { m_locationActivity.get(), m_locationButton.get() }) {
        if (hidden)
            hidden->setHidden(true);
    }
    if (m_status) {
        m_status->setText("");
        m_status->setTextColor(zx::Color(1, 1, 1));
        m_status->setUserInteractionEnabled(true);
        m_status->addGestureRecognizer(zx::TapGestureRecognizer::create([this](auto&) { labelSiriTap(); }));
    }
    // The user may answer the request after the screen has gone, so the reply goes through a weak
    // handle and not through this.
    auto alive = m_weakFactory.weak();
    zx::VoiceShortcutCenter::requestSiriAuthorization([alive](zx::SiriAuthorizationStatus status) {
        zx::postReply(alive, [alive, status] { alive->showStatus(status); });
    });
    addOKButton();
    for (size_t i = 0; i < 9; ++i) {
        if (m_rowLabels[i]) {
            m_rowLabels[i]->setText(translated(kRowTexts[i]));
            m_rowLabels[i]->setAdjustsFontSizeToFitWidth(true);
        }
    }
    // The answer comes later. Until then the slots are empty, and buttons built by viewWillAppear
    // offer to add a shortcut; the updateControls call that follows the list corrects them.
    updateVoiceShortcuts();
}

void siriVC::viewWillAppear(bool animated)
{
    PreferencesScreen::viewWillAppear(animated);
    updateControls();
}

bool siriVC::hasVoiceShortcuts()
{
    return voiceShortcutsAvailable();
}

void siriVC::updateVoiceShortcuts()
{
    if (!voiceShortcutsAvailable())
        return;
    auto alive = m_weakFactory.weak();
    zx::VoiceShortcutCenter::shared().getAllVoiceShortcuts(
        [this, alive](const std::vector<zx::VoiceShortcut>& list, const std::optional<std::string>&) {
            if (!alive)
                return;
            {
                std::lock_guard guard(m_shortcutsLock);
                // Clearing first makes shortcuts that were deleted in the meantime disappear.
                m_voiceShortcuts = {};
                for (const auto& voiceShortcut : list) {
                    // Shortcuts without a user activity, such as those made from an intent, have
                    // no slot here.
                    if (!voiceShortcut.shortcut.userActivity)
                        continue;
                    for (size_t i = 0; i < kActivityCount; ++i) {
                        // If several shortcuts share an activity type, the last one in the list
                        // stays in the slot.
                        if (voiceShortcut.shortcut.userActivity->activityType == kActivities[i].type)
                            m_voiceShortcuts[i] = voiceShortcut;
                    }
                }
            }
            // Posted after the lock is released: updateControls takes the same lock again through
            // voiceShortcutForTag, and a std::mutex must not be locked twice by one thread.
            zx::postReply(alive, [alive] { alive->updateControls(); });
        });
}

// Describes one row to the system as a user activity open to search and prediction. Its
// activityType is what updateVoiceShortcuts later compares with the system's list, so changing a
// type would leave existing shortcuts unrecognised.
zx::UserActivity siriVC::activityFor(const ActivityRow& row)
{
    zx::UserActivity activity;
    activity.activityType = row.type;
    activity.title = translated(row.title);
    activity.eligibleForSearch = true;
    activity.eligibleForPrediction = true;
    activity.suggestedInvocationPhrase = translated(row.phrase);
    activity.persistentIdentifier = row.type;
    // Rows 3 to 7, from alerts to tides, also get a description and a picture for search results.
    // Without a picture the description is still set.
    if (row.tag >= 3) {
        zx::SearchableItemAttributeSet attributes;
        attributes.contentType = "NSUserActivity.searchableItemContentType";
        attributes.contentDescription = activity.suggestedInvocationPhrase;
        if (auto image = thumbnailImage()) {
            std::string png = image->pngData();
            attributes.thumbnailData.assign(png.begin(), png.end());
        }
        activity.contentAttributeSet = attributes;
    }
    return activity;
}

// Runs at each appearance and after each fetched list, so it must be repeatable: a row that
// already has its button is refreshed or skipped and never gets a second one.
void siriVC::updateControls()
{
    if (!voiceShortcutsAvailable())
        return;
    for (size_t i = 0; i < 2; ++i) {
        auto& row = m_rowViews[i];
        if (!row)
            continue;
        bool has = false;
        // The system's button is recognised by its class, as it carries no tag of ours.
        for (auto& child : row->subviews())
            has = has || dynamic_cast<zx::AddVoiceShortcutButton*>(child.get());
        if (has)
            continue;
        zx::Shortcut shortcut;
        shortcut.intentClassName = kIntents[i];
        auto button
            = std::make_shared<zx::AddVoiceShortcutButton>(zx::AddVoiceShortcutButtonStyle::BlackOutline, shortcut);
        // As delegate, the screen receives the add or edit controller from this button and has to
        // present it.
        button->setDelegate(this);
        button->setFrame(row->bounds());
        row->addSubview(button);
    }
    for (const auto& entry : kActivities) {
        zx::View* row = rowView(entry.tag);
        if (!row)
            continue;
        if (auto* existing = dynamic_cast<zx::Button*>(row->viewWithTag(entry.tag))) {
            updateButton(*existing);
            continue;
        }
        zx::Shortcut shortcut;
        shortcut.userActivity = activityFor(entry);
        // Kept for addToSiri, which passes it to the add screen; it must be stored before the
        // button can be tapped.
        m_shortcuts[size_t(entry.tag - 1)] = shortcut;
        auto button = zx::Button::create(zx::ButtonType::System);
        button->setTag(entry.tag);
        button->addAction(
            [this](zx::Control& sender, zx::ControlEvents) { addToSiri(static_cast<zx::Button&>(sender)); },
            zx::ControlEventTouchUpInside);
        // The order matters from here: setupButton takes the frame from the superview and creates
        // the phrase label, and updateButton then writes into that label. The tag has to be set
        // before both.
        row->addSubview(button);
        setupButton(*button);
        updateButton(*button);
    }
}

// Styles a row button and lays a phrase label over its lower half. In a row 60 high the label
// starts at 30 and is 30 high.
void siriVC::setupButton(zx::Button& button)
{
    button.titleLabel()->setFont(cfgScreen::defaultFontOfSize(cfgService::scaleX(14), 8));
    button.setTitleColor(zx::Color(1, 1, 1), zx::ControlStateNormal);
    button.setBackgroundColor(zx::Color(0, 0, 0));
    zx::View* row = button.superview();
    if (row)
        button.setFrame(row->bounds());
    button.layer().setCornerRadius(10);
    button.setClipsToBounds(true);
    button.layer().setBorderWidth(1);
    button.layer().setBorderColor(zx::Color(0.33, 0.33, 0.33));
    // Without a row there is nowhere to put the label, and with a label already present a second
    // call only renews the styling.
    if (!row || row->viewWithTag(button.tag() + kPhraseTagOffset))
        return;
    zx::Rect frame = button.frame();
    auto phrase = zx::Label::create(
        zx::Rect(frame.origin.x, frame.origin.y + frame.size.height / 2, frame.size.width, frame.size.height / 2));
    phrase->setBackgroundColor(zx::Color(0, 0, 0, 0));
    phrase->setTextColor(zx::Color(0.67, 0.67, 0.67));
    phrase->setTag(button.tag() + kPhraseTagOffset);
    phrase->setFont(cfgScreen::defaultFontOfSize(cfgService::scaleX(12), 6));
    phrase->setTextAlignment(zx::TextAlignment::Center);
    SettingsListCells::fitWidth(*phrase);
    row->addSubview(phrase);
}

// A filled slot moves the title to the top, which leaves the lower half free for the quoted
// phrase. An empty slot centres the title and clears any phrase left from a deleted shortcut.
void siriVC::updateButton(zx::Button& button)
{
    auto voiceShortcut = voiceShortcutForTag(button.tag());
    if (voiceShortcut) {
        button.setTitle(translated(zx::AddVoiceShortcutButton::kAddedTitle), zx::ControlStateNormal);
        button.setContentVerticalAlignment(zx::ControlContentVerticalAlignment::Top);
        setLabel("\"" + voiceShortcut->invocationPhrase + "\"", button);
        return;
    }
    button.setTitle(translated(zx::AddVoiceShortcutButton::kAddTitle), zx::ControlStateNormal);
    button.setContentVerticalAlignment(zx::ControlContentVerticalAlignment::Center);
    setLabel("", button);
}

void siriVC::setLabel(const std::string& text, zx::Button& button)
{
    // Button and label are siblings, so the label is looked up through their common row.
    zx::View* row = button.superview();
    if (!row)
        return;
    if (auto* label = dynamic_cast<zx::Label*>(row->viewWithTag(button.tag() + kPhraseTagOffset)))
        label->setText(text);
}

void siriVC::addToSiri(zx::Button& sender)
{
    int tag = sender.tag();
    if (!voiceShortcutsAvailable() || tag < 1 || tag > kActivityCount)
        return;
    // The slot decides the screen: an existing shortcut is edited, otherwise the activity stored
    // by updateControls is offered for adding.
    if (auto existing = voiceShortcutForTag(tag)) {
        auto edit = std::make_shared<zx::EditVoiceShortcutViewController>(*existing);
        edit->setDelegate(this);
        m_editScreen = edit;
        presentViewController(edit, true);
        return;
    }
    auto add = std::make_shared<zx::AddVoiceShortcutViewController>(m_shortcuts[size_t(tag - 1)]);
    add->setDelegate(this);
    m_addScreen = add;
    presentViewController(add, true);
}

void siriVC::labelSiriTap()
{
    zx::Application::shared().openURL(kSettingsPageURL);
}

// Called by the system's button on the two intent rows. Taking over as delegate brings the outcome
// back to dismissShortcutScreen, just as for the screens that addToSiri opens.
void siriVC::presentAddVoiceShortcutViewController(
    std::shared_ptr<zx::AddVoiceShortcutViewController> controller, zx::AddVoiceShortcutButton&)
{
    controller->setDelegate(this);
    m_addScreen = controller;
    presentViewController(controller, true);
}

void siriVC::presentEditVoiceShortcutViewController(
    std::shared_ptr<zx::EditVoiceShortcutViewController> controller, zx::AddVoiceShortcutButton&)
{
    controller->setDelegate(this);
    m_editScreen = controller;
    presentViewController(controller, true);
}

// Common end of the add and edit screens, cancelled ones included. The shortcut or error handed to
// the callbacks is not used; the system's list is read again and the buttons follow from it.
void siriVC::dismissShortcutScreen()
{
    dismissViewControllerAnimated(true);
    updateVoiceShortcuts();
}

void siriVC::addVoiceShortcutViewControllerDidFinishWithVoiceShortcut(
    zx::AddVoiceShortcutViewController&, const std::optional<zx::VoiceShortcut>&, const std::optional<std::string>&)
{
    dismissShortcutScreen();
}

void siriVC::addVoiceShortcutViewControllerDidCancel(zx::AddVoiceShortcutViewController&)
{
    dismissShortcutScreen();
}

void siriVC::editVoiceShortcutViewControllerDidUpdateVoiceShortcut(
    zx::EditVoiceShortcutViewController&, const std::optional<zx::VoiceShortcut>&, const std::optional<std::string>&)
{
    dismissShortcutScreen();
}

void siriVC::editVoiceShortcutViewControllerDidDeleteVoiceShortcutWithIdentifier(
    zx::EditVoiceShortcutViewController&, const std::string&)
{
    dismissShortcutScreen();
}

void siriVC::editVoiceShortcutViewControllerDidCancel(zx::EditVoiceShortcutViewController&)
{
    dismissShortcutScreen();
}
