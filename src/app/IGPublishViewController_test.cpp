/*
 * Drives the publish screen through its public actions and checks what reaches the document
 * controller, the disk, the cookie store and the dismiss delegate. The fixture clears the state
 * these share across tests, and openPublish builds and shows a screen whose dismissals are counted
 * by app. A test that expects a handover first calls installNetworkProgram; the one about the
 * missing program leaves that out. Handovers are recorded and the file is read back, so the tests
 * compare the result with what the user saw when posting.
 */
#include "app/IGPublishViewController.h"
#include "app/PhotoNetworkTestSupport.h"

#include "platform/foundation/FileUtil.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

#include <optional>

using namespace photo_test;

namespace {

class PhotoPublishTest : public PhotoNetworkTest {
protected:
    void SetUp() override
    {
        PhotoNetworkTest::SetUp();
        // Handovers and cookies live in process-wide objects, so leftovers from an earlier test
        // would upset the exact counts checked below.
        zx::DocumentInteractionController::resetForTesting();
        zx::HTTPCookieStorage::shared().deleteAllCookies();
        // The posted file stays in the documents folder between tests; each starts without one.
        if (auto path = IGPublishViewController::postFilePath())
            zx::FileUtil::remove(*path);
    }
    void TearDown() override
    {
        // The registration for the scheme is global as well. Left in place, it would make the
        // program look installed to the next test, so it is undone here together with the document
        // hook.
        zx::Application::shared().setProgramForScheme("instagram", {});
        m_networkProgram.reset();
        zx::DocumentInteractionController::resetForTesting();
        zx::HTTPCookieStorage::shared().deleteAllCookies();
        PhotoNetworkTest::TearDown();
    }

    // The network's program on this machine: it takes its photo documents.
    void installNetworkProgram()
    {
        // Two things are needed: a program for the scheme, so that the screen's canOpenURL check
        // passes, and a receiver for the document type, so that the menu has someone to hand the
        // file to.
        zx::Application::shared().setProgramForScheme("instagram", { "photos-app" });
        m_networkProgram.emplace(zx::AppContext::amended<zx::DocumentInteractionController::Hooks>(
            [](zx::DocumentInteractionController::Hooks& hooks) {
                // The key must be the same type that the screen sets with setUTI. The name
                // returned is the one the first test expects as the handover's application.
                hooks.receivers[IGPublishViewController::kDocumentType]
                    = [](const zx::DocumentInteractionController::Handover&) {
                          return std::optional<std::string>("photos-app");
                      };
            }));
    }
    // Empty unless a test installs the program. It keeps the amended hooks in force until TearDown
    // resets it.
    std::optional<zx::AppContext::Scope> m_networkProgram;

    std::shared_ptr<IGPublishViewController> openPublish(const zx::Color& colour, const std::string& text)
    {
        auto publish = std::make_shared<IGPublishViewController>();
        // The picture, text and delegate are set before show, because the screen copies the first
        // two into its controls when its view loads.
        publish->setPInitialImage(zx::Image::filled(zx::Size(40, 30), 1, colour));
        publish->setPInitialString(text);
        publish->setDissmissDelegate(&app);
        show(publish);
        return publish;
    }

