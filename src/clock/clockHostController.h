#pragma once

#include "clock/clockStatusNotify.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class clockCtrl;
namespace zx {
class Label;
}

// Shows one location's forecast clock full-window with its place name and
// status line above it, until the main screen takes the clock over.
class clockHostController : public zx::ViewController, public clockStatusNotify {
public:
    clockHostController(Text location, Text locationGUID, int expiry);

    const std::shared_ptr<clockCtrl>& clock() const { return m_clock; }
    const std::string& statusText() const { return m_statusText; }
    int lastStatus() const { return m_lastStatus; }
    // A message for the user (the settings could not be read, ...): the status
    // line shows it in place of the status until the first reload has finished.
    void showNotice(const std::string& text);

    void loadView() override;
    void viewDidLayoutSubviews() override;

    void statusChanged(int status, const Text& text) override;
    void locationNameChanged(
        const Text& guid, const Text& codeWSI, const Text& codeForeca, const Text& name, const Text& state) override;
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

private:
    Text m_location;
    Text m_locationGUID;
    int m_expiry { 0 };
    std::shared_ptr<clockCtrl> m_clock;
    std::shared_ptr<zx::Label> m_title;
    std::shared_ptr<zx::Label> m_status;
    std::string m_statusText;
    std::string m_notice;
    int m_lastStatus { 0 };
};
