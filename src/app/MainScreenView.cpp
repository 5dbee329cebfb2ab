/*
 * Offers wheel turns to a settable handler; without one they count as unused.
 */
#include "app/MainScreenView.h"

bool MainScreenView::wheelTurned(zx::Point, double notchesX, double notchesY)
{
    return m_wheelHandler && m_wheelHandler(notchesX, notchesY);
}
