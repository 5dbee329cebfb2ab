#pragma once

#include "platform/views/TapGestureRecognizer.h"

#include <memory>
#include <string>

class TapDelegate;

// The tap on one section header. A view inside the header that takes the
// TapDelegate role and lies under the finger gets the tap as a touch;
// otherwise the delegate hears of it with the header's section key. A tap
// that begins on an enabled control inside the header (a button) is the
// control's own: the recogniser lets it go.
class FoldingTableViewTapRecognizer : public zx::TapGestureRecognizer {
public:
    FoldingTableViewTapRecognizer(std::string title, zx::View* tappedView, TapDelegate* tapDelegate);
    static std::shared_ptr<FoldingTableViewTapRecognizer> initWithTitle(
        const std::string& title, zx::View* tappedView, TapDelegate* tapDelegate)
    {
        return std::make_shared<FoldingTableViewTapRecognizer>(title, tappedView, tapDelegate);
    }

    TapDelegate* tapDelegate() const { return m_tapDelegate; }
    void setTapDelegate(TapDelegate* delegate) { m_tapDelegate = delegate; }
    const std::string& fullTitle() const { return m_fullTitle; }
    void setFullTitle(std::string title) { m_fullTitle = std::move(title); }
    zx::View* tappedView() const { return m_tappedView; }

    void headerTapped();

protected:
    void touchesBegan(const zx::TouchSet& touches, const zx::Event& event) override;

private:
    TapDelegate* m_tapDelegate { nullptr };
    std::string m_fullTitle;
    zx::View* m_tappedView { nullptr };
};