    static zx::ImagePtr postedPicture()
    {
        // Gives null when the file cannot be read or decoded, so callers assert on the result
        // before looking at its size or pixels.
        auto bytes = zx::FileUtil::readFile(*IGPublishViewController::postFilePath());
        return bytes ? zx::Image::fromPNGData(*bytes) : nullptr;
    }
};

TEST_F(PhotoPublishTest, TheTypedMessageIsPostedWithThePictureAsTheNetworksDocument)
{
    installNetworkProgram();
    auto publish = openPublish(zx::Color(1, 0, 0), "Sunny, 21°");
    auto* text = publish->postMessageTextView();
    EXPECT_TRUE(text->isFirstResponder()) << "the keyboard opens at once";
    // The field starts with the initial text; clearing it first means the caption can match only
    // if the typed text, and not the initial one, is posted.
    text->setText("");
    text->insertText("Look at this sky");
    publish->shareButtonAction();
    auto handovers = zx::DocumentInteractionController::handovers();
    ASSERT_EQ(handovers.size(), 1u);
    EXPECT_EQ(handovers[0].typeIdentifier, "com.instagram.photo");
    EXPECT_EQ(handovers[0].annotation.at("InstagramCaption").asString(), "Look at this sky");
    EXPECT_EQ(handovers[0].fileURL, "file://" + *IGPublishViewController::postFilePath());
    EXPECT_EQ(handovers[0].application, "photos-app");
    EXPECT_TRUE(IGPublishViewController::postFilePath()->ends_with("/image.igo"));
    auto picture = postedPicture();
    ASSERT_TRUE(picture);
    // The size of the source picture survives the trip through the PNG file, which shows that the
    // picture itself was written and not a scaled view of it.
    EXPECT_EQ(picture->size(), zx::Size(40, 30));
    // The one dismissal comes from the cancelButtonAction call that ends a successful post.
    EXPECT_EQ(app.dismissals, 1) << "the popover closes while the menu stays";
    EXPECT_TRUE(publish->docFile());
    EXPECT_FALSE(text->isFirstResponder());
}

TEST_F(PhotoPublishTest, PostingAgainReplacesTheFileAndTheTextAsShownThen)
{
    installNetworkProgram();
    auto first = openPublish(zx::Color(1, 0, 0), "first");
    first->shareButtonAction();
    // Both screens write to the same path. The first is red and the second blue, so the colour
    // read back tells which post the file holds.
    auto second = openPublish(zx::Color(0, 0, 1), "second");
    second->shareButtonAction();
    auto handovers = zx::DocumentInteractionController::handovers();
    ASSERT_EQ(handovers.size(), 2u);
    EXPECT_EQ(handovers[1].annotation.at("InstagramCaption").asString(), "second");
    auto picture = postedPicture();
    ASSERT_TRUE(picture);
    // This is the centre of the 40 by 30 picture. A file left from the first post would show high
    // red and low blue and fail both limits.
    auto blue = picture->pixel(20, 15);
    EXPECT_GT(blue.b, 0.9);
    EXPECT_LT(blue.r, 0.1);
}

TEST_F(PhotoPublishTest, ThePlaceholderComesBackInGreyWhenTheTextIsEmptiedAndIsNeverPosted)
{
    installNetworkProgram();
    auto publish = openPublish(zx::Color(1, 0, 0), "text");
    auto* text = publish->postMessageTextView();
    text->setText("");
    // The delegate methods are called directly, so the placeholder logic is tested without
    // depending on a change of focus.
    publish->textViewDidEndEditing(*text);
    EXPECT_EQ(text->text(), IGPublishViewController::kPlaceholder);
    EXPECT_NE(text->textColor(), zx::Color(0, 0, 0));
    publish->textViewDidBeginEditing(*text);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(text->textColor(), zx::Color(0, 0, 0));
    // The field is empty again here, so this call brings the placeholder back and the post below
    // really meets it. The caption must still come out empty.
    publish->textViewDidEndEditing(*text);
    publish->shareButtonAction();
    auto handovers = zx::DocumentInteractionController::handovers();
    ASSERT_EQ(handovers.size(), 1u);
    EXPECT_EQ(handovers[0].annotation.at("InstagramCaption").asString(), "");
}

TEST_F(PhotoPublishTest, WithoutTheNetworksProgramTheUserIsToldAndThePopoverClosesAfterwards)
{
    auto publish = openPublish(zx::Color(1, 0, 0), "text");
    publish->shareButtonAction();
    EXPECT_TRUE(zx::DocumentInteractionController::handovers().empty());
    // SetUp removed any earlier file, so its absence proves that the check for the program comes
    // before the write.
    EXPECT_FALSE(zx::FileUtil::exists(*IGPublishViewController::postFilePath()));
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Instagram not installed in this device!\nTo share image please install instagram.");
    // The popover stays open behind the alert. Dismissing the alert leads to cancelButtonAction,
    // which takes the count from 0 to 1.
    EXPECT_EQ(app.dismissals, 0);
    alert->dismissWithClickedButtonIndex(0, false);
    settle(0.1);
    EXPECT_EQ(app.dismissals, 1);
}

TEST_F(PhotoPublishTest, LogoutForgetsOnlyTheNetworksCookies)
{
    auto& cookies = zx::HTTPCookieStorage::shared();
    // Two cookies belong to the network, one on its bare host and one on the www host, and the
    // third to another site. Logout must take the first two, whatever their differing flags, and
    // leave "pref".
    cookies.setCookie({ "sessionid", "s1", "photos.localhost", "/", false, true });
    cookies.setCookie({ "csrftoken", "c1", "www.photos.localhost", "/", true, false });
    cookies.setCookie({ "pref", "1", "www.zephyrixclock.localhost", "/", true, false });
    auto publish = openPublish(zx::Color(1, 0, 0), "text");
    publish->logoutButtonAction();
    EXPECT_EQ(app.dismissals, 1);
    auto left = cookies.cookies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "pref");
}

} // namespace
