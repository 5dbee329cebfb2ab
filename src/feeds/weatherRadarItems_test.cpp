/*
 * Feeds small XML answers to the list and checks what its accessors hand back: frames and their
 * marks, refused addresses, tile sizes, names and corners, class rectangles, and what survives a
 * malformed answer. Each test builds its own list, mostly through a helper that wraps the body in
 * a root element and expects the parse to succeed.
 */
#include "feeds/weatherRadarItems.h"

#include <gtest/gtest.h>

namespace {

// EXPECT is used rather than ASSERT because the fatal form needs a function returning void; a
// failed parse is reported and the test goes on with what was read.
weatherRadarItems parsedRadarItems(const std::string& body, int32_t kind = weatherRadarItems::kRadar)
{
    weatherRadarItems list(kind);
    EXPECT_TRUE(list.loadFromXML("<radar>" + body + "</radar>")) << body;
    return list;
}

std::vector<int32_t> maxZooms(const weatherRadarItems& list)
{
    std::vector<int32_t> zooms;
    for (int32_t i = 0; i < list.getRidgeCount(); ++i)
        zooms.push_back(list.getRidgeByIndex(i)->m_iMaxZoom());
    return zooms;
}

} // namespace

TEST(weatherRadarItems, FramesWithTheirAddressesAndFutureMarks)
{
    // The line break after the first frame arrives as text of its own; were it kept, it would
    // stand before the second address and spoil it.
    auto list = parsedRadarItems("<f>http://radar.example/ridge/usa_ne_2020-05-14T11-55-00.png</f>\n"
                                 "<f ft=\"0\">https://radar.example/ridge/usa_ne_2020-05-14T12-05-00.png</f>"
                                 "<f></f>");
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.itemType(), weatherRadarItems::kRadar);
    EXPECT_EQ(list.getByIndex(0)->m_strName(), "http://radar.example/ridge/usa_ne_2020-05-14T11-55-00.png");
    EXPECT_FALSE(list.getByIndex(0)->m_blFuture());
    EXPECT_TRUE(list.getByIndex(1)->m_blFuture()) << "any \"ft\" marks a forecast frame";
    EXPECT_EQ(list.getByIndex(2)->m_strName(), "") << "a frame without text is listed with an empty name";
    EXPECT_EQ(list.getByIndex(0)->getFileName(), "usa_ne_2020-05-14T11-55-00.png");
    EXPECT_EQ(list.getByIndex(0)->itemType(), 0);
    EXPECT_FALSE(list.getByIndex(-1));
    EXPECT_FALSE(list.getByIndex(3));
}

TEST(weatherRadarItems, FramesThatAreNoWebAddressesFetchNothing)
{
    // The last two fail after the scheme has matched: one has a slash where the host should begin,
    // the other a space.
    const std::vector<std::string> hostile { "file:///etc/passwd", "ftp://radar.example/a_1.png", "javascript:alert(1)",
        "/ridge/usa_ne_1.png", "http:///no-host.png", "http://radar example/a.png" };
    for (const auto& name : hostile) {
        auto list = parsedRadarItems("<f>" + name + "</f>");
        ASSERT_EQ(list.getCount(), 1) << name;
        EXPECT_EQ(list.getByIndex(0)->m_strName(), "") << name;
        EXPECT_EQ(list.getByIndex(0)->getFileName(), "") << name;
    }
    EXPECT_TRUE(weatherRadarItem::isWebAddress("HTTPS://Radar.Example/x.gif"));

    weatherRadarItem frame;
    // The query must be cut before the last slash is sought, or the name would be "a" and the ".."
    // piece would never be tested.
    frame.setname(std::string("http://radar.example/frames/..?x=/a"));
    EXPECT_NE(frame.getFileName().front(), '.') << "a name that climbs up is made harmless";
    // Nothing follows the last slash, so the file name function is handed an empty piece and must
    // still give a name.
    frame.setname(std::string("http://radar.example/"));
    EXPECT_FALSE(frame.getFileName().empty());
    EXPECT_EQ(frame.getFileName().find('/'), std::string::npos);
}

TEST(weatherRadarItems, AnnouncedSizesAreCappedAndTilesKeepTheirOwn)
{
    // "a" gets 1600 cut to 800, "b" keeps its own 1600, "c" takes the later 400, "d" the 0 of a
    // "rad" without zoom, and "e" its own 200.
    auto list = parsedRadarItems("<rad zoom=\"1600\"/>"
                                 "<ridge n=\"a\" class=\"ridge\"/>"
                                 "<ridge n=\"b\" zoom=\"1600\"/>"
                                 "<rad zoom=\"400\"/><ridge n=\"c\"/>"
                                 "<rad/><ridge n=\"d\"/><ridge n=\"e\" zoom=\"200\"/>");
    EXPECT_EQ(maxZooms(list), (std::vector<int32_t> { 800, 1600, 400, 0, 200 }));
    EXPECT_EQ(list.m_iMaxZoom(), 0);
}

