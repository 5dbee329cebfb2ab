// The feed readers run in tools without a screen: nothing that opens windows,
// draws or lays out text may be linked into a program of the feeds library.

#include <gtest/gtest.h>

#include <link.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> loadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

TEST(FeedsLinking, NoWindowDrawingOrTextLayoutLibraryIsLoaded)
{
    auto libraries = loadedLibraries();
    ASSERT_FALSE(libraries.empty());
    for (const auto& library : libraries) {
        for (const char* forbidden : { "libSDL2", "libcairo", "libpango", "librsvg", "libgdk_pixbuf" })
            EXPECT_EQ(library.find(forbidden), std::string::npos) << library;
    }
}

} // namespace
