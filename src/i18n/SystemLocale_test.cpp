/*
 * Checks how the preferred languages and the locale identifier are derived from four environment
 * variables. The fixture starts each test with all four unset. Within a test every step keeps the
 * variables set by the steps before it, so the order of the steps is part of what is checked.
 */
#include "SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

// Sets the locale variables for one test and puts the old values back.
class SystemLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames) {
            // A variable that was unset gets no entry in the map, which is how TearDown tells it
            // from one that was set to an empty string.
            if (const char* value = std::getenv(name))
                m_saved[name] = value;
            unsetenv(name);
        }
    }

    void TearDown() override
    {
        for (const char* name : kNames) {
            auto it = m_saved.find(name);
            if (it == m_saved.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
    }

    static constexpr const char* kNames[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::map<std::string, std::string> m_saved;
};

TEST_F(SystemLocaleTest, PreferredLanguagesFromTheEnvironment)
{
    EXPECT_TRUE(SystemLocale::preferredLanguages().empty());
    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(SystemLocale::preferredLanguages(), std::vector<std::string> { "pt-BR" });
    setenv("LC_ALL", "de_DE.UTF-8@euro", 1);
    EXPECT_EQ(SystemLocale::preferredLanguages(), std::vector<std::string> { "de-DE" });
    // LANGUAGE wins over the LC_ALL still set above, and the empty entry between the two colons is
    // dropped.
    setenv("LANGUAGE", "sr_RS:ru::en", 1);
    EXPECT_EQ(SystemLocale::preferredLanguages(), (std::vector<std::string> { "sr-RS", "ru", "en" }));
    // An empty LANGUAGE counts as unset, so LC_ALL decides. "C" stays in this list, although
    // currentIdentifier() gives none for it.
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(SystemLocale::preferredLanguages(), std::vector<std::string> { "C" });
}

TEST_F(SystemLocaleTest, CurrentIdentifierFromTheEnvironment)
{
    EXPECT_EQ(SystemLocale::currentIdentifier(), std::nullopt);
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(SystemLocale::currentIdentifier(), "en_US");
    setenv("LC_ALL", "en_IN", 1);
    EXPECT_EQ(SystemLocale::currentIdentifier(), "en_IN");
    setenv("LC_ALL", "POSIX", 1);
    EXPECT_EQ(SystemLocale::currentIdentifier(), std::nullopt);
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(SystemLocale::currentIdentifier(), std::nullopt);
}

} // namespace
