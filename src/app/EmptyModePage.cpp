/*
 * Stands in for a main-screen page with a clear view and one centred label, and loads no data. The
 * constructor builds the view. Each reload posts a status 3 report to the delegate, and the first
 * one also attaches the swipes that ask the delegate for the neighbouring view. The page must be
 * owned by a shared_ptr before reloading, or the weak pointers stay empty and reports and swipes
 * do nothing.
 */
#include "app/EmptyModePage.h"

#include "clock/clockStatusNotify.h"
#include "i18n/CTessalyLanguage.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/View.h"

EmptyModePage::EmptyModePage(const MainScreenPageRequest& request)
    : m_mode(request.mode)
    , m_location(request.mode >= 2 ? request.guid : request.code)
    , m_guid(request.guid)
{
    m_view = zx::View::create(request.frame);
    m_view->setBackgroundColor(zx::Color::clear());
    m_view->setAutoresizingMask(zx::AutoresizingFlexibleWidth | zx::AutoresizingFlexibleHeight);
    auto bounds = m_view->bounds();
    // Half the label's height above the middle: in a view 480 high it spans 200 to 280, and the
    // flexible margins keep it centred on resize.
    m_title = zx::Label::create({ 20, bounds.height() / 2 - 40, bounds.width() - 40, 80 });
    m_title->setAutoresizingMask(
        zx::AutoresizingFlexibleWidth | zx::AutoresizingFlexibleTopMargin | zx::AutoresizingFlexibleBottomMargin);
    m_title->setTextAlignment(zx::TextAlignment::Center);
    m_title->setNumberOfLines(2);
    m_title->setFont(zx::Font::boldSystemFont(20));
    m_title->setTextColor(request.colorScheme == 0 ? zx::Color::white() : zx::Color::black());
    std::string text = CTessalyLanguage::sharedLanguage()->translateFrom(modeTitle(request.mode));
    if (request.title && !request.title->empty())
        text += "\n" + *request.title;
    m_title->setText(text);
    m_view->addSubview(m_title);
}

EmptyModePage::~EmptyModePage() = default;

std::string EmptyModePage::modeTitle(int mode)
{
    static constexpr const char* titles[] = { "Clock", "Days", "Earthquake map", "Radar and weather map" };
    return mode >= 0 && mode <= 3 ? titles[mode] : "";
}

void EmptyModePage::reloadDataBack()
{
    ++m_reloads;
    m_stopped = false;
    // Like every page, the report comes after the call has returned.
    std::weak_ptr<EmptyModePage> weak = weak_from_this();
    // The page may be gone when the loop gets here, and the delegate is read only then, so one set
    // or cleared meanwhile counts.
    zx::RunLoop::main().post([weak] {
        if (auto self = weak.lock(); self && self->m_delegate)
            self->m_delegate->statusChanged(3, std::nullopt);
    });
    // Reloads repeat, and a second pair of recognizers would report one swipe twice.
    if (!m_swipesAdded) {
        m_swipesAdded = true;
        for (bool next : { true, false }) {
            auto swipe = zx::SwipeGestureRecognizer::create([weak, next](zx::GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->swiped(next);
            });
            swipe->setDirection(next ? zx::SwipeDirectionLeft : zx::SwipeDirectionRight);
            m_view->addGestureRecognizer(swipe);
        }
    }
}

bool EmptyModePage::viewActivated()
{
    // Unlike a reload, this reports before the call returns.
    if (m_delegate)
        m_delegate->statusChanged(3, std::nullopt);
    return true;
}

void EmptyModePage::swiped(bool next)
{
    if (m_delegate)
        m_delegate->showNextView(next ? 1 : 0);
}
