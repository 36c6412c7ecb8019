#pragma once
#include <QString>

// A writer's text (a title, a name) as a message quotes it.
namespace QuotedText {

// On one line (line breaks, tabs and other control characters become
// blanks) and at most `maxLetters` letters, the rest replaced by "…"; a
// letter outside the basic plane is never split. Seams::elided gives every
// box's quotes so; messages made below the windows (an export's refusal)
// quote through it too. For window titles and file names, which take no
// isolate (see isolated()).
QString elided(const QString &writerText, int maxLetters = 80);

// The text set apart from the words around it, for the writer to read:
// between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so
// that it reads in the direction of its own first letters (a Hebrew or
// Arabic name right to left) while the program's words, counts and
// punctuation beside it keep their places: in "<writer> / <journal> / 0
// Total Journal Entries" a Hebrew journal name never takes the count into
// its run, nor two names in a list the comma between them.
// The text's own direction marks are balanced inside (an isolate it closes
// without opening is dropped, one it leaves open is closed), so no name can
// reach past its end. Only for what is shown: never for stored data,
// exported files, file names or window titles (which other programs read).
QString isolated(const QString &writerText);

// elided() and isolated(): how a message, a bar, a label or a list names a
// writer's text among the program's words.
QString named(const QString &writerText, int maxLetters = 80);

// A path (of a file or folder; of a category, with "::") as isolated() sets
// a name apart, but read from its first part to its last left to right,
// each part isolated in turn: two Hebrew folder names side by side keep
// their order, "/home/<folder>/<file>" never shows its parts swapped.
QString isolatedPath(const QString &path, const QString &separator = QStringLiteral("/"));
// elided() and isolatedPath(): how a message names a path.
QString namedPath(const QString &path, const QString &separator = QStringLiteral("/"), int maxLetters = 80);

// The text without the isolates isolated() puts around names: what a
// message's text copied by the writer is (a path pasted elsewhere must be
// the path). Isolate characters of the writer's own are dropped as well.
QString withoutIsolates(const QString &shownText);

inline constexpr QChar kLeftToRightIsolate = QChar(0x2066);
inline constexpr QChar kFirstStrongIsolate = QChar(0x2068);
inline constexpr QChar kPopDirectionalIsolate = QChar(0x2069);

} // namespace QuotedText
