#include "model/todoboxes.h"
#include "model/kvschedule.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"

#include <cmath>

namespace TodoBoxes {

bool isBox(int box)
{
    return box >= TB_INBOX && box <= TB_TRASH;
}

const QList<TodoColumn> &columns(int box)
{
    static const QList<TodoColumn> kColumns[kBoxCount] = {
        // Inbox
        {TC_DUE, TC_DONE, TC_ESTIMATE, TC_ORDER, TC_TITLE, TC_CATEGORIES, TC_TAGS},
        // Today
        {TC_DUE, TC_DONE, TC_ESTIMATE, TC_ORDER, TC_TITLE, TC_PROJECT, TC_CATEGORIES, TC_TAGS},
        // Next
        {TC_TODAY_MARK, TC_DUE, TC_DONE, TC_ESTIMATE, TC_ORDER, TC_TITLE, TC_PROJECT, TC_CATEGORIES, TC_TAGS},
        // Scheduled
        {TC_DUE, TC_DONE, TC_ESTIMATE, TC_ORDER, TC_TITLE, TC_PROJECT, TC_CATEGORIES, TC_TAGS},
        // Someday
        {TC_DONE, TC_ESTIMATE, TC_ORDER, TC_TITLE, TC_CATEGORIES, TC_TAGS},
        // All To-Dos
        {TC_TODAY_MARK, TC_DUE, TC_DONE, TC_ESTIMATE, TC_ORDER, TC_TITLE, TC_BOXES, TC_PROJECT, TC_CATEGORIES,
         TC_TAGS},
        // Trash
        {TC_ORDER, TC_TITLE, TC_COMPLETION, TC_PROJECT, TC_CATEGORIES, TC_TAGS},
    };
    static const QList<TodoColumn> kNone;
    return isBox(box) ? kColumns[box] : kNone;
}

const char *headerText(TodoColumn column)
{
    switch (column) {
    case TC_TODAY_MARK:
        return "*";
    case TC_DUE:
        return "Due";
    case TC_DONE:
        return "Done";
    case TC_ESTIMATE:
        return "Est";
    case TC_ORDER:
        return "Order";
    case TC_TITLE:
        return "Title";
    case TC_BOXES:
        return "Boxes";
    case TC_PROJECT:
        return "Project";
    case TC_CATEGORIES:
        return "Categories";
    case TC_TAGS:
        return "Tags";
    case TC_COMPLETION:
        return "Completion Date & Time";
    }
    return "";
}

bool dayCount(const KvTodo *todo, const QDate &today, int *days)
{
    if (!todo || todo->getNoSchedule() || !todo->getSchedule())
        return false;
    const QDate due = todo->getDueDatetime().date();
    if (!due.isValid() || !today.isValid())
        return false;
    *days = int(today.daysTo(due));
    return true;
}

bool accepts(KvTodo *todo, int box, const QDate &today)
{
    if (!todo)
        return false;
    switch (box) {
    case TB_ALL_TODOS:
        return true;
    case TB_INBOX:
        return todo->isInInbox();
    case TB_NEXT:
        return !todo->isInInbox() && !todo->isInSomeday() && todo->getProject();
    case TB_SCHEDULED:
        return !todo->getNoSchedule();
    case TB_SOMEDAY:
        return todo->isInSomeday();
    case TB_TODAY: {
        if (todo->isInToday())
            return true;
        int days = 0;
        return dayCount(todo, today, &days) && days <= todo->getSchedule()->getNotifyDays();
    }
    case TB_TRASH:
        return todo->isInTrash();
    default:
        return false;
    }
}

QString numberText(double value)
{
    // A whole number below a million (most percentages and estimates) reads
    // the same as an integer, without the slower general conversion.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e6
        && !(value == 0 && std::signbit(value)))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 6);
}

QString estimateText(const KvTodo *todo)
{
    static const char *const kUnits[] = {" m", " h", " d", " w", " M"};
    const int unit = todo->getTimeUnit();
    const QString number = numberText(todo->getTimeEstimate());
    return unit >= TTU_MINUTES && unit <= TTU_MONTHS ? number + QLatin1String(kUnits[unit]) : number;
}

double estimateMinutes(const KvTodo *todo)
{
    // Indexed by the unit codes TTU_MINUTES to TTU_MONTHS.
    static const double kMinutes[] = {1, 60, 24 * 60, 7 * 24 * 60, 30.436875 * 24 * 60};
    const int unit = todo->getTimeUnit();
    const double perUnit = unit >= TTU_MINUTES && unit <= TTU_MONTHS ? kMinutes[unit] : kMinutes[TTU_HOURS];
    return todo->getTimeEstimate() * perUnit;
}

QString cellText(KvTodo *todo, TodoColumn column, const QDate &today)
{
    const QString blank = QStringLiteral(" ");
    switch (column) {
    case TC_TODAY_MARK:
        return todo->isInToday() ? QStringLiteral("*") : blank;
    case TC_DUE: {
        int days = 0;
        if (!dayCount(todo, today, &days))
            return blank;
        return days > 0 ? QLatin1Char('+') + QString::number(days) : QString::number(days);
    }
    case TC_DONE:
        return numberText(todo->getPctComplete()) + QLatin1Char('%');
    case TC_ESTIMATE:
        return estimateText(todo);
    case TC_ORDER:
        return todo->getOrder();
    case TC_TITLE:
        return todo->getTitle();
    case TC_BOXES:
        return todo->getBoxesString();
    case TC_PROJECT:
        return todo->getProject() ? todo->getProject()->getName() : blank;
    case TC_CATEGORIES:
        return todo->getCatString();
    case TC_TAGS:
        return todo->getTagString();
    case TC_COMPLETION:
        // As stored: none for an empty text (not the moment it was read), a
        // text the program cannot read as it stands.
        return todo->getCompletionText();
    }
    return QString();
}

int sortCode(int column, int box)
{
    const QList<TodoColumn> &shown = columns(box);
    return column >= 0 && column < shown.size() ? int(shown.at(column)) : int(TC_TITLE);
}

} // namespace TodoBoxes
