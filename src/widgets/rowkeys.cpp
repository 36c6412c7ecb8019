#include "widgets/rowkeys.h"

#include <QKeyEvent>
#include <QTreeView>

namespace RowKeys {

QModelIndex chosenBy(const QTreeView *view, const QKeyEvent *key)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return {};
    QModelIndex chosen;
    switch (key->key()) {
    case Qt::Key_Up:
        chosen = view->indexAbove(current);
        break;
    case Qt::Key_Down:
        chosen = view->indexBelow(current);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chosen = current;
        break;
    default:
        break;
    }
    return chosen.isValid() ? chosen.siblingAtColumn(0) : QModelIndex();
}

} // namespace RowKeys
