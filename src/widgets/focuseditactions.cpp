#include "widgets/focuseditactions.h"

#include "base/emptypaste.h"
#include "base/formpaste.h"
#include "base/widgetkinds.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using Command = FocusEditActions::Command;

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool lineTakes(const QLineEdit *line, Command command)
{
    const bool editable = !line->isReadOnly();
    const bool shown = line->echoMode() == QLineEdit::Normal;
    switch (command) {
    case FocusEditActions::Undo:
        return editable && line->isUndoAvailable();
    case FocusEditActions::Redo:
        return editable && line->isRedoAvailable();
    case FocusEditActions::Cut:
        return editable && shown && line->hasSelectedText();
    case FocusEditActions::Copy:
        return shown && line->hasSelectedText();
    case FocusEditActions::Paste:
        return editable && clipboardHasText();
    case FocusEditActions::SelectAll:
        return !line->text().isEmpty();
    }
    return false;
}

void runOnLine(QLineEdit *line, Command command)
{
    switch (command) {
    case FocusEditActions::Undo:
        line->undo();
        break;
    case FocusEditActions::Redo:
        line->redo();
        break;
    case FocusEditActions::Cut:
        line->cut();
        break;
    case FocusEditActions::Copy:
        line->copy();
        break;
    case FocusEditActions::Paste:
        // A line pastes the clipboard's text; with none it would only
        // delete the selection.
        if (!QGuiApplication::clipboard()->text().isEmpty())
            line->paste();
        break;
    case FocusEditActions::SelectAll:
        // A spin box selects its value, without its prefix and suffix.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(line->parentWidget()))
            spin->selectAll();
        else
            line->selectAll();
        break;
    }
}

// QTextEdit and QPlainTextEdit, which share these members but no class.
template<class Box>
bool boxTakes(const Box *box, Command command)
{
    const bool editable = box->textInteractionFlags() & Qt::TextEditable;
    const QTextDocument *document = box->document();
    switch (command) {
    case FocusEditActions::Undo:
        return editable && box->isUndoRedoEnabled() && document->isUndoAvailable();
    case FocusEditActions::Redo:
        return editable && box->isUndoRedoEnabled() && document->isRedoAvailable();
    case FocusEditActions::Cut:
        return editable && box->textCursor().hasSelection();
    case FocusEditActions::Copy:
        return box->textCursor().hasSelection();
    case FocusEditActions::Paste:
        // A box asked to paste a clipboard that holds nothing ends the
        // program on X (see EmptyPaste); canPaste() asks the box itself
        // (its canInsertFromMimeData) what it takes.
        return editable && EmptyPaste::hasData() && box->canPaste();
    case FocusEditActions::SelectAll:
        return !document->isEmpty();
    }
    return false;
}

template<class Box>
void runOnBox(Box *box, Command command)
{
    switch (command) {
    case FocusEditActions::Undo:
        box->undo();
        break;
    case FocusEditActions::Redo:
        box->redo();
        break;
    case FocusEditActions::Cut:
        box->cut();
        break;
    case FocusEditActions::Copy:
        box->copy();
        break;
    case FocusEditActions::Paste:
        FormPaste::paste(box);
        break;
    case FocusEditActions::SelectAll:
        box->selectAll();
        break;
    }
}

template<class Box, class Follow>
QList<QMetaObject::Connection> watchBox(Box *box, QObject *receiver, const Follow &follow)
{
    return {QObject::connect(box, &Box::textChanged, receiver, follow),
            QObject::connect(box, &Box::selectionChanged, receiver, follow),
            QObject::connect(box, &Box::undoAvailable, receiver, follow),
            QObject::connect(box, &Box::redoAvailable, receiver, follow)};
}

} // namespace

