#pragma once

#include <platform/ui/Label.h>
#include <platform/views/View.h>

#include <memory>
#include <string>

namespace zx {

// The bubble a map shows above a selected annotation view: the annotation's
// title and subtitle between an optional left and right accessory view, with
// a pointer down to the annotation. The map owns it and places it.
class CalloutView : public View {
public:
    static constexpr double kBodyHeight = 46;
    static constexpr double kArrowHeight = 10;
    static constexpr double kArrowHalfWidth = 10;
    static constexpr double kCornerRadius = 8;
    static constexpr double kPadding = 8;
    static constexpr double kMinimumWidth = 80;

    CalloutView();

    void setContent(
        const std::string& title, const std::string& subtitle, std::shared_ptr<View> left, std::shared_ptr<View> right);
    Label& titleLabel() const { return *m_title; }
    Label& subtitleLabel() const { return *m_subtitle; }
    View* leftAccessoryView() const { return m_left.get(); }
    View* rightAccessoryView() const { return m_right.get(); }

    // Sizes the bubble for its content (at most maximumWidth wide) and puts it
    // so that the pointer's tip is at anchor, the body kept within limits
    // horizontally (both in the superview's coordinates).
    void placeAt(Point anchor, const Rect& limits);
    // Where along the bubble's width the pointer sits.
    double arrowX() const { return m_arrowX; }

    Size sizeThatFits(Size size) const override;

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;

private:
    double textWidth() const;

    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_subtitle;
    std::shared_ptr<View> m_left;
    std::shared_ptr<View> m_right;
    double m_arrowX { 0 };
};

} // namespace zx
