#pragma once

#include "app/IMainScreenPage.h"

#include <memory>

namespace zx {
class Label;
}

// The page of a mode whose own page is not part of the application yet: the
// mode's title and the location's name on an empty page, which pages on
// swipes like every page and reports a completed load with no text.
class EmptyModePage final : public IMainScreenPage, public std::enable_shared_from_this<EmptyModePage> {
public:
    explicit EmptyModePage(const MainScreenPageRequest& request);
    ~EmptyModePage() override;

    // The title shown for a mode (English; translated when shown).
    static std::string modeTitle(int mode);
    zx::Label* titleLabel() const { return m_title.get(); }
    int reloads() const { return m_reloads; }
    bool stopped() const { return m_stopped; }

    int mode() const override { return m_mode; }
    std::shared_ptr<zx::View> pageView() const override { return m_view; }
    void setExpiredTime(int) override { }
    void setStatusDelegate(clockStatusNotify* delegate) override { m_delegate = delegate; }
    void reloadDataBack() override;
    void reloadDataBackForced() override { reloadDataBack(); }
    void stop() override { m_stopped = true; }
    bool viewActivated() override;
    Text m_pstrLocation() const override { return m_location; }
    void setM_pstrLocation(const Text& location) override { m_location = location; }
    Text m_pstrLocationGUID() const override { return m_guid; }

private:
    void swiped(bool next);

    int m_mode { 0 };
    Text m_location;
    Text m_guid;
    clockStatusNotify* m_delegate { nullptr };
    std::shared_ptr<zx::View> m_view;
    std::shared_ptr<zx::Label> m_title;
    int m_reloads { 0 };
    bool m_stopped { false };
    bool m_swipesAdded { false };
};
