#pragma once

// Shared pieces of the tide page tests: the stored 9-day tide document of a
// station (UTC-5, 10-minute heights from 14 June 2026), events made by hand,
// and a recorder of the requests a tide view sends its page.

#include "tide/ITideViewWithStatus.h"
#include "tide/TideChartTestSupport.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartLabelView.h"
#include "tide/UITideValueLabel.h"

#include "controls/DrawnTextsTestSupport.h"

#include "feeds/sTideItem.h"
#include "feeds/tideEventFormatters.h"
#include "feeds/tideParser.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"

#include "platform/base/Calendar.h"
#include "platform/base/Locale.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

struct TideLanguage {
    const char* code;
    const char* locale;
};
inline const std::vector<TideLanguage>& tideLanguages()
{
    static const std::vector<TideLanguage> list
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    return list;
}

// The translator's language and the formatters' locale; undone by clearTideLanguage().
inline void useTideLanguage(const TideLanguage& language, std::optional<zx::ScopedLocale>& scope)
{
    useLanguage(language.code, language.locale);
    scope.reset();
    scope.emplace(language.locale, std::vector<std::string> { language.code });
    tideEventFormatters::reset();
}

// Back to English (a scoped locale does not restore the one before it).
inline void clearTideLanguage(std::optional<zx::ScopedLocale>& scope)
{
    scope.reset();
    scope.emplace("en_US", std::vector<std::string> { "en-US" });
    useLanguageBeforeTheTest();
}

inline std::shared_ptr<tideParser> loadTideFixture()
{
    std::ifstream in(std::string(ZX_TESTDATA_DIR) + "/tide/station-9days.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto parser = std::make_shared<tideParser>();
    parser->parseXMLFile(bytes.str());
    return parser;
}

// 00:00 UTC of a day of June 2026.
inline double juneDay(int day)
{
    return zx::Calendar::gmt().date(2026, 6, day).timeIntervalSince1970();
}

inline sTideItem tideEvent(double date, int32_t type, double metres, int32_t offset = 0)
{
    sTideItem item(offset);
    item.setM_dDate(date);
    item.setM_ettType(type);
    item.setM_dValue(metres);
    return item;
}

class RecordingTidePage : public ITideViewWithStatus {
public:
    struct Request {
        double date;
        int32_t options;
    };
    void requestTideDataFor(double date, int32_t options) override
    {
        std::lock_guard guard(m_lock);
        requests.push_back({ date, options });
    }
    void selectedDate(double date, zx::View*) override { selected.push_back(date); }
    std::vector<Request> requestsCopy()
    {
        std::lock_guard guard(m_lock);
        return requests;
    }

    std::vector<Request> requests;
    std::vector<double> selected;

private:
    std::mutex m_lock;
};

// The texts a tide view shows, with those its own views draw (the ruler, the
// value column and the high and low water marks).
inline std::vector<std::string> tidePageTexts(const zx::View& page)
{
    auto views = [](const zx::View& view, std::vector<std::string>& out) {
        if (auto* footer = dynamic_cast<const UILineChartFooterView*>(&view)) {
            for (auto& label : footer->labels(view.bounds().height()))
                out.push_back(label.text);
        }
        if (auto* column = dynamic_cast<const UILineChartLabelView*>(&view)) {
            for (auto& label : column->labels(view.bounds()))
                out.push_back(label.text);
        }
    };
    auto layers = [](const zx::Layer& layer, std::vector<std::string>& out) {
        if (auto* mark = dynamic_cast<const UITideValueLabel::TextLayer*>(&layer))
            out.push_back(mark->string().text());
    };
    return drawnTexts::of(page, views, layers);
}
