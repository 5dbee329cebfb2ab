/*
 * Checks the shape of the dictionaries made from small literal documents, and the error reported
 * for refused input. Each test makes its own calls and shares no state with the others.
 */
#include "platform/xml/XmlDictionaryReader.h"

#include <gtest/gtest.h>

using namespace zx;

TEST(XmlDictionaryReader, RootMapsToItsDictionaryWithAttributesChildrenAndText)
{
    auto result = XmlDictionaryReader::dictionaryForXMLString("<?xml version=\"1.0\"?>\n"
                                                              "<locations next=\"1\">\n"
                                                              "  <l N=\"Bern\" W=\"SZXX0006\"/>\n"
                                                              "  <l N=\"Basel\" F=\"100\"/>\n"
                                                              "  <resultscount>2</resultscount>\n"
                                                              "  <single a=\"b\">  padded text \n</single>\n"
                                                              "</locations>\n");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    const XmlValue& root = result->at("locations");
    ASSERT_TRUE(root.isDictionary());
    EXPECT_EQ(root.textFor("next"), "1");
    EXPECT_EQ(root.find("text"), nullptr) << "indentation is not content";

    const XmlValue* places = root.find("l");
    ASSERT_TRUE(places && places->isList());
    ASSERT_EQ(places->list().size(), 2u);
    EXPECT_EQ(places->list()[0].textFor("N"), "Bern");
    EXPECT_EQ(places->list()[0].textFor("W"), "SZXX0006");
    EXPECT_EQ(places->list()[1].textFor("F"), "100");

    // An element with nothing but text is still a dictionary, so its content is read through the
    // text key.
    EXPECT_EQ(root.find("resultscount")->textFor("text"), "2");
    const XmlValue* single = root.find("single");
    ASSERT_TRUE(single && single->isDictionary());
    EXPECT_EQ(single->textFor("a"), "b");
    // One non-blank character keeps the whole text, with the spaces and line break around it
    // untrimmed.
    EXPECT_EQ(single->textFor("text"), "  padded text \n");
}

TEST(XmlDictionaryReader, OneRepeatedElementIsASingleDictionary)
{
    auto result = XmlDictionaryReader::dictionaryForXMLString("<ls><l N=\"Only\"/></ls>");
    ASSERT_TRUE(result);
    const XmlValue* place = result->at("ls").find("l");
    ASSERT_TRUE(place);
    // A list appears only from the second occurrence on, so code that reads a repeatable element
    // has to accept both shapes.
    EXPECT_TRUE(place->isDictionary());
    EXPECT_EQ(place->textFor("N"), "Only");
}

TEST(XmlDictionaryReader, ThreeRepeatsKeepDocumentOrder)
{
    // The y shows that repeats need not be adjacent, and the size of 3 that the third x joins the
    // list instead of wrapping it again.
    auto result = XmlDictionaryReader::dictionaryForXMLString("<r><x i=\"1\"/><y/><x i=\"2\"/><x i=\"3\"/></r>");
    ASSERT_TRUE(result);
    auto& list = result->at("r").find("x")->list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].textFor("i"), "3");
    EXPECT_TRUE(result->at("r").find("y")->isDictionary());
}

TEST(XmlDictionaryReader, MalformedInputIsAnError)
{
    // The mismatched end tag, the bare text and the empty document fail in expat itself; the
    // document type declaration is stopped by the parser's own handler.
    for (std::string xml : { "<a><b></a>", "not xml", "", "<!DOCTYPE a><a/>" }) {
        XmlError error;
        EXPECT_FALSE(XmlDictionaryReader::dictionaryForXMLString(xml, &error)) << xml;
        EXPECT_GE(error.line, 0);
        EXPECT_FALSE(error.description.empty()) << xml;
    }
}
