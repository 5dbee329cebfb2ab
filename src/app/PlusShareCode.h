#pragma once

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/gfx/Image.h"
#include "platform/services/GooglePlusClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KVPopoverController;
namespace zx {
class ViewController;
}

// A share activity for the second social network: prepared with items (a
// ready share dialog, a text, a URL or a picture), performed at once or from
// an activity sheet. It signs the user in and then opens the network's share
// dialog; while it runs it takes the client's sign-in and share handlers
// over and gives the previous ones back when it finishes.
class PlusShareCode {
public:
    struct Item {
        enum class Kind { Text, URL, Image, ShareDialog };
        Kind kind { Kind::Text };
        std::string text; // the text, or the URL
        zx::ImagePtr image;
        zx::GooglePlusClient::ShareDialog* dialog { nullptr };

        static Item makeText(std::string text) { return { Kind::Text, std::move(text), nullptr, nullptr }; }
        static Item makeURL(std::string url) { return { Kind::URL, std::move(url), nullptr, nullptr }; }
        static Item makeImage(zx::ImagePtr image) { return { Kind::Image, {}, std::move(image), nullptr }; }
        static Item makeDialog(zx::GooglePlusClient::ShareDialog* dialog)
        {
            return { Kind::ShareDialog, {}, nullptr, dialog };
        }
    };
    // The activity's end: completed or not.
    using Completion = std::function<void(bool completed)>;
    static constexpr int kShareCategory = 1;
    static constexpr const char* kLoginScope = "https://www.googleapis.com/auth/plus.login";

    PlusShareCode() = default;
    ~PlusShareCode();
    PlusShareCode(const PlusShareCode&) = delete;
    PlusShareCode& operator=(const PlusShareCode&) = delete;

    std::optional<std::string> activityType() const { return std::nullopt; }
    static int activityCategory() { return kShareCategory; }
    std::string activityTitle() const { return "Google+"; }
    std::string activityImage() const { return "PlusShareCode_ios8"; }

    bool canShowEmptyForm { false };
    KVPopoverController* activityPopoverViewController { nullptr };
    zx::ViewController* activitySuperViewController { nullptr };
    void setCompletion(Completion completion) { m_completion = std::move(completion); }

    bool canPerformWithActivityItems(const std::vector<Item>& items) const;
    void prepareWithActivityItems(const std::vector<Item>& items);
    void performActivity();
    void activityDidFinish(bool completed);
    void registerSignInDelegate(bool takeOver);
    void registerShareDelegate(bool takeOver);

    zx::GooglePlusClient::ShareDialog* shareBuilder() const { return m_shareBuilder; }
    zx::GooglePlusClient::ShareDialog* customShareBuilder() const { return m_customShareBuilder; }
    bool isRunning() const { return m_running; }
    std::optional<bool> finishedCompleted() const { return m_finished; }
    // Why the last sign-in failed, when it did.
    const std::optional<std::string>& signInError() const { return m_signInError; }

private:
    zx::GooglePlusClient::ShareDialog& defaultBuilder();
    void performActivityInternal();
    void signedIn(const std::optional<std::string>& error);
    void shared(const std::optional<std::string>& error);

    // A dialog of its own, so that items never change a dialog handed in.
    std::unique_ptr<zx::GooglePlusClient::ShareDialog> m_ownBuilder;
    zx::GooglePlusClient::ShareDialog* m_shareBuilder { nullptr };
    zx::GooglePlusClient::ShareDialog* m_customShareBuilder { nullptr };
    std::optional<zx::GooglePlusClient::SignInHandler> m_userSignInDelegate;
    std::optional<zx::GooglePlusClient::ShareHandler> m_userShareDelegate;
    bool m_signInTaken { false };
    bool m_shareTaken { false };
    bool m_running { false };
    std::optional<bool> m_finished;
    std::optional<std::string> m_signInError;
    Completion m_completion;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<PlusShareCode> m_weakFactory { this };
};
