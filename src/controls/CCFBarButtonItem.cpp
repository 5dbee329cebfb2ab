/*
 * Wraps an image in a custom button of the image's size and passes its taps to the stored action
 * while a target is held.
 */
#include "controls/CCFBarButtonItem.h"

using namespace zx;

CCFBarButtonItem::CCFBarButtonItem(ImagePtr image, std::shared_ptr<void> target, TargetAction action)
    : m_originalTarget(std::move(target))
    , m_targetAction(std::move(action))
{
    Size size = image ? image->size() : Size();
    m_button = Button::create(ButtonType::Custom, Rect(Point(), size));
    m_button->setImage(std::move(image));
    m_button->addTarget(
        this,
        [this](Control& sender, ControlEvents) {
            if (m_targetAction && m_originalTarget)
                m_targetAction(static_cast<Button&>(sender));
        },
        ControlEventTouchUpInside);
    setCustomView(m_button);
}

CCFBarButtonItem::~CCFBarButtonItem()
{
    // The handler captured this, and the button lives on if someone else still holds it.
    m_button->removeTarget(this);
}
