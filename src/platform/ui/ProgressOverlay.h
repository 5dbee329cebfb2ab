#pragma once

#include "platform/ui/Label.h"
#include "platform/views/View.h"

#include <memory>
#include <string>

namespace zx {

class ActivityIndicatorView;

// A rounded dark box in the middle of a view that shows a spinner and an
// optional text, or the text alone, while something is going on. It fades in
// and out; a hidden overlay may take itself out of its view.
class ProgressOverlay : public View {
public:
    enum class Mode { Indeterminate, Text };

    explicit ProgressOverlay(const Rect& frame = {});
    // A new overlay covering the view, added to it and shown.
    static std::shared_ptr<ProgressOverlay> showOnView(View* view, bool animated);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::string& labelText() const { return m_label->text(); }
    void setLabelText(std::string text);
    // Space between the box's edge and its contents.
    double margin() const { return m_margin; }
    void setMargin(double margin);
    bool removeFromSuperViewOnHide() const { return m_removeFromSuperViewOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeFromSuperViewOnHide = remove; }
    // The box, in the overlay's coordinates.
    Rect boxFrame() const { return m_box; }

    void show(bool animated);
    void hide(bool animated);
    void hideAfterDelay(bool animated, double delay);
    bool isShowing() const { return m_showing; }

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    void finishHiding();

    Mode m_mode { Mode::Indeterminate };
    double m_margin { 20 };
    bool m_removeFromSuperViewOnHide { false };
    bool m_showing { false };
    Rect m_box;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    std::uint64_t m_generation { 0 };
};

}
