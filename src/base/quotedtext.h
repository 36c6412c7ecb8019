#pragma once
#include <QString>

// A writer's text (a title, a name) as a message quotes it.
namespace QuotedText {

// On one line (line breaks, tabs and other control characters become
// blanks) and at most `maxLetters` letters, the rest replaced by "…"; a
// letter outside the basic plane is never split. Seams::elided gives every
// box's quotes so; messages made below the windows (an export's refusal)
// quote through it too.
QString elided(const QString &writerText, int maxLetters = 80);

} // namespace QuotedText
