#include "widgets/chosenrow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTreeWidget>

namespace ChosenRow {

QModelIndex index(const QAbstractItemView *view)
{
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!selection)
        return QModelIndex();
    const QModelIndex current = selection->currentIndex();
    return current.isValid() && selection->isSelected(current) ? current : QModelIndex();
}

QTreeWidgetItem *item(const QTreeWidget *tree)
{
    QTreeWidgetItem *current = tree ? tree->currentItem() : nullptr;
    return current && current->isSelected() ? current : nullptr;
}

QListWidgetItem *item(const QListWidget *list)
{
    QListWidgetItem *current = list ? list->currentItem() : nullptr;
    return current && current->isSelected() ? current : nullptr;
}

} // namespace ChosenRow
