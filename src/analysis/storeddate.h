#pragma once
// The stored date-time of journal entries, "yyyy-MM-dd hh:mm:ss", read
// without the cost of a general date parser (the timeline and the pattern
// analysis read it for every cached entry).
#include <QDate>
#include <QString>
#include <QTime>

namespace StoredDate {

// Whether the text is exactly of the form "yyyy-MM-dd hh:mm:ss" with a real
// date and time (24-hour clock); sets *date and *time (either may be null).
bool parse(const QString &text, QDate *date, QTime *time = nullptr);

// "MMM dd yyyy hh:mm:ss" with English month names ("Mar 05 2009 10:00:00");
// empty for an invalid date or time.
QString timelineText(const QDate &date, const QTime &time);
// The same text appended (nothing for an invalid date or time).
void appendTimelineText(QString &out, const QDate &date, const QTime &time);

} // namespace StoredDate
