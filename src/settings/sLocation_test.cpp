/*
 * Checks the record text of a single location and the behaviour of the list that holds several.
 * The record tests compare written lines with one put together by hand, then read them back, also
 * with texts chosen to look like parts of the format. The list tests start from a fixture of four
 * locations whose changed mark has been cleared, so the mark tells what the calls under test did.
 */
#include "platform/runtime/AppContext.h"
#include "settings/sLocation.h"
#include "settings/sLocations.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A fixed identifier, since init() makes a new one each time and the exact comparisons of whole
// lines need a known one.
const char* const kGUID = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// The record line as the stored format writes it, with the fields a test varies.
std::string recordLine(const std::string& code, const std::string& name, const std::string& lat = "1000.000000",
    const std::string& tideCode = "", const std::string& alertPosition = "-1")
{
    // The arguments go in raw, without the encoding that getAsXMLString() applies, so a test can
    // also feed the reader text as it stands. The defaults are what a new location writes:
    // 1000.000000 for no coordinate, slot -1. The double spaces must match the writer's.
    return "<l l954uniqcode=\"" + code + "\" l954uniqguid=\"" + kGUID + "\" l954uniqname=\"" + name
        + "\" l954uniqbadge=\"0\" l954uniqradar=\"\" l954uniqalert=\"0\"  l954uniqwidget=\"0\" l954uniqedited=\"0\" "
          "l954uniqlat=\""
        + lat
        + "\" l954uniqlon=\"1000.000000\" l954uniqloctype=\"0\" l954uniqdate=\"0.000000\" l954uniqsaved=\"0.000000\" "
          "l954uniqwatch=\"0\" l954uniqtidec=\""
        + tideCode + "\" l954uniqtiden=\"\" l954uniqalrtpos=\"" + alertPosition
        + "\"  l954uniqbuoyc=\"\" l954uniqbuoyn=\"\"  l954uniqpressa=\"0\" />";
}

std::shared_ptr<sLocation> makeLocation(const std::string& code, const std::string& name)
{
    auto location = sLocation::init(code, name);
    location->setM_pGUID(kGUID);
    return location;
}

// Follows one location through write, read and second write. The missing coordinates go out as
// 1000.000000 and come back as infinity.
TEST(sLocationRecord, NewLocationWritesTheExactRecordLineAndReadsItBack)
{
    auto location = makeLocation("10001", "New York");
    std::string line = location->getAsXMLString();
    EXPECT_EQ(line, recordLine("10001", "New York"));

    auto back = sLocation::initFromxml(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pCode(), "10001");
    EXPECT_EQ(back->m_pGUID(), kGUID);
    EXPECT_EQ(back->m_pName(), "New York");
    EXPECT_TRUE(std::isinf(back->m_dCustomLat()));
    EXPECT_TRUE(std::isinf(back->m_dCustomLon()));
    EXPECT_EQ(back->m_lPushAlertPosition(), -1);
    // Absent station and region texts come back as empty texts.
    EXPECT_EQ(back->m_pstrTideCode(), "");
    EXPECT_EQ(back->m_pstrRadarRegion(), "");
    // Holds although the missing texts have become empty ones, because both are written as "".
    EXPECT_EQ(back->getAsXMLString(), line);
}

