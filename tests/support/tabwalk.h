#pragma once
// Tab pressed in a window as the writer does (through the window, so that
// the key reaches whatever has the keyboard), and what took the keyboard.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace TabWalk {

// Presses Tab `presses` times from `start` (given the keyboard first) and
// returns the widget that had the keyboard after each press.
inline QList<QWidget *> from(QWidget *start, int presses)
{
    QWidget *window = start->window();
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> met;
    if (QApplication::focusWidget() != start)
        return met; // the window has no keyboard: nothing to walk
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        met.append(QApplication::focusWidget());
    }
    return met;
}

// Whether a button of this text (its mnemonic ampersand aside) is among
// the widgets.
inline bool reachesButton(const QList<QWidget *> &met, const QString &text)
{
    for (QWidget *widget : met) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && QString(button->text()).remove(QLatin1Char('&')) == text)
            return true;
    }
    return false;
}

} // namespace TabWalk
