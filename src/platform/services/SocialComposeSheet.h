#pragma once

#include "platform/services/StandInLog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The system's share sheet for a social network. No social network account
// lives on this desktop, so no service type is available; the sheet keeps
// what it is given and, presented anyway, finishes as cancelled. A test can
// script an account in its context (Hooks): every service type is then
// available and a presented sheet finishes with the scripted result.
class SocialComposeSheet {
public:
    enum class Result { Cancelled = 0, Done = 1 };

    // What the program hands the sheets (zx::AppContext): a scripted account's answer.
    struct Hooks {
        std::optional<Result> scriptedResult;
    };

    static bool isAvailableForServiceType(const std::string& serviceType);

    explicit SocialComposeSheet(std::string serviceType);
    const std::string& serviceType() const { return m_serviceType; }

    bool setInitialText(std::string text);
    bool addImage(std::vector<std::uint8_t> png);
    bool addURL(std::string url);
    const std::string& initialText() const { return m_text; }
    const std::vector<std::vector<std::uint8_t>>& images() const { return m_images; }
    const std::vector<std::string>& urls() const { return m_urls; }

    void setCompletionHandler(std::function<void(Result)> handler) { m_completion = std::move(handler); }
    // Finishes at once, on the main loop, as cancelled.
    void present();
    const StandInLog& log() const { return m_log; }

private:
    std::string m_serviceType;
    std::string m_text;
    std::vector<std::vector<std::uint8_t>> m_images;
    std::vector<std::string> m_urls;
    std::function<void(Result)> m_completion;
    StandInLog m_log;
};

} // namespace zx
