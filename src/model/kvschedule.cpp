#include "model/kvschedule.h"
#include "model/kvcodes.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "base/counttext.h"

#include <QLocale>

namespace {
const char *const kIntervals[] = {"SCD_NONE",   "SCD_DATE",    "SCD_DAILY",
                                  "SCD_WEEKLY", "SCD_MONTHLY", "SCD_YEARLY"};
const char *const kEndTypes[] = {"SCE_NEVER", "SCE_DATE", "SCE_AFTER"};
const char *const kStatuses[] = {"SCDSTAT_OK", "SCDSTAT_UNASSIGNED", "SCDSTAT_BEYOND_ENDDATE"};

const char *const CSTR_SCDSTAT_BEYOND_ENDDATE = "<br />Next due date is past end date";
const char *const CSTR_SCDSTAT_UNASSIGNED = "<br />Next due date is unassigned";

// Month names in English whatever the locale.
QString shownDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy"));
}
} // namespace

KvSchedule::KvSchedule()
{
    const QDate today = Clock::now().date();
    m_dueDate.set(today);
    m_endDate.set(today);
    m_notifyDate.set(today);
    m_startDate.set(today);
}

KvSchedule::KvSchedule(int id, const QString &startDate, const QString &endDate, const QString &intervalType,
                       const QString &endType, int timesTotal, int timesLeft, int repeatEvery, int notifyDays,
                       int day, int month, int weekday, const QString &dueDate, const QString &notifyDate,
                       const QString &status)
    : m_status(statusFromText(status), status, statusText(statusFromText(status)))
    , m_intervalType(intervalFromText(intervalType), intervalType, intervalText(intervalFromText(intervalType)))
    , m_endType(endTypeFromText(endType), endType, endTypeText(endTypeFromText(endType)))
    , m_id(id)
    , m_day(day)
    , m_month(month)
    , m_weekday(weekday)
    , m_notifyDays(notifyDays)
    , m_repeatEvery(repeatEvery)
    , m_timesLeft(timesLeft)
    , m_timesTotal(timesTotal)
    , m_dueDate(KeptDateText<QDate>::fromRow(dueDate))
    , m_endDate(KeptDateText<QDate>::fromRow(endDate))
    , m_notifyDate(KeptDateText<QDate>::fromRow(notifyDate))
    , m_startDate(KeptDateText<QDate>::fromRow(startDate))
{
}

QDate KvSchedule::readDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString KvSchedule::writeDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString KvSchedule::intervalText(int interval)
{
    return KvCodes::text(kIntervals, interval);
}

int KvSchedule::intervalFromText(const QString &text)
{
    return KvCodes::value(kIntervals, text, SCD_NONE);
}

QString KvSchedule::endTypeText(int endType)
{
    return KvCodes::text(kEndTypes, endType);
}

int KvSchedule::endTypeFromText(const QString &text)
{
    return KvCodes::value(kEndTypes, text, SCE_NEVER);
}

QString KvSchedule::statusText(int status)
{
    return KvCodes::text(kStatuses, status);
}

int KvSchedule::statusFromText(const QString &text)
{
    return KvCodes::value(kStatuses, text, SCDSTAT_UNASSIGNED);
}

QString KvSchedule::createSummary() const
{
    // Every piece is the program's own text, a number or a date: nothing
    // typed by the writer goes into the HTML.
    const int interval = m_intervalType.get();
    const int status = m_status.get();
    const int endType = m_endType.get();
    QString html = QStringLiteral("<font color='grey'>");
    const auto every = [this](const char *one, const char *many) {
        return QStringLiteral("Repeat every ")
               + (m_repeatEvery == 1 ? QLatin1String(one) : QString::number(m_repeatEvery) + QLatin1String(many));
    };
    switch (interval) {
    case SCD_NONE:
        html += QStringLiteral("None ");
        break;
    case SCD_DATE:
        if (status == SCDSTAT_OK) {
            html += QStringLiteral("Due Date: ") + shownDate(getDueDate()) + QStringLiteral("<br />Date in Today Box: ")
                    + shownDate(getNotifyDate());
        } else if (status == SCDSTAT_BEYOND_ENDDATE) {
            html += QLatin1String(CSTR_SCDSTAT_BEYOND_ENDDATE) + QStringLiteral("(") + shownDate(getDueDate())
                    + QStringLiteral(") ");
        }
        break;
    case SCD_DAILY:
        html += every(" day ", " days ");
        break;
    case SCD_WEEKLY:
        html += every(" week on ", " weeks on ") + KvDbBuffer::getScheduleWeekday(m_weekday);
        break;
    case SCD_MONTHLY:
        html += every(" month on the ", " months on the ") + KvDbBuffer::getScheduleDay(m_day) + QLatin1Char(' ')
                + KvDbBuffer::getScheduleWeekday(m_weekday) + QStringLiteral(" of the month ");
        break;
    case SCD_YEARLY:
        html += every(" year on the ", " years on the ") + KvDbBuffer::getScheduleDay(m_day) + QLatin1Char(' ')
                + KvDbBuffer::getScheduleWeekday(m_weekday) + QStringLiteral(" in ")
                + KvDbBuffer::getScheduleMonth(m_month);
        break;
    default:
        break;
    }

    if (interval >= SCD_DAILY && interval <= SCD_YEARLY) {
        if (status == SCDSTAT_OK) {
            if (endType == SCE_NEVER)
                html += QStringLiteral(" indefinitely");
            else if (endType == SCE_DATE)
                html += QStringLiteral(" until ") + shownDate(getEndDate());
            else if (endType == SCE_AFTER)
                html += CountText::of(m_timesLeft, QStringLiteral(" for %1 more time "),
                                      QStringLiteral(" for %1 more times "));
            html += QStringLiteral("<br />Next Due Date: ") + shownDate(getDueDate())
                    + QStringLiteral("<br />Date in Today Box: ") + shownDate(getNotifyDate());
        } else if (status == SCDSTAT_BEYOND_ENDDATE) {
            html += QLatin1String(CSTR_SCDSTAT_BEYOND_ENDDATE);
        } else if (status == SCDSTAT_UNASSIGNED) {
            html += QLatin1String(CSTR_SCDSTAT_UNASSIGNED);
        }
    }
    return html + QStringLiteral("</font>");
}