TEST(weatherRadarItems, TilesWithCornersClassesAndSafeNames)
{
    // Only the first two tiles have a name; the other three have no "n", an empty one, and no
    // attributes at all.
    auto list
        = parsedRadarItems("<ridge n=\"usa_ne\" class=\"goes\" ullt=\"37\" ulln=\"-80\" rblt=\"47.5\" rbln=\"-66.5\"/>"
                           "<ridge n=\"../../etc\" ullt=\"1\"/>"
                           "<ridge class=\"goes\" ullt=\"5\"/>"
                           "<ridge n=\"\"/>"
                           "<ridge/>",
            weatherRadarItems::kSatellite);
    ASSERT_EQ(list.getRidgeCount(), 2) << "tiles without a name cannot be addressed";
    auto tile = list.getRidgeByIndex(0);
    EXPECT_EQ(tile->m_pName(), "usa_ne");
    EXPECT_EQ(tile->m_pClass(), "goes");
    EXPECT_EQ(tile->m_dullt(), 37);
    EXPECT_EQ(tile->m_dulln(), -80);
    EXPECT_EQ(tile->m_drblt(), 47.5);
    EXPECT_EQ(tile->m_drbln(), -66.5);
    auto climbing = list.getRidgeByIndex(1);
    EXPECT_EQ(climbing->m_pClass(), "ridge") << "the class when none is named";
    ASSERT_TRUE(climbing->m_pName());
    EXPECT_EQ(climbing->m_pName()->find('/'), std::string::npos);
    EXPECT_NE(climbing->m_pName()->front(), '.');
    EXPECT_EQ(climbing->m_drbln(), 0) << "a missing corner is 0";
    EXPECT_FALSE(list.getRidgeByIndex(2));
    EXPECT_FALSE(list.getRidgeByIndex(-1));
}

TEST(weatherRadarItems, ClassesAreTheUnionOfTheirTiles)
{
    // For "goes" the smaller ullt and ulln win, 20 and -100, and the larger rblt and rbln, 40 and
    // -60.
    auto list = parsedRadarItems("<ridge n=\"a\" class=\"goes\" ullt=\"20\" ulln=\"-100\" rblt=\"30\" rbln=\"-70\"/>"
                                 "<ridge n=\"b\" class=\"goes\" ullt=\"25\" ulln=\"-80\" rblt=\"40\" rbln=\"-60\"/>"
                                 "<ridge n=\"c\" ullt=\"10\" ulln=\"0\" rblt=\"12\" rbln=\"5\"/>"
                                 "<ridge n=\"d\" ullt=\"8\" ulln=\"-3\" rblt=\"11\" rbln=\"4\"/>");
    auto classes = list.getClasses();
    ASSERT_EQ(classes.size(), 2u);
    const auto& goes = *classes.at("goes");
    EXPECT_EQ(goes.m_dulln(), -100);
    EXPECT_EQ(goes.m_dullt(), 20);
    EXPECT_EQ(goes.m_drbln(), -60);
    EXPECT_EQ(goes.m_drblt(), 40);
    EXPECT_FALSE(goes.m_pName());
    EXPECT_EQ(goes.m_iMaxZoom(), 0);
    const auto& ridge = *classes.at("ridge");
    EXPECT_EQ(ridge.m_dulln(), -3) << "a longitude of exactly 0 counts as unset and is replaced";
    EXPECT_EQ(ridge.m_dullt(), 8);
    EXPECT_EQ(ridge.m_drbln(), 5);

    EXPECT_EQ(list.getRidgeClassCount(), 2);
    auto first = list.getRidgeClassByIndex(0);
    auto again = list.getRidgeClassByIndex(0);
    ASSERT_TRUE(first && again);
    EXPECT_NE(first, again) << "each call hands out a new class object";
    EXPECT_EQ(first->m_pClass(), again->m_pClass());
    EXPECT_FALSE(list.getRidgeClassByIndex(2));
    EXPECT_FALSE(list.getRidgeClassByIndex(-1));

    // Class rectangles meet rectangles given in degrees.
    EXPECT_TRUE(goes.intersectsWithRect(zx::mapRectMake(-75, 35, 10, 10)));
    // The class spans longitudes -100 to -60 and latitudes 20 to 40. Latitude 35 lies inside, but
    // a rectangle starting at longitude 0 is past the edge.
    EXPECT_FALSE(goes.intersectsWithRect(zx::mapRectMake(0, 35, 10, 10)));

    RidgeClass empty;
    // A null tile must be accepted and leave the class as it was.
    empty.load(nullptr);
    EXPECT_EQ(empty.m_dulln(), 0);
}

TEST(weatherRadarItems, MalformedAnswersFailAndKeepWhatWasRead)
{
    weatherRadarItems list(weatherRadarItems::kRadar);
    EXPECT_FALSE(list.loadFromXML(""));
    // The second frame never closes, and a frame is listed only at its end element, so one frame
    // and the tile remain.
    EXPECT_FALSE(list.loadFromXML("<radar><ridge n=\"a\"/><f>http://h/a_1.png</f><f>http://h/a_2.png</radar>"));
    EXPECT_EQ(list.getRidgeCount(), 1);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_TRUE(list.loadFromXML("<radar/>"));
    EXPECT_EQ(list.getRidgeCount(), 0) << "a new load starts from empty lists";
}
