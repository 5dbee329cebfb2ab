/*
 * Each test walks SettingsTable::rows(), so a new row is covered without a new test. Small helpers
 * derive from a row its key, a sample value unlike its default, and the text that sample is stored
 * as. writeSample and expectSample work out the sample separately and must be changed together.
 * The fixture makes new stores that load the settings file, and can fill that file with values of
 * the wrong kind.
 */
#include "settings/SettingsTestSupport.h"

#include "settings/SettingsTable.h"

#include "platform/foundation/PropertyList.h"

#include <set>

// One sweep over every declared setting: what it answers with nothing stored,
// what survives a write (in the store, and in a fresh store reading the file
// back), what a setter does with a value the row does not allow, and what a
// file holding the wrong kind of value reads as.

namespace {

// The member of a family the sweep reads and writes.
constexpr std::string_view kMember = "7";

// A plain row gets no suffix, so its key stays exact; the family "ttheme" is tested through
// "ttheme7".
std::string_view suffixOf(const SettingRow& row)
{
    return row.family ? kMember : std::string_view();
}

std::string keyOf(const SettingRow& row)
{
    return SettingsTable::key(row.setting, suffixOf(row));
}

// Gives the number as well as the key, because an enumerator's name is not available at run time.
std::string nameOf(const SettingRow& row)
{
    return "setting " + std::to_string(static_cast<int>(row.setting)) + " (" + keyOf(row) + ")";
}

// A code the row's setter stores, other than its default.
int tokenSample(const SettingRow& row)
{
    // Searches the codes a write may store, not the wider list a read accepts, since the setter
    // would refuse the others. For the codes 1 "C" and 2 "F" with default 1 it picks 2.
    for (const cfgText::Token& token : row.tokensWritten()) {
        if (token.code != row.intDefault)
            return token.code;
    }
    // A sample equal to the default would prove nothing, since a lost value would read the same.
    // The failure is recorded and the sweep goes on.
    ADD_FAILURE() << nameOf(row) << " writes no code but its default";
    return row.intDefault;
}

// Null for a code the row does not write; callers pass what tokenSample picked.
const char* tokenTextOf(const SettingRow& row, int code)
{
    for (const cfgText::Token& token : row.tokensWritten()) {
        if (token.code == code)
            return token.text;
    }
    return nullptr;
}

// Added to the row's default, so the sample differs from it whatever it is: 0 becomes 7, 5 becomes
// 12.
constexpr int kIntOffset = 7;
// Exact in binary and within the six decimals of "%f" text: a default of 0 is stored as "1.250000"
// and reads back as 1.25.
constexpr double kRealOffset = 1.25;
constexpr const char* kTextSample = "a sample value";

// Writes a value other than the default, and answers the text the file keeps for it.
std::string writeSample(cfgService& store, const SettingRow& row)
{
    switch (row.type) {
    case SettingType::Int:
        store.setIntSetting(row.setting, row.intDefault + kIntOffset, suffixOf(row));
        return cfgText::fromInt(row.intDefault + kIntOffset);
    case SettingType::Token:
        store.setIntSetting(row.setting, tokenSample(row), suffixOf(row));
        return tokenTextOf(row, tokenSample(row));
    case SettingType::Real:
        // Reals are written and read without a suffix, while keyOf would add one for a family, so
        // the sweep counts on no real row being a family.
        store.setRealSetting(row.setting, row.realDefault + kRealOffset);
        return cfgText::fromReal(row.realDefault + kRealOffset);
    case SettingType::Text:
        store.setTextSetting(row.setting, std::string(kTextSample), suffixOf(row));
        return kTextSample;
    }
    // Reached only by a type outside the enumeration.
    return {};
}

void expectSample(cfgService& store, const SettingRow& row)
{
    switch (row.type) {
    case SettingType::Int:
        EXPECT_EQ(store.intSetting(row.setting, suffixOf(row)), row.intDefault + kIntOffset);
        break;
    case SettingType::Token:
        // tokenSample gives the same code at each call for a row, so nothing has to be remembered
        // from the write.
        EXPECT_EQ(store.intSetting(row.setting, suffixOf(row)), tokenSample(row));
        break;
    case SettingType::Real:
        EXPECT_DOUBLE_EQ(store.realSetting(row.setting), row.realDefault + kRealOffset);
        break;
    case SettingType::Text:
        EXPECT_EQ(store.textSetting(row.setting, suffixOf(row)), kTextSample);
        break;
    }
}

void expectDefault(cfgService& store, const SettingRow& row)
{
    switch (row.type) {
    case SettingType::Int:
    case SettingType::Token:
        EXPECT_EQ(store.intSetting(row.setting, suffixOf(row)), row.intDefault);
        // intSetting alone cannot tell a stored default from nothing usable. This also holds when
        // the key is present but its value is of the wrong kind.
        EXPECT_EQ(store.storedIntSetting(row.setting, suffixOf(row)), std::nullopt);
        break;
    case SettingType::Real:
        EXPECT_DOUBLE_EQ(store.realSetting(row.setting), row.realDefault);
        break;
    case SettingType::Text:
        // A row without a default text must answer nullopt, not an empty text.
        EXPECT_EQ(store.textSetting(row.setting, suffixOf(row)),
            row.textDefault ? cfgService::Text(row.textDefault) : std::nullopt);
        break;
    }
}

class SettingsTableSweep : public SettingsTest {
protected:
    // Each call makes a separate store, so its answers come from loading the file and not from
    // what an earlier store held in memory.
    std::shared_ptr<cfgService> loadedStore()
    {
        auto store = makeStore();
        store->loadPrefs();
        return store;
    }