FocusEditActions::FocusEditActions(QWidget *window, const Actions &actions)
    : QObject(window)
    , m_window(window)
    , m_actions(actions)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusEditActions::followFocus);
    // Paste follows the clipboard. Asking another program for it costs a
    // round trip: a window in the background asks once it is active again.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (m_window->isActiveWindow())
            updateStates(true);
    });
    m_window->installEventFilter(this);
    // Whatever the signals missed (a box made read-only), a menu shows as
    // it is when it opens.
    QList<QMenu *> menus;
    for (QAction *action : m_actions) {
        if (!action)
            continue;
        for (QObject *holder : action->associatedObjects()) {
            auto *menu = qobject_cast<QMenu *>(holder);
            if (menu && !menus.contains(menu)) {
                menus << menu;
                connect(menu, &QMenu::aboutToShow, this, [this] {
                    if (m_part.refresh && m_part.holds && m_part.holds(focusWidget()))
                        m_part.refresh();
                    updateStates(true);
                });
            }
        }
    }
    followFocus();
}

void FocusEditActions::setPart(Part part)
{
    m_part = std::move(part);
    m_watching = false; // the part may hold the focus widget
    followFocus();
}

bool FocusEditActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        updateStates(true);
    if (watched == m_focus && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason) {
        // Lent to the menu bar, as to a menu opened by the mouse: a line
        // would drop its selection, which the command chosen there acts on.
        QFocusEvent lent(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(watched, &lent);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QWidget *FocusEditActions::focusWidget() const
{
    QWidget *focus = m_window->focusWidget();
    return qobject_cast<QMenuBar *>(focus) ? m_focus.data() : focus;
}

void FocusEditActions::followFocus()
{
    QWidget *focus = m_window->focusWidget();
    // A menu bar that took the keyboard gives it back to the field.
    if (qobject_cast<QMenuBar *>(focus) || (m_watching && focus == m_focus))
        return;
    if (m_focus && m_focus != m_window)
        m_focus->removeEventFilter(this);
    m_focus = focus;
    if (focus)
        focus->installEventFilter(this);
    QWidget *field = m_part.holds && m_part.holds(focus) ? nullptr : WidgetKinds::typingField(focus);
    if (field != m_field || !m_watching) {
        watchField(field);
        m_watching = true;
    }
    updateStates(true);
}

void FocusEditActions::watchField(QWidget *field)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_fieldConnections))
        disconnect(connection);
    m_fieldConnections.clear();
    m_field = field;
    const auto follow = [this] { updateStates(false); };
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        m_fieldConnections << connect(line, &QLineEdit::textChanged, this, follow)
                           << connect(line, &QLineEdit::selectionChanged, this, follow);
    } else if (auto *text = qobject_cast<QTextEdit *>(field)) {
        m_fieldConnections << watchBox(text, this, follow);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        m_fieldConnections << watchBox(plain, this, follow);
    }
}

void FocusEditActions::update()
{
    updateStates(true);
}

void FocusEditActions::updateStates(bool withPaste)
{
    QWidget *focus = focusWidget();
    const bool inPart = m_part.holds && m_part.holds(focus);
    QWidget *field = inPart ? nullptr : WidgetKinds::typingField(focus);
    for (int i = 0; i < kCommandCount; ++i) {
        const auto command = Command(i);
        if (!m_actions[i] || (command == Paste && !withPaste && !inPart))
            continue;
        m_actions[i]->setEnabled(inPart ? m_part.enabled(command) : field && takes(field, command));
    }
}

void FocusEditActions::run(Command command)
{
    QWidget *focus = focusWidget();
    if (m_part.holds && m_part.holds(focus)) {
        m_part.run(command);
        return;
    }
    if (QWidget *field = WidgetKinds::typingField(focus))
        runOn(field, command);
}

bool FocusEditActions::takes(const QWidget *field, Command command)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return lineTakes(line, command);
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return boxTakes(text, command);
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return boxTakes(plain, command);
    return false;
}

void FocusEditActions::runOn(QWidget *field, Command command)
{
    if (!takes(field, command))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(field))
        runOnLine(line, command);
    else if (auto *text = qobject_cast<QTextEdit *>(field))
        runOnBox(text, command);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        runOnBox(plain, command);
}
