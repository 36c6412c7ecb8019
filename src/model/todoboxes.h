#pragma once
#include <QDate>
#include <QList>
#include <QString>

class KvTodo;

// The seven boxes of the to-do manager. A box is never stored: each list is
// worked out from the to-dos' flags, project and schedule when it is filled,
// and one to-do may be in several boxes.
enum TodoBox : int {
    TB_INBOX = 0,
    TB_TODAY = 1,
    TB_NEXT = 2,
    TB_SCHEDULED = 3,
    TB_SOMEDAY = 4,
    TB_ALL_TODOS = 5,
    TB_TRASH = 6
};

// What a column of a to-do list shows. The values are the sort codes of the
// printed to-do list (numbered as the columns of the All To-Dos list; 11 for
// the completion time, which only the Trash list shows).
enum TodoColumn : int {
    TC_TODAY_MARK = 0, // "*"
    TC_DUE = 1,
    TC_DONE = 2,
    TC_ESTIMATE = 3,
    TC_ORDER = 4,
    TC_TITLE = 5,
    TC_BOXES = 6,
    TC_PROJECT = 7,
    TC_CATEGORIES = 8,
    TC_TAGS = 9,
    TC_COMPLETION = 11
};

namespace TodoBoxes {

constexpr int kBoxCount = 7;

bool isBox(int box);

// The columns of a box's list, left to right; empty for a value that is no box.
const QList<TodoColumn> &columns(int box);
// A column's header text, before translation.
const char *headerText(TodoColumn column);

// Whether the box lists the to-do, by the to-do's state in memory and the
// date `today`:
//   Inbox      its Inbox flag
//   Today      its Today flag, or a schedule due within its lead days
//              (overdue included)
//   Next       neither Inbox nor Someday, and a cached project
//   Scheduled  a schedule (any interval type but none)
//   Someday    its Someday flag
//   All To-Dos always
//   Trash      its Trash flag
// The to-do's own Next flag and notify days play no part.
bool accepts(KvTodo *todo, int box, const QDate &today);

// Days from `today` to the due date of the to-do's schedule (negative when
// overdue); false when the to-do has no schedule or its due date is not a
// valid date, which counts as not due.
bool dayCount(const KvTodo *todo, const QDate &today, int *days);

// The text of one cell of a to-do's row.
QString cellText(KvTodo *todo, TodoColumn column, const QDate &today);

// A number as the lists and the printed table show it: at most six
// significant digits, point as separator ("50", "1.5", "2.5e+06").
QString numberText(double value);
// The estimate with its unit: "1.5 h"; the number alone for an unknown unit.
QString estimateText(const KvTodo *todo);
// The estimate as a duration in minutes, what orders estimates: an hour of
// 60 minutes, a day of 24 hours, a week of 7 days, a month of an average
// calendar month (30.436875 days). A unit outside the codes counts as
// hours, as a stored unit text that names none reads; NaN stays NaN.
double estimateMinutes(const KvTodo *todo);

// The sort code of a column of a box's list: what the column shows, or the
// title for a column or box outside the tables.
int sortCode(int column, int box);

} // namespace TodoBoxes
