#include "base/toolbarkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A tool bar laid out in a form, not one of a main window's own bars.
bool isFormToolBar(const QWidget *widget)
{
    const auto *bar = qobject_cast<const QToolBar *>(widget);
    return bar && !qobject_cast<const QMainWindow *>(bar->parentWidget());
}

// A button of a form's tool bar, not the bar's overflow button.
bool inFormToolBar(const QToolButton *button)
{
    return isFormToolBar(button->parentWidget()) && button->objectName() != QLatin1String("qt_toolbar_ext_button");
}

// Whether the key opens the button's menu.
bool opensMenu(const QToolButton *button, const QKeyEvent *key)
{
    if (!button->menu() || !button->isEnabled())
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Down)
        return modifiers == Qt::NoModifier || modifiers == Qt::AltModifier;
    // Only a face that runs nothing gives Space to its menu.
    return key->key() == Qt::Key_Space && modifiers == Qt::NoModifier && !key->isAutoRepeat()
           && button->popupMode() == QToolButton::MenuButtonPopup && !button->defaultAction();
}

} // namespace

QList<QWidget *> ToolBarKeys::tabButtons(const QToolBar *bar)
{
    QList<QWidget *> buttons;
    for (QAction *action : bar->actions()) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (!button)
            continue;
        if (button->focusPolicy() == Qt::NoFocus)
            button->setFocusPolicy(Qt::TabFocus);
        buttons.append(button);
    }
    return buttons;
}

void ToolBarKeys::start()
{
    static QPointer<ToolBarKeys> follower;
    if (!follower)
        follower = new ToolBarKeys(QCoreApplication::instance());
}

ToolBarKeys::ToolBarKeys(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ToolBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::KeyPress)
        return false;
    if (type == QEvent::Polish && watched->isWidgetType() && isFormToolBar(static_cast<QWidget *>(watched))) {
        // A form's bar is never narrower than its buttons: its overflow
        // button takes no keys, so what it hid would answer only a click.
        auto *bar = static_cast<QToolBar *>(watched);
        QSizePolicy policy = bar->sizePolicy();
        if (bar->orientation() == Qt::Horizontal)
            policy.setHorizontalPolicy(QSizePolicy::Minimum);
        else
            policy.setVerticalPolicy(QSizePolicy::Minimum);
        bar->setSizePolicy(policy);
        return false;
    }
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button)
        return false;
    if (type == QEvent::Polish) {
        // Polished as it first shows: in its bar, and in the bar's place.
        if (button->focusPolicy() == Qt::NoFocus && inFormToolBar(button))
            button->setFocusPolicy(Qt::TabFocus);
        return false;
    }
    if (!opensMenu(button, static_cast<QKeyEvent *>(event)))
        return false;
    button->showMenu();
    return true;
}
