#include "locations/geoSearchBar.h"

#include "settings/cfgService.h"

#include "platform/ui/Button.h"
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
    m_customCancelButton->setFrame({ bounds.maxX() - 37, bounds.midY() - 16, 32, 32 });
    bringSubviewToFront(m_customCancelButton.get());
}

void geoSearchBar::registerLayoutClass()
{
    auto& registry = zx::ViewClassRegistry::shared();
    if (!registry.isRegistered("geoSearchBar"))
        registry.registerClass<geoSearchBar>(
            "geoSearchBar", zx::ViewClassRegistry::SimplePropertySetter {}, "SearchBar");
}
