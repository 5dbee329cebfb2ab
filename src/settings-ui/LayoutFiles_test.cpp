// Every layout file, widened as on a larger screen: a view of fixed size that
// stands right of a widening neighbour on the same row (a spinner standing in
// for a switch, an info button, a picture after its label) moves with the right
// edge, so that the neighbour never grows under it.

#include "platform/foundation/FileUtil.h"
#include "platform/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace zx;

struct Placed {
    const View* view;
    Rect frame;
};

std::string nameOf(const Placed& placed)
{
    const Rect& f = placed.frame;
    return std::string(typeid(*placed.view).name()) + " at [" + std::to_string(int(f.x())) + ", " + std::to_string(int(f.y()))
        + ", " + std::to_string(int(f.width())) + ", " + std::to_string(int(f.height())) + "]";
}

void collectRows(const View& parent, std::vector<std::vector<Placed>>& rows)
{
    std::vector<Placed> row;
    for (const auto& child : parent.subviews())
        row.push_back({ child.get(), child->frame() });
    rows.push_back(row);
    for (const auto& child : parent.subviews())
        collectRows(*child, rows);
}

bool sameRow(const Rect& a, const Rect& b) { return a.minY() < b.maxY() && b.minY() < a.maxY(); }

TEST(LayoutFiles, AViewRightOfAWideningNeighbourMovesWithTheRightEdge)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LayoutLoader::layoutsFolder())) {
        if (entry.path().extension() != ".json")
            continue;
        auto text = FileUtil::readFile(entry.path().string());
        ASSERT_TRUE(text) << entry.path();
        auto result = LayoutLoader::loadFromText(*text, nullptr, LayoutLoader::Direction::LeftToRight);
        ASSERT_TRUE(result.root) << entry.path();
        ++files;
        std::vector<std::vector<Placed>> before;
        collectRows(*result.root, before);
        Rect frame = result.root->frame();
        result.root->setFrame(Rect(frame.x(), frame.y(), frame.width() + 400, frame.height()));
        for (const auto& row : before) {
            for (const auto& a : row) {
                for (const auto& b : row) {
                    if (a.view == b.view || !sameRow(a.frame, b.frame) || b.frame.minX() < a.frame.maxX() - 1)
                        continue;
                    Rect wideA = a.view->frame(), wideB = b.view->frame();
                    // Only a fixed-size view is at risk: two neighbours that both
                    // widen share the row as they did.
                    if (wideA.width() <= a.frame.width() || wideB.width() != b.frame.width())
                        continue;
                    EXPECT_GE(wideB.minX(), wideA.maxX() - 1)
                        << entry.path().filename() << ": " << nameOf(a) << " grows under " << nameOf(b);
                }
            }
        }
    }
    EXPECT_GT(files, 10);
}

} // namespace
