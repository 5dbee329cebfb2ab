#include "locations/geoSearchBar.h"

#include <algorithm>

#include "settings/cfgService.h"

#include "platform/ui/Button.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/ViewClassRegistry.h"
#include "settings/screen/cfgScreen.h"

geoSearchBar::geoSearchBar(const zx::Rect& frame)
    : zx::SearchBar(frame)
{
    setPlaceholder("Search");
    setBackgroundColor(zx::Color::fromRGB8(127, 163, 163));
    if (auto image = cfgScreen::imageNamedForDevice(std::string("bookmarkgeoios7")))
        setImage(image, zx::SearchBarIcon::Bookmark);
    m_customCancelButton = zx::Button::create(zx::ButtonType::Custom, { 0, 0, 32, 32 });
    if (auto image = cfgScreen::imageNamedForDevice(std::string("geo-close")))
        m_customCancelButton->setImage(image);
    m_customCancelButton->addAction(
        [this](zx::Control&, zx::ControlEvents) { cancelButtonPressed(); }, zx::ControlEventTouchUpInside);
    addSubview(m_customCancelButton);
    // The round close button is the bar's one cross: a clear button of the
    // field's own beside it would read as a second one.
    searchField()->setClearButtonMode(zx::TextFieldViewMode::Never);
}

void geoSearchBar::cancelButtonPressed()
{
    if (delegate())
        delegate()->searchBarCancelButtonClicked(*this);
}

void geoSearchBar::layoutSubviews()
{
    zx::SearchBar::layoutSubviews();
    zx::Rect bounds = this->bounds();
    constexpr double side = 32;
    constexpr double inset = 37;
    constexpr double gap = 4;
    // The button stands on the search row (below the prompt when there is
    // one), at the row's trailing end, and the field ends before it so that
    // the locate arrow inside the field stays whole and can be tapped.
    bool mirrored = zx::LayoutLoader::direction() == zx::LayoutLoader::Direction::RightToLeft;
    zx::TextField* field = searchField();
    zx::Rect row = field->frame();
    double x = mirrored ? bounds.minX() + inset - side : bounds.maxX() - inset;
    m_customCancelButton->setFrame({ x, row.midY() - side / 2, side, side });
    if (mirrored) {
        double left = std::max(row.minX(), x + side + gap);
        field->setFrame({ left, row.minY(), std::max(0.0, row.maxX() - left), row.height() });
    } else {
        field->setFrame(
            { row.minX(), row.minY(), std::max(0.0, std::min(row.maxX(), x - gap) - row.minX()), row.height() });
    }
    bringSubviewToFront(m_customCancelButton.get());
}

void geoSearchBar::registerLayoutClass()
{
    auto& registry = zx::ViewClassRegistry::shared();
    if (!registry.isRegistered("geoSearchBar"))
        registry.registerClass<geoSearchBar>(
            "geoSearchBar", zx::ViewClassRegistry::SimplePropertySetter {}, "SearchBar");
}