    // A settings file whose every declared key holds value (or, for the text
    // rows, textValue), written as another program might have left it.
    void writeFileHolding(const zx::PlistValue& value, const zx::PlistValue& textValue)
    {
        zx::PlistDict prefs;
        // Text rows need a value of their own: a text that is no number is wrong for a number row
        // but perfectly good for a text row.
        for (const SettingRow& row : SettingsTable::rows())
            prefs[keyOf(row)] = row.type == SettingType::Text ? textValue : value;
        // The location list is given well-formed text, so that only the settings are of the wrong
        // kind.
        prefs[SettingsTable::kLocationListKey] = std::string("<sl></sl>");
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(zx::FileUtil::writeAtomically(prefsPath(), zx::PropertyList::toXml(zx::PlistValue(prefs))));
    }
};

TEST_F(SettingsTableSweep, EveryKeyIsDeclaredOnceAndFindsItsRow)
{
    std::set<std::string> keys;
    for (const SettingRow& row : SettingsTable::rows()) {
        SCOPED_TRACE(nameOf(row));
        EXPECT_TRUE(keys.insert(row.key).second) << "declared twice";
        // Compares addresses, which works because rowForKey and rows() refer to the same array. A
        // family placed earlier whose prefix begins this key would be found instead, and fail
        // here.
        EXPECT_EQ(SettingsTable::rowForKey(keyOf(row)), &row) << "another row's family takes the key";
        // Proves that the array has the enumeration's order, which the lookup by index needs.
        EXPECT_EQ(&SettingsTable::row(row.setting), &row);
        EXPECT_EQ(row.type == SettingType::Token, !row.tokens.empty()) << "only token rows list tokens";
    }
    // The location list must belong to no row; resetEverySetting, for one, removes whatever a row
    // owns and would take the saved locations too.
    EXPECT_EQ(SettingsTable::rowForKey(SettingsTable::kLocationListKey), nullptr);
}

TEST_F(SettingsTableSweep, EveryRowAnswersItsDefaultWhenNothingIsStored)
{
    auto store = loadedStore();
    for (const SettingRow& row : SettingsTable::rows()) {
        SCOPED_TRACE(nameOf(row));
        EXPECT_FALSE(store->hasSetting(row.setting, suffixOf(row)));
        expectDefault(*store, row);
    }
}

TEST_F(SettingsTableSweep, EveryRowRoundTripsThroughTheStoreAndTheFile)
{
    auto store = loadedStore();
    for (const SettingRow& row : SettingsTable::rows()) {
        SCOPED_TRACE(nameOf(row));
        std::string stored = writeSample(*store, row);
        EXPECT_EQ(store->textForKey(keyOf(row)), stored) << "the file's text for the value";
        expectSample(*store, row);
    }
    // Saved once, after all rows are written, so a row whose write disturbed another's value shows
    // up when all are read again.
    store->savePrefs();
    auto reread = loadedStore();
    // Read after the save, because it is the save that copies values into the app group.
    auto group = freshGroupReader();
    for (const SettingRow& row : SettingsTable::rows()) {
        SCOPED_TRACE(nameOf(row));
        expectSample(*reread, row);
        EXPECT_EQ(group->object(keyOf(row)).has_value(), row.sharing == Sharing::Widgets)
            << "the widgets see exactly the shared rows";
    }
}

TEST_F(SettingsTableSweep, TokenRowsKeepToTheirAllowedValues)
{
    // Far from the codes of the token tables, which run from -1 to 9.
    constexpr int kUnlisted = 12345;
    auto store = loadedStore();
    for (const SettingRow& row : SettingsTable::rows()) {
        if (row.type != SettingType::Token)
            continue;
        SCOPED_TRACE(nameOf(row));
        // A value other than the default is stored first. Otherwise a setter that leaves the value
        // alone could not be told from one that removes it.
        std::string stored = writeSample(*store, row);
        store->setIntSetting(row.setting, kUnlisted, suffixOf(row));
        if (row.outOfTable == OutOfTable::Removes)
            EXPECT_FALSE(store->hasSetting(row.setting, suffixOf(row)));
        else
            EXPECT_EQ(store->textForKey(keyOf(row)), stored);
        // Tokens compare exactly: another case is not the token.
        store->setTextForKey(keyOf(row), std::string(tokenTextOf(row, tokenSample(row))) + " ");
        // The text stored just above is a valid token with a space after it, which is enough for
        // it to match no token and read as the default.
        EXPECT_EQ(store->intSetting(row.setting, suffixOf(row)), row.intDefault);
    }
}

TEST_F(SettingsTableSweep, AValueOfTheWrongKindInTheFileReadsAsTheDefault)
{
    // value goes to the number and token rows, textValue to the text rows. The latter is a list, a
    // dictionary or data in each case, as any string would be a valid text.
    struct Case {
        const char* name;
        zx::PlistValue value;
        zx::PlistValue textValue;
    };
    const Case cases[] = {
        { "texts that are no numbers nor tokens", zx::PlistValue("not a number"), zx::PlistValue(zx::PlistArray {}) },
        { "lists", zx::PlistValue(zx::PlistArray { zx::PlistValue(3) }), zx::PlistValue(zx::PlistDict {}) },
        { "dictionaries and data", zx::PlistValue(zx::PlistDict {}), zx::PlistValue(zx::PlistData { 1, 2 }) },
        { "empty texts", zx::PlistValue(""), zx::PlistValue(zx::PlistArray {}) },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        writeFileHolding(test.value, test.textValue);
        auto store = loadedStore();
        // Without this check the defaults below could come from the whole file being refused, and
        // not from each value being turned down by itself.
        ASSERT_EQ(store->takeLoadNotice(), std::nullopt) << "the file itself reads";
        for (const SettingRow& row : SettingsTable::rows()) {
            SCOPED_TRACE(nameOf(row));
            expectDefault(*store, row);
        }
    }
}

} // namespace
