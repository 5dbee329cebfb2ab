/*
 * Lets the user edit a message under a picture and hands both to another program through the "open
 * in" menu. The initial picture and text must be set before the view loads, because loadView
 * copies them into the controls; after that the controls are what gets posted. Posting ends
 * editing, checks that the program is there, writes the picture to a file, presents the menu and
 * then closes the popover. If the program is absent an alert is shown instead, and its dismissal
 * closes the popover. The placeholder is ordinary text in the field, so each step that reads the
 * text has to tell it apart.
 */
#include "app/IGPublishViewController.h"

#include "app/DataManager.h"
#include "app/IGPopoverLayout.h"
#include "app/SharingPopoverDelegate.h"
#include "app/SlidingRightVC.h"

#include "controls/TransparentToolbar.h"
#include "controls/UIUtils.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/foundation/FileUtil.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/runtime/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/views/TapGestureRecognizer.h"

using namespace ig_ui;

namespace {

constexpr zx::Color kTextBackground = zx::Color::white(0.9, 1);
constexpr zx::Color kPlaceholderColor = zx::Color::white(0.67, 1);

std::shared_ptr<zx::BarButtonItem> flexibleSpace()
{
    return zx::BarButtonItem::withSystemItem(zx::BarButtonSystemItem::FlexibleSpace);
}

} // namespace

IGPublishViewController::IGPublishViewController()
{
    updateSize();
}

void IGPublishViewController::registerScreen()
{
    SlidingRightVC::registerShareScreen(
        "IGPublishViewController", [](const SlidingRightVC::ShareScreenRequest& request) {
            auto publish = std::make_shared<IGPublishViewController>();
            publish->setPInitialImage(request.image);
            // A request without text gives an empty field. The placeholder is not shown at that
            // point; it appears when editing ends with the field still empty.
            publish->setPInitialString(request.text.value_or(""));
            publish->setDissmissDelegate(request.dismissDelegate);
            return std::static_pointer_cast<zx::ViewController>(publish);
        });
}

IGPublishViewController::~IGPublishViewController()
{
    // The text field, document controller and alert each hold this object as a raw delegate and
    // are shared pointers that others may keep alive, so each is detached before the members go.
    // Each is null if its step was never reached.
    if (m_text)
        m_text->setDelegate(nullptr);
    if (m_docFile)
        m_docFile->setDelegate(nullptr);
    if (m_alert)
        m_alert->setDelegate(nullptr);
    m_dismissDelegate = nullptr;
}

void IGPublishViewController::updateSize()
{
    float width = cfgService::scaleX(isSmallPhone() ? 276 : 320);
    setPreferredContentSize(zx::Size(width, cfgService::scaleX(350)));
}

std::shared_ptr<TransparentToolbar> IGPublishViewController::makeToolbar(double y, double width, bool top)
{
    // The height must stay equal to barHeight in loadView, which places the picture and the bottom
    // bar by it. The button handlers capture this object without owning it.
    auto bar = TransparentToolbar::create(zx::Rect(0, y, width, cfgService::scaleX(30)));
    std::vector<std::shared_ptr<zx::BarButtonItem>> items;
    if (top) {
        auto title = zx::BarButtonItem::withTitle("Instagram", zx::BarButtonItemStyle::Plain);
        // The title is a bar item so that the flexible spaces can place it between the two
        // buttons; disabling it keeps it from acting as a button.
        title->setEnabled(false);
        items = { zx::BarButtonItem::withTitle(
                      "Cancel", zx::BarButtonItemStyle::Plain, [this](zx::BarButtonItem&) { cancelButtonAction(); }),
            flexibleSpace(), title, flexibleSpace(),
            zx::BarButtonItem::withTitle(
                "Post", zx::BarButtonItemStyle::Plain, [this](zx::BarButtonItem&) { shareButtonAction(); }) };
    } else {
        items = { zx::BarButtonItem::withTitle(
                      "Logout", zx::BarButtonItemStyle::Plain, [this](zx::BarButtonItem&) { logoutButtonAction(); }),
            flexibleSpace() };
    }
    bar->setItems(std::move(items));
    return bar;
}

void IGPublishViewController::loadView()
{
    zx::Size size = preferredContentSize();
    auto root = zx::View::create(zx::Rect(zx::Point(), size));
    setView(root);
    double barHeight = cfgService::scaleX(30);
    double topBar = cfgService::scaleX(15);
    m_toolbar = makeToolbar(topBar, size.width, true);
    root->addSubview(m_toolbar);
    // Only the iPad lifts the bar, by an unscaled 20. With scaleX leaving values unchanged, the
    // bar starts at 320 on a phone and at 300 on an iPad, out of a height of 350.
    double bottomBarY = size.height - barHeight - (cfgService::isIPad() ? 20 : 0);
    m_toolbarBottom = makeToolbar(bottomBarY, size.width, false);
    root->addSubview(m_toolbarBottom);

    double side = cfgService::scaleX(200);
    double imageTop = topBar + barHeight;
    m_image = zx::ImageView::create(zx::Rect((size.width - side) / 2, imageTop, side, side));
    m_image->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    m_image->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_image->setImage(m_initialImage);
    root->addSubview(m_image);

    // On the same figures the picture runs from 45 to 245 and the text starts at 250, which leaves
    // it 70 on a phone and 50 on an iPad. The max guards against a negative height.
    double textTop = imageTop + side + 5;
    m_text = zx::TextView::create(zx::Rect(10, textTop, size.width - 20, std::max(0.0, bottomBarY - textTop)));
    m_text->setBackgroundColor(kTextBackground);
    m_text->setTextColor(zx::Color(0, 0, 0));
    m_text->setFont(cfgScreen::defaultFontOfSize(13, 8));
    m_text->setText(m_initialString);
    m_text->setDelegate(this);
    root->addSubview(m_text);

    // The tap covers the whole root view, so the hit test finds which view was really touched. A
    // null result differs from the text field and ends editing as well.
    root->addGestureRecognizer(zx::TapGestureRecognizer::create([this](zx::GestureRecognizer& tap) {
        auto* root = view();
        touchesBeganOn(root->hitTest(tap.locationInView(root), nullptr));
    }));
    // This comes last, when the field has its text, delegate and parent view, so the start of
    // editing is reported to a finished screen.
    m_text->becomeFirstResponder();
}

