/*
 * Hands one private helper two whole sentences, one bare and one with a place for the reason, and
 * returns whichever fits, translated.
 */
#include "base/refusaltext.h"

#include <QCoreApplication>

namespace RefusalText {

namespace {
QString withReason(const char *bare, const char *withWhy, QString why)
{
    why = why.trimmed();
    // The sentence brings its own full stop, so "database is locked." joins as "database is
    // locked"; a reason of dots alone picks the bare sentence.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why.isEmpty() ? QCoreApplication::translate("RefusalText", bare)
                         : QCoreApplication::translate("RefusalText", withWhy).arg(why);
}
} // namespace

QString changeNotAccepted(const QString &why)
{
    return withReason("The journal database did not accept the change.",
                      "The journal database did not accept the change: %1.", why);
}

QString changesNotAccepted(const QString &why)
{
    return withReason("The journal database did not accept the changes.",
                      "The journal database did not accept the changes: %1.", why);
}

} // namespace RefusalText
