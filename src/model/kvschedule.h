#pragma once
#include <QDate>
#include <QString>

// How a schedule repeats, how it ends and the state of its due date; each is
// stored as the text of its name.
enum ScheduleInterval { SCD_NONE = 0, SCD_DATE = 1, SCD_DAILY = 2, SCD_WEEKLY = 3, SCD_MONTHLY = 4, SCD_YEARLY = 5 };
enum ScheduleEnd { SCE_NEVER = 0, SCE_DATE = 1, SCE_AFTER = 2 };
enum ScheduleStatus { SCDSTAT_OK = 0, SCDSTAT_UNASSIGNED = 1, SCDSTAT_BEYOND_ENDDATE = 2 };

// When a to-do is due (one row of schedules): once on a date, or every n
// days, weeks, months or years, with an end rule, the next due date and the
// date from which the to-do belongs in the Today box. The schedule dialog
// computes the dates; the record only holds and describes them. A plain value:
// copying takes every field, id included.
class KvSchedule
{
public:
    // Not stored: no schedule, due date unassigned, never ending, all dates today.
    KvSchedule();
    // A row of schedules; dates "yyyy-MM-dd" (empty or malformed: a null
    // date), codes by their names.
    KvSchedule(int id, const QString &startDate, const QString &endDate, const QString &intervalType,
               const QString &endType, int timesTotal, int timesLeft, int repeatEvery, int notifyDays, int day,
               int month, int weekday, const QString &dueDate, const QString &notifyDate, const QString &status);

    // Stored names of the codes (empty for a value outside its table) and
    // back (an unknown interval or end is "none"/"never", an unknown status
    // "unassigned").
    static QString intervalText(int interval);
    static int intervalFromText(const QString &text);
    static QString endTypeText(int endType);
    static int endTypeFromText(const QString &text);
    static QString statusText(int status);
    static int statusFromText(const QString &text);

    // The schedule described in grey HTML for the to-do details.
    QString createSummary() const;

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getStatus() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    int getIntervalType() const { return m_intervalType; }
    void setIntervalType(int type) { m_intervalType = type; }
    int getEndType() const { return m_endType; }
    void setEndType(int type) { m_endType = type; }
    int getDay() const { return m_day; }
    void setDay(int day) { m_day = day; }
    int getMonth() const { return m_month; }
    void setMonth(int month) { m_month = month; }
    int getWeekday() const { return m_weekday; }
    void setWeekday(int weekday) { m_weekday = weekday; }
    int getNotifyDays() const { return m_notifyDays; }
    void setNotifyDays(int days) { m_notifyDays = days; }
    int getRepeatEvery() const { return m_repeatEvery; }
    void setRepeatEvery(int n) { m_repeatEvery = n; }
    int getTimesLeft() const { return m_timesLeft; }
    void setTimesLeft(int n) { m_timesLeft = n; }
    int getTimesTotal() const { return m_timesTotal; }
    void setTimesTotal(int n) { m_timesTotal = n; }
    QDate getDueDate() const { return m_dueDate; }
    void setDueDate(const QDate &date) { m_dueDate = date; }
    QDate getEndDate() const { return m_endDate; }
    void setEndDate(const QDate &date) { m_endDate = date; }
    QDate getNotifyDate() const { return m_notifyDate; }
    void setNotifyDate(const QDate &date) { m_notifyDate = date; }
    QDate getStartDate() const { return m_startDate; }
    void setStartDate(const QDate &date) { m_startDate = date; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

private:
    int m_status = SCDSTAT_UNASSIGNED;
    int m_intervalType = SCD_NONE;
    int m_endType = SCE_NEVER;
    int m_id = -1;
    int m_day = 0;
    int m_month = 0;
    int m_weekday = 0;
    int m_notifyDays = 0;
    int m_repeatEvery = 0;
    int m_timesLeft = 0;
    int m_timesTotal = 0;
    QDate m_dueDate;
    QDate m_endDate;
    QDate m_notifyDate;
    QDate m_startDate;
    QString m_description;
    QString m_name;
};
