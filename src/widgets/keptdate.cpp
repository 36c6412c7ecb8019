#include "widgets/keptdate.h"

#include <QDateTimeEdit>

void KeptDate::show(QDateTimeEdit *edit, const QDate &stored)
{
    if (stored.isValid())
        edit->setDate(stored);
    m_given = stored;
    m_shown = edit->date();
    m_stored = stored.isValid() ? stored : m_shown;
}

QDate KeptDate::date(const QDateTimeEdit *edit) const
{
    const QDate shown = edit->date();
    return shown == m_shown ? m_stored : shown;
}

QDate KeptDate::storedOrEdited(const QDateTimeEdit *edit) const
{
    const QDate shown = edit->date();
    return shown == m_shown ? m_given : shown;
}

void KeptDate::renew(QDateTimeEdit *edit, const QDate &stored)
{
    if (storedOrEdited(edit) != stored) {
        show(edit, stored);
        return;
    }
    m_given = stored;
    m_shown = edit->date();
    m_stored = stored.isValid() ? stored : m_shown;
}
