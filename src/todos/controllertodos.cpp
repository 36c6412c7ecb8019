#include "todos/controllertodos.h"
#include "model/kvtodo.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"

#include <QCoreApplication>

namespace {
TodoListModel *makeModel(int box, QObject *parent)
{
    const QList<TodoColumn> &columns = TodoBoxes::columns(box);
    auto *model = new TodoListModel(int(columns.size()), parent);
    model->setEstimateColumn(int(columns.indexOf(TC_ESTIMATE)));
    for (int column = 0; column < columns.size(); ++column)
        model->setHeaderData(column, Qt::Horizontal,
                             QCoreApplication::translate("QObject", TodoBoxes::headerText(columns.at(column))),
                             Qt::EditRole);
    return model;
}
} // namespace

void ControllerTodos::createModels(QObject *parent)
{
    allTodosModel = makeModel(TB_ALL_TODOS, parent);
    nextModel = makeModel(TB_NEXT, parent);
    inboxModel = makeModel(TB_INBOX, parent);
    somedayModel = makeModel(TB_SOMEDAY, parent);
    scheduledModel = makeModel(TB_SCHEDULED, parent);
    todayModel = makeModel(TB_TODAY, parent);
    trashModel = makeModel(TB_TRASH, parent);
}

TodoListModel *ControllerTodos::createModelFromDB(QObject *parent, int box)
{
    qCDebug(lcTodos) << "In ControllerTodos::createModelFromDB... ";
    createModels(parent);
    if (gpBuf)
        gpBuf->loadTodosForProject(0, this, box);
    TodoListModel *model = modelFor(box);
    return model ? model : nextModel;
}

TodoListModel *ControllerTodos::modelFor(int box) const
{
    switch (box) {
    case TB_INBOX:
        return inboxModel;
    case TB_TODAY:
        return todayModel;
    case TB_NEXT:
        return nextModel;
    case TB_SCHEDULED:
        return scheduledModel;
    case TB_SOMEDAY:
        return somedayModel;
    case TB_ALL_TODOS:
        return allTodosModel;
    case TB_TRASH:
        return trashModel;
    default:
        return nullptr;
    }
}

TodoListModel::Row ControllerTodos::makeRow(KvTodo *todo, int box, const QDate &today)
{
    TodoListModel::Row row;
    row.id = todo->getId();
    row.todo = todo;
    row.estimateMinutes = TodoBoxes::estimateMinutes(todo);
    row.texts.reserve(TodoBoxes::columns(box).size());
    for (TodoColumn column : TodoBoxes::columns(box))
        row.texts.append(TodoBoxes::cellText(todo, column, today));
    return row;
}

void ControllerTodos::addRow(KvTodo *todo, int box)
{
    qCDebug(lcTodos) << "In ControllerTodos::addRow...for KvTodo " << (todo ? todo->getTitle() : QString());
    TodoListModel *model = modelFor(box);
    const QDate today = Clock::now().date();
    if (model && todo && TodoBoxes::accepts(todo, box, today))
        model->putRowsOnTop({makeRow(todo, box, today)}, false);
}

int ControllerTodos::addRows(const QList<KvTodo *> &todos, int box, bool replace)
{
    TodoListModel *model = modelFor(box);
    if (!model)
        return 0;
    const QDate today = Clock::now().date();
    QList<TodoListModel::Row> rows;
    rows.reserve(todos.size());
    for (auto it = todos.crbegin(); it != todos.crend(); ++it) {
        if (*it && TodoBoxes::accepts(*it, box, today))
            rows.append(makeRow(*it, box, today));
    }
    const int added = int(rows.size());
    model->putRowsOnTop(std::move(rows), replace);
    return added;
}

int ControllerTodos::determineSortAlgo(int column, int box)
{
    return TodoBoxes::sortCode(column, box);
}
