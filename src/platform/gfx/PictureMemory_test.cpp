#include "platform/gfx/PictureMemory.h"

#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zx;

namespace {

uint32_t pixelAt(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const unsigned char* row
        = cairo_image_surface_get_data(surface) + size_t(y) * size_t(cairo_image_surface_get_stride(surface));
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// Paints the surface whole with one colour, as a picture is made.
void paintWhole(cairo_surface_t* surface, double red, double alpha)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, red, 0, 0, alpha);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}

TEST(PictureMemory, SurfacesOfEverySizeHoldTheirOwnPixels)
{
    // Small, a screen, and one larger than a shared chunk.
    const int sizes[][2] = { { 1, 1 }, { 37, 5 }, { 750, 1334 }, { 3000, 2000 } };
    std::vector<cairo_surface_t*> surfaces;
    for (const auto& size : sizes) {
        cairo_surface_t* surface = createPictureSurface(size[0], size[1]);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(cairo_image_surface_get_width(surface), size[0]);
        EXPECT_EQ(cairo_image_surface_get_height(surface), size[1]);
        surfaces.push_back(surface);
    }
    for (size_t i = 0; i < surfaces.size(); ++i)
        paintWhole(surfaces[i], 1, (i + 1) / 4.0);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        uint32_t expected = pixelAt(surfaces[i], 0, 0);
        EXPECT_EQ(expected >> 24, uint32_t(std::lround((i + 1) / 4.0 * 255)));
        int w = sizes[i][0], h = sizes[i][1];
        EXPECT_EQ(pixelAt(surfaces[i], w - 1, h - 1), expected) << i;
        EXPECT_EQ(pixelAt(surfaces[i], w / 2, h / 2), expected) << i;
    }
    for (auto* surface : surfaces)
        cairo_surface_destroy(surface);
}

TEST(PictureMemory, ReleasedMemoryIsHandedOnMergedWithItsNeighbours)
{
    cairo_surface_t* a = createPictureSurface(300, 200);
    cairo_surface_t* b = createPictureSurface(300, 200);
    cairo_surface_t* c = createPictureSurface(300, 200);
    ASSERT_TRUE(a && b && c);
    unsigned char* first = cairo_image_surface_get_data(a);
    size_t held = pictureMemoryHeld();
    cairo_surface_destroy(b);
    cairo_surface_destroy(a);
    // Twice the size fits where the first two lay, without new memory.
    cairo_surface_t* wide = createPictureSurface(600, 200);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(cairo_image_surface_get_data(wide), first);
    EXPECT_EQ(pictureMemoryHeld(), held);
    paintWhole(wide, 0.5, 1);
    paintWhole(c, 1, 1);
    EXPECT_NE(pixelAt(wide, 599, 199), pixelAt(c, 0, 0));
    cairo_surface_destroy(wide);
    cairo_surface_destroy(c);
}

