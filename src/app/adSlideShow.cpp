/*
 * Shows images as equal pages side by side in a scroll view and turns them with a one-shot timer
 * that next() sets again after each turn. The current index is the shared state: turns and
 * finished drags set it, and taps, the page control and accessibility follow it. A second timer
 * restarts the show after a drag. The child views are made in create, not in the constructor, and
 * the other methods need them.
 */
#include "app/adSlideShow.h"

#include "app/adCaptionView.h"

#include "platform/gfx/ImageAssets.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ImageView.h"

#include <cmath>

namespace {

// Cuts from the last dot, so "adpanel_t1.png" is looked up as "adpanel_t1"; a name without a dot
// is used whole.
std::string resourceName(const std::string& name)
{
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

adSlideShow::adSlideShow(const zx::Rect& frame)
    : zx::View(frame)
{ }

adSlideShow::~adSlideShow()
{
    // Both timers' callbacks hold a bare pointer to this object, so neither may outlive it. The
    // scroll view's delegate is cleared for the same reason.
    if (m_pManualTimer)
        m_pManualTimer->invalidate();
    stop();
    if (m_pScrollView)
        m_pScrollView->setDelegate(nullptr);
}

void adSlideShow::setDefaultValues()
{
    setClipsToBounds(true);
    m_pScrollView = zx::ScrollView::create(bounds());
    m_pScrollView->setPagingEnabled(true);
    m_pScrollView->setShowsHorizontalScrollIndicator(false);
    m_pScrollView->setDelegate(this);
    addSubview(m_pScrollView);
    m_pPage = zx::PageControl::create();
    m_pPage->setPageIndicatorTintColor(zx::Color::black());
    m_pPage->setCurrentPageIndicatorTintColor(zx::Color(0.5, 0.5, 0.5));
    addSubview(m_pPage);
    m_pSingleTap = zx::TapGestureRecognizer::create([this](zx::GestureRecognizer& recognizer) {
        if (recognizer.state() == zx::GestureRecognizerState::Ended)
            handleSingleTap();
    });
    m_pSingleTap->setCancelsTouchesInView(false);
    m_pScrollView->addGestureRecognizer(m_pSingleTap);
}

void adSlideShow::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect b = bounds();
    // A height of 110 gives a strip 80 high starting at 15, with the page control at 95. The max
    // keeps the strip from going negative in views lower than 30.
    zx::Rect strip { b.minX(), b.minY() + 15, b.width(), std::max(0.0, b.height() - 30) };
    m_pScrollView->setFrame(strip);
    m_pPage->setFrame({ strip.minX(), strip.maxY(), strip.width(), 20 });
    int n = 0;
    for (auto& page : m_pScrollView->subviews()) {
        if (page->tag() != kPageTag)
            continue;
        page->setFrame({ strip.width() * n, 0, strip.width(), strip.height() });
        for (auto& picture : page->subviews())
            picture->setFrame(page->bounds());
        ++n;
    }
    m_pScrollView->setContentSize({ strip.width() * double(m_images.size()), strip.height() });
}

void adSlideShow::addImagesFromResources(const std::vector<std::string>& names)
{
    for (const auto& name : names) {
        auto image = zx::ImageAssets::shared().image(resourceName(name));
        if (!image)
            continue;
        // Pushed as a pair, so that one index finds both a picture and its name; a name that fails
        // to load must enter neither list.
        m_images.push_back(image);
        m_names.push_back(name);
    }
    loadImages();
}

// Adds no page and no name: the image shows only after loadImages(). Placed after the named ones,
// it gets no caption, and a tap on it passes null.
void adSlideShow::addImage(zx::ImagePtr image)
{
    if (!image)
        return;
    m_images.push_back(std::move(image));
}

void adSlideShow::loadImages()
{
    // Goes over a copy, because removing a page changes the scroll view's own list.
    for (auto& page : std::vector(m_pScrollView->subviews())) {
        if (page->tag() == kPageTag)
            page->removeFromSuperview();
    }
    m_pPage->setNumberOfPages(int(m_images.size()));
    zx::Size size = m_pScrollView->bounds().size;
    m_pScrollView->setContentSize({ size.width * double(m_images.size()), size.height });
    for (size_t i = 0; i < m_images.size(); ++i) {
        auto page = zx::View::create({ size.width * double(i), 0, size.width, size.height });
        page->setTag(kPageTag);
        auto picture = zx::ImageView::create(page->bounds());
        picture->setContentMode(zx::ViewContentMode::ScaleAspectFit);
        picture->setImage(m_images[i]);
        page->addSubview(picture);
        if (i < m_names.size()) {
            if (auto caption = adCaptionView::create(m_names[i], page->bounds()))
                page->addSubview(caption);
        }
        m_pScrollView->addSubview(page);
    }
    readShownPageOnly();
    setNeedsLayout();
}

// The slides off to the side are clipped away for the eye; a reader, who
// hears the row's texts whole, is kept from them too.
void adSlideShow::readShownPageOnly()
{
    int index = 0;
    for (auto& page : m_pScrollView->subviews()) {
        if (page->tag() == kPageTag)
            page->setAccessibilityHidden(index++ != m_currentIndex);
    }
}

void adSlideShow::start()
{
    m_doStop = false;
    next();
}

void adSlideShow::cancelNext()
{
    if (m_pNextTimer)
        m_pNextTimer->invalidate();
    // didMoveToWindow() takes a null pointer to mean that no turn is pending, so invalidating
    // alone would not be enough.
    m_pNextTimer.reset();
}

// Nobody sees the pictures off the window: turning them would only wake
// the program (a scroll of 60 frames a second every few seconds).
void adSlideShow::didMoveToWindow()
{
    m_leftWindow = window() == nullptr;
    if (m_leftWindow) {
        cancelNext();
        return;
    }
    if (!m_doStop && !m_pNextTimer)
        m_pNextTimer = zx::Timer::scheduled(m_delay, false, [this] { next(); });
}

void adSlideShow::next()
{
    if (m_leftWindow) {
        cancelNext();
        return;
    }
    int count = int(m_images.size());
    // Wraps after the last: with 5 images, index 4 gives (4 + 1) % 5 = 0.
    int index = count > 0 ? (m_currentIndex + 1) % count : 0;
    m_pScrollView->setContentOffset({ index * bounds().width(), 0 }, true);
    m_currentIndex = index;
    m_pPage->setCurrentPage(index);
    readShownPageOnly();
    if (m_doStop)
        return;
    // Cleared before the window test below: a timer that has fired still sits in the pointer, and
    // didMoveToWindow() would then set no new one.
    cancelNext();
    // Made before it is shown (a panel laid out ahead of its first opening),
    // it waits for its window as it does once taken off one.
    if (!window())
        return;
    m_pNextTimer = zx::Timer::scheduled(m_delay, false, [this] { next(); });
}

void adSlideShow::stop()
{
    m_doStop = true;
    cancelNext();
}

int adSlideShow::pageAtOffset() const
{
    double w = m_pScrollView->bounds().width();
    int count = int(m_images.size());
    if (w <= 0 || count == 0)
        return 0;
    double x = m_pScrollView->contentOffset().x;
    // Rounds to the nearest page. With w = 270, x = 530 gives floor(395 / 270) + 1 = 2. The modulo
    // below brings a page past either end back into range: -1 of 3 becomes 2.
    int page = int(std::floor((x - w / 2) / w)) + 1;
    return ((page % count) + count) % count;
}

void adSlideShow::scrollViewWillBeginDragging(zx::ScrollView&)
{
    stop();
    if (m_pManualTimer)
        m_pManualTimer->invalidate();
    // Each new drag replaces the timer, so the delay counts from the latest one.
    m_pManualTimer = zx::Timer::scheduled(kRestartDelay, false, [this] { start(); });
}

void adSlideShow::scrollViewDidEndDecelerating(zx::ScrollView&)
{
    if (m_images.empty())
        return;
    m_currentIndex = pageAtOffset();
    m_pPage->setCurrentPage(m_currentIndex);
    readShownPageOnly();
}

void adSlideShow::scrollViewDidEndScrollingAnimation(zx::ScrollView&)
{
    if (m_images.empty())
        return;
    // Only the page control is set here; next() set the index before the scroll began.
    m_pPage->setCurrentPage(pageAtOffset());
}

void adSlideShow::handleSingleTap()
{
    bool valid = m_currentIndex >= 0 && size_t(m_currentIndex) < m_names.size();
    // The pointer leads into m_names, so it holds only while that list is unchanged.
    if (m_tapHandler)
        m_tapHandler(valid ? &m_names[size_t(m_currentIndex)] : nullptr);
}
