#pragma once
#include "model/kvcollection.h"
#include "model/kvlists.h"

class KvTodo;

// A to-do project (one row of collection_todoproject), a node of the project
// tree by parent id (0 for a top-level project). The to-do holds which
// project it belongs to; the project's to-do list is gathered from the cached
// to-dos, its child list from the cached projects, each on first use.
class KvTodoProject : public KvCollection
{
public:
    // Active unless the active text is exactly "N".
    KvTodoProject(int id, const QString &name, const QString &description, const QString &icon, int parentId,
                  const QString &active);

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // The cached projects whose parent is this one, in ascending id order.
    QList<KvTodoProject *> *getChildren();
    void addChildProject(KvTodoProject *child) { m_children.add(child); }
    bool childrenRetrieved() const { return m_children.retrieved(); }
    void substituteChildren(const QHash<KvTodoProject *, KvTodoProject *> &by) { m_children.substitute(by); }

    // The cached to-dos of this project, in ascending id order.
    QList<KvTodo *> *getTodoItems();
    void addTodoAssociation(KvTodo *todo) { m_todos.add(todo); }
    void addTodoAssociation(int todoId);
    void clearTodoAssociations() { m_todos.clear(); }
    bool todosRetrieved() const { return m_todos.retrieved(); }
    void substituteTodos(const QHash<KvTodo *, KvTodo *> &by) { m_todos.substitute(by); }

    // The names from the top-level project down to this one, joined by "::";
    // ends at a missing parent or a cycle.
    QString getFullName() const;

private:
    bool m_active = true;
    KvLazyList<KvTodoProject> m_children;
    KvLazyList<KvTodo> m_todos;
};
