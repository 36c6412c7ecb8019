#pragma once
#include "model/todoboxes.h"
#include "todos/todolistmodel.h"

#include <QDate>
#include <QList>

class KvTodo;
class QObject;

// The seven list models of one to-do manager, one per box, and the rows they
// show. The cache's loader chooses the to-dos of a project; the controller
// decides, by each box's rule, which of them the box lists and what a row
// shows (the columns of TodoBoxes, the to-do id in column 0).
class ControllerTodos
{
public:
    // Makes the seven models (children of `parent`), fills the given box's
    // model with every to-do it accepts and returns it (the Next model for a
    // value that is no box).
    TodoListModel *createModelFromDB(QObject *parent, int box);
    // The seven models, every one empty.
    void createModels(QObject *parent);
    // The box's model; null for a value that is no box or before createModelFromDB.
    TodoListModel *modelFor(int box) const;

    // Puts the to-do's row on top of the box's list when the box accepts it.
    void addRow(KvTodo *todo, int box);
    // The rows of the accepted to-dos (given in ascending id order) go on
    // top, the highest id first, in one step; with `replace` the old rows
    // go. Returns the rows added.
    int addRows(const QList<KvTodo *> &todos, int box, bool replace);

    // What the printed list sorts by when the box's list is sorted by the
    // column: the column's TodoColumn, or the title (5) outside the tables.
    static int determineSortAlgo(int column, int box);
    static TodoListModel::Row makeRow(KvTodo *todo, int box, const QDate &today);

    TodoListModel *allTodosModel = nullptr;
    TodoListModel *inboxModel = nullptr;
    TodoListModel *nextModel = nullptr;
    TodoListModel *scheduledModel = nullptr;
    TodoListModel *somedayModel = nullptr;
    TodoListModel *todayModel = nullptr;
    TodoListModel *trashModel = nullptr;
};
