/*
 * Builds a full-window view out of a clock, a title line and a status line, and fills both lines
 * from the clock's callbacks. loadView makes the controller the clock's status delegate;
 * statusChanged and locationNameChanged then write to the labels. The labels are null until
 * loadView has created them, so each writer tests its pointer first, and a notice given early
 * waits in m_notice.
 */
#include "clock/clockHostController.h"

#include "clock/clockCtrl.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

clockHostController::clockHostController(Text location, Text locationGUID, int expiry)
    : m_location(std::move(location))
    , m_locationGUID(std::move(locationGUID))
    , m_expiry(expiry)
{ }

void clockHostController::loadView()
{
    zx::Rect bounds = zx::Screen::mainScreen().bounds();
    auto root = zx::View::create(bounds);
    root->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
    m_clock = clockCtrl::create(bounds, m_location, m_locationGUID);
    m_clock->setExpiredTime(m_expiry);
    m_clock->setStatusDelegate(this);
    root->addSubview(m_clock);
    double top = zx::Screen::mainScreen().statusBarHeight();
    m_title = zx::Label::create({ 0, top + 8, bounds.size.width, 26 });
    m_title->setTextAlignment(zx::TextAlignment::Center);
    m_title->setFont(zx::Font::boldSystemFont(20));
    m_title->setTextColor(zx::Color::fromRGB8(236, 240, 245));
    m_title->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(m_title);
    m_status = zx::Label::create({ 0, top + 36, bounds.size.width, 18 });
    m_status->setTextAlignment(zx::TextAlignment::Center);
    m_status->setFont(zx::Font::systemFont(13));
    m_status->setTextColor(zx::Color::fromRGB8(150, 163, 178));
    m_status->setAdjustsFontSizeToFitWidth(true);
    m_status->setText(m_notice);
    root->addSubview(m_status);
    setView(root);
}

void clockHostController::viewDidLayoutSubviews()
{
    if (m_clock)
        m_clock->setFrame(view()->bounds());
}

void clockHostController::showNotice(const std::string& text)
{
    m_notice = text;
    if (m_status)
        m_status->setText(m_notice);
}

void clockHostController::statusChanged(int status, const Text& text)
{
    // Both values are stored before the label test, so lastStatus() and statusText() are current
    // even when there is no view yet.
    m_lastStatus = status;
    m_statusText = text.value_or("");
    if (!m_status)
        return;
    if (m_notice.empty()) {
        m_status->setText(m_statusText);
        return;
    }
    // The completed status shows the notice one last time and only then drops it, so the notice
    // stays visible until a later status change replaces it.
    m_status->setText(m_notice);
    if (status == clockCtrl::kStatusCompleted)
        m_notice.clear();
}

void clockHostController::locationNameChanged(
    const Text&, const Text&, const Text&, const Text& name, const Text& state)
{
    if (!m_title)
        return;
    std::string text = name.value_or("");
    // "Paris" with state "Texas" gives "Paris, Texas"; an absent or empty state adds no comma.
    if (state && !state->empty())
        text += ", " + *state;
    m_title->setText(text);
}
