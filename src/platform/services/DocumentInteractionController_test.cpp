/*
 * Checks the three results of an offer together: the answer of presentOpenInMenu(), the delegate's
 * callback and the recorded hand-over, with and without a receiver for the type. Receivers are put
 * in place through an AppContext scope and last only as long as it does.
 */
#include "platform/services/DocumentInteractionController.h"

#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zx;

namespace {

// Turns each callback into a piece of text, so that one comparison checks the kind, number and
// order of the endings.
class RecordingDocumentDelegate : public DocumentInteractionControllerDelegate {
public:
    void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) override
    {
        ends.push_back("dismissed");
    }
    void documentInteractionControllerDidEndSendingToApplication(
        DocumentInteractionController&, const std::string& application) override
    {
        ends.push_back("sent " + application);
    }
    std::vector<std::string> ends;
};

// The record is shared by the whole process, so it is cleared on both sides of each test;
// otherwise the exact counts would depend on which tests ran before.
class DocumentInteractionControllerTest : public ::testing::Test {
protected:
    void SetUp() override { DocumentInteractionController::resetForTesting(); }
    void TearDown() override { DocumentInteractionController::resetForTesting(); }
};

TEST_F(DocumentInteractionControllerTest, WithoutAReceiverNothingTakesTheDocumentButTheOfferIsRecorded)
{
    RecordingDocumentDelegate delegate;
    auto controller = DocumentInteractionController::interactionControllerWithURL("file:///tmp/a.png");
    controller->setUTI("public.png");
    controller->setAnnotation({ { "Caption", PlistValue(std::string("hello")) } });
    controller->setDelegate(&delegate);
    EXPECT_FALSE(controller->presentOpenInMenu());
    EXPECT_EQ(delegate.ends, std::vector<std::string> { "dismissed" });
    auto handovers = DocumentInteractionController::handovers();
    ASSERT_EQ(handovers.size(), 1u);
    EXPECT_EQ(handovers[0].fileURL, "file:///tmp/a.png");
    EXPECT_EQ(handovers[0].typeIdentifier, "public.png");
    EXPECT_EQ(handovers[0].annotation.at("Caption").asString(), "hello");
    EXPECT_TRUE(handovers[0].application.empty());
}

TEST_F(DocumentInteractionControllerTest, AReceiverOfTheTypeTakesItAndSeesTheAnnotationAsItWasThen)
{
    std::vector<std::string> captions;
    // Held by pointer so that the receiver can be taken away in the middle of the test.
    auto receiver = std::make_unique<AppContext::Scope>(
        AppContext::amended<DocumentInteractionController::Hooks>([&](DocumentInteractionController::Hooks& hooks) {
            // Answers for this one type only and keeps the caption it was given, which shows what
            // the annotation was at the moment of the offer.
            hooks.receivers["com.example.photo"] = [&](const DocumentInteractionController::Handover& h) {
                captions.push_back(h.annotation.at("Caption").asString());
                return std::optional<std::string>("photos");
            };
        }));
    RecordingDocumentDelegate delegate;
    DocumentInteractionController controller("file:///tmp/b.png");
    controller.setDelegate(&delegate);
    controller.setUTI("public.png");
    controller.setAnnotation({ { "Caption", PlistValue(std::string("not for it")) } });
    // "public.png" has no receiver even though another type has one, so "not for it" must not turn
    // up in captions.
    EXPECT_FALSE(controller.presentOpenInMenu());
    controller.setUTI("com.example.photo");
    controller.setAnnotation({ { "Caption", PlistValue(std::string("first")) } });
    EXPECT_TRUE(controller.presentOpenInMenu());
    // Changed on the same controller between two offers: the receiver has to see "first" and then
    // "second".
    controller.setAnnotation({ { "Caption", PlistValue(std::string("second")) } });
    EXPECT_TRUE(controller.presentOpenInMenu());
    EXPECT_EQ(captions, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(delegate.ends, (std::vector<std::string> { "dismissed", "sent photos", "sent photos" }));
    EXPECT_EQ(DocumentInteractionController::handovers().back().application, "photos");
    // Three offers were made and each is logged once, including the one nobody took.
    EXPECT_EQ(DocumentInteractionController::log().calls().size(), 3u);
    receiver.reset();
    // With the scope gone, the type that was taken twice has no receiver any more.
    EXPECT_FALSE(controller.presentOpenInMenu());
}

} // namespace
