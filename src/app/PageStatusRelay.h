#pragma once

#include "screen-parts/clockStatusNotify.h"

#include <string>

class ZephyrixClockViewController;

// Carries one page's reports to the main screen with the page they came from,
// so that a page that is no longer shown (a reload that ends after the user
// paged on) cannot replace what the shown page reported.
class PageStatusRelay final : public clockStatusNotify {
public:
    PageStatusRelay(ZephyrixClockViewController& screen, int mode, std::string guid)
        : m_screen(screen)
        , m_mode(mode)
        , m_guid(std::move(guid))
    { }

    int mode() const { return m_mode; }
    const std::string& guid() const { return m_guid; }

    void statusChanged(int status, const Text& text) override;
    void locationNameChanged(
        const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state) override;
    void updateCurrentLocationRequest(const Text& guid) override;
    void showInfo(int kind) override;
    void showNextView(int direction) override;
    void statusImageChanged(int bits) override;
    void showMapView(double longitude, double latitude, int position) override;
    void backFromMapView() override;

private:
    ZephyrixClockViewController& m_screen;
    int m_mode { 0 };
    std::string m_guid;
};
