#pragma once
#include <QList>
#include <QString>

namespace TreeWalk {
// The nodes of the subtree under `root`, each after all nodes below it.
// `childrenSql` selects the children's ids (first column) of the parent id
// bound to it. A node met twice (a cycle in damaged data) is taken once.
// False when a statement fails.
bool childrenFirst(const QString &childrenSql, int root, QList<int> *order);
} // namespace TreeWalk
