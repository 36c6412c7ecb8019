#include "storage/treewalk.h"
#include "base/sqlexec.h"

#include <QSet>
#include <QSqlQuery>

#include <functional>

namespace TreeWalk {

bool childrenFirst(const QString &childrenSql, int root, QList<int> *order)
{
    QSet<int> seen{root};
    std::function<bool(int)> visit = [&](int node) {
        QList<int> children;
        bool ok = false;
        QSqlQuery q = SqlExec::run(childrenSql, {node}, &ok);
        while (ok && q.next())
            children.append(q.value(0).toInt());
        if (!ok)
            return false;
        for (int child : std::as_const(children)) {
            if (seen.contains(child))
                continue;
            seen.insert(child);
            if (!visit(child))
                return false;
        }
        order->append(node);
        return true;
    };
    return visit(root);
}

} // namespace TreeWalk
