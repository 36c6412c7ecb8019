#include "widgets/windowdefaultbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

void WindowDefaultButton::set(QWidget *window, QPushButton *button)
{
    new WindowDefaultButton(window, button);
}

WindowDefaultButton::WindowDefaultButton(QWidget *window, QPushButton *button)
    : QObject(window)
    , m_window(window)
    , m_button(button)
{
    button->setDefault(true);
    window->installEventFilter(this);
}

bool WindowDefaultButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    // Here are the keys that the widget with the keyboard left to its window.
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return false;
    // Qt's buttons take Return only in a dialog; here the button with the
    // keyboard is pressed as it would be there.
    QWidget *focus = QApplication::focusWidget();
    auto *focusButton = qobject_cast<QAbstractButton *>(focus);
    const bool pressesItself =
        (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) && m_window->isAncestorOf(focus);
    QAbstractButton *pressed = pressesItself ? focusButton : m_button.data();
    if (!pressed || !pressed->isVisible() || !pressed->isEnabled())
        return false;
    pressed->click();
    return true;
}
