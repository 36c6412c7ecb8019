#include "todos/projectrename.h"

#include "base/savemerge.h"
#include "journals/toolparts.h"
#include "model/kvtodoproject.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>

namespace ProjectRename {

bool store(QWidget *parent, const QString &title, const QString &refusedVerb, int id,
           const AskUntilStored::Texts &shown, const AskUntilStored::Texts &typed, Refusal *refusal)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("ProjectRename", text); };
    const KvTodoProject *now = gpBuf->getTodoProject(id);
    if (!now)
        return false;
    SaveMerge merge(parent, title, tr("project"), shown.name);
    const QString newName = merge.pick(tr("Project Name"), shown.name, typed.name, now->getName());
    const QString newDescription =
        merge.pick(tr("Project Description"), shown.description, typed.description, now->getDescription());
    if (gpBuf->renameTodoProject(id, newName, newDescription))
        return true;
    *refusal = ToolParts::refusal(tr("project"), now->getName(), refusedVerb);
    return false;
}

} // namespace ProjectRename
