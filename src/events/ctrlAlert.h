#pragma once

#include "platform/base/TimeZone.h"
#include "platform/gfx/Rect.h"
#include "platform/views/View.h"
#include "screen-parts/efcMode.h"

#include <memory>
#include <optional>
#include <string>

class CTessalyLanguage;
class ctrlItem;
namespace zx {
class ImageView;
class Label;
}

// One card of the alert list: a header band (start time and day, the alert
// type's icon, end time and day, an open/close arrow), the translated alert
// type under it and the alert text, which shows while the card is open. A
// card is as tall as the whole list and transparent; the list stacks the
// cards one header band apart, so an open card's text lies under the cards
// that follow it.
class ctrlAlert : public zx::View {
public:
    // Card modes.
    enum : int { kNew = 0, kOpen = 1, kClosed = 2, kDimmed = 3 };

    ctrlAlert(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlAlert() override;
    static std::shared_ptr<ctrlAlert> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlAlert>(frame, std::move(language), mode, colorScheme);
    }

    // Creates the subviews (updateSize false) or only sets their frames.
    void setupAlert(const zx::Rect& rect, bool updateSize);
    // Loads the slot the item has selected (setM_iCurrentAlertIndex).
    void loadAlert(ctrlItem* item);
    // 7 when the point (window coordinates) lies on the card's header band, else 0.
    int doClick(zx::Point pointInWindow, int mode);
    int getMode() const { return m_eamMode; }
    void setMode(int mode, bool animation);
    void rotateArrowViewByAngle(float degrees, double duration);
    // The header background and arrow show only when there is more than one card.
    void fixButton();
    // The alert text's height.
    double getHeight() const;

    bool m_blExpandedByDefault() const { return m_blExpandedByDefault_; }
    int m_iAlertIndex() const { return m_iAlertIndex_; }
    void setM_iAlertIndex(int index) { m_iAlertIndex_ = index; }
    float currentArrowAngle() const { return m_fCurrentAngle; }

    // Subviews, for the list and tests.
    zx::Label* typeLabel() const { return m_pAlertType.get(); }
    zx::Label* fromTimeLabel() const { return m_pAlertFromLabel.get(); }
    zx::Label* toTimeLabel() const { return m_pAlertToLabel.get(); }
    zx::Label* fromDayLabel() const { return m_pAlertFrom.get(); }
    zx::Label* toDayLabel() const { return m_pAlertTo.get(); }
    zx::Label* textLabel() const { return m_pAlertText.get(); }
    zx::ImageView* iconView() const { return m_pAlertImage.get(); }
    zx::ImageView* headerBackground() const { return m_pAlertTypeBack.get(); }
    zx::ImageView* arrowView() const { return m_pAlertTypeBackArrow.get(); }

protected:
    void layoutSubviews() override;

private:
    double topInset() const { return m_efcMode == efcAlertMap ? 0 : 24; }
    zx::Rect textRect(double width) const;
    int defaultMode() const;
    void applyMode();
    void loadDates();
    void showGroup(bool from, bool shown);

    int m_efcMode { 0 };
    int m_iAlertCount { 0 };
    int m_iSpecDayCount { 0 };
    int m_eamMode { kNew };
    std::shared_ptr<zx::Label> m_pAlertType;
    std::shared_ptr<zx::Label> m_pAlertFromLabel;
    std::shared_ptr<zx::Label> m_pAlertToLabel;
    std::shared_ptr<zx::ImageView> m_pHSpleetFrom;
    std::shared_ptr<zx::ImageView> m_pHSpleetTo;
    std::shared_ptr<zx::Label> m_pAlertFrom;
    std::shared_ptr<zx::Label> m_pAlertTo;
    zx::Rect m_rAlertText;
    std::shared_ptr<zx::Label> m_pAlertText;
    std::shared_ptr<zx::ImageView> m_pAlertImage;
    std::shared_ptr<zx::ImageView> m_pAlertTypeBack;
    std::shared_ptr<zx::ImageView> m_pAlertTypeBackArrow;
    double m_tAlertBegin { 0 };
    double m_tAlertEnd { 0 };
    // The alert's times are the location's wall clock, not the computer's.
    zx::TimeZone m_zone { zx::TimeZone::local() };
    bool m_blExpandedByDefault_ { false };
    float m_fCurrentAngle { 0 };
    int m_iAlertIndex_ { -1 };
    int m_eclColorScheme { 0 };
    std::optional<std::string> m_pstrAlertTypeRaw;
    std::shared_ptr<CTessalyLanguage> m_lang;
};
