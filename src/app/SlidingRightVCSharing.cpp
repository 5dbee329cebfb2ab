// The side menu's share commands: the picture and text of the shown location
// handed to the social networks' clients, the mail composer or a file.
#include "app/SlidingRightVC.h"

#include "app/PlusShareCode.h"
#include "app/ShareSettings.h"
#include "app/ShareTexts.h"
#include "app/ShareViewController.h"
#include "app/SlidingRootVC.h"
#include "app/ZephyrixClockViewController.h"

#include "controls/KVPopoverController.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/foundation/FreshFile.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/Timer.h"
#include "platform/services/FacebookClient.h"
#include "platform/services/GooglePlusClient.h"
#include "platform/services/SocialComposeSheet.h"
#include "platform/services/VkClient.h"
#include "platform/ui/Screen.h"

#include <map>
#include <stdexcept>

namespace {

// Carries no extension: the composer's attachment reads back as this name plus ".png".
constexpr const char* kMailAttachmentName = "Zephyrix HD for iPhone and iPad";
// Saved pictures and mail drafts: "Zephyrix weather 2026-12-15-12-30-05.png".
constexpr const char* kSavedFileStem = "Zephyrix weather";
// The same list goes to wakeUpSession and to authorize, so a stored login and a new one are asked
// for the same rights.
const std::vector<std::string> kVKPermissions { "wall", "photos" };

// Built on the first call, so a registration made during static initialisation still finds a
// constructed map. It is returned by reference and lives as long as the process, so every menu
// shares its entries.
std::map<std::string, SlidingRightVC::ShareScreenFactory>& shareScreens()
{
    static std::map<std::string, SlidingRightVC::ShareScreenFactory> registry;
    return registry;
}

// A missing picture gives an empty vector, so callers can pass on what getWeatherImage returns
// without testing it first.
std::vector<std::uint8_t> pngBytes(const zx::ImagePtr& image)
{
    if (!image)
        return {};
    // Kept in a local so that begin and end come from the same buffer.
    auto png = image->pngData();
    return { png.begin(), png.end() };
}

} // namespace

// A later registration under the same name replaces the earlier one. Passing nullptr withdraws a
// screen: the entry stays, but its function is empty and the lookups treat it as absent.
void SlidingRightVC::registerShareScreen(const std::string& className, ShareScreenFactory factory)
{
    shareScreens()[className] = std::move(factory);
}

bool SlidingRightVC::hasShareScreen(const std::string& className)
{
    // Uses find, since operator[] would insert an empty entry for each name that is merely asked
    // about.
    auto found = shareScreens().find(className);
    return found != shareScreens().end() && found->second;
}

// ---- What every command shares

zx::ImagePtr SlidingRightVC::getWeatherImage(int options)
{
    // Captures only a view that is already loaded; with no main screen or no loaded view the
    // result is null, which callers must expect.
    auto* main = mainScreen();
    if (!main || !main->isViewLoaded())
        return nullptr;
    auto image = cfgScreen::captureViewEx(main->view(), options);
    // The capture comes as a pointer to const. The cast shares its ownership and copies no pixels.
    return image ? std::const_pointer_cast<zx::Image>(image) : nullptr;
}

// No main screen gives nullopt, which differs from an empty text: the photo post and the caption
// are then left unset, while the plain-text commands fall back to "".
std::optional<std::string> SlidingRightVC::getWeatherDescription()
{
    auto* main = mainScreen();
    if (!main)
        return std::nullopt;
    return main->getWeatherDescription();
}

zx::View* SlidingRightVC::getViewForPopover()
{
    auto* root = container();
    auto* main = mainScreen();
    // While the menu is uncovered, or when there is no main screen, a popover hangs from the
    // menu's own view; otherwise from the main screen's view.
    if (!main || (root && root->underRightShowing()))
        return view();
    return main->view();
}

// ---- Commands

void SlidingRightVC::share(int code)
{
    try {
        runShareCommand(code);
    } catch (const std::exception& failure) {
        // Every command but the two whose failures are reported goes on silently.
        zx::logWarning("share %d failed: %s", code, failure.what());
    }
}

// Codes outside the list, such as 8 or -1, reach the default branch and do nothing. Exceptions
// that a command does not handle itself pass through here to share().
void SlidingRightVC::runShareCommand(int code)
{
    switch (code) {
    case kFacebook:
        publishFacebookAuthenticate();
        break;
    case kTwitter:
        publishTwitter();
        break;
    case kEmail:
        displayMailComposerSheet();
        break;
    case kInstagramLogin:
        loginInstagram();
        break;
    case kInstagramPublish:
        shareInstagram();
        break;
    case kGooglePlus:
        shareGPP();
        break;
    case kVK:
        shareVK();
        break;
    default:
        break;
    }
}

