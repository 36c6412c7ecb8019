#pragma once
// How a message says that the database refused a write: one sentence, the
// database's reason joined with a colon ("The journal database did not
// accept the change: database is locked."), or the sentence alone where no
// reason is known.
#include <QString>

namespace RefusalText {

// One change (a rename, a setting).
QString changeNotAccepted(const QString &why);
// Several changes stored together (a whole form).
QString changesNotAccepted(const QString &why);

} // namespace RefusalText
