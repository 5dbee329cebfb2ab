/*
 * Exercises the picture cache with small PNG files of one colour written under the test home. Red
 * and blue tell which version of a file was decoded, while comparing image pointers tells whether
 * a picture was decoded again or reused. The last test goes through a tile view instead of calling
 * the cache itself.
 */
#include "map/layers/LayersTestHome.h"
#include "map/layers/TilePictureCache.h"
#include "map/layers/myImage.h"

#include "platform/foundation/FileUtil.h"
#include "platform/gfx/GraphicsContext.h"

#include <gtest/gtest.h>

using layerstest::kHome;

namespace {

// Rendered at scale 1, so the side in points is also the side in pixels, which the byte counts
// below rely on.
std::string pictureBytes(int side, const zx::Color& color)
{
    auto image = zx::Image::render(zx::Size(side, side), 1,
        [&](zx::GraphicsContext& context) { context.fillRect(zx::Rect(0, 0, side, side), color); });
    return image->pngData();
}

std::string tileFile(const std::string& name)
{
    std::string folder = zx::FileUtil::join(kHome, "tile-pictures");
    zx::FileUtil::createDirectories(folder);
    return zx::FileUtil::join(folder, name);
}

// A null image counts as not red, so a failed load fails the check instead of crashing it. One
// pixel is enough, since the pictures have a single colour.
bool isRed(const zx::ImagePtr& image)
{
    return image && image->pixel(1, 1).r > 0.9 && image->pixel(1, 1).b < 0.1;
}

}

TEST(TilePictureCache, ThePictureOfAnUnchangedFileIsDecodedOnce)
{
    TilePictureCache cache(1 << 20);
    auto path = tileFile("same.png");
    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(16, zx::Color(1, 0, 0, 1))));
    auto first = cache.load(path);
    ASSERT_TRUE(isRed(first));
    // Equal pointers mean the same decoded object; a second decoding would give another one with
    // the same pixels.
    EXPECT_EQ(cache.load(path), first);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.byteCount(), 16u * 16u * 4u);
}

// The disk cache fetches a tile again into the same path: the new picture shows.
TEST(TilePictureCache, AFileReplacedOrRewrittenOrRemovedIsReadAgain)
{
    TilePictureCache cache(1 << 20);
    auto path = tileFile("changing.png");
    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(16, zx::Color(1, 0, 0, 1))));
    ASSERT_TRUE(isRed(cache.load(path)));

    // Replaced by another file (as the disk cache writes).
    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(16, zx::Color(0, 0, 1, 1))));
    auto blue = cache.load(path);
    ASSERT_TRUE(blue);
    EXPECT_GT(blue->pixel(1, 1).b, 0.9);

    // Rewritten in place, same size, with its modification time set back.
    auto before = zx::FileUtil::modificationTime(path);
    ASSERT_TRUE(before);
    {
        // Opening with "wb" empties the existing file and keeps its inode. With size and
        // modification time no help either, the change time is what gives the rewrite away, and
        // setting the modification time back moves it once more.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        auto red = pictureBytes(16, zx::Color(1, 0, 0, 1));
        std::fwrite(red.data(), 1, red.size(), file);
        std::fclose(file);
    }
    zx::FileUtil::setModificationTime(path, *before);
    EXPECT_TRUE(isRed(cache.load(path)));

    ASSERT_TRUE(zx::FileUtil::remove(path));
    EXPECT_EQ(cache.load(path), nullptr);
    // The failed load also dropped the entry, so a removed file's pixels do not stay in memory.
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.byteCount(), 0u);
}

// A tile's frame change has just looked its file up: the cache takes that
// look-up instead of its own, and still tells a replaced file by it.
TEST(TilePictureCache, ACallersLookUpOfTheFileStandsForItsOwn)
{
    TilePictureCache cache(1 << 20);
    auto path = tileFile("looked.png");
    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(16, zx::Color(1, 0, 0, 1))));
    auto looked = TilePictureCache::identify(path);
    ASSERT_TRUE(looked);
    auto first = cache.load(path, looked);
    ASSERT_TRUE(isRed(first));
    // Loads with and without the caller's look-up arrive at the same identity, so both find the
    // one entry.
    EXPECT_EQ(cache.load(path), first);
    EXPECT_EQ(cache.load(path, looked), first);

    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(16, zx::Color(0, 0, 1, 1))));
    auto again = TilePictureCache::identify(path);
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again == *looked);
    auto blue = cache.load(path, again);
    ASSERT_TRUE(blue);
    EXPECT_GT(blue->pixel(1, 1).b, 0.9);
    // The blue picture took the place of the red one: entries go by path, and a path has one at
    // most.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_FALSE(TilePictureCache::identify(tileFile("")));
}

TEST(TilePictureCache, TheLeastRecentlyUsedPicturesGoBeyondTheBudget)
{
    // Room for two pictures of 16 x 16.
    TilePictureCache cache(2 * 16 * 16 * 4);
    std::vector<std::string> paths;
    for (const char* name : { "a.png", "b.png", "c.png" }) {
        paths.push_back(tileFile(name));
        ASSERT_TRUE(zx::FileUtil::writeAtomically(paths.back(), pictureBytes(16, zx::Color(1, 0, 0, 1))));
    }
    auto a = cache.load(paths[0]);
    auto b = cache.load(paths[1]);
    // Both pictures fill the budget of 2048 bytes exactly. This hit moves a to the front of the
    // use list and leaves b last, next to go.
    EXPECT_EQ(cache.load(paths[0]), a); // a used more recently than b
    auto c = cache.load(paths[2]); // b goes
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_LE(cache.byteCount(), 2u * 16u * 16u * 4u);
    EXPECT_EQ(cache.load(paths[0]), a);
    EXPECT_EQ(cache.load(paths[2]), c);
    // The two loads before this one put c in front of a, so a is the one evicted.
    auto again = cache.load(paths[1]); // decoded again; a goes
    // The test still holds the old b, so its address cannot be used again and the comparison is
    // reliable.
    EXPECT_NE(again, b);

    // A picture larger than the whole budget is shown but not kept.
    auto large = tileFile("large.png");
    ASSERT_TRUE(zx::FileUtil::writeAtomically(large, pictureBytes(64, zx::Color(1, 0, 0, 1))));
    EXPECT_TRUE(isRed(cache.load(large)));
    // 64 x 64 pixels take 16384 bytes, over the budget of 2048. The cache gives up before evicting
    // anything, so c and b both stay.
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.load(paths[1]), again);
}

TEST(TilePictureCache, ATileViewShowsTheNewPictureOfItsPath)
{
    auto path = tileFile("view.png");
    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(8, zx::Color(1, 0, 0, 1))));
    myImage view(zx::Rect(0, 0, 10, 10));
    view.setImagePath(path);
    EXPECT_TRUE(isRed(view.image()));
    ASSERT_TRUE(zx::FileUtil::writeAtomically(path, pictureBytes(8, zx::Color(0, 0, 1, 1))));
    // The path is the same as before, so the view has to look at the file again and not stop at an
    // unchanged name.
    view.setImagePath(path);
    ASSERT_TRUE(view.image());
    EXPECT_GT(view.image()->pixel(1, 1).b, 0.9);
    ASSERT_TRUE(zx::FileUtil::remove(path));
    view.setImagePath(path);
    EXPECT_EQ(view.image(), nullptr);
}