// Each value set here differs from the default of its field, so a field that is not written or not
// read back shows up as its default.
TEST(sLocationRecord, EveryFieldSurvivesAWriteAndARead)
{
    auto location = makeLocation("UKXX0085", "London");
    location->setM_blBadge(true);
    location->setM_blPushAlert(true);
    location->setM_blWidget(true);
    location->setM_blEdited(true);
    location->setM_pstrRadarRegion("51.500000 -0.120000 2.000000 3.000000");
    location->setM_dCustomLat(48.1234567);
    location->setM_dCustomLon(-0.5);
    location->setM_eltLocationType(2);
    location->setM_dDate(1700000000.1234567);
    location->setM_dSaveDate(1700000123.5);
    location->setM_blWatch(true);
    location->setM_pstrTideCode("T1");
    location->setM_pstrTideName("Tide One");
    location->setM_lPushAlertPosition(3);
    location->setM_pstrBuoyCode("B2");
    location->setM_pstrBuoyName("Buoy Two");
    location->setM_blPressureAlert(true);

    auto back = sLocation::initFromxml(location->getAsXMLString());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_blBadge() && back->m_blPushAlert() && back->m_blWidget() && back->m_blEdited());
    EXPECT_TRUE(back->m_blWatch() && back->m_blPressureAlert());
    EXPECT_EQ(back->m_pstrRadarRegion(), "51.500000 -0.120000 2.000000 3.000000");
    EXPECT_DOUBLE_EQ(back->m_dCustomLat(), 48.123457); // six decimals
    EXPECT_DOUBLE_EQ(back->m_dCustomLon(), -0.5);
    EXPECT_EQ(back->m_eltLocationType(), 2);
    // Doubles of this size lie about 0.00000024 apart, so the sixth decimal still comes through:
    // .1234567 is written as .123457.
    EXPECT_DOUBLE_EQ(back->m_dDate(), 1700000000.123457);
    EXPECT_DOUBLE_EQ(back->m_dSaveDate(), 1700000123.5);
    EXPECT_EQ(back->m_pstrTideCode(), "T1");
    EXPECT_EQ(back->m_pstrTideName(), "Tide One");
    EXPECT_EQ(back->m_lPushAlertPosition(), 3);
    EXPECT_EQ(back->m_pstrBuoyCode(), "B2");
    EXPECT_EQ(back->m_pstrBuoyName(), "Buoy Two");
}

TEST(sLocationRecord, CoordinateOf1000MeansNoneButNearbyValuesStay)
{
    auto none = sLocation::initFromxml(recordLine("10001", "A", "1000.000000"));
    // The largest value below 1000 that six decimals can write, which shows that the reader
    // compares exactly and not within a tolerance.
    auto kept = sLocation::initFromxml(recordLine("10001", "A", "999.999999"));
    ASSERT_TRUE(none && kept);
    EXPECT_TRUE(std::isinf(none->m_dCustomLat()));
    EXPECT_DOUBLE_EQ(kept->m_dCustomLat(), 999.999999);
}

// The reader takes a value from the first to the last quote of its piece, so quotes inside a name
// are harmless and the name is not encoded.
TEST(sLocationRecord, NamesWithQuotesAreWrittenUnchanged)
{
    auto location = makeLocation("10001", "The \"Big\" Apple");
    std::string line = location->getAsXMLString();
    EXPECT_EQ(line, recordLine("10001", "The \"Big\" Apple"));
    auto back = sLocation::initFromxml(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pName(), "The \"Big\" Apple");
}

// Names and codes can come from the network. Texts the plain format cannot carry
// must survive unchanged and must never create or alter another record.
TEST(sLocationRecord, CraftedTextsCannotInjectOrAlterRecords)
{
    // The first two texts hold the attribute prefix, the third and the sixth a tag, the fourth the
    // end of a record and the fifth the marker of the encoded form. The single quote at the end is
    // the one text that is written plain.
    const std::string crafted[] = {
        "x\" /><l l954uniqcode=\"EVIL\" l954uniqguid=\"11111111-2222-3333-4444-555555555555\" l954uniqname=\"pwn",
        "Paris\" l954uniqbadge=\"1",
        "code=\"EVIL",
        "a/>b",
        "zxhex:41",
        "name=",
        "\"",
    };
    for (const std::string& name : crafted) {
        sLocations list;
        auto location = makeLocation("10001", name);
        // The tide name is written after the badge. Left plain, a badge="1" planted in it would be
        // read later than the real badge="0" and win; planted in the name, it would be overwritten
        // by the real one.
        location->setM_pstrTideName(name);
        list.addLocation(location);
        // A second record behind the crafted one shows whether a text has swallowed its neighbour
        // or added a record: the count must stay 2 and this code must come back.
        list.addLocation(makeLocation("20002", "Second"));
        std::string text = list.getAsXMLString();

        sLocations back;
        back.setAsXMLString(text);
        ASSERT_EQ(back.count(), 2) << name;
        EXPECT_EQ(back.getLocation(0)->m_pName(), name);
        EXPECT_EQ(back.getLocation(0)->m_pstrTideName(), name);
        // Guards against code="EVIL in the name: written plain, that piece would hold both code=
        // and name=, and code= stands earlier in the table of tags, so the text would replace the
        // code.
        EXPECT_EQ(back.getLocation(0)->m_pCode(), "10001");
        EXPECT_FALSE(back.getLocation(0)->m_blBadge());
        EXPECT_EQ(back.getLocation(1)->m_pCode(), "20002");
        EXPECT_EQ(back.getAsXMLString(), text);
    }
}

