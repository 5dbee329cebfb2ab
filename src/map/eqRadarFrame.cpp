#include "map/eqRadarFrame.h"

#include "settings/cfgService.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kSlideOutDelay = 1.0;
constexpr double kSlideDuration = 0.3;

} // namespace

eqRadarFrame::eqRadarFrame(const zx::Rect& frame)
    : zx::View(frame)
{
    setOpaque(false);
    m_pRadarStatus = zx::Label::create();
    m_pRadarStatus->setTextAlignment(zx::TextAlignment::Center);
    m_pRadarStatus->setTextColor(zx::Color(1, 1, 1));
    m_pRadarStatus->setFont(zx::Font::systemFont(cfgService::scaleX(12)));
    m_pRadarStatus->setAdjustsFontSizeToFitWidth(true);
    m_pRadarStatus->setMinimumScaleFactor(0.6);
    addSubview(m_pRadarStatus);
    layoutSubviews();
}

eqRadarFrame::~eqRadarFrame()
{
    if (m_pHideStatusTimer)
        m_pHideStatusTimer->invalidate();
}

void eqRadarFrame::advance(int index, int total, int future)
{
    m_iStep_ = index;
    m_iTotalSteps_ = total;
    m_iFutureStep = future;
    setNeedsDisplay();
}

void eqRadarFrame::setStatus(const Text& text)
{
    m_pRadarStatus->setText(text.value_or(""));
}

eqRadarFrame::Text eqRadarFrame::status() const
{
    return m_pRadarStatus->text();
}

void eqRadarFrame::setNotAvailable()
{
    m_blNotAvailable = true;
    if (m_pHideStatusTimer)
        m_pHideStatusTimer->invalidate();
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pHideStatusTimer = zx::Timer::scheduled(kSlideOutDelay, false, [weak](zx::Timer&) {
        auto bar = std::static_pointer_cast<eqRadarFrame>(weak.lock());
        if (!bar || !bar->m_blNotAvailable)
            return;
        zx::View::animateWithDuration(kSlideDuration, [bar] { bar->setAlpha(0); });
    });
}

void eqRadarFrame::setAvailable()
{
    if (m_pHideStatusTimer)
        m_pHideStatusTimer->invalidate();
    m_pHideStatusTimer.reset();
    bool wasOut = m_blNotAvailable;
    m_blNotAvailable = false;
    if (wasOut && alpha() < 1) {
        std::weak_ptr<zx::View> weak = weak_from_this();
        zx::View::animateWithDuration(kSlideDuration, [weak] {
            if (auto bar = weak.lock())
                bar->setAlpha(1);
        });
    }
}

void eqRadarFrame::layoutSubviews()
{
    zx::Rect b = bounds();
    double inset = b.height() * 0.2;
    m_pRadarStatus->setFrame({ inset, 0, std::max(0.0, b.width() - 2 * inset), b.height() * 0.6 });
}

void eqRadarFrame::drawRect(const zx::Rect&)
{
    auto* context = currentContext();
    if (!context)
        return;
    zx::Rect b = bounds();
    context->setFillColor(zx::Color(0, 0, 0, 0.55));
    context->fillPath(zx::Path::roundedRect(b, b.height() / 4));
    if (m_iTotalSteps_ < 1)
        return;
    // One mark per frame along the bottom, the frame on show filled.
    double left = b.height() * 0.3;
    double width = b.width() - 2 * left;
    double y = b.height() * 0.78;
    double step = m_iTotalSteps_ > 1 ? width / (m_iTotalSteps_ - 1) : 0;
    double radius = std::max(1.5, b.height() * 0.06);
    for (int i = 0; i < m_iTotalSteps_; ++i) {
        bool future = m_iFutureStep > 0 && i >= m_iFutureStep;
        bool current = i == m_iStep_;
        context->setFillColor(current ? zx::Color(1, 1, 1, 1)
                : future              ? zx::Color(1, 0.8, 0.4, 0.7)
                                      : zx::Color(1, 1, 1, 0.45));
        double r = current ? radius * 1.8 : radius;
        context->fillPath(zx::Path::ellipseIn({ left + i * step - r, y - r, 2 * r, 2 * r }));
    }
}
