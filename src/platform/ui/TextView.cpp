#include "TextView.h"

#include "Keyboard.h"

#include <algorithm>
#include <cmath>

namespace zx {

TextView::TextView(const Rect& frame)
    : ScrollView(frame)
    , m_label(Label::create())
{
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(LineBreakMode::WordWrap);
    m_label->setFont(Font::systemFont(12));
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    insertSubviewAtIndex(m_label, 0);
}

void TextView::setText(std::string text)
{
    m_text = std::move(text);
    m_label->setText(m_text);
    relayoutText();
}

void TextView::setFont(const Font& font)
{
    m_label->setFont(font);
    relayoutText();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        resignFirstResponder();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    m_inset = inset;
    relayoutText();
}

void TextView::setDelegate(TextViewDelegate* delegate)
{
    m_textDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::relayoutText()
{
    double width = std::max(0.0, bounds().width() - m_inset.horizontal());
    Size fit = m_label->sizeThatFits(Size(width, 0));
    m_label->setFrame(Rect(m_inset.left, m_inset.top, width, fit.height));
    setContentSize(Size(bounds().width(), fit.height + m_inset.vertical()));
}

void TextView::layoutSubviews()
{
    relayoutText();
    ScrollView::layoutSubviews();
}

bool TextView::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (!m_editable || (m_textDelegate && !m_textDelegate->textViewShouldBeginEditing(*this)))
        return false;
    m_editing = true;
    Keyboard::shared().becameFirstResponder(shared_from_this(), this);
    if (m_textDelegate)
        m_textDelegate->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!m_editing)
        return true;
    if (m_textDelegate && !m_textDelegate->textViewShouldEndEditing(*this))
        return false;
    auto keep = shared_from_this();
    endEditing();
    Keyboard::shared().resignedFirstResponder(this);
    return true;
}

void TextView::endEditing()
{
    m_editing = false;
    if (m_textDelegate)
        m_textDelegate->textViewDidEndEditing(*this);
}

void TextView::keyboardFocusLost()
{
    if (m_editing)
        endEditing();
}

void TextView::replace(size_t start, size_t length, const std::string& replacement)
{
    if (m_textDelegate && !m_textDelegate->textViewShouldChangeTextInRange(*this, start, length, replacement))
        return;
    m_text.replace(start, length, replacement);
    m_label->setText(m_text);
    relayoutText();
    // The end of the text, where typing goes, stays in sight.
    double bottom = contentSize().height - bounds().height();
    if (bottom > contentOffset().y)
        setContentOffset(Point(contentOffset().x, bottom));
    if (m_textDelegate)
        m_textDelegate->textViewDidChange(*this);
}

void TextView::insertText(const std::string& text)
{
    if (m_editing && !text.empty())
        replace(m_text.size(), 0, text);
}

void TextView::deleteBackward()
{
    if (!m_editing || m_text.empty())
        return;
    size_t n = 1;
    while (n < m_text.size() && (static_cast<unsigned char>(m_text[m_text.size() - n]) & 0xC0) == 0x80)
        ++n;
    replace(m_text.size() - n, n, {});
}

void TextView::returnKeyPressed()
{
    insertText("\n");
}

void TextView::touchesBegan(const TouchSet& touches, const Event* event)
{
    ScrollView::touchesBegan(touches, event);
    m_tapping = true;
}

void TextView::touchesEnded(const TouchSet&, const Event*)
{
    if (std::exchange(m_tapping, false) && m_editable)
        becomeFirstResponder();
}

void TextView::touchesCancelled(const TouchSet&, const Event*)
{
    m_tapping = false;
}

}
