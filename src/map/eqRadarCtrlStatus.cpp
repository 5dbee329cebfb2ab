// The page's one status out of its layers' progress, and its age texts.

#include "map/eqRadarCtrl.h"

#include "map/eqRadarFrame.h"

#include "feeds/FeedAge.h"
#include "screen-parts/clockStatusNotify.h"

void eqRadarCtrl::setStatusLoadingEx(const sStatusObject& report)
{
    m_pmapStatus_[report.eaf()] = kStatusLoading;
    setStatusLoading();
}

// Like the loading and completed variants, this records the layer's own status before it reports,
// because setStatus works out the page's code from those records.
void eqRadarCtrl::setStatusDownloadingEx(const sStatusObject& report)
{
    m_pmapStatus_[report.eaf()] = kStatusDownloading;
    setStatusDownloading();
}

void eqRadarCtrl::setStatusCompletedEx(const sStatusObject& report)
{
    m_pmapStatus_[report.eaf()] = kStatusCompleted;
    // Errors are kept per layer until that layer next completes. A completion without an error
    // erases the old text, so a layer that recovers stops showing its failure.
    if (report.strError())
        m_pmapStatusErrors_[report.eaf()] = *report.strError();
    else
        m_pmapStatusErrors_.erase(report.eaf());
    setStatusCompleted(std::nullopt);
}

void eqRadarCtrl::setStatusCompleted(const Text& text)
{
    setStatus(kStatusCompleted, text);
    updateMapLegend();
}

void eqRadarCtrl::setStatusRadar(int code, const Text& text)
{
    switch (code) {
    case 6:
        // The text gets through only while at least one file is still to load. Otherwise the empty
        // text makes setStatus fall back to the age text.
        setStatus(kStatusCompleted, m_iFilesToLoad >= 1 ? text : std::nullopt);
        return;
    case 5:
        setStatus(kStatusDownloading, text);
        return;
    case 4:
        if (m_pFrame_)
            m_pFrame_->setStatus(text);
        return;
    default:
        setStatus(code, text);
    }
}

// The given code is stored, but it only chooses the fallback text; the code sent to the delegate
// comes from the layers. With no layer recorded, setStatus(10) stores 10 and sends kStatusNone.
void eqRadarCtrl::setStatus(int code, const Text& text)
{
    m_esStatus_ = code;
    int downloading = 0;
    int loading = 0;
    int completed = 0;
    Text error;
    for (const auto& [layer, status] : m_pmapStatus_) {
        downloading += status == kStatusDownloading;
        loading += status == kStatusLoading;
        completed += status == kStatusCompleted;
        // When several layers hold errors, the one visited last is shown.
        auto found = m_pmapStatusErrors_.find(layer);
        if (found != m_pmapStatusErrors_.end())
            error = found->second;
    }
    int combined = downloading ? kStatusDownloading
        : loading              ? kStatusLoading
        : completed            ? kStatusCompleted
                               : kStatusNone;
    // A layer's error wins over the caller's text, and that wins over the age text.
    Text shown = error ? error : text ? text : Text(getStatusString());
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(combined, shown);
}

std::string eqRadarCtrl::getStatusString() const
{
    // Zero means that no feed time is known, so it must not be turned into an age.
    auto feedTime = m_dFeedTime_ != 0 ? std::optional(m_dFeedTime_) : std::nullopt;
    return FeedAge::statusText(m_esStatus_, feedTime, FeedAge::Style::Hours);
}

std::string eqRadarCtrl::ageText(double seconds)
{
    return FeedAge::text(seconds, FeedAge::Style::Hours);
}

void eqRadarCtrl::reportStatus(const PageReloader::Report& report)
{
    using Status = PageReloader::Status;
    // Layer 0 reports for the page as a whole and leaves the per-layer records alone.
    if (report.layer == 0) {
        if (report.status == Status::Completed)
            setStatusCompleted(report.text);
        else
            setStatus(static_cast<int>(report.status), report.text);
        return;
    }
    sStatusObject layer(report.layer);
    layer.setError(report.text);
    switch (report.status) {
    case Status::Loading:
        setStatusLoadingEx(layer);
        return;
    case Status::Downloading:
        setStatusDownloadingEx(layer);
        return;
    // Any other status ends the layer as completed, and its text, if there is one, is kept as the
    // layer's error.
    default:
        setStatusCompletedEx(layer);
    }
}
