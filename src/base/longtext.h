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
// Measured on Qt 6.4 (release build, one processor of a current desktop, the
// machine otherwise quiet): a line field takes a key in 26 ms at 64 Ki
// characters, 126 ms at 256 Ki and 354 ms at 1 MiB; a box takes a key in 40
// to 50 ms with a paragraph of 256 Ki characters and in 430 to 530 ms with
// one of 1 MiB (which it shows after 0.7 to 1 s), while a box of 20 MiB of
// short paragraphs takes keys at once and shows after 0.35 s; reading a
// box's text back for a save's comparison costs 8 ms per MiB. The limits
// keep every value an import takes in (a prompt, a description or a note of
// 256 Ki characters, a name of 32 Ki) whole and editable.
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
inline constexpr qsizetype kParagraphLetters = 256 * 1024;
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