void SlidingRightVC::reportException(const std::string& description, const std::string& tag)
{
    // The pattern is translated before the values go in, because the finished text would no longer
    // match a translation key. The tag fills the first mark and the description the second:
    // "Twitter login" and "boom" give "Error Twitter login: boom", so translations must keep that
    // order.
    showAlert("Sharing error",
        zx::format(CTessalyLanguage::sharedLanguage()->translateFrom("Error %@: %@"), tag, description), "Ok");
}

// ---- Popovers

void SlidingRightVC::dismissPopover()
{
    if (!m_popoverController)
        return;
    // Moving the pointer out empties the member before the dismissal runs, so code reached from it
    // already sees no popover, and the local keeps the controller alive until the call returns.
    auto popover = std::move(m_popoverController);
    // Without its delegate the popover does not call popoverControllerDidDismissPopover for a
    // dismissal that started here.
    popover->setDelegate(nullptr);
    popover->dismissPopoverAnimated(true);
}

// Handles dismissals that did not start in dismissPopover(). Dropping the pointer matters because
// the next command takes a set pointer for an open popover.
void SlidingRightVC::popoverControllerDidDismissPopover(KVPopoverController&)
{
    m_popoverController.reset();
}

// Takes the place of whatever m_popoverController held, so callers close or check for an open
// popover first. A null screen, for example from a factory that made none, leaves everything as it
// was.
void SlidingRightVC::presentSharePopover(std::shared_ptr<zx::ViewController> screen, zx::View* from)
{
    if (!screen || !from)
        return;
    auto popover = std::make_shared<KVPopoverController>(screen);
    popover->setDelegate(this);
    popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
    // A screen that states no preferred width leaves the popover at its own size; one that states
    // 280 by 300 gets exactly that.
    if (screen->preferredContentSize().width > 0)
        popover->setPopoverContentSize(screen->preferredContentSize());
    m_popoverController = popover;
    // The anchor is a strip 5 high along the top of the view and as wide as the screen. On a
    // screen 1024 wide its middle lies at 512.
    double width = zx::Screen::mainScreen().bounds().width();
    popover->presentPopoverFromRect(
        { 0, 0, width, 5 }, from, KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown, true);
}

// ---- First social network: a photo post

void SlidingRightVC::publishFacebookAuthenticate()
{
    try {
        auto& client = zx::FacebookClient::shared();
        // A permission granted earlier opens the screen at once, with no login.
        if (client.hasGrantedPermission(ShareViewController::kPublishPermission)) {
            showFacebookPopover();
            return;
        }
        // The login may answer after the menu is gone. The callback tests this token before it
        // touches any member, as do the other callbacks below.
        auto alive = m_weakFactory.weak();
        client.logInWithPublishPermissions(
            { ShareViewController::kPublishPermission }, [this, alive](const zx::FacebookClient::LoginResult& result) {
                // After this the order counts: an error first, then a cancel, and only then the
                // granted list, since a login can succeed and still grant nothing.
                if (!alive)
                    return;
                // The client says why it could not log in (here: the network is not available).
                if (result.error)
                    showAlert("Facebook", *result.error, "Ok");
                else if (result.cancelled)
                    showAlert("Facebook", "Cancelled", "Ok");
                else if (std::find(result.grantedPermissions.begin(), result.grantedPermissions.end(),
                             std::string(ShareViewController::kPublishPermission))
                    != result.grantedPermissions.end())
                    showFacebookPopover();
                else
                    showAlert("Facebook", "No permission", "Ok");
            });
    } catch (const std::exception& failure) {
        // Handled here, so the failure reaches the user as an alert and share() does not see it.
        dismissPopover();
        reportException(failure.what(), "Facebook login");
    }
}

void SlidingRightVC::showFacebookPopover()
{
    // The command works as a switch: with any share popover open it only closes that one.
    if (m_popoverController) {
        dismissPopover();
        return;
    }
    auto screen = std::make_shared<ShareViewController>(m_cfg);
    screen->m_pBackgroundView = view()->superview();
    screen->updateSize();
    // Lets the screen close its own popover through the menu. The picture and text set next are
    // taken once, at opening, and do not follow a later change of location.
    screen->dissmissDelegate = this;
    screen->pInitialImage = getWeatherImage();
    if (auto text = getWeatherDescription())
        screen->pInitialString = ShareTexts::postText(*text);
    presentSharePopover(screen, view());
}

// ---- Short-message network: the system's compose sheet

