#include "ViewController.h"

#include "Screen.h"

namespace zx {

ViewController::~ViewController()
{
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
}

View* ViewController::view()
{
    return viewPtr().get();
}

const std::shared_ptr<View>& ViewController::viewPtr()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(View::create(Screen::mainScreen().bounds()));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

void ViewController::loadView()
{
    setView(View::create(Screen::mainScreen().bounds()));
}

}
