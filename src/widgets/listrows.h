#pragma once

class QAbstractItemView;
class QTreeView;

// What a list shows whatever else shares its window.
namespace ListRows {

// The layouts never make the view lower than its header, `rows` rows and a
// scroll bar along its foot, so that a writer sees more than the row they
// are on. A table keeps its first `rows` rows at the heights they have
// (a row of a record form may be higher than a line), as they change.
void showAtLeast(QAbstractItemView *view, int rows);

// Widens each column narrower than its title to the title's width, so no
// title is cut (the columns then scroll sideways where they do not fit).
// For a view whose columns were just given their widths.
void titlesWhole(QTreeView *view);

} // namespace ListRows
