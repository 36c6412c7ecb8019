#pragma once
#include <QModelIndex>

class QAbstractItemView;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

// The row the writer chose in a list or tree: its current row, and only while
// that row is selected too. A view that takes the keyboard focus without a
// current row makes its first row current without selecting it, and the
// writer can unselect the current row; commands that delete or change "the
// chosen item" act on nothing then.
namespace ChosenRow {

// The current index when it is selected; an invalid index otherwise.
QModelIndex index(const QAbstractItemView *view);
// The current item when it is selected; null otherwise.
QTreeWidgetItem *item(const QTreeWidget *tree);
QListWidgetItem *item(const QListWidget *list);

} // namespace ChosenRow
