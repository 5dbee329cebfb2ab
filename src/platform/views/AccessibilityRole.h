#pragma once

namespace zx {

// What a view is to a screen reader. None: the view is only a container (its
// exposed descendants take its place) or a decoration.
enum class AccessibilityRole {
    None,
    Label,
    PushButton,
    ToggleButton,
    CheckBox,
    Slider,
    SpinButton,
    TextEntry,
    Table,
    TableCell,
    ListItem,
    PageTab,
    PageTabList,
    Image,
    Dialog,
    PopupMenu,
    Frame,
    // A screen's title.
    Heading,
};
}
