#pragma once
#include <QDateTime>
#include <QString>

// Date-times the journal database stores as "yyyy-MM-dd hh:mm:ss" (local time).
namespace StoredTime {

// What QDateTime::fromString reads from the text with that format: the
// date-time, or an invalid one. A text of exactly that shape is read
// without the general parser (a record list reads one per record).
QDateTime fromText(const QString &text);

} // namespace StoredTime
