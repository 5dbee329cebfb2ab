/*
 * A touch that begins on this clear view is reported to the delegate as the section number in
 * text, then handled as usual.
 */
#include "app/headerTapRecognizer.h"

#include "controls/TapDelegate.h"

#include <string>

headerTapRecognizer::headerTapRecognizer(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color(0, 0, 0, 0));
}

void headerTapRecognizer::touchesBegan(const zx::TouchSet& touches, const zx::Event* event)
{
    if (m_pTapDelegate)
        m_pTapDelegate->tappedWithIdentifier(nullptr, std::to_string(m_iSection));
    zx::View::touchesBegan(touches, event);
}
