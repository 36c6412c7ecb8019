/*
 * Answers questions about where input goes: whether a widget belongs to a web page or takes text,
 * which widget a key reaches, and whether a bar or box is tied to a running wait. The functions
 * keep no state of their own. They read the widget tree, the focus and LongStore at the moment of
 * the call.
 */
#include "base/inputtargets.h"

#include "base/longstore.h"
#include "base/noticebar.h"
#include "base/windowkeyboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace InputTargets {

bool inPage(const QWidget *widget)
{
    // Parents are searched for each focus proxy in turn, so a widget outside the view counts when
    // its proxy lies inside.
    for (const QWidget *proxy = widget; proxy; proxy = proxy->focusProxy()) {
        for (const QWidget *w = proxy; w; w = w->parentWidget()) {
            if (w->inherits("QWebEngineView"))
                return true;
            // The window itself has been tested by now; stopping here keeps a dialog from counting
            // through its parent.
            if (w->isWindow())
                break;
        }
    }
    return false;
}

bool isField(const QWidget *widget)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

QWidget *keyTarget(QObject *watched)
{
    if (watched->isWidgetType())
        return static_cast<QWidget *>(watched);
    // A key may be seen at the window object first; the window's focus widget then stands in, and
    // may be null.
    QWidget *window = WindowKeyboard::windowOf(watched);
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
    // Without the null test, a null window would equal the null returned when no modal box is
    // open.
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
