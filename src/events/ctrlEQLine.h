#pragma once

#include "platform/views/View.h"

#include <memory>
#include <string>

class CTessalyLanguage;
class EQItem;
class OutlineLabel;
namespace zx {
class Button;
class ImageView;
class Label;
}

// One line of the earthquake list: magnitude in the colour of its strength,
// region, age or time of day, distance and a map button; or, as the overflow
// line, "Load 25 more...". The line takes no touches itself: the list asks
// it which column a tap hit.
class ctrlEQLine : public zx::View {
public:
    // Answers of doClick.
    enum : int { kNone = 0, kMap = 1, kOverflow = 3, kMagnitude = 4, kRegion = 5, kTimeOrDistance = 6, kProbe = 10 };
    // The list's orders, as the quake sort setting stores them.
    enum Sort : int { kByTime = 0, kByMagnitude = 1, kByDistance = 2, kByName = 3 };

    ctrlEQLine(const zx::Rect& frame, int index, std::shared_ptr<CTessalyLanguage> language, int colorScheme);
    ~ctrlEQLine() override;
    static std::shared_ptr<ctrlEQLine> create(
        const zx::Rect& frame, int index, std::shared_ptr<CTessalyLanguage> language, int colorScheme)
    {
        return std::make_shared<ctrlEQLine>(frame, index, std::move(language), colorScheme);
    }

    // Height of a line (L) and the gap between lines (g).
    static double lineHeight();
    static double lineGap();

    // Load kinds: 1 a new list, 2 the next page, 3 a new order (pops the order's column).
    void load(const EQItem* quake, bool overflow, int loadKind);
    // The point is in the list's coordinates.
    int doClick(zx::Point pointInList, int mode);
    bool isLineVisible() const;
    double getLineVisibleFactor() const;

    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    int m_iPos() const { return m_iPos_; }
    int m_eqSort() const { return m_eqSort_; }
    void setM_eqSort(int order) { m_eqSort_ = order; }
    bool m_blOverflow() const { return m_blOverflow_; }
    OutlineLabel* m_pM() const { return m_pM_.get(); }
    zx::Label* m_pName() const { return m_pName_.get(); }
    zx::Label* m_pTime() const { return m_pTime_.get(); }
    zx::Label* m_pDistance() const { return m_pDistance_.get(); }
    zx::Button* mapButton() const { return m_pbtnButton.get(); }

    // The age text of a quake seen `seconds` after it happened ("Now", "5 min",
    // "1 hr", "3 hrs"); empty for negative ages.
    static std::string ageText(double seconds, CTessalyLanguage* language);

protected:
    void layoutSubviews() override;

private:
    void layoutLine(double width);
    std::string translate(const char* text) const;
    void popColumn();

    std::shared_ptr<OutlineLabel> m_pM_;
    std::shared_ptr<zx::Label> m_pName_;
    std::shared_ptr<zx::Label> m_pTime_;
    std::shared_ptr<zx::Label> m_pDistance_;
    std::shared_ptr<zx::ImageView> m_pBack;
    std::shared_ptr<zx::ImageView> m_pButton;
    std::shared_ptr<zx::Button> m_pbtnButton;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    int m_iPos_ { 0 };
    int m_eqSort_ { 0 };
    bool m_blOverflow_ { false };
    int m_eclColorScheme { 0 };
    std::shared_ptr<CTessalyLanguage> m_lang;
};
