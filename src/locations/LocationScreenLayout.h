#pragma once

namespace zx {
class View;
class ViewController;
}

// Where the content of a location screen begins: below the navigation bar
// when the screen sits under a translucent one, else below the status bar.
class LocationScreenLayout {
public:
    static double contentTop(zx::ViewController& screen);
    // Moves the view's top edge to `top`, keeping its bottom edge.
    static void placeBelow(zx::View& view, double top);
};