// An opaque picture (a copy of the screen) takes the colour it is given as
// a plain opaque surface does, and holds its memory until it goes: then the
// next picture is handed the same memory.
TEST(PictureMemory, AnOpaquePictureCopiesAsAPlainOneAndHandsItsMemoryOn)
{
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
    paintWhole(source, 0.8, 0.6);
    cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48);
    cairo_surface_t* opaque = createOpaquePictureSurface(64, 48);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(opaque), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(cairo_image_surface_get_width(opaque), 64);
    EXPECT_EQ(cairo_image_surface_get_height(opaque), 48);
    for (auto* copy : { plain, opaque }) {
        cairo_t* cr = cairo_create(copy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    uint32_t colour = pixelAt(plain, 0, 0) & 0xffffffu;
    EXPECT_NE(colour, 0u);
    for (int y : { 0, 47 })
        for (int x : { 0, 63 })
            EXPECT_EQ(pixelAt(opaque, x, y) & 0xffffffu, colour);
    unsigned char* memory = cairo_image_surface_get_data(opaque);
    cairo_surface_destroy(opaque);
    cairo_surface_t* next = createPictureSurface(64, 48);
    EXPECT_EQ(cairo_image_surface_get_data(next), memory);
    cairo_surface_destroy(next);
    cairo_surface_destroy(plain);
    cairo_surface_destroy(source);
}

// Whether every page of the range is in memory.
static bool resident(const unsigned char* data, size_t bytes)
{
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    auto start = reinterpret_cast<uintptr_t>(data) / page * page;
    size_t length = reinterpret_cast<uintptr_t>(data) + bytes - start;
    std::vector<unsigned char> pages((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, pages.data()) != 0)
        return false;
    for (unsigned char p : pages)
        if (!(p & 1))
            return false;
    return true;
}

TEST(PictureMemory, TheFirstPicturesFindTheirMemoryFaultedInAhead)
{
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    bool populates = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    if (!populates)
        GTEST_SKIP() << "the kernel cannot fault memory in ahead";
    reservePictureMemory();
    cairo_surface_t* surface = createPictureSurface(1000, 1000);
    ASSERT_NE(surface, nullptr);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    size_t bytes = size_t(cairo_image_surface_get_stride(surface)) * 1000;
    // Nothing has written to it: a worker faults it in.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!resident(data, bytes) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(resident(data, bytes));
    cairo_surface_destroy(surface);
}

TEST(PictureMemory, NothingForAnEmptySize)
{
    EXPECT_EQ(createPictureSurface(0, 10), nullptr);
    EXPECT_EQ(createPictureSurface(10, -1), nullptr);
    EXPECT_EQ(createOpaquePictureSurface(0, 0), nullptr);
}

namespace {

// The kernel's flags of the mapping that holds the address ("" when none).
std::string mappingFlags(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(smaps, line)) {
        uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return "";
}

bool largePagesAvailable()
{
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(enabled, modes);
    return !modes.empty() && modes.find("[never]") == std::string::npos;
}

}

// A picture made on the main thread after the call lies in heap advised
// for large pages (the kernel shows the advice as "hg").
TEST(PictureMemory, APictureOfTheMainThreadLiesOnLargePages)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator lays out its own heap";
#endif
    if (!largePagesAvailable())
        GTEST_SKIP() << "the kernel offers no large pages";
    keepFreedPictureMemory();
    void* picture = std::malloc(size_t(750) * 1334 * 4);
    ASSERT_NE(picture, nullptr);
    std::string flags = mappingFlags(static_cast<char*>(picture) + (size_t(2) << 20));
    std::free(picture);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// The first large page past the one where the main thread's heap use ends.
uintptr_t nextLargePageOfTheHeap()
{
    uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
    return ((top - mallinfo2().keepcost) & ~(kLargePage - 1)) + kLargePage;
}

bool kernelFaultsInAhead()
{
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    bool populates = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    return populates;
}

// Calls keepFreedPictureMemory, as new pictures do, until the page is in memory or a while has passed.
bool becomesResident(uintptr_t page)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        keepFreedPictureMemory();
        if (resident(reinterpret_cast<const unsigned char*>(page), 4096))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}

// A worker faults in the large pages just past the heap's use, and follows
// the use as it grows, but not the rest of the heap laid out on large pages.
TEST(PictureMemory, TheHeapOfTheMainThreadIsFaultedInJustAheadOfItsUse)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator lays out its own heap";
#endif
    if (!largePagesAvailable() || !kernelFaultsInAhead())
        GTEST_SKIP() << "the kernel cannot fault large pages in ahead";
    keepFreedPictureMemory();
    uintptr_t next = nextLargePageOfTheHeap();
    ASSERT_FALSE(mappingFlags(reinterpret_cast<void*>(next + kLargePage)).empty());
    EXPECT_TRUE(becomesResident(next + 100));
    // Far past the use, nothing is faulted in.
    EXPECT_FALSE(resident(reinterpret_cast<const unsigned char*>(next + 16 * kLargePage), 4096));

    // The heap's use grows past two more large pages (blocks written only at their start; the first
    // may fill free gaps below its end): the pages past its new end follow.
    std::vector<unsigned char*> grown;
    for (int i = 0; i < 100 && nextLargePageOfTheHeap() < next + 2 * kLargePage; ++i) {
        grown.push_back(static_cast<unsigned char*>(std::malloc(kLargePage / 2)));
        ASSERT_NE(grown.back(), nullptr);
        grown.back()[0] = 1;
    }
    uintptr_t later = nextLargePageOfTheHeap();
    ASSERT_GE(later, next + 2 * kLargePage);
    EXPECT_TRUE(becomesResident(later + 100));
    EXPECT_FALSE(resident(reinterpret_cast<const unsigned char*>(later + 16 * kLargePage), 4096));
    for (auto* block : grown)
        std::free(block);
}