void IGPublishViewController::viewDidLoad()
{
    commonView::viewDidLoad();
    view()->setBackgroundColor(zx::Color(1, 1, 1));
}

bool IGPublishViewController::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return orientation == zx::DeviceProfile::Orientation::Portrait;
}

void IGPublishViewController::endEditing()
{
    if (m_text && m_text->isFirstResponder())
        m_text->resignFirstResponder();
}

void IGPublishViewController::touchesBeganOn(zx::View* touched)
{
    if (touched != m_text.get())
        endEditing();
}

void IGPublishViewController::textViewDidBeginEditing(zx::TextView& textView)
{
    // The placeholder is recognised by its text and not by its colour, so a message from the user
    // is left untouched when editing starts again.
    if (textView.text() != kPlaceholder)
        return;
    textView.setText("");
    textView.setTextColor(zx::Color(0, 0, 0));
}

void IGPublishViewController::textViewDidEndEditing(zx::TextView& textView)
{
    if (textView.text().empty())
        resetPostMessage();
}

void IGPublishViewController::resetPostMessage()
{
    if (!m_text)
        return;
    m_text->setText(kPlaceholder);
    m_text->setTextColor(kPlaceholderColor);
}

void IGPublishViewController::cancelButtonAction()
{
    endEditing();
    if (m_dismissDelegate)
        m_dismissDelegate->dismissPopover();
}

void IGPublishViewController::shareButtonAction()
{
    // Editing ends first, so an emptied field may already hold the placeholder when the caption is
    // read; shareImageWithInstagram turns it back into an empty caption.
    endEditing();
    shareImageWithInstagram();
}

void IGPublishViewController::logoutButtonAction()
{
    auto& storage = zx::HTTPCookieStorage::shared();
    // Only cookies that apply to the network's web address are removed; those of other sites stay.
    // This happens even when no dismiss delegate is set.
    for (const auto& cookie : storage.cookiesForURL(DataManager::webAddress()))
        storage.deleteCookie(cookie);
    if (m_dismissDelegate)
        m_dismissDelegate->dismissPopover();
}

std::optional<std::string> IGPublishViewController::postFilePath()
{
    return UIUtils::documentDirectoryWithSubpath(std::string(kFileName));
}

void IGPublishViewController::shareImageWithInstagram()
{
    if (!zx::Application::shared().canOpenURL(DataManager::appURL())) {
        // Passing this object as the delegate is what closes the popover later: the alert's
        // dismissal calls cancelButtonAction. Nothing has been written to disk at this point.
        m_alert = UIUtils::messageAlert(kNotInstalled, "", this);
        return;
    }
    auto path = postFilePath();
    // Once the view is loaded the picture on screen is used, otherwise the initial one. With no
    // path or no picture the method returns without a menu and the popover stays open, as it does
    // when the write below fails.
    zx::ImagePtr picture = m_image ? m_image->image() : m_initialImage;
    if (!path || !picture)
        return;
    // Overwritten by every post: the menu always offers the picture shown now.
    if (!zx::FileUtil::writeAtomically(*path, picture->pngData()))
        return;
    // The controller is kept in a member because the menu is still in use after this method
    // returns.
    m_docFile = zx::DocumentInteractionController::interactionControllerWithURL("file://" + *path);
    m_docFile->setDelegate(this);
    // The text in the field now is the one posted; the grey placeholder is no text.
    std::string caption = m_text ? m_text->text() : m_initialString;
    if (caption == kPlaceholder)
        caption.clear();
    // The caption and the type are set before the menu is presented, since the type decides which
    // programs can take the file and the caption travels with it.
    m_docFile->setAnnotation({ { kCaptionKey, zx::PlistValue(caption) } });
    m_docFile->setUTI(kDocumentType);
    m_docFile->presentOpenInMenu();
    // The popover closes after the menu is presented; m_docFile goes on holding the controller for
    // as long as this screen exists.
    cancelButtonAction();
}

std::optional<zx::ImagePtr> IGPublishViewController::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    // As on the login screen, this is an optional holding a null picture and not an empty
    // optional.
    if (!image)
        return nullptr;
    return image->extraLightEffect();
}
