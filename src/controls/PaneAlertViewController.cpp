/*
 * Supplies the overlay window's clear root view and, whenever layoutDialog is called, measures the
 * topmost subview against that view and centres it.
 */
#include "controls/PaneAlertViewController.h"

#include <cmath>

using namespace zx;

void PaneAlertViewController::loadView()
{
    auto v = View::create();
    v->setBackgroundColor(Color::clear());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(v);
}

void PaneAlertViewController::layoutDialog()
{
    // Calling back() on an empty list is undefined, so without a dialog there is nothing to do.
    if (view()->subviews().empty())
        return;
    View& dialog = *view()->subviews().back();
    Rect b = view()->bounds();
    Size s = dialog.sizeThatFits(b.size);
    Rect f(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height);
    dialog.setFrame(Rect(std::round(f.minX()), std::round(f.minY()), std::round(f.width()), std::round(f.height())));
}