// Which texts go hex-encoded: only those holding a mark of the format (the
// end of a record, an attribute's prefix or tag, the encoded form's marker).
// A slash or an equals sign alone is written as it is.
TEST(sLocationRecord, OnlyTextsHoldingAMarkOfTheFormatAreEncoded)
{
    // The plain cases come close to a mark without holding one: an equals sign with no tag before
    // it, a slash parted from its bracket by a space, the marker without its colon. Among the
    // encoded ones, "the date=now" shows that a tag counts anywhere in the text.
    const struct {
        std::string text;
        bool encoded;
    } cases[] = {
        { "Paris", false },
        { "", false },
        { "a/b", false },
        { "1+1=2", false },
        { "x/ >", false },
        { "zxhex", false },
        { "a/>b", true },
        { "x l954uniq y", true },
        { "zxhex:41", true },
        { "name=", true },
        { "the date=now", true },
        { "lat=1/lon=2", true },
    };
    for (const auto& c : cases) {
        auto location = makeLocation("10001", "Paris");
        location->setM_pstrTideName(c.text);
        // For the plain cases written is the text itself, so the comparison after this proves
        // nothing about them; the search in the record line does.
        std::string written = c.encoded ? sLocation::encodeRecordText(c.text) : c.text;
        EXPECT_EQ(c.encoded, written != c.text) << c.text;
        EXPECT_NE(location->getAsXMLString().find("l954uniqtiden=\"" + written + "\""), std::string::npos) << c.text;
        sLocations back;
        // The list tags are put on by hand, so that the text also passes through the list's own
        // reader.
        back.setAsXMLString("<sl>" + location->getAsXMLString() + "</sl>");
        ASSERT_EQ(back.count(), 1) << c.text;
        EXPECT_EQ(back.getLocation(0)->m_pstrTideName().value_or(""), c.text);
    }
}

// Direction controls in a name (a right-to-left override makes
// "evil \u202Egpj.exe" read as "evil exe.jpg") never reach the screen:
// whichever way a name comes in, it is kept without them.
TEST(sLocationRecord, NamesLoseTheirDirectionControlsWhereverTheyComeIn)
{
    const std::string shown = "evil gpj.exe";
    // The letters stay in their stored order, so taking the controls out leaves "evil gpj.exe".
    // The controls stand in the middle and in a run at the end.
    const std::string crafted = "evil \u202Egpj.exe\u202C\u200F\u2066\u061C";
    auto made = makeLocation("10001", crafted);
    auto renamed = makeLocation("10001", "Paris");
    renamed->setM_pName(crafted);
    // recordLine() puts the raw name into the record, so here the reader itself has to strip it; a
    // line from getAsXMLString() would hold a name already stripped.
    auto read = sLocation::initFromxml(recordLine("10001", crafted));
    ASSERT_TRUE(read);
    sLocations list;
    list.addLocation(makeLocation("10001", "Paris"));
    EXPECT_TRUE(list.renameLocation(0, crafted));
    auto stations = makeLocation("10001", "Paris");
    stations->setM_pstrTideName(crafted);
    stations->setM_pstrBuoyName(crafted);
    const std::pair<const char*, sLocation::Text> cases[] = {
        { "made", made->m_pName() },
        { "set", renamed->m_pName() },
        { "read from a saved list", read->m_pName() },
        { "renamed in the list", list.getLocation(0)->m_pName() },
        { "tide station", stations->m_pstrTideName() },
        { "buoy", stations->m_pstrBuoyName() },
    };
    for (const auto& [how, name] : cases)
        EXPECT_EQ(name, shown) << how;
    // Renaming to the same name without its controls is no change.
    EXPECT_FALSE(list.renameLocation(0, shown + "\u200E"));
}

