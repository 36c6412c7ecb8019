#pragma once
#include <QModelIndex>

class QKeyEvent;
class QTreeView;

// The keys of the managers' lists whose rows are chosen as a click chooses
// them (the entry, to-do and record lists): Up and Down choose the row above
// and below the current one; Space, Return and Enter choose the current row
// itself, so that a row is chosen by keys also where there is no other row
// to go to (Tab gives a list the keyboard with its first row current, and
// nobody chose it). Other keys choose nothing.
namespace RowKeys {

// The row the key chooses in the view (its first column); invalid when the
// key chooses none, or there is no row there.
QModelIndex chosenBy(const QTreeView *view, const QKeyEvent *key);

} // namespace RowKeys
