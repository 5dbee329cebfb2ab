#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/views/View.h"

#include <map>
#include <vector>

namespace zx {

class ViewClassRegistry;

class PanGestureRecognizer;
class Timer;

// Side-by-side wheels of rows; the row in the middle band of each wheel is
// its selection. A drag spins a wheel, which then glides and settles on a
// row; a tap on a row above or below the band turns that row in. Each
// settling on a new row tells the delegate.
class PickerView : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit PickerView(const Rect& frame = {});
    ~PickerView() override;
    static std::shared_ptr<PickerView> create(const Rect& frame = {}) { return std::make_shared<PickerView>(frame); }

    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows);

    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    Size rowSizeForComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    void selectRow(int row, int component, bool animated);
    // -1 when the wheel has no rows.
    int selectedRowInComponent(int component) const;
    // The view shown for a row, when the delegate gives views and the row is in sight.
    View* viewForRow(int row, int component) const;
    // The wheel under a point of the picker, or -1.
    int componentAtPoint(Point p) const;
    bool isSpinning() const;

    Size sizeThatFits(Size size) const override { return Size(size.width > 0 ? size.width : 320, 216); }

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    struct Wheel {
        int rows { 0 };
        int selected { 0 };
        double offset { 0 }; // rows scrolled, times the row height
        double rowHeight { 32 };
        double x { 0 };
        double width { 0 };
        std::map<int, std::shared_ptr<View>> views;
        std::vector<std::shared_ptr<View>> reusable;
        // Settling.
        double from { 0 };
        double to { 0 };
        double start { 0 };
        double duration { 0 };
        bool moving { false };
        bool notify { false };
    };

    void loadWheel(int component);
    void layoutWheels();
    void layoutRowViews(int component);
    void handlePan(PanGestureRecognizer& pan);
    void settle(int component, double target, double duration, bool notify);
    void step();
    double clampOffset(const Wheel& wheel, double offset) const;

    PickerViewDataSource* m_dataSource { nullptr };
    PickerViewDelegate* m_delegate { nullptr };
    bool m_showsSelectionIndicator { true };
    bool m_loaded { false };
    std::vector<Wheel> m_wheels;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    int m_dragged { -1 };
    double m_dragStart { 0 };
    Point m_touchStart;
    std::shared_ptr<Timer> m_timer;
};

}