void SlidingRightVC::publishTwitter()
{
    try {
        std::string text = ShareTexts::shortMessage(getWeatherDescription().value_or(""));
        if (!zx::SocialComposeSheet::isAvailableForServiceType("twitter")) {
            showAlert("Twitter", "Twitter is not available on this computer", "Ok");
            return;
        }
        // Held in a member because the sheet reports its result after this method has returned. A
        // new sheet replaces the one before.
        m_composeSheet = std::make_shared<zx::SocialComposeSheet>("twitter");
        m_composeSheet->setInitialText(text);
        m_composeSheet->addImage(pngBytes(getWeatherImage()));
        m_composeSheet->addURL(ShareSettings::storeLink(*m_cfg, "twitter"));
        auto alive = m_weakFactory.weak();
        m_composeSheet->setCompletionHandler([this, alive](zx::SocialComposeSheet::Result result) {
            if (!alive)
                return;
            // Every result other than Done counts as not posted and sets the flag instead of
            // showing an alert.
            if (result == zx::SocialComposeSheet::Result::Done)
                showAlert("Twitter", "Posted Successfully", "OK");
            else
                m_blReturnToCurrentPage = true;
        });
        // Comes last, once the text, picture, link and completion handler are in place.
        m_composeSheet->present();
    } catch (const std::exception& failure) {
        reportException(failure.what(), "Twitter login");
    }
}

// ---- E-mail

void SlidingRightVC::displayMailComposerSheet()
{
    if (!zx::MailComposer::canSendMail()) {
        showAlert(
            "No Mail Accounts", "You don't have a Mail account configured, please configure to send email.", "OK");
        return;
    }
    // An earlier composer may still have a result to deliver. Detached, it cannot report it
    // against m_mailDraft, which by then names the new mail's draft.
    if (m_mailComposer)
        m_mailComposer->setMailComposeDelegate(nullptr);
    m_mailComposer = std::make_shared<zx::MailComposer>();
    m_mailComposer->setMailComposeDelegate(this);
    m_mailComposer->setSubject(CTessalyLanguage::sharedLanguage()->translateFrom("Weather"));
    m_mailComposer->addAttachmentData(pngBytes(getWeatherImage()), "image/png", kMailAttachmentName);
    // The last argument marks the body as HTML. mailBody escapes markup in the description, so
    // "<b>" arrives as "&lt;b&gt;".
    m_mailComposer->setMessageBody(
        ShareTexts::mailBody(getWeatherDescription(), ShareSettings::storeLink(*m_cfg, "email")), true);
    // The desktop's mail link carries no picture: the whole message, picture
    // attached, is also kept as a draft file beside the saved pictures, a new
    // one for every mail.
    m_mailDraft = m_mailComposer->saveDraftIn(picturesFolder(), kSavedFileStem);
    m_mailComposer->present();
}

void SlidingRightVC::mailComposeControllerDidFinish(
    zx::MailComposer& composer, zx::MailComposeResult result, const std::optional<std::string>&)
{
    // A mail program that got the message says so itself; one that did not,
    // or got it shortened, is told here, with the draft that holds it all.
    auto language = CTessalyLanguage::sharedLanguage();
    // Failure is tested first, so a message that was both shortened and refused gives one alert,
    // about the refusal. A message taken in full gives none.
    if (result == zx::MailComposeResult::Failed) {
        showAlert("Mail",
            m_mailDraft ? zx::format(
                language->translateFrom("No mail program took the message. It was saved as %@"), *m_mailDraft)
                        : "No mail program took the message, and it could not be saved.",
            "Ok");
    } else if (composer.isBodyShortened()) {
        showAlert("Mail",
            m_mailDraft ? zx::format(language->translateFrom("The message was too long for a mail link and was "
                                                             "shortened. The whole message was saved as %@"),
                *m_mailDraft)
                        : "The message was too long for a mail link and was shortened.",
            "Ok");
    }
}

// ---- Photo network: login and publish screens in popovers

void SlidingRightVC::loginInstagram()
{
    if (m_popoverController) {
        dismissPopover();
        return;
    }
    auto found = shareScreens().find("IGLoginViewController");
    // A name never registered and one registered with nullptr both count as unavailable.
    if (found == shareScreens().end() || !found->second) {
        showAlert("Instagram", "Instagram is not available on this computer", "Ok");
        return;
    }
    // The login screen gets only the delegate; picture and caption stay empty.
    presentSharePopover(found->second({ this, nullptr, std::nullopt }), getViewForPopover());
}

void SlidingRightVC::shareInstagram()
{
    // Unlike the login command this one does not stop at an open popover: it closes it and goes
    // on, so going from login to publish takes one tap.
    dismissPopover();
    auto found = shareScreens().find("IGPublishViewController");
    if (found == shareScreens().end() || !found->second) {
        // Without the network's publish screen the picture is kept in the
        // pictures folder, from where the user can post it.
        tellSavedImage("Instagram", saveImage());
        return;
    }
    // Stays unset when there is no description, so the screen can tell that from an empty caption.
    std::optional<std::string> caption;
    if (auto text = getWeatherDescription())
        caption = ShareTexts::photoCaption(*text);
    presentSharePopover(found->second({ this, getWeatherImage(1), caption }), getViewForPopover());
}

