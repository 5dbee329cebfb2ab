// The events panel rendered offscreen on four devices in four languages,
// each of its alert, quake, buoy and air tabs in turn: every tab's key texts
// lie inside the window and are drawn. The PNGs stay in the build folder
// (events-render/) for a look.
#include "events/ctrlEvents.h"

#include "controls/DrawnTextsTestSupport.h"
#include "controls/LegibilityTestSupport.h"
#include "events/EventsTestSupport.h"
#include "events/airCtrl.h"
#include "events/airQualityCtrl.h"
#include "events/airSectionCtrl.h"
#include "events/aqInfoCtrl.h"
#include "events/buoyCtrl.h"
#include "events/buoySectionCtrl.h"
#include "events/centralCtrl.h"
#include "events/ctrl365.h"
#include "events/ctrlAir.h"
#include "events/ctrlAlert.h"
#include "events/ctrlAlerts.h"
#include "events/ctrlBuoy.h"
#include "events/ctrlEQ.h"
#include "events/ctrlEQLine.h"
#include "events/ctrlTide.h"
#include "events/orbit365Ctrl.h"
#include "events/roundCtrl.h"
#include "feeds/airQuality.h"
#include "feeds/roundArchive.h"
#include "feeds/weatherMapItem.h"
#include "i18n/LanguageLocale.h"
#include "i18n/LatinDateTexts.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Locale.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "settings/screen/DeviceTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using SC = zx::DeviceProfile::ScreenClass;

// The language's locale lives in the fixture because it has to outlast the call that sets it:
// panels built later in the test read their texts and dates under it. The static builders hold no
// state, so each combination of device and language gets a fresh forecast.
class EventsRenderTest : public EventsTest {
protected:
    struct Language {
        const char* code;
        const char* locale;
    };

    // Switches the app's language and the platform's locale together, so texts and dates agree. A
    // test calls it once per language: emplace ends the former scoped locale before it builds the
    // next, so scopes replace each other and don't nest.
    void useLanguage(const Language& language)
    {
        ::useLanguage(language.code, language.locale);
        std::string locale = language.locale;
        m_locale.emplace(locale);
    }

    void TearDown() override
    {
        // The scoped locale ends before the base fixture is torn down, the reverse of the order in
        // which they were set up.
        m_locale.reset();
        EventsTest::TearDown();
    }

    // A forecast with two alerts, forty quakes, a buoy observation, air
    // quality and the 365-day archive.
    static std::shared_ptr<ctrlItem> fullTile()
    {
        auto forecast = fullForecast();
        auto item = tile();
        item->Load(forecast->getDay(0, cityCode::kCurrent), std::nullopt);
        return item;
    }

