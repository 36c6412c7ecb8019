#include "todos/viewtodos.h"
#include "model/todoboxes.h"
#include "storage/kvdbbuffer.h"
#include "base/notices.h"
#include "base/refusaltext.h"
#include "base/tracelog.h"
#include "todos/todolistmodel.h"
#include "todos/windowmgrtodos.h"
#include "widgets/chosenrow.h"
#include "widgets/filtermodels.h"
#include "base/seams.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/helditem.h"
#include "widgets/rowkeys.h"
#include "widgets/textdirectiondelegate.h"

#include <QAction>
#include <QKeyEvent>

ViewTodos::ViewTodos(QWidget *owner)
    : QTreeView(owner)
    , m_owner(qobject_cast<WindowMgrTodos *>(owner))
{
    qCDebug(lcTodos) << "In ViewTodos constructor...";
    setItemDelegate(new TextDirectionDelegate(this)); // a right-to-left title against the right edge
    connect(this, &QTreeView::doubleClicked, this, &ViewTodos::todoItemDoubleClicked);
    connect(this, &QTreeView::clicked, this, &ViewTodos::todoItemSingleClicked);
    if (!m_owner)
        return;
    m_newAct = new QAction(tr("&New To-Do"), this);
    connect(m_newAct, &QAction::triggered, this, &ViewTodos::newTodo);
    m_deleteAct = new QAction(tr("&Delete To-Do"), this);
    connect(m_deleteAct, &QAction::triggered, this, &ViewTodos::deleteTodo);
    addAction(m_newAct);
    addAction(m_deleteAct);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ViewTodos::setProxy(ModelTodos *proxy)
{
    m_proxy = proxy;
    setModel(proxy);
}

bool ViewTodos::todoWent(const QModelIndex &index) const
{
    if (!gpBuf || !index.model())
        return true;
    const int id = index.model()->index(index.row(), 0).data(ModelSortedList::ListIdRole).toInt();
    const auto *rows = m_proxy ? qobject_cast<const TodoListModel *>(m_proxy->sourceModel()) : nullptr;
    const KvTodo *made = rows && index.model() == m_proxy ? rows->todoAt(m_proxy->mapToSource(index).row()) : nullptr;
    return HeldItem::went(made, gpBuf->getTodoItem(id));
}

void ViewTodos::todoItemSingleClicked(const QModelIndex &index)
{
    qCDebug(lcTodos) << "In ViewTodos::todoItemSingleClicked...";
    if (!index.model() || !m_owner)
        return;
    const int id = index.model()->index(index.row(), 0).data(ModelSortedList::ListIdRole).toInt();
    // A row of a to-do deleted in another window shows nothing (not a newer
    // to-do under its id) and leaves the list.
    const bool gone = todoWent(index);
    if (!m_owner->loadTodoDetails(gone ? -1 : id) && !gone)
        return;
    // The store rebuilt nothing yet: rebuild the list and find the row of the
    // to-do shown again (the one shown before when its store was refused).
    m_owner->refreshView();
    if (gone)
        return;
    const QModelIndex again = m_proxy ? m_proxy->findIndexByTodoId(m_owner->currentTodoId()) : QModelIndex();
    if (again.isValid())
        setCurrentIndex(again);
}

void ViewTodos::todoItemDoubleClicked(const QModelIndex &)
{
    qCDebug(lcTodos) << "In ViewTodos::todoItemDoubleClicked...";
}

KvTodo *ViewTodos::newTodo()
{
    qCDebug(lcTodos) << "In ViewTodos::newTodo...";
    return m_owner ? m_owner->createNewTodo() : nullptr;
}

void ViewTodos::deleteTodo()
{
    qCDebug(lcTodos) << "In ViewTodos::deleteTodo...";
    if (!selectionModel() || !m_owner)
        return;
    const QModelIndex current = ChosenRow::index(this);
    if (!current.isValid()) {
        Seams::messageBox({nullptr, QMessageBox::Information, QString(), tr("No To-Do has yet been selected"),
                           tr("Please first select the To-Do that you would like to delete from the list of To-Dos"),
                           QMessageBox::Close, QMessageBox::NoButton});
        return;
    }
    const QAbstractItemModel *model = current.model();
    const int id = model->index(current.row(), 0).data(ModelSortedList::ListIdRole).toInt();
    const int titleColumn = int(TodoBoxes::columns(m_owner->currentBox()).indexOf(TC_TITLE));
    const QString title = titleColumn < 0 ? QString() : model->index(current.row(), titleColumn).data().toString();
    // The row's to-do, deleted in another window, is not asked about: a
    // newer to-do may be found under its id.
    if (todoWent(current)) {
        DeletedElsewhere::tellGone(m_owner, tr("To-Do Lists"), tr("to-do"), title, tr("deleted"));
        m_owner->loadTodoDetails(-1);
        m_owner->refreshView();
        return;
    }
    const QString text = tr("Are you sure that you want to delete the To-Do entitled : \n\n'") + Seams::elided(title)
                         + QStringLiteral("' \n\n");
    if (Seams::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                        tr("Note that this will permanently delete this To-Do from the database. "))
        != QMessageBox::Yes)
        return;
    // Another to-do shown is stored first, and a refused store keeps it
    // shown and deletes nothing. The changes to the to-do that goes go with
    // it, once it is gone: a refused delete keeps them.
    const bool shownGoes = m_owner->currentTodoId() == id;
    if (!shownGoes && !m_owner->leaveShownTodo())
        return;
    if (!gpBuf || !gpBuf->deleteTodo(id)) {
        Notices::saveRefused(m_owner, tr("The To-Do could not be deleted"),
                             RefusalText::changeNotAccepted(gpBuf ? gpBuf->lastError() : QString()) + QLatin1Char(' ')
                                 + tr("The To-Do stays in the database."));
        return;
    }
    Notices::saved(m_owner);
    m_owner->todoDeleted(id);
}

void ViewTodos::keyPressEvent(QKeyEvent *event)
{
    // The keys that choose a row show its to-do; no other key acts.
    const QModelIndex next = RowKeys::chosenBy(this, event);
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    emit clicked(next);
}
