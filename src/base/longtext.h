#pragma once
// What the windows show of a long stored value. A journal may hold a value
// of megabytes (an import, another program, an older version): a view lays
// out the whole text it is given, about a second and 70 MB per MiB, every
// time it sizes or paints it, and a field or a box re-lays out its
// paragraph at every key. So
// - a cell of a list, tree or table, an item of a drop-down list and a tool
//   tip lay out at most a screenful of their text (screenful());
// - a line field takes a value of at most kLineLetters to edit, a box of
//   several lines one of at most kBoxLetters with no paragraph longer than
//   kParagraphLetters; a longer value is shown in part, read-only
//   (PartShown), and kept whole.
// Measured on Qt 6.4 (release, one processor of a current desktop): a line
// field of 64 Ki characters takes a key in about 40 ms and one of 1 MiB in
// 600; a box takes a key in 30 ms with a paragraph of 64 Ki characters and
// 570 with one of 1 MiB, while a box of 20 MiB of short paragraphs still
// takes keys at once but shows only after a second (1 MiB: 0.15 s), and
// reading its text back for a save's comparison costs 20 ms per MiB.
#include <QString>

namespace LongText {

// A screenful: more than a cell, a drop-down item or a tool tip shows on
// the widest screen (a line of about 1,000 characters, 100 lines).
inline constexpr qsizetype kScreenLetters = 4096;
inline constexpr qsizetype kScreenLines = 100;
// The longest value a line field takes to edit.
inline constexpr qsizetype kLineLetters = 65536;
// The longest value a box of several lines takes to edit, and the longest
// paragraph in it.
inline constexpr qsizetype kBoxLetters = 1024 * 1024;
inline constexpr qsizetype kParagraphLetters = 65536;
// What ends a text shown in part.
inline constexpr QChar kCutMark = QChar(0x2026);

// Whether the text fits a screenful: at most kScreenLetters characters on
// at most kScreenLines lines ("\r\n" ends one line, as "\n", "\r" and the
// line and paragraph separators do).
bool fitsScreen(const QString &text);
// The text where it fits a screenful; else its beginning that does, never
// splitting a letter outside the basic plane, and kCutMark.
QString screenful(const QString &text);

// Whether a line field takes the text to edit.
inline bool lineTakes(const QString &text)
{
    return text.size() <= kLineLetters;
}
// How much of the text a box takes: its length where the box takes the
// whole to edit, else the length of its longest beginning within the
// box's limits (never splitting a letter outside the basic plane).
qsizetype boxTakes(const QString &text);
// What a box shows of the text: the whole, or the part boxTakes() gives
// and kCutMark.
QString boxPart(const QString &text);

} // namespace LongText
