#pragma once
// The multi-line text boxes that take edits (QTextEdit, QPlainTextEdit and
// their subclasses, not read-only), as an application-wide filter of events
// finds them: by the box itself, which takes the keys, or by its viewport,
// which takes the mouse, drops and the context menu.
class QObject;
class QWidget;

namespace EditableBox {

// The box that `target` is; null for anything else.
QWidget *itself(QObject *target);
// The box whose viewport `target` is; null for anything else.
QWidget *ofViewport(QObject *target);

} // namespace EditableBox
