#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace zx {
class AlertView;
class AlertViewDelegate;
class Reachability;
}

// Small class operations the photo-sharing screens and their web client share:
// one-button alerts, the network test, the documents path and null handling.
// The texts are shown as written, untranslated.
class UIUtils {
public:
    UIUtils() = delete;

    // Shows the platform's alert at once with a single "Ok" button.
    static std::shared_ptr<zx::AlertView> messageAlert(
        const std::string& message, const std::string& title, zx::AlertViewDelegate* delegate);
    // The soft assertion's alert.
    static void conditionFailedMsg(const std::string& condition, const std::string& filename, int line);
    // Whether the IPv4 internet is reachable without a connection to be made first.
    static bool isConnectedToNetwork();
    // True when connected; otherwise tells the user and answers false.
    static bool checkNetworkConnection();
    static void networkFailureMessage();
    // The documents folder, with "/" and the sub-path appended when one is given;
    // nullopt when there is no documents folder.
    static std::optional<std::string> documentDirectoryWithSubpath(const std::optional<std::string>& subpath);
    // "" for the null of a parsed document, the value itself otherwise.
    static nlohmann::json checkNull(const nlohmann::json& value);
    // Takes the data as text and drops it: nothing is written.
    static void printLog(const std::string& data);

    // What the program hands the network test (zx::AppContext): where it
    // looks; without one, the system's route probe.
    struct Hooks {
        std::shared_ptr<zx::Reachability> reachability;
    };
};

// Reports a failed condition of the source at path:line through the condition-failed alert.
void reportConditionFailed(const std::string& condition, const std::string& sourcePath, int line);
