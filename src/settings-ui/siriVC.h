#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/services/VoiceShortcutCenter.h"
#include "platform/services/screens/AddVoiceShortcutButton.h"
#include "platform/services/screens/AddVoiceShortcutViewController.h"
#include "platform/services/screens/EditVoiceShortcutViewController.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zx {
class Button;
class Label;
class ScrollView;
class View;
}

// Voice shortcuts for nine views of the program: the current conditions and
// the hourly weather through the system's add button for their intents, the
// other seven through buttons of this screen that show whether a shortcut
// exists and its phrase. Also shows the assistant's authorisation status.
class siriVC : public PreferencesScreen,
               public zx::AddVoiceShortcutButtonDelegate,
               public zx::AddVoiceShortcutViewControllerDelegate,
               public zx::EditVoiceShortcutViewControllerDelegate {
public:
    static constexpr int kActivityCount = 7;
    static constexpr const char* kSettingsPageURL = "app-settings:";

    struct ActivityRow {
        int tag;
        const char* label;
        const char* type;
        const char* title;
        const char* phrase;
        bool thumbnail;
    };
    static const ActivityRow kActivities[kActivityCount];

    siriVC();
    ~siriVC() override;

    zx::Label* m_plblAlertInfo() const { return m_status.get(); }
    zx::View* rowView(int tag) const;
    // The voice shortcut the system holds for the activity of a tag (1 to 7).
    std::optional<zx::VoiceShortcut> voiceShortcutForTag(int tag) const;
    const zx::Shortcut& shortCut(int tag) const { return m_shortcuts[size_t(tag - 1)]; }
    zx::ViewController* customAddShortCutViewController() const { return m_addScreen.get(); }
    zx::ViewController* customEditShortCutViewController() const { return m_editScreen.get(); }
    static std::string statusText(zx::SiriAuthorizationStatus status);
    static bool hasVoiceShortcuts();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateVoiceShortcuts();
    void updateControls();
    void setupButton(zx::Button& button);
    void updateButton(zx::Button& button);
    void setLabel(const std::string& text, zx::Button& button);
    void addToSiri(zx::Button& sender);
    void labelSiriTap();

    void presentAddVoiceShortcutViewController(
        std::shared_ptr<zx::AddVoiceShortcutViewController> controller, zx::AddVoiceShortcutButton& button) override;
    void presentEditVoiceShortcutViewController(
        std::shared_ptr<zx::EditVoiceShortcutViewController> controller, zx::AddVoiceShortcutButton& button) override;
    void addVoiceShortcutViewControllerDidFinishWithVoiceShortcut(zx::AddVoiceShortcutViewController&,
        const std::optional<zx::VoiceShortcut>&, const std::optional<std::string>&) override;
    void addVoiceShortcutViewControllerDidCancel(zx::AddVoiceShortcutViewController&) override;
    void editVoiceShortcutViewControllerDidUpdateVoiceShortcut(zx::EditVoiceShortcutViewController&,
        const std::optional<zx::VoiceShortcut>&, const std::optional<std::string>&) override;
    void editVoiceShortcutViewControllerDidDeleteVoiceShortcutWithIdentifier(
        zx::EditVoiceShortcutViewController&, const std::string&) override;
    void editVoiceShortcutViewControllerDidCancel(zx::EditVoiceShortcutViewController&) override;

private:
    void dismissShortcutScreen();
    void showStatus(zx::SiriAuthorizationStatus status);
    static zx::UserActivity activityFor(const ActivityRow& row);

    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_status;
    std::array<std::shared_ptr<zx::View>, 9> m_rowViews;
    std::array<std::shared_ptr<zx::Label>, 9> m_rowLabels;
    std::shared_ptr<zx::Label> m_cityLabel;
    std::shared_ptr<zx::Button> m_locationButton;
    std::shared_ptr<zx::View> m_locationActivity;

    std::array<zx::Shortcut, kActivityCount> m_shortcuts;
    // The system's list arrives on a queue of its choosing; it is kept under
    // this lock and read by the main thread.
    mutable std::mutex m_shortcutsLock;
    std::array<std::optional<zx::VoiceShortcut>, kActivityCount> m_voiceShortcuts;
    std::shared_ptr<zx::ViewController> m_addScreen;
    std::shared_ptr<zx::ViewController> m_editScreen;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<siriVC> m_weakFactory { this };
};
