// The printed to-do table.
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/todoboxes.h"
#include "storage/kvdbbuffer.h"
#include "storage/todoordering.h"
#include "base/tracelog.h"

#include <algorithm>

namespace {
using TodoLess = bool (*)(const KvTodo *, const KvTodo *);

// The ordering of a sort code: done, estimate, order, project, else the title.
TodoLess orderingFor(int sortCode)
{
    switch (sortCode) {
    case TC_DONE:
        return compareTodoPctDone;
    case TC_ESTIMATE:
        return compareTodoTimeEstimate;
    case TC_ORDER:
        return compareTodoOrder;
    case TC_PROJECT:
        return compareTodoProject;
    default:
        return compareTodoName;
    }
}

QString cell(const QString &text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}
} // namespace

QString KvDbBuffer::BuildHtmlForTodos(int projectId, int box, int column)
{
    qCDebug(lcStorage) << "In KvDbBuffer::BuildHtmlForTodos...";
    QList<KvTodo *> todos;
    for (KvTodo *todo : getAllTodos()) {
        if (todo)
            todos.append(todo);
    }
    // Ties keep the ascending id order, so a printout is the same every time.
    std::stable_sort(todos.begin(), todos.end(), orderingFor(TodoBoxes::sortCode(column, box)));

    QString html = QStringLiteral("<table width=\"100%\" border=1 cellspacing=0>\n"
                                  "<tr><th>Done</th><th>Est</th><th>Order</th><th>Title</th><th>Project</th></tr>");
    for (KvTodo *todo : std::as_const(todos)) {
        // Every box is printed; the project keeps every level below it.
        if (projectId != 0 && !(todo->getProject() && todo->containsProjectId(projectId)))
            continue;
        // The writer's texts are shown as typed, never as markup.
        html += QStringLiteral("<tr>") + cell(TodoBoxes::numberText(todo->getPctComplete()) + QLatin1Char('%'))
                + cell(TodoBoxes::estimateText(todo)) + cell(todo->getOrder().toHtmlEscaped())
                + cell(todo->getTitle().toHtmlEscaped())
                + cell(todo->getProject() ? todo->getProject()->getName().toHtmlEscaped() : QString())
                + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("\n</table>\n<br>\n");
}