// ---- Second social network

void SlidingRightVC::shareGPP()
{
    // A fresh activity for each command, held in a member because sign-in answers later and the
    // completion reads its error from there.
    m_plusShareCode = std::make_shared<PlusShareCode>();
    // The dialog belongs to the shared client, so its address stays valid for the activity. It is
    // filled before it is handed over.
    auto& dialog = zx::GooglePlusClient::shared().nativeShareDialog();
    dialog.setPrefillText(ShareTexts::googlePlusText(
        getWeatherDescription().value_or(""), ShareSettings::storeLink(*m_cfg, "gpp", true)));
    dialog.attachImage(pngBytes(getWeatherImage()));
    // A sign-in that cannot happen here is said, not passed over in silence.
    auto alive = m_weakFactory.weak();
    m_plusShareCode->setCompletion([this, alive](bool completed) {
        // Speaks only when the activity ended uncompleted and a sign-in error is known; any other
        // ending is silent.
        if (!alive || completed || !m_plusShareCode || !m_plusShareCode->signInError())
            return;
        showAlert("Google+", *m_plusShareCode->signInError(), "Ok");
    });
    // The text item is not shown: a ready dialog takes precedence, and its own prefilled text is
    // used.
    m_plusShareCode->prepareWithActivityItems(
        { PlusShareCode::Item::makeText("Does not appear"), PlusShareCode::Item::makeDialog(&dialog) });
    m_plusShareCode->performActivity();
}

// ---- Third social network

void SlidingRightVC::shareVK()
{
    auto& client = zx::VkClient::shared();
    // The application id and both handlers are set before wakeUpSession, because the authorize
    // call in its callback answers through them.
    client.initialize(ShareSettings::value(*m_cfg, ShareSettings::kVKApplicationId));
    auto alive = m_weakFactory.weak();
    client.setAuthorizationFailedHandler([this, alive](const std::string&) {
        if (alive)
            showAlert("", "Access denied", "Ok");
    });
    client.setAccessTokenHandler([this, alive] {
        if (!alive)
            return;
        // A second token within the wait restarts it, so one dialog opens and not two. Tokens at 0
        // and 0.4 s give a single dialog at 1.0 s.
        if (m_vkTimer)
            m_vkTimer->invalidate();
        m_vkTimer = zx::Timer::scheduled(0.6, false, [this, alive] {
            if (alive)
                startWorking();
        });
    });
    client.wakeUpSession(kVKPermissions, [this, alive](zx::VkClient::SessionState state, const auto& error) {
        if (!alive)
            return;
        // An authorised session shares at once, without the 0.6 s wait. An error is shown and ends
        // the command; with neither, the user is asked to authorise.
        if (state == zx::VkClient::SessionState::Authorized) {
            startWorking();
            return;
        }
        if (error) {
            showAlert("", *error, "Ok");
            return;
        }
        zx::VkClient::shared().authorize(kVKPermissions);
    });
}

// Reached from a woken session or from the timer after a new login. Text and picture are read
// here, so they show the location at that moment and not at the tap.
void SlidingRightVC::startWorking()
{
    zx::VkClient::ShareDialog dialog;
    dialog.text = getWeatherDescription().value_or("");
    dialog.uploadImages.push_back(pngBytes(getWeatherImage()));
    zx::VkClient::shared().presentShareDialog(dialog);
}

// ---- Saving the picture

std::string SlidingRightVC::picturesFolder() const
{
    // The folder function in the services, when set, takes precedence over the system's pictures
    // folder. Mail drafts and saved pictures both go through here.
    return m_services.picturesFolder ? m_services.picturesFolder() : zx::Paths::pictures();
}

// Returns the path of the written file for tellSavedImage to show, and nullopt when there is no
// picture to write.
std::optional<std::string> SlidingRightVC::saveImage()
{
    auto image = getWeatherImage();
    if (!image)
        return std::nullopt;
    return zx::FreshFile::write(picturesFolder(), kSavedFileStem, ".png", image->pngData());
}

void SlidingRightVC::tellSavedImage(const std::string& title, const std::optional<std::string>& path)
{
    // Only the message with a path is translated here, before the path goes in. The fixed one is
    // handed over in English, as the other alerts' texts are.
    showAlert(title,
        path ? zx::format(CTessalyLanguage::sharedLanguage()->translateFrom("The picture was saved as %@"), *path)
             : "The picture could not be saved",
        "Ok");
}
