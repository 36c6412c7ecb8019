/*
 * Tells what kind of place a key or click reaches, by walking focus proxies and parent chains and
 * by asking which modal window is active. Nothing is kept between calls, so an answer holds for
 * the moment of asking.
 */
#include "input/inputtargets.h"

#include "base/longstore.h"
#include "base/noticebar.h"
#include "input/windowkeyboard.h"

#include <QApplication>
#include <QWidget>

namespace InputTargets {

bool inPage(const QWidget *widget)
{
    // Parents are climbed anew from each focus proxy, since a proxy may lie in another branch. The
    // climb stops at a window, so a dialog whose parent is a page does not count as in it.
    for (const QWidget *proxy = widget; proxy; proxy = proxy->focusProxy()) {
        for (const QWidget *w = proxy; w; w = w->parentWidget()) {
            if (w->inherits("QWebEngineView"))
                return true;
            if (w->isWindow())
                break;
        }
    }
    return false;
}

QWidget *keyTarget(QObject *watched)
{
    if (watched->isWidgetType())
        return static_cast<QWidget *>(watched);
    QWidget *window = WindowKeyboard::windowOf(watched);
    // Null when the window is not known or nothing in it has the focus.
    return window ? window->focusWidget() : nullptr;
}

bool inWaitBar(const QObject *watched)
{
    for (const QObject *o = watched; o; o = o->parent()) {
        if (const auto *bar = qobject_cast<const NoticeBar *>(o))
            return bar->notice().takesInputDuringWaits;
    }
    return false;
}

bool isStoreBox(const QWidget *window)
{
    return window && LongStore::isRunning() && window == QApplication::activeModalWidget();
}

bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace InputTargets
