/*
 * Builds the popover's views in code and posts the text and picture through the shared
 * FacebookClient. Post runs shareButtonAction and then publishStory, which takes one pass when the
 * publish permission is already granted; otherwise it logs in first and is started again from the
 * login callback. Outcomes arrive in callbacks and are shown in an alert kept in m_alert. This
 * object is that alert's delegate, so dismissing it runs the same code as Cancel. The initial text
 * and image must be set before loadView, which fills the views from them.
 */
#include "app/ShareViewController.h"

#include "app/ShareSettings.h"
#include "app/SharingPopoverDelegate.h"
#include "app/appScale.h"

#include "controls/TransparentToolbar.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/services/FacebookClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>

namespace {

using app_ui::s;

} // namespace

// An empty cfg, which is also the default argument, selects the shared settings service.
ShareViewController::ShareViewController(std::shared_ptr<cfgService> cfg)
    : m_cfg(cfg ? std::move(cfg) : cfgService::sharedCfgService())
{ }

ShareViewController::~ShareViewController()
{
    // Callbacks still pending in the client hold a raw this, so their handles go empty first. The
    // alert and the text view are shared objects that can outlive this one, so they must also stop
    // pointing at it as their delegate.
    m_weakFactory.invalidate();
    if (m_alert)
        m_alert->setDelegate(nullptr);
    if (m_message)
        m_message->setDelegate(nullptr);
}

void ShareViewController::updateSize()
{
    setPreferredContentSize({ s(280), s(287) });
}

zx::PlistDict ShareViewController::postParameters(const std::string& text) const
{
    zx::PlistDict params;
    params["link"] = ShareSettings::value(*m_cfg, ShareSettings::kWebSite);
    // Without an image the "picture" key is left out altogether rather than sent empty.
    if (pInitialImage) {
        auto png = pInitialImage->pngData();
        params["picture"] = zx::PlistData(png.begin(), png.end());
    }
    // The caller's text travels under "name"; "message", "caption" and "description" are the same
    // for every post.
    params["name"] = text;
    params["message"] = "Weather,iPhone";
    params["caption"] = "Weather forecast, radar, alerts, earthquakes and more";
    params["description"] = "Zephyrix HD for iPhone and iPad";
    params["privacy"] = "{'value':'SELF'}";
    return params;
}

void ShareViewController::loadView()
{
    // A width of zero or less means no preferred size was set, so the size that updateSize would
    // give is used.
    zx::Size size = preferredContentSize();
    if (size.width <= 0)
        size = { s(280), s(287) };
    auto root = zx::View::create({ 0, 0, size.width, size.height });
    root->setBackgroundColor(zx::Color(0.97, 0.97, 0.97, 0.96));
    setView(root);

    m_toolbar = TransparentToolbar::create({ 0, 15, s(280), s(15) });
    auto cancel = zx::BarButtonItem::withTitle(
        "Cancel", zx::BarButtonItemStyle::Plain, [this](zx::BarButtonItem&) { cancelButtonAction(); });
    auto post = zx::BarButtonItem::withTitle(
        "Post", zx::BarButtonItemStyle::Plain, [this](zx::BarButtonItem&) { shareButtonAction(); });
    // The disabled, empty item between two flexible spaces holds the middle of the bar, which
    // pushes Cancel and Post to its ends.
    auto title = zx::BarButtonItem::withTitle("", zx::BarButtonItemStyle::Plain);
    title->setEnabled(false);
    m_toolbar->setItems({ cancel, zx::BarButtonItem::withSystemItem(zx::BarButtonSystemItem::FlexibleSpace), title,
        zx::BarButtonItem::withSystemItem(zx::BarButtonSystemItem::FlexibleSpace), post });
    root->addSubview(m_toolbar);
    double toolbarBottom = m_toolbar->frame().maxY();

    m_wait = zx::ImageView::create({ 0, toolbarBottom, s(280), s(5) });
    root->addSubview(m_wait);

    m_message = zx::TextView::create({ 10, toolbarBottom + 5, s(200), s(200) });
    m_message->setBackgroundColor(zx::Color(0.9, 0.9, 0.9));
    m_message->setTextColor(zx::Color::black());
    m_message->setFont(cfgScreen::defaultFontOfSize(13, 8));
    m_message->setText(pInitialString.value_or(""));
    m_message->setDelegate(this);
    root->addSubview(m_message);

    // The text view starts at 10, so its width plus 10 is its right edge. At scale 1 that is x =
    // 210, and 210 + 200 passes 280, so the picture is narrowed to 280 - 210 - 10 = 60, leaving a
    // margin of 10.
    double x = m_message->frame().width() + 10;
    double width = s(200);
    if (x + width > s(280))
        width = s(280) - x - 10;
    m_picture = zx::ImageView::create({ x, m_message->frame().minY(), width, s(200) });
    m_picture->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_picture->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    m_picture->setImage(pInitialImage);
    root->addSubview(m_picture);

    // Gives postParams() a value before anything is posted; publishStory builds the parameters
    // again from the text as it then stands.
    m_postParams = postParameters(pInitialString.value_or(""));
    m_message->becomeFirstResponder();
    m_retryCount = 1;
}

