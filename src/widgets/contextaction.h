#pragma once
#include <QAction>
#include <QWidget>

// Adds an entry to a widget's own context menu (the widget's actions, shown
// with Qt::ActionsContextMenu) that runs `slot` of the widget.
template<class Widget, class Slot>
QAction *addContextAction(Widget *widget, const QString &text, const QString &statusTip, Slot slot)
{
    auto *action = new QAction(text, widget);
    if (!statusTip.isEmpty())
        action->setStatusTip(statusTip);
    QObject::connect(action, &QAction::triggered, widget, slot);
    widget->addAction(action);
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    return action;
}
