/*
 * Registers the callback through which a request to WindowLinks opens a new, shown to-do manager.
 */
#include "todos/todowindows.h"
#include "journals/windowlinks.h"
#include "todos/windowmgrtodos.h"

void registerTodoWindows()
{
    WindowLinks::setOpener(WindowLinks::Link::TodoManager, [](QWidget *asker, const QVariant &) -> QWidget * {
        auto *manager = new WindowMgrTodos(asker);
        manager->show();
        return manager;
    });
}
