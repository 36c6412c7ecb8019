#pragma once
#include <QString>

// The one rule by which writers are told apart by name. Every look-up of a
// writer by name (the login, the password hint, the check for a name in use)
// goes through it. Letter case never counts, in any script: names are
// compared by Unicode case folding, so "ZOË ÉMILE" names "Zoë Émile" and
// "ΝΊΚΟΣ" names "Νίκος". Nothing else is ignored (blanks, accents, spelling
// such as "ß" against "SS").
namespace WriterNames {

// The form of `name` under which names are compared.
QString key(const QString &name);

} // namespace WriterNames
