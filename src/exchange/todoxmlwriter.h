#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>

class KvDbBuffer;
class KvTodo;
class KvTodoProject;
class XmlFileWriter;

// Writes to-dos to a to-do XML file (root "todos"), which the program writes
// and does not read: the export's date and time, then either one project
// (with its to-dos and, nested, all its descendant projects with theirs) or
// the whole list: the description, every project at the top level (each
// again with its subtree, so a project at depth d is written d + 1 times)
// and "noproject" holding every to-do. Per to-do: title, notes, percent
// complete and time estimate (as C's %g writes them), time unit, order,
// due date when it has a schedule, the five box flags, the completion time
// when it is in the Trash, and its categories (id and full path) and tags.
// Dates go out as stored: a due date or completion time the program cannot
// read is written exactly as stored, and none (an empty completion time) as
// an empty element, never as the time of the export.
//
// The file is written only once the project is found, and takes its name
// only when complete. A project met again below itself (a parent cycle) is
// not written a second time there. The lists are copied before they are
// walked, and a project or to-do deleted before it is reached is left out:
// the file and the count hold what existed as it was written. The count is
// of to-dos: one written in several places (under its project, under the
// projects above it, under "noproject") counts once.
class TodoXmlWriter
{
    Q_DECLARE_TR_FUNCTIONS(TodoXmlWriter)
public:
    explicit TodoXmlWriter(KvDbBuffer &cache);

    // The callback counts the to-do elements written (total unknown: 0); false cancels.
    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // The project ids that name no project.
    enum : int {
        AllTodos = -1,       // the whole list
        WithoutProject = -2, // the description and "noproject" with the to-dos of no project
    };
    // A project id of 0 or more writes that project; WithoutProject the
    // to-dos outside every project; any other negative one the whole list.
    // Returns the number of to-dos written (each once, however many "todo"
    // elements it has), -1 on failure.
    int write(const QString &path, int projectId, const QString &exportDescription);
    ExchangeStatus status() const { return m_status; }

private:
    bool writeProject(XmlFileWriter &xml, KvTodoProject *project, QSet<KvTodoProject *> &above);
    bool writeTodo(XmlFileWriter &xml, KvTodo *todo);

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    int m_count = 0;                // "todo" elements written, for the progress
    QSet<const KvTodo *> m_written; // the to-dos they hold
};
