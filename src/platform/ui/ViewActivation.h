#pragma once

namespace zx {

class View;

// What a screen reader's "click" and the keyboard's Enter do to an element:
// a tap at the middle of its visible part, sent through its window as a
// finger's would be, so the element's own touch handling, recognisers and
// targets run as for a real click (and a view lying over it takes the tap,
// as it would take the click).
class ViewActivation {
public:
    // False when the view is not on a shown window or nothing of it shows.
    static bool activate(View& view);
};

// An element that takes no touches, laid over views whose taps it must leave
// them (a row of page tabs over a pager), does what it stands for itself
// rather than by a tap.
class ActivatedByItself {
public:
    virtual ~ActivatedByItself() = default;
    virtual void activateItself() = 0;
};

}