    static std::shared_ptr<cityCode> fullForecast()
    {
        // One moment serves the forecast, the alerts and the quakes, so that ages and start days
        // agree with each other however late the test runs.
        zx::Date now = at(13, 40);
        auto forecast = weekForecast(now, 3);
        addAlert(forecast, "Wind Advisory", now);
        addAlert(forecast, "Flood Watch", now);
        auto quakes = addItem(forecast, cityCode::kEarthquakes);
        // The feed's times need plain digits and a fixed pattern. The test's language is already
        // set when this runs, and under ar_EG a formatter that followed it could write Arabic
        // digits.
        zx::DateFormatter iso("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
        // Distances grow and times go back with i, while magnitudes jump about: i * 7 % 50 gives
        // forty different values. So i = 0 is 2.0, 20 away and ten minutes old; i = 39 is 4.3,
        // 1463 away and 19 h 40 min old. The strongest are i = 7, 14 and 21 with 6.9, 6.8 and 6.7,
        // so an order by strength can't be mistaken for one by time or distance.
        for (int i = 0; i < 40; ++i) {
            quakes->loadEQItem({ { "dst", zx::format("%d", 20 + 37 * i) }, { "lat", zx::format("%d.5", 30 + i % 20) },
                { "lon", "-74.2" }, { "m", zx::format("%.1f", 2.0 + (i * 7 % 50) / 10.0) }, { "d", "10" },
                { "r", i % 3 ? "Offshore of Fixture Town" : "Near the Coast" },
                { "dt", iso.stringFromDate(now.addingTimeInterval(-600.0 - 1800.0 * i)) } });
        }
        auto station = std::make_shared<weatherMapItem>(weatherMapItem::kStation);
        station->setM_fWDIR(250);
        station->setM_fWSPD(6.2);
        station->setM_fGST(9.1);
        station->setM_fWVHT(1.4);
        station->setM_fdAPD(6.8);
        station->setM_fMWD(230);
        station->setM_fPRES(1012.4);
        station->setM_fPTDY(-0.6);
        station->setM_fATMP(19.2);
        station->setM_fWaterTempC(17.4);
        station->setM_fTempF(63.3);
        station->setM_fVIS(8.2);
        station->setStation(std::string("44025"));
        station->setFullName(std::string("Station 44025 - Fixture Bay Entrance"));
        forecast->getDay(0, cityCode::kCurrent)->setM_pSST(station);
        auto aq = std::make_shared<airQuality>();
        // The entry of type 999 holds the overall index for the card; the other three, ozone,
        // PM2.5 and NO2, are the rows the tests count as 3 sections. Descriptions are
        // percent-encoded as in the feed, and two of the pollutants have none.
        aq->loadFromXML(
            "<AQIs><AirQuality type=\"999\" category=\"2\" AQI=\"112\" allDay=\"0\" name=\"Overall\" "
            "time=\"2026-06-15T11:00:00\" "
            "desc=\"Members%20of%20sensitive%20groups%20may%20feel%20the%20air%20today.\"/>"
            "<AirQuality type=\"7\" category=\"1\" AQI=\"84\" allDay=\"0\" name=\"Ozone\" value=\"168.0\" "
            "unit=\"µg/m³\" time=\"2026-06-15T11:00:00\" desc=\"Ozone%20can%20irritate%20the%20airways.\"/>"
            "<AirQuality type=\"9\" category=\"2\" AQI=\"112\" allDay=\"0\" name=\"PM2.5\" value=\"33.6\" "
            "unit=\"µg/m³\" time=\"2026-06-15T11:00:00\"/>"
            "<AirQuality type=\"5\" category=\"0\" AQI=\"45\" allDay=\"0\" name=\"NO2\" value=\"49.5\" unit=\"ppb\" "
            "time=\"2026-06-15T11:00:00\"/></AQIs>");
        addItem(forecast, cityCode::kAirQuality)->setM_pAirQuality(aq);
        addItem(forecast, cityCode::kArchive365)->setM_pRoundArchive(yearArchive());
        return forecast;
    }

    // Last year's days, in °F as the feed gives them: a seasonal swing, a
    // sea that follows it, and rain that comes and goes.
    static std::shared_ptr<roundArchive> yearArchive()
    {
        // The archive covers the year before the current one, so its dates move on with the clock
        // and no test may rely on a fixed year.
        int year = zx::Calendar::current().components(zx::Date::now()).year - 1;
        std::string from = std::to_string(year) + "-01-01";
        // Writes one element with 366 numbers parted by spaces. The value function gets a cosine
        // that is 1 at d = 200, in July, and close to -1 at d = 17, in January. The parameter is
        // auto because each lambda passed in has a type of its own.
        auto series = [&](const char* element, auto value) {
            std::string text = std::string("<") + element + " from=\"" + from + "\" count=\"366\">";
            for (int d = 0; d < 366; ++d)
                text += std::to_string(value(std::cos((d - 200) * 2 * M_PI / 365))) + " ";
            return text + "</" + element + ">";
        };
        auto archive = std::make_shared<roundArchive>();
        // At c = 1 a day has a high of 85, a low of 64, a sea of 72 and rain of 10; in January
        // they are 35, 20, 44 and 79, since int() cuts the fraction off. Before that cut, high
        // less low is 18 + 3c, at least 15, so each day's bar has a length that can be found in
        // the image. Rain has the opposite sign and peaks in winter.
        archive->loadFromXML("<Archives>" + series("hiArchive", [](double c) { return int(60 + 25 * c); })
            + series("lowArchive", [](double c) { return int(42 + 22 * c); })
            + series("seaArchive", [](double c) { return int(58 + 14 * c); })
            + series("precipPArchive", [](double c) { return int(45 - 35 * c); }) + "</Archives>");
        return archive;
    }

    static std::string pngPath(const std::string& name)
    {
        // The folder is made on demand, and making it again does no harm. The callers put device
        // and language into the name, because shots with the same name would land in the same
        // file.
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "events-render";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    // Pixels of a rectangle (points) that differ clearly from the background.
    static int inkIn(const zx::Image& image, const zx::Rect& r, const zx::Color& background)
    {
        // Views are measured in points and the image in pixels. At a scale of 2, a rectangle at
        // (10, 20) of 5 by 5 points covers columns 20 to 29 and rows 40 to 49, which is 100
        // pixels. Thresholds in the tests are pixel counts, so the same mark yields more ink on a
        // denser screen.
        double scale = image.scale();
        int ink = 0;
        for (int y = int(r.origin.y * scale); y < int(r.maxY() * scale); ++y) {
            for (int x = int(r.origin.x * scale); x < int(r.maxX() * scale); ++x) {
                // A rectangle may stick out of the image; the part outside counts as no ink and is
                // never read.
                if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                    continue;
                zx::Color p = image.pixel(x, y);
                // The differences of the three channels are added up, so a faint shade spread over
                // all three can count as much as a strong change in one. Faint edges stay under
                // the threshold.
                if (std::fabs(p.r - background.r) + std::fabs(p.g - background.g) + std::fabs(p.b - background.b)
                    > 0.25)
                    ++ink;
            }
        }
        return ink;
    }

    // A label that shows text: inside the window's width, drawn, and not cut
    // beyond what its own line limit allows.
    void expectShown(const zx::Image& image, zx::Label* label, const zx::Rect& window, const char* what)
    {
        SCOPED_TRACE(what);
        // A fatal assertion leaves only this helper, not the test that called it: a missing label
        // is reported and the caller goes on with its next label.
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->text().empty());
        // The rectangle is wanted in the window's coordinates, since it is compared with the
        // window's width and then used to read the image.
        zx::Rect r = label->convertRectToView(label->bounds(), nullptr);
        // A centred label may be wider than the window; its text must not be.
        if (label->textAlignment() == zx::TextAlignment::Center) {
            // The huge width makes the label report its text unwrapped, and the label's own width
            // caps the result. For example, a label from -10 to 330 on a 320-point window with 100
            // points of text is narrowed to 110 to 210 and passes, though its frame would not.
            double text = std::min(r.width(), label->sizeThatFits({ 10000, r.height() }).width);
            r = { r.midX() - text / 2, r.minY(), text, r.height() };
        }
        // Half a point of slack on both sides allows for rounding. Only the horizontal edges are
        // compared; a label below the window's bottom is caught by the ink count, because its
        // intersection with the window is empty.
        EXPECT_GE(r.minX(), -0.5);
        EXPECT_LE(r.maxX(), window.width() + 0.5);
        EXPECT_GT(inkIn(image, r.intersection(window), m_background), 3) << label->text();
    }

    // Empty until useLanguage is first called.
    std::optional<zx::ScopedLocale> m_locale;
    // The same colour is painted behind the panel and subtracted in inkIn. A window with another
    // ground has to pass its own colour, or its bare background would count as ink.
    const zx::Color m_background = zx::Color::fromRGB8(14, 20, 28);
};

TEST_F(EventsRenderTest, EveryTabIsLegibleOnEveryDeviceAndLanguage)
{
    // Four devices, four languages and five tabs make 80 images. The names run parallel to the
    // devices and are picked by the same index, so both arrays must keep the same order.
    const SC devices[] = { SC::Phone4, SC::Phone4_7, SC::PhoneXSMax, SC::Pad12_9 };
    const char* deviceNames[] = { "phone4", "phone4_7", "phoneXSMax", "pad12_9" };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    for (int d = 0; d < 4; ++d) {
        for (const Language& language : languages) {
            SCOPED_TRACE(testing::Message() << deviceNames[d] << " " << language.code);
            // Device and language come before anything is built: the bounds are read from the
            // current screen, and the panel is created from them and from the shared language.
            useDevice(devices[d]);
            useLanguage(language);
            zx::Rect bounds = zx::Screen::mainScreen().bounds();
            auto window = zx::Window::create(bounds);
            window->setBackgroundColor(m_background);
            window->makeKeyAndVisible();
            TabRecorder owner;
            // The delegate gets the same size as the panel's frame, which leaves 40 points free at
            // the top of the window.
            owner.size = { bounds.width(), bounds.height() - 40 };
            auto panel = ctrlEvents::create({ 0, 40, bounds.width(), bounds.height() - 40 },
                CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
            panel->setDelegate(&owner);
            window->addSubview(panel);
            // Loading has to settle before the first tap, as the steps below index straight into
            // cards and lines.
            panel->loadEvents(fullTile());
            settleLoads();
            zx::OffscreenHost host;

            struct Shot {
                ctrlEvents::Tab tab;
                const char* name;
            };
            for (Shot shot : { Shot { ctrlEvents::kAlerts, "alerts" }, Shot { ctrlEvents::kQuakes, "quakes" },
                     Shot { ctrlEvents::kBuoy, "buoy" }, Shot { ctrlEvents::kAir, "air" },
                     Shot { ctrlEvents::kTide, "tide" } }) {
                SCOPED_TRACE(shot.name);
                // doClick takes a point in the window's coordinates, so the tab's centre is
                // converted from the panel's. Going through a tap also tests that the tab can be
                // reached where it is drawn.
                panel->doClick(panel->convertPointToView(panel->tabRect(shot.tab).center(), nullptr), 0);
                if (shot.tab == ctrlEvents::kAlerts)
                    panel->doClick(panel->m_pAlerts()->cards()[0]->convertPointToView({ 100, 60 }, nullptr), 0);
                // Moves the run loop's time on by 0.7 seconds, so that what the tap has started
                // has time to finish before the picture is taken.
                zx::RunLoop::main().advanceAndRun(0.7);
                // Two frames are drawn, and the second is the one that is checked and written.
                host.renderFrame();
                auto image = host.renderFrame();
                ASSERT_TRUE(image);
                host.writePNG(pngPath(zx::format("%@-%@-%@.png", shot.name, deviceNames[d], language.code)));
                EXPECT_GT(inkIn(*image, panel->convertRectToView(panel->tabRect(shot.tab), nullptr), m_background), 20)
                    << "the tab row is drawn";
                // The fatal assertions in these cases stand in the test body itself, so a failing
                // one ends the whole test, with the remaining tabs, devices and languages.
                switch (shot.tab) {
                case ctrlEvents::kAlerts: {
                    auto& card = *panel->m_pAlerts()->cards().at(0);
                    expectShown(*image, card.typeLabel(), bounds, "alert type");
                    expectShown(*image, card.fromDayLabel(), bounds, "start day");
                    expectShown(*image, card.textLabel(), bounds, "alert text");
                    break;
                }
                case ctrlEvents::kQuakes: {
                    auto& lines = panel->m_pEQ()->lines();
                    // Forty quakes are loaded, but the list shows a page of 25 and the line that
                    // loads more: 26. The first line is therefore a real quake.
                    ASSERT_EQ(lines.size(), 26u);
                    expectShown(*image, lines[0]->m_pName(), bounds, "region");
                    expectShown(*image, lines[0]->m_pTime(), bounds, "age");
                    expectShown(*image, lines[0]->m_pDistance(), bounds, "distance");
                    break;
                }
                case ctrlEvents::kBuoy: {
                    // content() hands out a general type and the cast is unchecked. It holds only
                    // while the tab asked for and the class named here belong together.
                    auto* card = static_cast<ctrlBuoy*>(panel->content(ctrlEvents::kBuoy))->card();
                    expectShown(*image, card->airSection()->tempLabel(), bounds, "air temperature");
                    expectShown(*image, card->airSection()->line1(), bounds, "wind");
                    expectShown(*image, card->waterSection()->line1(), bounds, "waves");
                    break;
                }
                case ctrlEvents::kTide: {
                    auto* tide = static_cast<ctrlTide*>(panel->content(ctrlEvents::kTide));
                    // The forecast is built without tides on purpose, so this tab is judged by its
                    // placeholder. Adding tides to fullForecast would break this check.
                    ASSERT_TRUE(tide->placeholder().isShown()) << "the forecast has no tides";
                    expectShown(*image, tide->placeholder().label(), bounds, "no tides");
                    break;
                }
                // With the other four shots handled above, only the air tab arrives here.
                default: {
                    auto* air = static_cast<ctrlAir*>(panel->content(ctrlEvents::kAir));
                    expectShown(*image, air->card()->indexLabel(), bounds, "index");
                    expectShown(*image, air->card()->badgeLabel(), bounds, "category");
                    ASSERT_EQ(air->sections().size(), 3u);
                    break;
                }
                }
            }
            // The recorder is a local that is destroyed before the window, which was declared
            // earlier and holds the panel as a subview. Clearing the delegate keeps the panel from
            // pointing at a recorder that is gone.
            panel->setDelegate(nullptr);
        }
    }
}

// What a reader needs of every tab on every screen: whole texts, clear of
// each other and of icons, big enough for the screen and standing out from
// what lies under them.
TEST_F(EventsRenderTest, EveryTabPassesTheLegibilityCheckOnEveryDeviceAndLanguage)
{
    // Ten devices, four languages and six tabs make 240 images. Problems are gathered over all of
    // them and reported once at the end, so one run shows the full extent of a change.
    const SC devices[] = { SC::Phone3_5, SC::Phone4, SC::Phone4_7, SC::Phone5_5, SC::PhoneX, SC::PhoneXSMax,
        SC::PhoneXR, SC::Pad9_7, SC::Pad10_5, SC::Pad12_9 };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    legibility::Limits limits;
    // Quake regions and alert texts end in an ellipsis where the line runs out.
    limits.mayBeCut = {};
    // Findings not mended yet, each with its reason (a part of "device language tab: finding").
    struct Known {
        // Matched as a substring of the finding. As it starts at the tab's name, one entry covers
        // that tab on all devices and in all languages.
        const char* what;
        // For the reader only; the matching doesn't use it.
        const char* why;
    };
    const Known knownFindings[] = {
        // Each magnitude band has its fixed colour on the quake scale; the
        // deep reds of the strongest bands stay under 4.5:1 on the dark panel.
        { "quakes: contrast ", "the magnitude's colour is its strength on the quake scale" },
        // The buoy tab writes its temperatures in the station blue (28, 117,
        // 188) on the light part of its picture.
        { "buoy: contrast ", "the buoy tab's temperatures are in the station blue" },
        // A pollutant's measured value and unit are the row's fine print, 8 points.
        { "air: small (8.00 pt)", "the pollutant value's fine print" },
    };
    // ZX_LEGIBILITY_ALL=1 lists the known findings too.
    auto isKnown = [&](const std::string& finding) {
        // Any value of the variable switches the exceptions off, even 0, because only its presence
        // is tested. The known findings then count as failures too.
        return !std::getenv("ZX_LEGIBILITY_ALL")
            && std::any_of(std::begin(knownFindings), std::end(knownFindings),
                [&](const Known& known) { return finding.find(known.what) != std::string::npos; });
    };
    std::vector<std::string> findings;
    for (SC screen : devices) {
        for (const Language& language : languages) {
            useDevice(screen);
            useLanguage(language);
            std::string device = zx::DeviceProfile::current().name();
            zx::Rect bounds = zx::Screen::mainScreen().bounds();
            auto window = zx::Window::create(bounds);
            window->setBackgroundColor(m_background);
            window->makeKeyAndVisible();
            TabRecorder owner;
            owner.size = { bounds.width(), bounds.height() - 40 };
            auto panel = ctrlEvents::create({ 0, 40, bounds.width(), bounds.height() - 40 },
                CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
            panel->setDelegate(&owner);
            window->addSubview(panel);
            panel->updateLayout(panel->frame());
            panel->loadEvents(fullTile());
            settleLoads();
            zx::OffscreenHost host;
            struct Shot {
                ctrlEvents::Tab tab;
                const char* name;
            };
            for (Shot shot : { Shot { ctrlEvents::kAlerts, "alerts" }, Shot { ctrlEvents::kQuakes, "quakes" },
                     Shot { ctrlEvents::kTide, "tide" }, Shot { ctrlEvents::kBuoy, "buoy" },
                     Shot { ctrlEvents::kAir, "air" }, Shot { ctrlEvents::k365, "year" } }) {
                // The tab before may have left the window stretched to its own height. Back at the
                // screen's size, the tap meets the layout a user would have. The stretch below
                // must follow the tap, since it reads the height the panel has with the new tab:
                // with a screen of 568, a panel of 900 gives a window of 940, while one of 400
                // leaves it at 568.
                window->setFrame(bounds);
                panel->doClick(panel->convertPointToView(panel->tabRect(shot.tab).center(), nullptr), 0);
                zx::RunLoop::main().advanceAndRun(0.7);
                // The page scrolls the panel up into view: the window shows all of it at once.
                window->setFrame({ 0, 0, bounds.width(), std::max(bounds.height(), 40 + panel->getHeight()) });
                host.renderFrame();
                auto image = host.renderFrame();
                ASSERT_TRUE(image);
                std::string png
                    = pngPath(zx::format("legible-%@-%@-%@.png", shot.name, device, std::string(language.code)));
                host.writePNG(png);
                // The whole window is examined, so the tab row is judged along with each tab's
                // content, and a problem there turns up once for each shot.
                for (const auto& problem : legibility::problems(*window, image.get(), limits)) {
                    // The order of the parts matters: the known findings expect the tab's name, a
                    // colon and a space right before the problem's text.
                    std::string finding = device + " " + language.code + " " + shot.name + ": " + problem;
                    if (!isKnown(finding))
                        findings.push_back(finding + "  (" + png + ")");
                }
            }
            panel->setDelegate(nullptr);
            window->setHidden(true);
        }
    }
    std::string list;
    for (const auto& finding : findings)
        list += finding + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << list;
}

// The quake list ordered by strength shows each quake's clock time: in the
// chosen language, with no English AM/PM or month, and whole on the smallest
// phone, where English needs its AM/PM mark.
TEST_F(EventsRenderTest, TheQuakeListsTimesAreInTheChosenLanguageAndFit)
{
    struct Case {
        Language language;
        // Only English may show Latin month names and AM/PM, so it skips the search for them.
        bool latinAllowed;
    };
    const Case cases[] = { { { "ar", "ar_EG" }, false }, { { "ja", "ja_JP" }, false }, { { "ru", "ru_RU" }, false },
        { { "en", "en_US" }, true } };
    // The order is set on the shared service before a panel exists, and it holds for all four
    // languages.
    cfgService::sharedCfgService()->setEQSortMode(1);
    useDevice(SC::Phone4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language.code);
        useLanguage(k.language);
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(m_background);
        window->makeKeyAndVisible();
        TabRecorder owner;
        owner.size = { bounds.width(), bounds.height() - 40 };
        auto panel = ctrlEvents::create({ 0, 40, bounds.width(), bounds.height() - 40 },
            CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
        panel->setDelegate(&owner);
        window->addSubview(panel);
        panel->loadEvents(fullTile());
        settleLoads();
        panel->doClick(panel->convertPointToView(panel->tabRect(ctrlEvents::kQuakes).center(), nullptr), 0);
        zx::RunLoop::main().advanceAndRun(0.7);
        zx::OffscreenHost host;
        host.renderFrame();
        auto image = host.renderFrame();
        ASSERT_TRUE(image);
        host.writePNG(pngPath(zx::format("quake-times-phone4-%@.png", k.language.code)));

        auto& lines = panel->m_pEQ()->lines();
        // More than three lines are needed, as the loop indexes the first three without a further
        // check.
        ASSERT_GT(lines.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            zx::Label* time = lines[i]->m_pTime();
            SCOPED_TRACE(time->text());
            expectShown(*image, time, bounds, "time");
            // The text is measured at the size the label really draws, which may be smaller than
            // its font's nominal size. A time that was shrunk to fit passes; one that is still
            // wider than its column fails.
            double width
                = zx::TextLayout::measure(time->text(), time->font().withSize(time->displayedFontSize())).width;
            EXPECT_LE(width, time->bounds().width() + 0.5) << "the whole time fits its column";
        }
        if (!k.latinAllowed) {
            // The search takes in all texts drawn by the list, not just the three times above. The
            // comparison with an empty vector makes a failure print the offending texts.
            EXPECT_EQ(latinDateTexts::find(drawnTexts::of(*panel->m_pEQ())), std::vector<std::string>());
        }
        panel->setDelegate(nullptr);
    }
}

TEST_F(EventsRenderTest, TheYearChartShowsItsBarsTicksAndMonthsOnEveryDeviceAndLanguage)
{
    // The test works out where bars and ticks should be with the chart's own geometry functions
    // and then looks for ink there. The radii 80, 120 and 147.5 are written out here, so a change
    // to the chart's rings has to be repeated in this test.
    const SC devices[] = { SC::Phone4, SC::Phone4_7, SC::PhoneXSMax, SC::Pad12_9 };
    const char* deviceNames[] = { "phone4", "phone4_7", "phoneXSMax", "pad12_9" };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    for (int d = 0; d < 4; ++d) {
        for (const Language& language : languages) {
            SCOPED_TRACE(testing::Message() << deviceNames[d] << " " << language.code);
            useDevice(devices[d]);
            useLanguage(language);
            zx::Rect bounds = zx::Screen::mainScreen().bounds();
            auto window = zx::Window::create(bounds);
            window->setBackgroundColor(m_background);
            window->makeKeyAndVisible();
            TabRecorder owner;
            owner.size = { bounds.width(), bounds.height() - 40 };
            auto panel = ctrlEvents::create({ 0, 40, bounds.width(), bounds.height() - 40 },
                CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
            panel->setDelegate(&owner);
            window->addSubview(panel);
            panel->updateLayout(panel->frame());
            panel->loadEvents(fullTile());
            settleLoads();
            panel->doClick(panel->convertPointToView(panel->tabRect(ctrlEvents::k365).center(), nullptr), 0);
            auto* tab = static_cast<ctrl365*>(panel->content(ctrlEvents::k365));
            roundCtrl& chart = *tab->chart();
            // The feed text holds 366 values, yet the chart is expected to keep 365 days. The
            // angles below divide the circle by that same number.
            ASSERT_EQ(chart.archive().m_pItems().size(), 365u);
            zx::Rect area = chart.convertRectToView(chart.bounds(), nullptr);
            EXPECT_GE(area.minX(), -0.5);
            EXPECT_LE(area.maxX(), bounds.width() + 0.5);
            EXPECT_LE(area.maxY(), bounds.height() + 0.5);

            // A day in early July, below and left of the centre's right.
            zx::Point centre { area.midX(), area.midY() };
            // Radii are given for a chart 320 points wide and multiplied by this. On a screen 375
            // points wide s is about 1.17, so a radius of 120 becomes about 140.6.
            double s = orbit365Ctrl::getScale();
            // Day 0 is at the top, hence the 90 degrees taken off. Day 182 comes to 179.5 - 90 =
            // 89.5 degrees, almost straight below the centre because y grows downwards.
            zx::Point july
                = roundCtrl::pointForTrapezoidWithAngle((182 * 360.0 / 365 - 90) * M_PI / 180, s * 120, centre);
            panel->doClick(july, 0);
            zx::OffscreenHost host;
            host.renderFrame();
            auto image = host.renderFrame();
            ASSERT_TRUE(image);
            host.writePNG(pngPath(zx::format("year-%@-%@.png", deviceNames[d], language.code)));

            // Every day's bar is drawn at its middle temperature on its ray.
            double k = roundCtrl::getMultiply(roundCtrl::kTemperature, 100);
            int bars = 0, ticks = 0;
            for (int i = 0; i < 365; ++i) {
                const auto& day = *chart.archive().m_pItems()[i];
                double angle = (i * 360.0 / 365 - 90) * M_PI / 180;
                // The middle between high and low lies inside the bar however short the bar is,
                // which makes it the safest spot to sample.
                zx::Point mid = roundCtrl::pointForTrapezoidWithAngle(
                    angle, s * 80 + k * (day.m_dHi() + day.m_dLo()) / 2, centre);
                // A square of one point is sampled, and the comparison adds at most 1 for each
                // day, so the sum counts days and not pixels.
                bars += inkIn(*image, { mid.x - 0.5, mid.y - 0.5, 1, 1 }, m_background) > 0;
                zx::Point tick = roundCtrl::pointForTrapezoidWithAngle(angle, s * 147.5, centre);
                ticks += inkIn(*image, { tick.x - 0.5, tick.y - 0.5, 1, 1 }, m_background) > 0;
            }
            // A few samples may miss by rounding: 5 of the 365 bars and 65 of the ticks may go
            // unseen before the test fails.
            EXPECT_GE(bars, 360) << "the 365 bars";
            EXPECT_GE(ticks, 300) << "the precipitation ticks";

            ASSERT_EQ(chart.monthLabels().size(), 12u);
            // LLLL is the month's standalone name, which in Russian differs from the form used
            // within a date. Formatter and dates both use GMT, so the first of a month can't slip
            // into the month before.
            zx::DateFormatter months("LLLL", zx::TimeZone::gmt(), languageLocale::current());
            for (int m = 0; m < 12; ++m) {
                auto& label = *chart.monthLabels()[m];
                EXPECT_FALSE(label.text().empty());
                std::string month = months.stringFromDate(zx::Calendar::gmt().date(2001, m + 1, 1));
                // The label may be a shortened name: "Jan" passes for "January" because only the
                // label's length is compared from the start. An empty label would pass as well,
                // which is why emptiness is ruled out first.
                EXPECT_EQ(month.compare(0, label.text().size(), label.text()), 0) << "localized month " << m;
                zx::Point at = chart.convertPointToView(label.center(), nullptr);
                EXPECT_GT(inkIn(*image, { at.x - 6, at.y - 6, 12, 12 }, m_background), 3) << label.text();
            }
            EXPECT_FALSE(tab->central()->isHidden());
            // Chart and centre must agree on the selected day, with -1 standing for no selection.
            EXPECT_EQ(tab->central()->m_iLastItemSelected(), chart.selectedDay().value_or(-1));
            expectShown(*image, tab->central()->dateLabel(), bounds, "selected day");
            panel->setDelegate(nullptr);
        }
    }
}

// The air-quality page as a map popover shows it (250 points wide, light
// and dark maps), fed the current conditions of the forecast.
TEST_F(EventsRenderTest, TheAirQualityPageIsLegibleInEveryLanguage)
{
    // Two devices, four languages and two grounds make 16 images, each in a window of the
    // popover's size instead of the screen's.
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    const SC devices[] = { SC::Phone4_7, SC::Pad12_9 };
    const char* deviceNames[] = { "phone4_7", "pad12_9" };
    for (int d = 0; d < 2; ++d) {
        for (const Language& language : languages) {
            for (bool dark : { false, true }) {
                SCOPED_TRACE(testing::Message() << deviceNames[d] << " " << language.code << (dark ? " dark" : ""));
                useDevice(devices[d]);
                useLanguage(language);
                double s = cfgService::scaleX(1);
                zx::Rect popover { 0, 0, 250 * s, 360 * s };
                auto window = zx::Window::create(popover);
                // Here the ground changes with the map, so ink is counted against this colour
                // directly; expectShown compares with the fixture's dark background and would take
                // the light ground for ink.
                zx::Color ground = dark ? m_background : zx::Color::fromRGB8(236, 240, 244);
                window->setBackgroundColor(ground);
                window->makeKeyAndVisible();
                auto page = airQualityCtrl::create(popover, std::string("AQ00042"), dark);
                window->addSubview(page);
                // Load gets a bare pointer to the day, so the forecast is held in a local that
                // lives until the image has been checked.
                auto forecast = fullForecast();
                page->infoView()->Load(forecast->getDay(0, cityCode::kCurrent).get());
                zx::OffscreenHost host;
                host.renderFrame();
                auto image = host.renderFrame();
                ASSERT_TRUE(image);
                host.writePNG(
                    pngPath(zx::format("airpage-%@-%@%@.png", deviceNames[d], language.code, dark ? "-dark" : "")));
                auto* air = page->infoView()->airTab();
                ASSERT_EQ(air->sections().size(), 3u);
                EXPECT_GT(
                    inkIn(*image,
                        air->card()->indexLabel()->convertRectToView(air->card()->indexLabel()->bounds(), nullptr),
                        ground),
                    20)
                    << "the index";
                EXPECT_GT(
                    inkIn(*image,
                        air->card()->badgeLabel()->convertRectToView(air->card()->badgeLabel()->bounds(), nullptr),
                        ground),
                    20)
                    << "the category badge";
                zx::Rect firstRow = air->sections()[0]->convertRectToView(air->sections()[0]->bounds(), nullptr);
                // The row may be no wider than the popover; its ink is then counted over the whole
                // row, text and any graphics alike.
                EXPECT_LE(firstRow.maxX(), popover.width() + 0.5);
                EXPECT_GT(inkIn(*image, firstRow, ground), 20) << "a pollutant row";
            }
        }
    }
}

} // namespace
