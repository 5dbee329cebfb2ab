// What the mail composer hands over when the message does not fit a link:
// the link cut to what the desktop takes, the whole message in a new draft
// file each time, and attachments named so that a mail program opens them.
#include "platform/services/MailComposer.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/URLLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zx;

namespace {

class MailHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        Application::shared().resetForTesting();
        Application::shared().setURLLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv.back());
            return true;
        });
    }
    void TearDown() override
    {
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }
    std::vector<std::string> launched;
};

TEST_F(MailHandOverTest, ABodyTooLongForALinkIsCutAtAWholeCharacterAndSaysSo)
{
    // Diagnostic data as long as the About screen's: Cyrillic letters take
    // six characters in a link each, so the cut falls inside the text.
    std::string body;
    while (body.size() < 3 * URLLauncher::kMaxURLLength)
        body += "Погода: ясно; wind 10 km/h\n";
    MailComposer mail;
    mail.setToRecipients({ "support@example.com" });
    mail.setSubject("Zephyrix data");
    mail.setMessageBody(body, false);
    mail.setShortenedNote("\n[cut]");
    std::string url = mail.mailtoURL();
    EXPECT_TRUE(mail.isBodyShortened());
    EXPECT_LE(url.size(), URLLauncher::kMaxURLLength);
    EXPECT_GT(url.size(), URLLauncher::kMaxURLLength - 20) << "as much as fits";
    std::string sent = percentDecode(url.substr(url.find("&body=") + 6));
    ASSERT_TRUE(sent.ends_with("\n[cut]"));
    std::string start = sent.substr(0, sent.size() - 6);
    EXPECT_TRUE(body.starts_with(start));
    EXPECT_NE(static_cast<unsigned char>(body[start.size()]) & 0xC0, 0x80) << "no character is split";

    // The desktop takes the cut link, where the whole one would have been refused.
    EXPECT_TRUE(mail.present());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], url);

    mail.setMessageBody("Sunny", false);
    EXPECT_FALSE(mail.isBodyShortened());
    EXPECT_EQ(mail.mailtoURL(), "mailto:support%40example.com?subject=Zephyrix%20data&body=Sunny");
}

TEST_F(MailHandOverTest, EveryDraftIsANewFileWithTheWholeMessage)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zx-drafts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    std::string body(3 * URLLauncher::kMaxURLLength, 'x');
    MailComposer mail;
    mail.setSubject("Weather");
    mail.setMessageBody(body, false);
    auto first = mail.saveDraftIn(pattern, "Zephyrix weather");
    auto second = mail.saveDraftIn(pattern, "Zephyrix weather");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->ends_with(".eml") && second->ends_with(".eml"));
    EXPECT_EQ(FileUtil::readFile(*first), mail.emlText());
    EXPECT_EQ(FileUtil::readFile(*second), mail.emlText());
    EXPECT_EQ(FileUtil::listFolder(pattern).size(), 2u);
    FileUtil::removeTree(pattern);
}

TEST_F(MailHandOverTest, AttachmentsCarryTheExtensionOfTheirType)
{
    struct Case {
        const char* type;
        const char* name;
        const char* named;
    };
    const Case cases[] = {
        { "image/png", "Zephyrix HD for iPhone and iPad", "Zephyrix HD for iPhone and iPad.png" },
        { "image/png", "weather.PNG", "weather.PNG" },
        { "image/jpeg", "photo", "photo.jpg" },
        { "application/x-unknown", "data", "data" },
    };
    MailComposer mail;
    for (const auto& c : cases)
        mail.addAttachmentData({ 1 }, c.type, c.name);
    ASSERT_EQ(mail.attachments().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(mail.attachments()[i].fileName, cases[i].named);
    EXPECT_NE(mail.emlText().find("filename=\"Zephyrix HD for iPhone and iPad.png\""), std::string::npos);
}

} // namespace
