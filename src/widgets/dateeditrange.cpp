#include "widgets/dateeditrange.h"

#include <QDateTimeEdit>

namespace DateEditRange {

void widen(QDateTimeEdit *edit)
{
    edit->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
}

} // namespace DateEditRange
