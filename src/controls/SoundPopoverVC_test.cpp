/*
 * Shows the sound picker in a popover over a coloured root view, then reads its cells, colours and
 * reactions to taps. Each test calls present() with the row to highlight, which wires the picker
 * up and draws a frame, before it looks up cells with cell() or turns a point inside one into a
 * tap position with onScreen(). Two recorders gather the outcome: the chooser keeps the row
 * numbers reported to the delegate, and the recording audio output keeps the playbacks, so
 * choosing and previewing can be told apart. A derived fixture repeats the set-up on a pad screen.
 */
#include "controls/KVPopoverController.h"
#include "controls/RatewiseTestSupport.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "controls/SoundPopoverVC.h"
#include "controls/myCellPopOverSound.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/media/AudioSession.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/LayoutLoader.h"

using namespace zx;

namespace {

// Keeps the reported indices in order, so a missing, repeated or misplaced call shows up in a
// comparison with the expected list.
struct Chooser : locationsPopoverDelegate {
    std::vector<int> chosen;
    void selectedIndex(int index) override { chosen.push_back(index); }
};

struct SoundPopoverTest : ControlsHomeFixture {
    std::shared_ptr<RecordingAudioOutput> audio = std::make_shared<RecordingAudioOutput>();
    // Declared after the audio output, which the hook hands over, and before the picker, so the
    // recorder is in place when the picker is built and stays until after it is destroyed.
    zx::AppContext::Scope recording { zx::AppContext::amended<AudioOutput::Hooks>(
        [this](AudioOutput::Hooks& hooks) { hooks.output = audio; }) };
    std::shared_ptr<View> root = View::create(Screen::mainScreen().bounds());
    std::shared_ptr<SoundPopoverVC> picker = std::make_shared<SoundPopoverVC>("SoundPopover");
    KVPopoverController popover { picker };
    Chooser chooser;

    explicit SoundPopoverTest(DeviceProfile::ScreenClass screen = DeviceProfile::ScreenClass::Phone4_7)
        : ControlsHomeFixture(screen)
    {
        root->setBackgroundColor(Color::fromHex(0x2f6fb5));
        window->addSubview(root);
    }
    // A destructor body runs before the members are destroyed, so the popover closes while the
    // root view and the chooser, handed to the picker as raw pointers, still exist.
    ~SoundPopoverTest() override { popover.dismissPopoverAnimated(false); }
    // The highlighted row, delegate and background are set before the popover is presented, and
    // the closing frame() draws it once so that tests find cells in place.
    void present(int highlighted)
    {
        picker->setM_iHighlighted(highlighted);
        picker->setDelegate(&chooser);
        picker->setM_pBackgroundView(root.get());
        popover.setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
        popover.presentPopoverFromRect(Rect(150, 60, 60, 30), root.get(), KVPopoverArrowDirectionAny, false);
        frame();
    }
    // Gives null when the table has no cell of this type for the row, which is why some tests
    // assert the cell before using it.
    myCellPopOverSound* cell(int row)
    {
        return dynamic_cast<myCellPopOverSound*>(picker->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // The null target asks for the coordinates that host.tap() and colorAt() work in.
    Point onScreen(View* view, Point local) { return view->convertPointToView(local, nullptr); }
};

TEST_F(SoundPopoverTest, ListsNoneAndTheFiveSoundsInAPopoverTallEnoughForAll)
{
    // Read before present(): the picker knows its size without being shown. Six rows of 45 make
    // the 270 expected of the table below.
    EXPECT_EQ(picker->preferredContentSize(), Size(250, 6 * 45));
    present(3);
    ASSERT_EQ(picker->myTableView()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(picker->myTableView()->frame().size, Size(250, 270));
    ASSERT_TRUE(cell(5));
    const char* texts[] = { "(None)", "Sound 1", "Sound 2", "Sound 3", "Sound 4", "Sound 5" };
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(cell(row)->textLabel()->text(), texts[row]);
        EXPECT_EQ(cell(row)->m_iIndex(), row);
        // Row 0 stands for no sound, so it has no button to preview one.
        EXPECT_EQ(cell(row)->m_pPlayButton() != nullptr, row > 0) << row;
    }
    // The first and last rows wear the grouped backgrounds; the rows between a clear one.
    EXPECT_TRUE(dynamic_cast<RoundedBackgroundView*>(cell(0)->backgroundView().get()));
    auto* lastSelected = dynamic_cast<RoundedBackgroundSelectedGrayView*>(cell(5)->selectedBackgroundView().get());
    ASSERT_TRUE(lastSelected);
    EXPECT_FALSE(lastSelected->first());
    EXPECT_FALSE(dynamic_cast<RoundedBackgroundView*>(cell(2)->backgroundView().get()));

    // The play button keeps its size at the right of the row, centred.
    Button* play = cell(3)->m_pPlayButton();
    EXPECT_EQ(play->frame().size, Size(65, 25));
    EXPECT_DOUBLE_EQ(play->frame().maxX(), cell(3)->contentView()->bounds().width() - 5);
    // Half of the 45 point row height.
    EXPECT_DOUBLE_EQ(play->frame().midY(), 22.5);
    // The tag carries the row number.
    EXPECT_EQ(play->tag(), 3);
    EXPECT_EQ(cell(3)->contentView()->subviews().front().get(), play);
    EXPECT_TRUE(picker->myTableView()->cellForRowAtIndexPath(IndexPath(0, 3))->isSelected());
}

// Right to left the names stand flush right: the play buttons move to the
// rows' left end, clear of them.
TEST_F(SoundPopoverTest, RightToLeftThePlayButtonsStandClearOfTheNames)
{
    // The direction has to be in force before present() builds and lays out the cells, and the
    // scope keeps it so until the test body ends.
    std::optional<AppContext::Scope> layoutDirection;
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>(
        [&](LayoutLoader::Hooks& hooks) { hooks.direction = [] { return LayoutLoader::Direction::RightToLeft; }; }));
    present(0);
    for (int row = 1; row < 6; ++row) {
        SCOPED_TRACE(row);
        // Settles any pending layout, so the frames read below are final.
        cell(row)->layoutIfNeeded();
        Button* play = cell(row)->m_pPlayButton();
        ASSERT_TRUE(play);
        EXPECT_DOUBLE_EQ(play->frame().minX(), 5);
        Label* name = cell(row)->textLabel();
        // Measures the drawn glyphs, not the label's frame, which may be wider than its text. The
        // ink is in the label's coordinates and must be converted before it can be compared with
        // the button's frame.
        Rect ink = name->convertRectToView(name->drawnText().ink, cell(row)->contentView());
        EXPECT_GE(ink.minX(), play->frame().maxX()) << "the name clears the button";
    }
}

TEST_F(SoundPopoverTest, OpeningOnNoneHighlightsItInBlackOnGrey)
{
    present(0);
    ASSERT_TRUE(cell(0));
    EXPECT_TRUE(cell(0)->isSelected());
    EXPECT_TRUE(cell(0)->textLabel()->isHighlighted());
    auto image = frame();
    // Near the top right corner of the 250 wide row, where the text does not reach and the plain
    // background colour shows.
    Point inRow = onScreen(cell(0), Point(240, 3));
    EXPECT_TRUE(colorNear(colorAt(image, inRow), RoundedBackgroundSelectedView::kSelectedGray, 0.02));
    // Other rows show the dark blurred background with white text.
    EXPECT_LT(colorAt(image, onScreen(cell(2), Point(150, 3))).r, 0.6);
}

TEST_F(SoundPopoverTest, APlayButtonPreviewsItsSoundWithoutChoosingTheRow)
{
    present(0);
    // A point near the middle of the 65 by 25 button.
    host.tap(onScreen(cell(3)->m_pPlayButton(), Point(30, 12)));
    auto played = audio->playbacks();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, ZX_SOURCE_DIR "/assets/sounds/attention3.wav");
    EXPECT_EQ(AudioSession::sharedInstance().category(), "playback");
    EXPECT_TRUE(AudioSession::sharedInstance().isActive());
    EXPECT_TRUE(chooser.chosen.empty());
    EXPECT_TRUE(cell(0)->isSelected());
    EXPECT_FALSE(cell(3)->isSelected());

