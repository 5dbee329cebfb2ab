#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zx {

class PickerView;
class View;

// What a picker's rows show and how wide its wheels are; told when the user picks a row.
// A negative width or height leaves the picker's own.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual double widthForComponent(PickerView&, int component) { return -1; }
    virtual double rowHeightForComponent(PickerView&, int component) { return -1; }
    virtual std::optional<std::string> titleForRow(PickerView&, int row, int component) { return std::nullopt; }
    // A view for the row, or nullptr to show the title. reusingView is a row view that scrolled away, if any.
    virtual std::shared_ptr<View> viewForRow(PickerView&, int row, int component, std::shared_ptr<View> reusingView)
    {
        return nullptr;
    }
    virtual void didSelectRow(PickerView&, int row, int component) { }
};

}
