/*
 * Runs a share as a chain of callbacks: items fill a dialog, performActivity clears away a popover
 * or presented screen, the client signs the user in, and then the dialog opens. A run ends in
 * activityDidFinish, which gives the client's handlers back and drops the dialogs, so items must
 * be prepared again before the next run. With no dialog prepared, the run ends at once as not
 * completed, even if canShowEmptyForm is set.
 */
#include "app/PlusShareCode.h"

#include "controls/KVPopoverController.h"

#include "platform/ui/ViewController.h"

#include <algorithm>

namespace {

zx::GooglePlusClient& client()
{
    return zx::GooglePlusClient::shared();
}

bool isFileURL(const std::string& url)
{
    return url.rfind("file://", 0) == 0;
}

} // namespace

PlusShareCode::~PlusShareCode()
{
    // Emptied first, so that a callback still holding a handle does nothing from here on.
    m_weakFactory.invalidate();
    registerSignInDelegate(false);
    registerShareDelegate(false);
}

zx::GooglePlusClient::ShareDialog& PlusShareCode::defaultBuilder()
{
    if (!m_shareBuilder) {
        m_ownBuilder = std::make_unique<zx::GooglePlusClient::ShareDialog>();
        m_shareBuilder = m_ownBuilder.get();
    }
    return *m_shareBuilder;
}

bool PlusShareCode::canPerformWithActivityItems(const std::vector<Item>& items) const
{
    if (canShowEmptyForm)
        return true;
    return !items.empty();
}

void PlusShareCode::prepareWithActivityItems(const std::vector<Item>& items)
{
    bool mediaAttached = false;
    for (const auto& item : items) {
        switch (item.kind) {
        case Item::Kind::ShareDialog:
            // A ready dialog ends the preparation: later items are ignored, and signedIn prefers
            // it to a default dialog that earlier items filled.
            m_customShareBuilder = item.dialog;
            return;
        case Item::Kind::Text:
            defaultBuilder().setPrefillText(item.text);
            break;
        case Item::Kind::URL: {
            // The first web address or picture that attaches wins. A file whose picture fails to
            // load leaves the place free for a later item.
            if (mediaAttached)
                break;
            if (!isFileURL(item.text)) {
                defaultBuilder().setURLToShare(item.text);
                mediaAttached = true;
                break;
            }
            auto image = zx::Image::load(item.text.substr(7));
            mediaAttached = static_cast<bool>(image);
            if (image) {
                auto png = image->pngData();
                defaultBuilder().attachImage({ png.begin(), png.end() });
            }
            break;
        }
        case Item::Kind::Image: {
            if (mediaAttached || !item.image)
                break;
            auto png = item.image->pngData();
            defaultBuilder().attachImage({ png.begin(), png.end() });
            mediaAttached = true;
            break;
        }
        }
    }
}

void PlusShareCode::performActivity()
{
    m_running = true;
    if (!m_shareBuilder && !m_customShareBuilder) {
        activityPopoverViewController = nullptr;
        activitySuperViewController = nullptr;
        activityDidFinish(false);
        return;
    }
    // Copied and cleared before the dismissal runs other code, so each pointer serves one run
    // only.
    auto* popover = activityPopoverViewController;
    auto* presenter = activitySuperViewController;
    activityPopoverViewController = nullptr;
    activitySuperViewController = nullptr;
    if (popover) {
        popover->dismissPopoverAnimated(true);
        if (auto* delegate = popover->delegate())
            delegate->popoverControllerDidDismissPopover(*popover);
        performActivityInternal();
        return;
    }
    if (presenter && presenter->presentedViewController()) {
        // The dismissal may end after this object is gone, so its completion checks the handle
        // before touching a member.
        auto alive = m_weakFactory.weak();
        presenter->dismissViewControllerAnimated(true, [this, alive] {
            if (alive)
                performActivityInternal();
        });
        return;
    }
    performActivityInternal();
}

void PlusShareCode::performActivityInternal()
{
    client().addScope(kLoginScope);
    registerSignInDelegate(true);
    client().authenticate();
}

void PlusShareCode::signedIn(const std::optional<std::string>& error)
{
    m_signInError = error;
    // The saved handler hears the result before activityDidFinish, which empties it.
    if (m_userSignInDelegate && *m_userSignInDelegate)
        (*m_userSignInDelegate)(error);
    if (error) {
        activityDidFinish(false);
        return;
    }
    // Taken over before open(), so that a result reported during the opening already reaches
    // shared().
    registerShareDelegate(true);
    auto* builder = m_customShareBuilder ? m_customShareBuilder : m_shareBuilder;
    if (!builder || !builder->open())
        activityDidFinish(false);
}

void PlusShareCode::shared(const std::optional<std::string>& error)
{
    if (m_userShareDelegate && *m_userShareDelegate)
        (*m_userShareDelegate)(error);
    activityDidFinish(!error);
}

void PlusShareCode::activityDidFinish(bool completed)
{
    registerSignInDelegate(false);
    registerShareDelegate(false);
    m_shareBuilder = nullptr;
    m_customShareBuilder = nullptr;
    m_ownBuilder.reset();
    m_running = false;
    m_finished = completed;
    // Called last and through a copy: the completion finds the activity idle and may set another
    // completion meanwhile.
    if (auto completion = m_completion)
        completion(completed);
}

// Acts only on a change of state. A second takeover would otherwise save this object's own handler
// as the previous one, and a second return would clear the client's handler.
void PlusShareCode::registerSignInDelegate(bool takeOver)
{
    if (takeOver == m_signInTaken)
        return;
    m_signInTaken = takeOver;
    if (takeOver) {
        m_userSignInDelegate = client().signInHandler();
        auto alive = m_weakFactory.weak();
        client().setSignInHandler([this, alive](const std::optional<std::string>& error) {
            if (alive)
                signedIn(error);
        });
        return;
    }
    client().setSignInHandler(m_userSignInDelegate.value_or(nullptr));
    m_userSignInDelegate.reset();
}

void PlusShareCode::registerShareDelegate(bool takeOver)
{
    if (takeOver == m_shareTaken)
        return;
    m_shareTaken = takeOver;
    if (takeOver) {
        m_userShareDelegate = client().shareHandler();
        auto alive = m_weakFactory.weak();
        client().setShareHandler([this, alive](const std::optional<std::string>& error) {
            if (alive)
                shared(error);
        });
        return;
    }
    client().setShareHandler(m_userShareDelegate.value_or(nullptr));
    m_userShareDelegate.reset();
}
