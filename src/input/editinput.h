#pragma once
// Which input to an editable page may change its document. The page view
// counts such input as a change until the copy of the page that follows it
// (WebEditView): a renderer that ends before it is copied may have taken the
// change with it. Input that only moves, selects, or goes to the window's
// shortcuts and menus changes nothing, so a writer who pressed only such keys
// is never told that changes were lost.
class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QString;

namespace EditInput {

// Typed text (a printable character with neither Ctrl, Alt nor Meta held:
// AltGr's characters come without them, or with Ctrl and Alt together),
// Backspace, Delete, Enter and Tab with any modifiers, and the page's own
// editing shortcuts: cut, paste, undo, redo, bold, italic, underline (the
// engine's keys for them, and the platform's).
// Not: modifier keys alone, navigation, function keys, Escape, Copy, Select
// All, or any other Ctrl, Alt or Meta combination (the window's).
bool mayEdit(const QKeyEvent &key);
// Whether the page takes the key as its own editing key: whatever mayEdit()
// counts, and the keys that move, select or copy in it (Select All, Copy,
// the word, line and document moves and selections, the word deletes). Told
// from the key alone: the web engine, asked whether it takes a key, keeps
// the editing command it found for the next key it is sent.
bool isPageEditingKey(const QKeyEvent &key);
// Text committed, replaced, or being composed.
bool mayEdit(const QInputMethodEvent &input);
// The text that a key press or an input method's text types, as the writer
// reads it (a line break as "\n", other control characters left out); empty
// for input that types nothing.
QString typedText(const QEvent &input);

} // namespace EditInput