void ShareViewController::textViewDidBeginEditing(zx::TextView& view)
{
    // Only an exact match with the placeholder is cleared, so text that was passed in or typed
    // survives a return to editing.
    if (view.text() != kPlaceholder)
        return;
    view.setText("");
    view.setTextColor(zx::Color::black());
}

bool ShareViewController::hasValidSession() const
{
    return zx::FacebookClient::shared().hasAccessToken();
}

std::string ShareViewController::typedMessage() const
{
    // An untouched placeholder counts as nothing typed and yields the initial string, as does a
    // view not loaded yet. A text the user emptied is returned empty.
    if (!m_message || m_message->text() == kPlaceholder)
        return pInitialString.value_or("");
    return m_message->text();
}

void ShareViewController::cancelButtonAction()
{
    if (m_message)
        m_message->resignFirstResponder();
    // Also reached when an alert is dismissed. The delegate is optional; without one only the
    // keyboard goes away.
    if (dissmissDelegate)
        dissmissDelegate->dismissPopover();
}

void ShareViewController::shareButtonAction()
{
    if (m_message)
        m_message->resignFirstResponder();
    if (!hasValidSession())
        return;
    // Catches what is thrown while publishStory itself runs; errors the client reports through its
    // callbacks are handled there. After loadView the count is 1, so a failure "timeout" reads
    // "Something went wrong (1 ex:timeout)".
    try {
        publishStory();
    } catch (const std::exception& failure) {
        showMessage(
            zx::format("Something went wrong (%d ex:%@)", m_retryCount, std::string(failure.what())), "Facebook");
    }
}

void ShareViewController::showLoginFailure(const std::string& message)
{
    auto language = CTessalyLanguage::sharedLanguage();
    m_alert = zx::AlertView::create("Facebook", language->translateFrom(message), this, language->translateFrom("Ok"));
    m_alert->show();
}

void ShareViewController::publishStory()
{
    cfgScreen::setupProgressBar(m_wait.get(), true);
    auto& client = zx::FacebookClient::shared();
    // The popover may be gone by the time the client answers, so both callbacks test this handle
    // before they touch any member.
    auto alive = m_weakFactory.weak();
    if (!client.hasGrantedPermission(kPublishPermission)) {
        client.logInWithPublishPermissions({ kPublishPermission }, [this, alive](const auto& result) {
            if (!alive)
                return;
            // The client says why it could not log in (here: the network is not available).
            if (result.error)
                showLoginFailure(*result.error);
            else if (result.cancelled)
                showLoginFailure("Cancelled");
            else if (std::find(result.grantedPermissions.begin(), result.grantedPermissions.end(),
                         std::string(kPublishPermission))
                != result.grantedPermissions.end())
                publishStory();
            else
                showLoginFailure("No permission");
        });
        return;
    }
    // What the user left in the message view is what goes out.
    m_postParams = postParameters(typedMessage());
    client.startGraphRequest("me/photos", m_postParams, "POST", [this, alive](const auto&, const auto& error) {
        if (!alive)
            return;
        // An error with code 10 and subcode 0 gives "Unable to share error code:10 subcode:0".
        std::string message = error
            ? zx::format("Unable to share error code:%d subcode:%d", error->code, error->subcode)
            : std::string("Posted successfully");
        m_alert = zx::AlertView::create("Facebook", message, this, "OK!");
        m_alert->show();
    });
}

void ShareViewController::showMessage(const std::string& message, const std::string& title)
{
    m_alert = zx::AlertView::create(title, message, this, "OK");
    m_alert->show();
}
