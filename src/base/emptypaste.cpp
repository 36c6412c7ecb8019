#include "base/emptypaste.h"

#include "base/widgetkinds.h"

#include <QAction>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The multi-line text box that takes edits which `target` is, or whose
// viewport it is (the box takes its mouse, drops and context menu there);
// null for anything else.
QWidget *editableBoxOf(QObject *target, bool viewportToo)
{
    QWidget *box = WidgetKinds::editableBox(target);
    return box || !viewportToo ? box : WidgetKinds::editableBoxOfViewport(target);
}

const char kGuarded[] = "meridaneEmptyPasteGuarded";

} // namespace

void EmptyPaste::start()
{
    static QPointer<EmptyPaste> guard;
    if (!guard)
        guard = new EmptyPaste(QCoreApplication::instance());
}

EmptyPaste::EmptyPaste(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool EmptyPaste::hasData(QClipboard::Mode mode)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;
    const QMimeData *data = clipboard->mimeData(mode);
    return data && !data->formats().isEmpty();
}

bool EmptyPaste::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::Paste) || !editableBoxOf(watched, false))
            return false;
        // As the box reads the key: Ctrl+Shift+Insert pastes the selection.
        const bool selection = key->key() == Qt::Key_Insert
                               && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                               && QGuiApplication::clipboard()->supportsSelection();
        if (hasData(selection ? QClipboard::Selection : QClipboard::Clipboard))
            return false;
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A middle click pastes the selection where the window system has one.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton || !editableBoxOf(watched, true)
            || !QGuiApplication::clipboard()->supportsSelection() || hasData(QClipboard::Selection))
            return false;
        event->accept();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData();
        if ((data && !data->formats().isEmpty()) || !editableBoxOf(watched, true))
            return false;
        event->ignore();
        return true;
    }
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            if (menu->parentWidget() && editableBoxOf(menu->parentWidget(), true))
                guardMenu(menu);
        }
        return false;
    default:
        return false;
    }
}

// The box's standard context menu enables Paste by the clipboard as it was
// when the menu was made; the clipboard may empty while it is open.
void EmptyPaste::guardMenu(QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->objectName() != QLatin1String("edit-paste"))
            continue;
        if (!hasData())
            action->setEnabled(false);
        if (action->property(kGuarded).toBool())
            continue;
        action->setProperty(kGuarded, true);
        connect(QGuiApplication::clipboard(), &QClipboard::changed, action, [action](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && !hasData())
                action->setEnabled(false);
        });
    }
}
