#include "base/formpaste.h"

#include "base/widgetkinds.h"
#include "base/pastedtext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

const char kRouted[] = "meridaneFormPasteRouted";

template<class Box>
bool putText(Box *box, const QString &text, const QPointF *at)
{
    if (text.isEmpty())
        return false;
    QTextCursor cursor = at ? box->cursorForPosition(at->toPoint()) : box->textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text); // in place of the selection, in the format typing has there
    cursor.endEditBlock();
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
    return true;
}

// Whether the drag started in the box (in its viewport, as a box starts one).
bool startedIn(const QObject *source, const QWidget *box)
{
    const auto *widget = qobject_cast<const QWidget *>(source);
    return widget && (widget == box || box->isAncestorOf(widget));
}

} // namespace

void FormPaste::start()
{
    static QPointer<FormPaste> road;
    if (!road)
        road = new FormPaste(QCoreApplication::instance());
}

FormPaste::FormPaste(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FormPaste::paste(QWidget *box, QClipboard::Mode mode)
{
    if (!WidgetKinds::editableBox(box))
        return false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return false;
    return insert(box, clipboard->mimeData(mode));
}

bool FormPaste::insert(QWidget *box, const QMimeData *data, const QPointF *at)
{
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return putText(text, PastedText::fromMimeData(data, text->acceptRichText()), at);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return putText(plain, PastedText::fromMimeData(data, false), at);
    return false;
}

bool FormPaste::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The key first: a key may reach an object that is being destroyed.
        const auto *key = static_cast<QKeyEvent *>(event);
        QWidget *box = key->matches(QKeySequence::Paste) ? WidgetKinds::editableBox(watched) : nullptr;
        if (!box)
            return false;
        // As the box reads the key: Ctrl+Shift+Insert pastes the selection.
        const bool selection = key->key() == Qt::Key_Insert
                               && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                               && QGuiApplication::clipboard()->supportsSelection();
        paste(box, selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A middle click pastes the selection where the window system has one.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *box = mouse->button() == Qt::MiddleButton ? WidgetKinds::editableBoxOfViewport(watched) : nullptr;
        if (!box || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        const QPointF at = mouse->position();
        insert(box, QGuiApplication::clipboard()->mimeData(QClipboard::Selection), &at);
        event->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QWidget *box = WidgetKinds::editableBoxOfViewport(watched);
        if (!box || startedIn(drop->source(), box))
            return false;
        // The box showed where the drop would go while the drag moved: it is told that the drag left.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(watched, &leave);
        const QPointF at = drop->position();
        if (insert(box, drop->mimeData(), &at)) {
            drop->acceptProposedAction();
        } else {
            drop->setDropAction(Qt::IgnoreAction); // a move leaves its source as it was
            drop->ignore();
        }
        return true;
    }
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            QWidget *box = WidgetKinds::editableBox(menu->parentWidget());
            if (QWidget *owner = box ? box : WidgetKinds::editableBoxOfViewport(menu->parentWidget()))
                routeMenu(menu, owner);
        }
        return false;
    default:
        return false;
    }
}

// The box's standard context menu pastes by the box's own paste: its Paste
// pastes by this road instead.
void FormPaste::routeMenu(QMenu *menu, QWidget *box)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->objectName() != QLatin1String("edit-paste") || action->property(kRouted).toBool())
            continue;
        action->setProperty(kRouted, true);
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, action, [box = QPointer<QWidget>(box)] {
            if (box)
                paste(box);
        });
    }
}