TEST(sLocationRecord, RecordsWithoutCodeAreDroppedAndMissingIdentifiersAreMade)
{
    // The four refusals in turn: an empty text, a text without an equals sign, a record with no
    // code, and a record whose code is empty.
    EXPECT_FALSE(sLocation::initFromxml(""));
    EXPECT_FALSE(sLocation::initFromxml("<l no attributes "));
    EXPECT_FALSE(sLocation::initFromxml("<l l954uniqname=\"A\" "));
    EXPECT_FALSE(sLocation::initFromxml("<l l954uniqcode=\"\" l954uniqname=\"A\" "));

    // Has no identifier and holds an attribute that matches no known tag. The reader passes over
    // the unknown piece and makes an identifier, which must pass isStringGUID(). The missing end
    // of the record does not matter to initFromxml().
    auto location = sLocation::initFromxml("<l l954uniqcode=\"10001\" l954uniqname=\"A\" l954uniqfuture=\"9\" ");
    ASSERT_TRUE(location);
    EXPECT_TRUE(sLocation::isStringGUID(location->m_pGUID()));
    EXPECT_EQ(location->m_pGUID()->size(), 36u);
}

TEST(sLocationRecord, IdentifierTest)
{
    struct Case {
        const char* text;
        bool guid;
    };
    // Each false case fails for its own reason: the third has 29 characters, the fourth has a G as
    // its eighth, and in the last C is a hex digit but the u after it stops the parse.
    const Case cases[] = {
        { "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", true },
        { "0f1e2d3c-4b5a-6978-8796-a5b4c3d2", true }, // 30 characters are enough
        { "0F1E2D3C-4B5A-6978-8796-A5B4C", false }, // 29
        { "0F1E2D3G-4B5A-6978-8796-A5B4C3D2E1F0", false },
        { "Current location Intellicast and more", false },
    };
    for (const Case& test : cases)
        EXPECT_EQ(sLocation::isStringGUID(std::string(test.text)), test.guid) << test.text;
    EXPECT_FALSE(sLocation::isStringGUID(std::nullopt));
}

// Gives each test a list of four locations: 10001 at index 0, UKXX0085 at 1, 2988507 at 2 and a
// current-location code at 3. The tests rely on this order. The changed mark is cleared at the
// end, so a later look at it is not blurred by the filling.
class sLocationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* code : { "10001", "UKXX0085", "2988507", "Current location Foreca" })
            m_list.addLocation(sLocation::init(code, std::string("Name ") + code));
        m_list.setM_blDirty(false);
    }
    sLocations m_list;
};

TEST_F(sLocationsTest, EmptyListTextAndEmptyInputs)
{
    sLocations empty;
    EXPECT_EQ(empty.getAsXMLString(), "<sl></sl>");
    empty.setAsXMLString(std::string("<sl></sl>"));
    EXPECT_EQ(empty.count(), 0);
    // The fixture's list holds four locations at this point, so the count of 0 shows that an empty
    // text clears the list and does not leave it as it was. A missing text must do the same.
    m_list.setAsXMLString(std::string());
    EXPECT_EQ(m_list.count(), 0);
    m_list.setAsXMLString(std::nullopt);
    EXPECT_EQ(m_list.count(), 0);
}

TEST_F(sLocationsTest, ListTextReadsBackByteForByte)
{
    std::string text = m_list.getAsXMLString();
    // rfind() with position 0 can match at the start only, so this tests how the text begins.
    EXPECT_EQ(text.rfind("<sl><l l954uniqcode=\"10001\"", 0), 0u);
    // The last 9 characters are the end of the last record, "\" />", followed by the closing tag
    // of the list.
    EXPECT_EQ(text.substr(text.size() - 9), "\" /></sl>");
    sLocations back;
    back.setAsXMLString(text);
    EXPECT_EQ(back.count(), 4);
    EXPECT_EQ(back.getAsXMLString(), text);
    EXPECT_FALSE(back.m_blDirty());
}

