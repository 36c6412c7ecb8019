#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"

KvTodoProject::KvTodoProject(int id, const QString &name, const QString &description, const QString &icon,
                             int parentId, const QString &active)
    : m_active(active != QLatin1String("N"))
{
    setId(id);
    setParentId(parentId);
    setName(name);
    setDescription(description);
    setIcon(icon);
}

QList<KvTodoProject *> *KvTodoProject::getChildren()
{
    return m_children.get([this] {
        if (gpBuf)
            gpBuf->fillChildrenForTodoProject(this);
    });
}

QList<KvTodo *> *KvTodoProject::getTodoItems()
{
    return m_todos.get([this] {
        if (gpBuf)
            gpBuf->fillTodoItemsForProject(this);
    });
}

void KvTodoProject::addTodoAssociation(int todoId)
{
    if (gpBuf)
        m_todos.add(gpBuf->getTodoItem(todoId));
}

QString KvTodoProject::getFullName() const
{
    return KvLists::fullPath(getName(), getParentId(),
                             [](int id) { return gpBuf ? gpBuf->getTodoProject(id) : nullptr; });
}
