/*
 * Checks the encoder from both sides: a small picture is written and read back through Image, and
 * pictures that cannot be completed must be reported as failures. The files go into the temporary
 * folder and are removed afterwards.
 */
#include "platform/gfx/Image.h"
#include "platform/gfx/PngEncoder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zx;

namespace {

// The process id keeps test runs going on at the same time from sharing a file.
std::string tempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
}

}

TEST(PngEncoder, RowsWrittenReadBackAsTheyWereGiven)
{
    std::string path = tempPath("rows.png");
    PngEncoder encoder(3, 2, PngEncoder::Channels::RGB);
    ASSERT_TRUE(encoder.open(path));
    const uint8_t rows[2][9] = { { 255, 0, 0, 0, 255, 0, 0, 0, 255 }, { 10, 20, 30, 250, 240, 230, 0, 0, 0 } };
    ASSERT_TRUE(encoder.addRow(rows[0]));
    ASSERT_TRUE(encoder.addRow(rows[1]));
    ASSERT_TRUE(encoder.finish());
    auto image = Image::load(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0).toARGB(), 0xffff0000u);
    EXPECT_EQ(image->pixel(2, 0).toARGB(), 0xff0000ffu);
    // The second row shows that the difference from the first is undone: 10, 20, 30 reads back as
    // 0a, 14, 1e, opaque since RGB carries no alpha.
    EXPECT_EQ(image->pixel(0, 1).toARGB(), 0xff0a141eu);
    EXPECT_EQ(image->pixel(1, 1).toARGB(), 0xfffaf0e6u);
}

TEST(PngEncoder, APictureWithRowsMissingOrNoFileIsAFailure)
{
    std::string path = tempPath("short.png");
    PngEncoder shortOfRows(2, 2, PngEncoder::Channels::RGBA);
    ASSERT_TRUE(shortOfRows.open(path));
    const uint8_t row[8] = {};
    ASSERT_TRUE(shortOfRows.addRow(row));
    // One row of two was given; finish still closes the file, so it can be removed.
    EXPECT_FALSE(shortOfRows.finish());
    std::filesystem::remove(path);

    PngEncoder nowhere(2, 2, PngEncoder::Channels::RGBA);
    EXPECT_FALSE(nowhere.open("/nonexistent-folder/picture.png"));
    EXPECT_FALSE(nowhere.addRow(row));
    PngEncoder empty(0, 2, PngEncoder::Channels::RGB);
    EXPECT_FALSE(empty.open(path));
}
