/*
 * Builds a table of sounds over a blurred background and plays a preview on request. Row 0 stands
 * for no sound and row n for sound n; that number travels in the cell to the delegate and in the
 * play button's tag to testAction. The background view has to be set before the view loads,
 * because loadView hands it to the blur. One player is held at a time, and it is stopped when
 * another preview starts or the picker goes away.
 */
#include "controls/SoundPopoverVC.h"

#include "controls/BTBlurredView.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "controls/myCellPopOverSound.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/media/AudioSession.h"

using namespace zx;

namespace {

// The store names its sound files as URLs; the player wants a path.
std::string pathOfSoundFile(const std::string& file)
{
    const std::string scheme = "file://";
    return file.rfind(scheme, 0) == 0 ? file.substr(scheme.size()) : file;
}

}

SoundPopoverVC::SoundPopoverVC(const std::string& nibName)
{
    // The name only identifies the picker; there is no layout file to read.
    (void)nibName;
    m_cfgService = cfgService::sharedCfgService();
    m_cfgService->loadPrefs();
    // The height shows every row without scrolling: ten sounds make 11 rows of 45, or 495.
    setPreferredContentSize(Size(cfgService::scaleX(250), kRowHeight * numberOfRows()));
}

SoundPopoverVC::~SoundPopoverVC()
{
    stopPreview();
    // The table exists only once the view has loaded. It holds this object as data source and
    // delegate, so both are cleared in case the table lives longer.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

int SoundPopoverVC::numberOfRows() const
{
    // One more than the sounds, for the "(None)" row at the top.
    return cfgService::getSoundCount() + 1;
}

unsigned SoundPopoverVC::supportedInterfaceOrientations()
{
    return InterfaceOrientationMaskPortrait;
}

void SoundPopoverVC::loadView()
{
    Rect frame(Point(), preferredContentSize());
    auto blurred = std::make_shared<BTBlurredView>(frame, m_backgroundView, Point(0, 0));
    blurred->setM_ebsStyle(1);
    blurred->setDelegateBlurredView(this);
    m_tableView = TableView::create(frame, TableViewStyle::Plain);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    blurred->addSubview(m_tableView);
    setView(blurred);
}

void SoundPopoverVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorColor(Color::clear());
    m_tableView->setShowsHorizontalScrollIndicator(false);
}

void SoundPopoverVC::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // A row that does not exist is left unselected.
    if (m_highlighted < 0 || m_highlighted >= numberOfRows())
        return;
    // The rows are laid out first, so that selecting and scrolling to the middle have positions to
    // work from.
    m_tableView->layoutIfNeeded();
    m_tableView->selectRowAtIndexPath(IndexPath(0, m_highlighted), false, TableViewScrollPosition::Middle);
}

int SoundPopoverVC::numberOfRowsInSection(TableView&, int)
{
    return numberOfRows();
}

std::shared_ptr<TableViewCell> SoundPopoverVC::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    int row = indexPath.row;
    // A new cell is made for each request, so no play button or target is left over from another
    // row.
    auto cell = std::make_shared<myCellPopOverSound>();
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(Color::clear());

    int last = numberOfRowsInSection(table, indexPath.section) - 1;
    // The end rows get the special backgrounds, the ones between a plain clear view. With ten
    // sounds the ends are rows 0 and 10.
    if (row == 0 || row == last) {
        auto background = RoundedBackgroundView::create();
        background->setFirst(row == 0);
        background->setCellBackgroundColor(Color::clear());
        cell->setBackgroundView(background);
        auto selected = RoundedBackgroundSelectedGrayView::create();
        selected->setFirst(row == 0);
        cell->setSelectedBackgroundView(selected);
    } else {
        auto background = View::create();
        background->setBackgroundColor(Color::clear());
        cell->setBackgroundView(background);
    }

    Label* text = cell->textLabel();
    text->setBackgroundColor(Color::clear());
    text->setTextColor(Color::white());
    text->setHighlightedTextColor(Color::black());
    text->setFont(cfgScreen::defaultFontOfSize(14, 12));
    if (Label* detail = cell->detailTextLabel()) {
        detail->setTextColor(Color::white());
        detail->setHighlightedTextColor(Color::black());
    }
    // didSelectRowAtIndexPath reads this number back and reports it to the delegate.
    cell->setM_iIndex(row);

    auto language = CTessalyLanguage::sharedLanguage();
    if (row == 0) {
        text->setText(language->translateFrom("(None)"));
        return cell;
    }
    text->setText(zx::format("%@ %d", language->translateFrom("Sound"), row));
    auto play = Button::create(ButtonType::Custom, Rect(0, 0, cfgService::scaleX(65), cfgService::scaleX(25)));
    play->setImage(cfgScreen::imageNamedForPhone(std::string("sndplaybtn")));
    play->setBackgroundColor(Color::clear());
    // testAction uses the tag as the sound's index, which equals the row because row 0 returned
    // earlier.
    play->setTag(row);
    play->addTarget(
        this, [this](Control& sender, ControlEvents) { testAction(static_cast<Button&>(sender)); },
        ControlEventTouchUpInside);
    cell->setM_pPlayButton(play.get());
    // The content view shares ownership of the button, while the cell was given a bare pointer to
    // it.
    cell->contentView()->insertSubviewAtIndex(play, 0);
    return cell;
}

void SoundPopoverVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    if (!m_delegate)
        return;
    // The cast gives null for a missing cell or one of another type, and the tap is then ignored.
    auto* cell = dynamic_cast<myCellPopOverSound*>(table.cellForRowAtIndexPath(indexPath));
    if (cell)
        m_delegate->selectedIndex(cell->m_iIndex());
}

void SoundPopoverVC::testAction(Button& sender)
{
    auto file = cfgService::getSoundByIndex(sender.tag());
    // An index without a sound leaves the audio session and any running preview as they are.
    if (!file)
        return;
    AudioSession::sharedInstance().setCategory("playback");
    AudioSession::sharedInstance().setActive(true);
    // The old preview ends before the new player is made, so it stays silent even if that fails.
    stopPreview();
    std::string error;
    // Held in a member, since a local player would be released on return, just as the sound
    // begins.
    m_player = AudioPlayer::create(pathOfSoundFile(*file), &error);
    if (!m_player) {
        zx::logWarning("the sound cannot be previewed: %@", error);
        return;
    }
    m_player->prepareToPlay();
    m_player->play();
}

void SoundPopoverVC::stopPreview()
{
    // A player that has finished by itself needs no stop but is still released. Calling this with
    // no player does nothing.
    if (m_player && m_player->isPlaying())
        m_player->stop();
    m_player.reset();
}

std::optional<ImagePtr> SoundPopoverVC::blurImageForBlurredView(BTBlurredView&, const ImagePtr& image)
{
    // A null image yields an optional holding null rather than an empty one.
    return image ? image->darkEffect() : nullptr;
}
