/*
 * Builds a table row around a slide show, choosing its pictures by which of two applications the
 * system reports as installed. The choice is made once, in the constructor. A tap comes back from
 * the show with a picture name, which is mapped to a store identifier and passed to the opener.
 * Layout keeps the show inset from the row's sides.
 */
#include "app/adCell.h"

#include "app/ShareSettings.h"

#include "controls/Ratewise.h"
#include "settings/cfgService.h"

#include "platform/runtime/Application.h"

namespace {

constexpr double kInset = 5;

}

adCell::adCell(
    std::string reuseIdentifier, std::shared_ptr<cfgService> cfg, InstalledTest installed, StoreOpener openStore)
    : zx::TableViewCell(zx::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , m_cfg(std::move(cfg))
    , m_openStore(std::move(openStore))
{
    setSelectionStyle(zx::TableViewCellSelectionStyle::None);
    if (!installed)
        installed = [](const std::string& scheme) { return zx::Application::shared().canOpenURL(scheme + "://"); };
    // An empty opener is replaced here, so the tap handler can call it unchecked.
    if (!m_openStore)
        m_openStore = [](long storeId) { Ratewise::rateAppEx(storeId); };
    m_slideShow = adSlideShow::create(bounds().insetBy(kInset, 0));
    m_slideShow->setTapHandler([this](const std::string* name) {
        if (m_cfg)
            m_openStore(storeIdForPicture(*m_cfg, name));
    });
    addSubview(m_slideShow);
    // Started while still empty, so that next() stays at index 0 and the first picture is the
    // first one seen. With the pictures already added, this call would turn straight to the
    // second.
    m_slideShow->start();

    bool first = m_cfg && installed(ShareSettings::value(*m_cfg, ShareSettings::kFirstPromotedScheme));
    bool second = m_cfg && installed(ShareSettings::value(*m_cfg, ShareSettings::kSecondPromotedScheme));
    if (first && second) {
        m_slideShow->setHidden(true);
        return;
    }
    m_slideShow->addImagesFromResources(picturesFor(first, second));
}

adCell::~adCell()
{
    if (m_slideShow) {
        m_slideShow->stop();
        m_slideShow->removeFromSuperview();
    }
}

// The "_t" pictures belong to the second application and the "_b" ones to the first, so with the
// first installed only "_t" names are returned. storeIdForPicture relies on the same marks.
std::vector<std::string> adCell::picturesFor(bool firstInstalled, bool secondInstalled)
{
    if (firstInstalled && secondInstalled)
        return {};
    if (firstInstalled)
        return { "adpanel_t1.png", "adpanel_t2.png", "adpanel_t3.png", "adpanel_t4.png", "adpanel_t5.png" };
    if (secondInstalled)
        return { "adpanel_b1.png", "adpanel_b2.png" };
    return { "adpanel_t1.png", "adpanel_b1.png", "adpanel_t4.png", "adpanel_b2.png", "adpanel_t5.png" };
}

long adCell::storeIdForPicture(cfgService& cfg, const std::string* name)
{
    long id = ShareSettings::storeId(cfg, ShareSettings::kSecondPromotedStoreId);
    if (!name)
        return id;
    // Both tests are made; a name with both marks opens the second application's page.
    if (name->find("_b") != std::string::npos)
        id = ShareSettings::storeId(cfg, ShareSettings::kFirstPromotedStoreId);
    if (name->find("_t") != std::string::npos)
        id = ShareSettings::storeId(cfg, ShareSettings::kSecondPromotedStoreId);
    return id;
}

void adCell::layoutSubviews()
{
    zx::TableViewCell::layoutSubviews();
    m_slideShow->setFrame(bounds().insetBy(kInset, 0));
}
