#include "widgets/dateeditrange.h"

#include <QDateTimeEdit>

namespace DateEditRange {

QDate earliest()
{
    return QDate(100, 1, 1);
}

QDate latest()
{
    return QDate(9999, 12, 31);
}

void widen(QDateTimeEdit *edit)
{
    edit->setDateRange(earliest(), latest());
}

} // namespace DateEditRange