// Setting the badge on one location takes it from the one that had it: it moves from 0 to 2 and
// then to 1. Clearing it on 2 afterwards must leave 1 alone.
TEST_F(sLocationsTest, ExclusiveFlags)
{
    m_list.setBadgeForLocation(0, true);
    m_list.setBadgeForLocation(2, true);
    EXPECT_FALSE(m_list.getBadgeForLocation(0));
    EXPECT_TRUE(m_list.getBadgeForLocation(2));
    m_list.setBadgeForLocation(1, true);
    m_list.setBadgeForLocation(2, false);
    EXPECT_TRUE(m_list.getBadgeForLocation(1)); // NO only clears the one location
    EXPECT_FALSE(m_list.getBadgeForLocation(2));
    m_list.setWidgetForLocation(9, true); // out of range: nothing at all
    EXPECT_FALSE(m_list.getWidgetForLocation(9));
    EXPECT_FALSE(m_list.m_blDirty()); // flags do not mark the list changed
}

// Slot 0 is kept in the flag m_blPushAlert, slot 3 in m_lPushAlertPosition, and
// getPushAlertForLocation() must also see the second kind. A slot belongs to one location at a
// time, so giving slot 3 to location 1 puts location 0 back to -1.
TEST_F(sLocationsTest, AlertSlots)
{
    m_list.setPushAlertForLocationEx(0, 3, true);
    EXPECT_EQ(m_list.getLocation(0)->m_lPushAlertPosition(), 3);
    EXPECT_FALSE(m_list.getLocation(0)->m_blPushAlert());
    EXPECT_TRUE(m_list.getPushAlertForLocation(0));

    m_list.setPushAlertForLocationEx(1, 3, true); // takes slot 3 away from location 0
    EXPECT_EQ(m_list.getLocation(0)->m_lPushAlertPosition(), -1);
    EXPECT_EQ(m_list.getLocation(1)->m_lPushAlertPosition(), 3);

    m_list.setPushAlertForLocationEx(2, 0, true);
    EXPECT_TRUE(m_list.getLocation(2)->m_blPushAlert());
    EXPECT_EQ(m_list.getLocationWithPushAlertEx(0), m_list.getLocation(2));
    EXPECT_EQ(m_list.getLocationWithPushAlertEx(3), m_list.getLocation(1));
    // Asking for -1 finds a location without a numbered slot. Location 0 has been at -1 since it
    // lost slot 3, and it comes before location 3, which never had one. No location holds slot 4,
    // so the answer there is null.
    EXPECT_EQ(m_list.getLocationWithPushAlertEx(-1), m_list.getLocation(0));
    EXPECT_EQ(m_list.getLocationWithPushAlertEx(4), nullptr);
}

TEST_F(sLocationsTest, RenameReorderAndCodeChangesMarkTheList)
{
    // Giving the name it already has answers false and leaves m_blEdited off, yet the list is
    // expected to be marked as changed. The return value and the mark are therefore separate
    // things to check.
    EXPECT_FALSE(m_list.renameLocation(0, std::string("Name 10001")));
    EXPECT_TRUE(m_list.m_blDirty());
    EXPECT_FALSE(m_list.getLocation(0)->m_blEdited());
    EXPECT_TRUE(m_list.renameLocation(0, std::string("Manhattan")));
    EXPECT_TRUE(m_list.getLocation(0)->m_blEdited());
    EXPECT_FALSE(m_list.renameLocation(0, std::nullopt));
    EXPECT_FALSE(m_list.renameLocation(7, std::string("x")));

    m_list.setM_blDirty(false);
    auto moved = m_list.getLocation(0);
    m_list.reorderLocations(0, 3);
    EXPECT_EQ(m_list.getLocation(3), moved);
    EXPECT_TRUE(m_list.m_blDirty());
    m_list.setM_blDirty(false);
    // With four locations the last index is 3, so 4 is the first one out of range; the call must
    // leave the mark alone.
    m_list.reorderLocations(0, 4); // out of range
    EXPECT_FALSE(m_list.m_blDirty());

    m_list.replaceCodeForLocation(3, "10002");
    EXPECT_EQ(m_list.getLocation(3)->m_pCode(), "10002");
    EXPECT_TRUE(m_list.m_blDirty());
}

