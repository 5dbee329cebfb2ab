/*
 * Looks up a picture's file name in a fixed table and builds two labels from the row it finds: a
 * title shown as written, and a line translated from its English text and coloured by the row.
 * Layout fits a 300 by 80 area into the view and scales the labels' frames and fonts by one common
 * factor. The labels are made only in create, and layout uses them without a check, so a view has
 * to come from there.
 */
#include "app/adCaptionView.h"

#include "i18n/CTessalyLanguage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

struct Caption {
    std::string_view picture;
    const char* title;
    const char* line;
    uint32_t lineColour;
};

// The applications' names are names and stay as they are; the lines are the
// catalogue's.
constexpr Caption kCaptions[] = {
    { "adpanel_t1.png", "Zephyrix Radar", "Live rain radar and alerts", 0xd8ffd8 },
    { "adpanel_t2.png", "Zephyrix Radar", "Storm tracks at a glance", 0xffe8d0 },
    { "adpanel_t3.png", "Zephyrix Radar", "Lightning near you", 0xe0e0ff },
    { "adpanel_t4.png", "Zephyrix Radar", "Satellite and cloud layers", 0xd0f4ff },
    { "adpanel_t5.png", "Zephyrix Radar", "Hurricane season tracker", 0xffd8f4 },
    { "adpanel_b1.png", "Zephyrix Tides", "Tide tables for 3,000 stations", 0xcfe8ff },
    { "adpanel_b2.png", "Zephyrix Tides", "High and low water, sun and moon", 0xcfffee },
};

// Where the artwork leaves room for the words, in the artwork's points.
constexpr double kTextLeft = 100;
constexpr double kTextRight = 294;
constexpr double kTitleTop = 14;
constexpr double kTitleHeight = 26;
constexpr double kLineTop = 42;
// Room for two lines: a long translation wraps rather than shrinking away.
constexpr double kLineHeight = 34;
constexpr double kTitleSize = 18;
constexpr double kLineSize = 12;
// The smallest the words may shrink to fit.
constexpr double kSmallestText = 9;

std::shared_ptr<zx::Label> captionLabel()
{
    auto label = zx::Label::create();
    label->setBackgroundColor(zx::Color::clear());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(kSmallestText);
    return label;
}

} // namespace

adCaptionView::adCaptionView(const zx::Rect& frame)
    : zx::View(frame)
{ }

std::shared_ptr<adCaptionView> adCaptionView::create(const std::string& pictureName, const zx::Rect& frame)
{
    auto row = std::find_if(std::begin(kCaptions), std::end(kCaptions),
        [&](const Caption& caption) { return caption.picture == pictureName; });
    if (row == std::end(kCaptions))
        return nullptr;
    auto view = std::make_shared<adCaptionView>(frame);
    view->setUserInteractionEnabled(false);
    view->setBackgroundColor(zx::Color::clear());
    view->m_title = captionLabel();
    view->m_title->setText(row->title);
    view->m_title->setTextColor(zx::Color::white());
    view->m_line = captionLabel();
    // Translated once, here: a caption already made keeps its words if the language changes later,
    // and has to be made again to follow it.
    view->m_line->setText(CTessalyLanguage::sharedLanguage()->translateFrom(row->line));
    view->m_line->setTextColor(zx::Color::fromHex(row->lineColour));
    view->m_line->setNumberOfLines(2);
    view->m_line->setLineBreakMode(zx::LineBreakMode::WordWrap);
    view->addSubview(view->m_title);
    view->addSubview(view->m_line);
    return view;
}

void adCaptionView::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect b = bounds();
    // The smaller ratio keeps the proportions and the rest is split evenly as margins. A 270 by 80
    // view gives min(0.9, 1.0) = 0.9, so the area is 270 by 72 and y is 4; the title then starts
    // at 90, 16.6 and is 174.6 wide.
    double k = std::min(b.width() / kArtworkWidth, b.height() / kArtworkHeight);
    // A view with no width or height would give frames and fonts of size zero; the labels keep
    // what they had.
    if (k <= 0)
        return;
    double x = b.minX() + (b.width() - kArtworkWidth * k) / 2;
    double y = b.minY() + (b.height() - kArtworkHeight * k) / 2;
    double width = (kTextRight - kTextLeft) * k;
    m_title->setFrame({ x + kTextLeft * k, y + kTitleTop * k, width, kTitleHeight * k });
    m_title->setFont(zx::Font::boldSystemFont(kTitleSize * k));
    m_line->setFrame({ x + kTextLeft * k, y + kLineTop * k, width, kLineHeight * k });
    // The floor takes hold below k = 0.75, where 12 points would scale to less than 9.
    m_line->setFont(zx::Font::systemFont(std::max(kSmallestText, kLineSize * k)));
}