    // A second preview replaces the first: the recorder keeps both entries, the earlier one marked
    // as stopped. The list is copied into a local, so it has to be fetched again after the tap.
    host.tap(onScreen(cell(5)->m_pPlayButton(), Point(30, 12)));
    played = audio->playbacks();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].stopped);
    EXPECT_EQ(played[1].path, ZX_SOURCE_DIR "/assets/sounds/attention5.wav");
    EXPECT_FALSE(played[1].stopped);
    ASSERT_TRUE(picker->m_pPlayer());
    EXPECT_TRUE(picker->m_pPlayer()->isPlaying());
}

TEST_F(SoundPopoverTest, ATapOnARowTellsTheDelegateItsNumber)
{
    present(0);
    // Well left of the play button, which takes up the last 70 points of the row with its margin,
    // so the tap goes to the row itself.
    host.tap(onScreen(cell(2), Point(40, 22)));
    EXPECT_EQ(chooser.chosen, (std::vector<int> { 2 }));
    host.tap(onScreen(cell(0), Point(40, 22)));
    EXPECT_EQ(chooser.chosen, (std::vector<int> { 2, 0 }));
    // Choosing a row makes no sound; only the play buttons do.
    EXPECT_TRUE(audio->playbacks().empty());
}

// The screen class goes through the base constructor because the picker is a member of the base
// fixture and is built before this constructor's body could change anything.
struct SoundPopoverPadTest : SoundPopoverTest {
    SoundPopoverPadTest()
        : SoundPopoverTest(DeviceProfile::ScreenClass::Pad9_7)
    { }
};

TEST_F(SoundPopoverPadTest, APadDoublesTheWidthAndTheButtonButNotTheRows)
{
    // Twice the phone's 250 in width, but still 6 * 45 in height.
    EXPECT_EQ(picker->preferredContentSize(), Size(500, 270));
    present(1);
    EXPECT_EQ(cell(1)->m_pPlayButton()->frame().size, Size(130, 50));
    EXPECT_DOUBLE_EQ(cell(1)->textLabel()->font().pointSize(), cfgScreen::defaultFontOfSize(14, 12).pointSize());
}

}
