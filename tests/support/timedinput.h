#pragma once
// The writer's input as the window system hands it over, each event with
// the time it was made by the window system's clock: to the window first,
// spontaneous, as real clicks, keys and turns of the wheel come.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointF>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace TimedInput {

// A press and a release of the left button at `at` in the window, made at
// `time` (the release a millisecond later).
inline void clickAt(QWidget *window, QPointF at, quint32 time)
{
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window->windowHandle(), at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        {}, int(time));
    qt_handleMouseEvent(window->windowHandle(), at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        {}, int(time + 1));
}

// The same at the centre of `widget`.
inline void clickAt(QWidget *widget, quint32 time)
{
    QWidget *window = widget->window();
    clickAt(window, widget->mapTo(window, QPointF(widget->rect().center())), time);
}

// A key made at `time`: first to the shortcuts (unless the widget with the
// keyboard takes it as its own), then to the window, which hands it to that
// widget.
inline void keyAt(QWidget *window, int key, Qt::KeyboardModifiers modifiers, const QString &text, quint32 time)
{
    QWindow *handle = window->windowHandle();
    QObject *focus = handle->focusObject() ? handle->focusObject() : handle;
    if (!qt_sendShortcutOverrideEvent(focus, time, key, modifiers, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        press.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&press);
        QCoreApplication::instance()->notify(handle, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    release.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QCoreApplication::instance()->notify(handle, &release);
}

// The wheel turned over the centre of `widget`, made at `time`: `angle` in
// eighths of a degree (a notch up is (0, 120), down (0, -120), sideways on
// x), and the pixels a touchpad scrolls with it (none for a mouse's wheel).
inline void wheelAt(QWidget *widget, QPoint angle, quint32 time, QPoint pixels = QPoint())
{
    QWidget *window = widget->window();
    const QPointF at = widget->mapTo(window, QPointF(widget->rect().center()));
    QWheelEvent wheel(at, window->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    wheel.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::instance()->notify(window->windowHandle(), &wheel);
}

} // namespace TimedInput
