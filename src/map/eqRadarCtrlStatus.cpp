// The page's one status out of its layers' progress, and its age texts.

#include "map/eqRadarCtrl.h"

#include "map/eqRadarFrame.h"

#include "clock/clockStatusNotify.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/PluralRules.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

#include <cmath>

void eqRadarCtrl::setStatusLoadingEx(const sStatusObject& report)
{
    m_pmapStatus_[report.eaf()] = kStatusLoading;
    setStatusLoading();
}

void eqRadarCtrl::setStatusDownloadingEx(const sStatusObject& report)
{
    m_pmapStatus_[report.eaf()] = kStatusDownloading;
    setStatusDownloading();
}

void eqRadarCtrl::setStatusCompletedEx(const sStatusObject& report)
{
    m_pmapStatus_[report.eaf()] = kStatusCompleted;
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
        auto found = m_pmapStatusErrors_.find(layer);
        if (found != m_pmapStatusErrors_.end())
            error = found->second;
    }
    int combined = downloading ? kStatusDownloading
        : loading              ? kStatusLoading
        : completed            ? kStatusCompleted
                               : kStatusNone;
    Text shown = error ? error : text ? text : Text(getStatusString());
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(combined, shown);
}

std::string eqRadarCtrl::getStatusString() const
{
    auto lang = CTessalyLanguage::sharedLanguage();
    if (m_esStatus_ == kStatusDownloading)
        return lang->translateFrom("getting weather now ...");
    if (m_esStatus_ != kStatusCompleted)
        return {};
    double feedTime = m_dFeedTime_.load();
    if (feedTime == 0)
        return lang->translateFrom("Updated");
    return ageText(zx::Clock::timeNow() - feedTime);
}

std::string eqRadarCtrl::ageText(double seconds)
{
    auto lang = CTessalyLanguage::sharedLanguage();
    if (seconds <= 20)
        return lang->translateFrom("Now");
    // A minute and more reads in minutes, so that exactly 60 s has a text too.
    if (seconds < 60)
        return pluralRules::format(pluralRules::kUpdatedSecondsAgo, static_cast<int>(seconds));
    if (seconds / 60 <= 60)
        return pluralRules::format(pluralRules::kUpdatedMinutesAgo, static_cast<int>(seconds / 60));
    return pluralRules::format(pluralRules::kUpdatedHoursAgo, static_cast<int>(seconds / 60 / 60));
}
