#pragma once
// What a widget is to the writer's input, as every part of the program that
// asks tells it (the input judge, the Edit menu, the paste road, the wheel,
// the screen fitting, the bars of refusals): one answer each.
class QObject;
class QWidget;

namespace WidgetKinds {

// The widget that takes the typing of `widget`: a one-line field or a box
// of several lines itself, the line inside a date, time or number field, or
// the line of a drop-down list the writer can type into; null for anything
// else (a button, a list, a drop-down list that only chooses, a page).
QWidget *typingField(QWidget *widget);
const QWidget *typingField(const QWidget *widget);

// The box of several lines (QTextEdit, QPlainTextEdit and their subclasses)
// that `target` is, when it takes edits (not read-only): it takes the keys.
QWidget *editableBox(QObject *target);
// The editable box whose viewport `target` is: the viewport takes the
// mouse, drops and the context menu.
QWidget *editableBoxOfViewport(QObject *target);

// The widget whose value a turn of the wheel changes that `widget` is or
// sits in (the line inside a date, time or number field or a drop-down
// list), within its window: a date, time or number field, a drop-down
// list, a slider (not a scroll bar, which only scrolls what holds it) or a
// tab bar; null for anything else.
QWidget *wheelValue(QWidget *widget);

// Whether the window is a box of buttons: a window that only asks or tells
// (a question, a message: QMessageBox), whose keys answer it.
bool isButtonBox(const QWidget *window);

} // namespace WidgetKinds
