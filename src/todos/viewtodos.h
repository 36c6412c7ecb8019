#pragma once
#include <QTreeView>

class ControllerTodos;
class KvTodo;
class ModelTodos;
class QAction;
class WindowMgrTodos;

// The to-do manager's list: a flat, sortable view of the current box through
// the window's filter proxy. A click, or Up and Down, shows the row's to-do
// in the details (the to-do shown before is stored first if it changed), and
// so do Space and Return for the current row (RowKeys); every other key is
// left alone. Its context menu makes a new to-do or
// deletes the to-do of the current row after a question.
class ViewTodos : public QTreeView
{
    Q_OBJECT
public:
    // `owner` is the view's parent; only a to-do manager is called back.
    explicit ViewTodos(QWidget *owner);

    void setProxy(ModelTodos *proxy);
    void setController(ControllerTodos *controller) { m_controller = controller; }
    ControllerTodos *controller() const { return m_controller; }

public Q_SLOTS:
    void todoItemSingleClicked(const QModelIndex &index);
    void todoItemDoubleClicked(const QModelIndex &index);
    KvTodo *newTodo();
    void deleteTodo();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether the to-do of the row was deleted in another window since the
    // row was made: nothing, or a newer to-do, is found under its id now.
    bool todoWent(const QModelIndex &index) const;

    WindowMgrTodos *m_owner = nullptr; // null when the owner is no to-do manager
    ModelTodos *m_proxy = nullptr;
    ControllerTodos *m_controller = nullptr;
    QAction *m_newAct = nullptr;
    QAction *m_deleteAct = nullptr;
};
