/*
 * Feeds small answers to the place list and checks what is kept from them: codes, names, distances
 * and the joined text in the first test, and empty, cut-off or foreign documents in the second.
 * The second test reuses one object, so it also shows that each load starts from a clean list.
 */
#include "feeds/weatherGPSLocations.h"

#include <gtest/gtest.h>

TEST(weatherGPSLocations, PlacesWithTheirCodesNamesAndDistances)
{
    weatherGPSLocations places;
    // The three places differ on purpose: a full one, one with an unreadable distance and no
    // state, and one with an empty state and child elements. The last "c" stands after the places
    // are closed, so its name must reach none of them.
    ASSERT_TRUE(places.loadFromXML("<?xml version=\"1.0\"?><ls>"
                                   "<l d=\"12.7\" code=\"USNY0996\" codeForeca=\"102-5128581\" country=\"US\" "
                                   "state=\"NY\" name=\"New York\"/>"
                                   "<l d=\"x\" code=\"FRXX0076\" country=\"France\" name=\"Paris\"/>"
                                   "<l country=\"Italy\" state=\"\" name=\"Rome\"><c name=\"Roma\"/><c/></l>"
                                   "<c name=\"outside\"/>"
                                   "</ls>"));
    ASSERT_EQ(places.getCount(), 3);
    auto york = places.getByIndex(0);
    EXPECT_EQ(york->m_dDistance(), 12.69999980926513671875) << "the single-precision value, widened";
    EXPECT_EQ(york->m_strCode(), "USNY0996");
    EXPECT_EQ(york->m_strCodeForeca(), "102-5128581");
    EXPECT_EQ(york->m_strCountry(), "US");
    EXPECT_EQ(york->m_strState(), "NY");
    EXPECT_EQ(york->m_strName(), "New York");
    EXPECT_EQ(york->getAsString(), "New York,NY,US");

    auto paris = places.getByIndex(1);
    EXPECT_EQ(paris->m_dDistance(), 0) << "no number";
    EXPECT_FALSE(paris->m_strState());
    EXPECT_FALSE(paris->m_strCodeForeca());
    EXPECT_EQ(paris->getAsString(), "Paris,France");

    auto rome = places.getByIndex(2);
    EXPECT_EQ(rome->m_strName(), "Roma") << "a child element's name replaces the place's";
    EXPECT_EQ(rome->getAsString(), "Roma,Italy") << "an empty state is left out";

    // Indexes just outside the list give a null pointer rather than an error.
    EXPECT_FALSE(places.getByIndex(-1));
    EXPECT_FALSE(places.getByIndex(3));

    weatherGPSLocation nameless;
    EXPECT_EQ(nameless.getAsString(), "(null),(null)");
}

TEST(weatherGPSLocations, EmptyAndMalformedAnswers)
{
    weatherGPSLocations places;
    // An answer without places is a success with an empty list; no data at all, two lines down, is
    // a failure.
    EXPECT_TRUE(places.loadFromXML("<ls></ls>"));
    EXPECT_EQ(places.getCount(), 0);
    EXPECT_FALSE(places.loadFromXML(""));
    // "A" closes itself and is listed, while "B" is still open when "</ls>" breaks the document.
    EXPECT_FALSE(places.loadFromXML("<ls><l name=\"A\"/><l name=\"B\"></ls>"));
    EXPECT_EQ(places.getCount(), 1) << "the places before the fault stay; the answer says it failed";
    EXPECT_FALSE(places.loadFromXML("<html><body>Proxy error"));
    EXPECT_FALSE(places.loadFromXML("<!DOCTYPE ls [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ls>&e;</ls>"));
}
