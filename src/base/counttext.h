#pragma once
// A count in a sentence, with the words that agree with it: "1 prompt
// stored." and "2 prompts stored.", never "1 prompts stored.". The caller
// passes both sentences, each translated whole, with "%1" where the count
// goes (so a verb can agree too: "1 more was deleted", "2 more were").
#include <QString>

namespace CountText {

// `one` for a count of 1, `many` for any other (0 included), with the count
// in place of "%1".
QString of(qint64 count, const QString &one, const QString &many);

// The count in the writer's locale, grouped in thousands (also where the
// locale's own options leave the groups out): "32,768" in the C locale,
// "32.768" in German. Five digits and more read at a glance so.
QString grouped(qint64 count);

} // namespace CountText