// Two lookups that differ in case: getLocationIndex() wants the exact code or identifier, while
// getPositionForLocation() ignores case. Both answer -1 for a missing text.
TEST_F(sLocationsTest, LookupByCodeOrIdentifier)
{
    auto location = m_list.getLocation(1);
    std::string guid = *location->m_pGUID();
    EXPECT_EQ(m_list.getLocationIndex(guid), 1);
    EXPECT_EQ(m_list.getLocationIndex(std::string("UKXX0085")), 1);
    EXPECT_EQ(m_list.getLocationIndex(std::string("ukxx0085")), -1);
    EXPECT_EQ(m_list.getPositionForLocation(std::string("ukxx0085")), 1);
    std::string lower = guid;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Needs an identifier with at least one upper-case letter; otherwise lower would equal guid
    // and be found at 1.
    EXPECT_EQ(m_list.getLocationIndex(lower), -1);
    EXPECT_EQ(m_list.getPositionForLocation(lower), 1);
    EXPECT_EQ(m_list.getLocationIndex(std::nullopt), -1);
    EXPECT_EQ(m_list.getPositionForLocation(std::nullopt), -1);
}

TEST_F(sLocationsTest, USAndFollowMeCounts)
{
    // Only 10001 counts as a US code here. getUSLocation() counts among the US locations, not in
    // the whole list, so 1 is already past the end and gives null.
    EXPECT_EQ(m_list.countUSLocations(), 1);
    EXPECT_EQ(m_list.getUSLocation(0), m_list.getLocation(0));
    EXPECT_EQ(m_list.getUSLocation(1), nullptr);
    EXPECT_EQ(m_list.countUSLocationsAndFollowBy(), 4); // every code counts as EU
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_list.getUSLocationAndFollowBy(i), m_list.getLocation(i));
    EXPECT_EQ(m_list.getCurrentLocationIndex(), 3);
    EXPECT_TRUE(m_list.hasFollowByLocations());
}

TEST_F(sLocationsTest, InvalidatesOnlyFollowMeLocations)
{
    // Declared outside the inner block because the hook keeps a reference to it and must not
    // outlive it. The hook's scope ends with that block, before the result is compared.
    std::vector<std::string> invalidated;
    {
        zx::AppContext::Scope hook(zx::AppContext::amended<sLocations::Hooks>([&](sLocations::Hooks& hooks) {
            hooks.invalidateLocation = [&](const std::string& code) { invalidated.push_back(code); };
        }));
        m_list.invalidateCurrentLocation();
    }
    EXPECT_EQ(invalidated, std::vector<std::string> { "Current location Foreca" });
}

} // namespace

// An empty code and codes of white space are refused both when a location is added and when a code
// is replaced. A refusal must leave no trace: the count, the first code and the cleared mark stay
// as they were.
TEST_F(sLocationsTest, LocationsWithoutAUsableCodeAreRefusedAndNeverSaved)
{
    for (const char* code : { "", " ", "\t\n" }) {
        EXPECT_FALSE(m_list.addLocation(sLocation::init(code, "Nowhere"))) << '"' << code << '"';
        m_list.replaceCodeForLocation(0, code);
    }
    EXPECT_FALSE(m_list.addLocation(nullptr));
    EXPECT_EQ(m_list.count(), 4);
    EXPECT_FALSE(m_list.m_blDirty());
    EXPECT_EQ(m_list.getLocation(0)->m_pCode(), "10001");

    sLocations reread;
    reread.setAsXMLString(m_list.getAsXMLString());
    EXPECT_EQ(reread.count(), 4);
}

// The partial record still has its code and identifier, so initFromxml() alone would accept it,
// with no name. The list reader is the one that has to leave it out and keep the three whole
// records before it.
TEST_F(sLocationsTest, AListCutShortLosesOnlyItsPartialRecord)
{
    std::string text = m_list.getAsXMLString();
    std::string last = "<l l954uniqcode=\"Current location Foreca\"";
    size_t lastStart = text.find(last);
    // Checked before the cut, since the search for the name attribute has to start inside the last
    // record; each earlier record holds the same attribute.
    ASSERT_NE(lastStart, std::string::npos);
    // Cut inside the last record, after its code and identifier but before its name.
    std::string cut = text.substr(0, text.find("l954uniqname", lastStart));
    sLocations reread;
    reread.setAsXMLString(cut);
    ASSERT_EQ(reread.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reread.getLocation(i)->m_pName(), m_list.getLocation(i)->m_pName());
}
