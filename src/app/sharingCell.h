#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>

class ISharingCommands;

// The side menu's sharing row: six 40-point buttons in two rows of three
// around the cell's centre, the short-message, photo and first social
// networks above and the second and third social networks and mail below,
// each sending its share code to the delegate.
class sharingCell : public zx::TableViewCell {
public:
    struct Target {
        const char* image;
        // What a reader hears: a network's name as it stands, else a catalogue text.
        const char* name;
        bool translated;
        int code;
        double dx; // left edge from the cell's horizontal centre
        double y;
    };
    static constexpr double kButtonSize = 40;
    static const std::array<Target, 6>& targets();

    explicit sharingCell(std::string reuseIdentifier);

    // Not one row to a reader but its seven buttons, each reached and named alone.
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::None; }

    ISharingCommands* sharingDelegate() const { return m_sharingDelegate; }
    void setSharingDelegate(ISharingCommands* delegate) { m_sharingDelegate = delegate; }
    // The button of a share code, nullptr for none.
    zx::Button* buttonForCode(int code) const;

protected:
    void layoutSubviews() override;

private:
    ISharingCommands* m_sharingDelegate { nullptr };
    std::array<std::shared_ptr<zx::Button>, 6> m_buttons;
};
