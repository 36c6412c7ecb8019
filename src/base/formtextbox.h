#pragma once
// A form's box of several lines (a description, notes, a prompt) holds the
// writer's text, never tab stops: Tab and Shift+Tab move on to the next and
// the previous field, as from a one-line field, and so do Ctrl+Tab and
// Ctrl+Shift+Tab, which the box would otherwise type as a tab. Only a page
// of an entry takes Tab as a character.
class QPlainTextEdit;
class QTextEdit;

namespace FormTextBox {

void tabMovesOn(QTextEdit *box);
void tabMovesOn(QPlainTextEdit *box);

} // namespace FormTextBox
