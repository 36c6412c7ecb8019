#pragma once
#include "model/keptcode.h"
#include "model/keptdatetext.h"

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
    // date, a malformed text kept for the save), codes by their names (a
    // text that names no code kept for the save as well).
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
    int getStatus() const { return m_status.get(); }
    void setStatus(int status) { m_status.set(status); }
    int getIntervalType() const { return m_intervalType.get(); }
    void setIntervalType(int type) { m_intervalType.set(type); }
    int getEndType() const { return m_endType.get(); }
    void setEndType(int type) { m_endType.set(type); }
    // What a save stores for each code: its name (empty for a value outside
    // its table); a row's text that names no code exactly as stored, until
    // another code is set (KeptCode), so that the schedule dialog's OK on a
    // schedule it cannot show changes nothing the writer did not change.
    QString getStatusText() const { return m_status.storedText(statusText(m_status.get())); }
    QString getIntervalText() const { return m_intervalType.storedText(intervalText(m_intervalType.get())); }
    QString getEndTypeText() const { return m_endType.storedText(endTypeText(m_endType.get())); }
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
    QDate getDueDate() const { return m_dueDate.get(readDate); }
    void setDueDate(const QDate &date) { m_dueDate.set(date); }
    QDate getEndDate() const { return m_endDate.get(readDate); }
    void setEndDate(const QDate &date) { m_endDate.set(date); }
    QDate getNotifyDate() const { return m_notifyDate.get(readDate); }
    void setNotifyDate(const QDate &date) { m_notifyDate.set(date); }
    QDate getStartDate() const { return m_startDate.get(readDate); }
    void setStartDate(const QDate &date) { m_startDate.set(date); }
    // What a save stores for each date: "yyyy-MM-dd", empty for none; while
    // a date is as its row gave it, the row's text exactly as stored, also
    // one that gives no date (a date and time, another program's shape).
    QString getDueDateText() const { return m_dueDate.storedText(readDate, writeDate); }
    QString getEndDateText() const { return m_endDate.storedText(readDate, writeDate); }
    QString getNotifyDateText() const { return m_notifyDate.storedText(readDate, writeDate); }
    QString getStartDateText() const { return m_startDate.storedText(readDate, writeDate); }
    // Whether the due date is such a stored text (its date is null).
    bool isDueDateUnread() const
    {
        return m_dueDate.isAsStored() && !m_dueDate.text().isEmpty() && !getDueDate().isValid();
    }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The program shows none of name, description and picture: a row from
    // elsewhere keeps what it holds, and a new schedule stores a blank picture.
    QString getImage() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }

private:
    // A stored date, "yyyy-MM-dd" (a null date for any other text), and back.
    static QDate readDate(const QString &text);
    static QString writeDate(const QDate &date);

    KeptCode m_status{SCDSTAT_UNASSIGNED};
    KeptCode m_intervalType{SCD_NONE};
    KeptCode m_endType{SCE_NEVER};
    int m_id = -1;
    int m_day = 0;
    int m_month = 0;
    int m_weekday = 0;
    int m_notifyDays = 0;
    int m_repeatEvery = 0;
    int m_timesLeft = 0;
    int m_timesTotal = 0;
    KeptDateText<QDate> m_dueDate;
    KeptDateText<QDate> m_endDate;
    KeptDateText<QDate> m_notifyDate;
    KeptDateText<QDate> m_startDate;
    QString m_description;
    QString m_name;
    QString m_image = QStringLiteral(" ");
};
