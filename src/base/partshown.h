#pragma once
// A value shown in part in a field of a form: a line field given a value
// longer than it takes to edit (LongText::lineTakes) shows a screenful of
// it, a box of several lines given one longer than it takes
// (LongText::boxTakes) what it takes, each ending in "…" and read-only; a bar
// in its window says so, naming the field by its label, unless the window
// keeps the field read-only anyway (it only shows). The value itself is the
// window's to keep whole (KeptText does so for the fields a form writes
// back). Within its limit a value is shown whole, as the field shows it.
//
// A field shown in part stays so until it is shown a value again (the bar
// then goes) or the window puts another text into it: it is then read-only
// again only where the window made it so. A window that makes such a field
// read-only or editable for reasons of its own (a system database, a mode)
// does so through setReadOnly() below, which takes effect once the part
// goes.
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace PartShown {

// Shows the value in the field (a line field's length limit widened to
// hold it, and as much typing beyond it as the line took anyway), or its
// part; true when shown in part.
bool show(QLineEdit *line, const QString &value);
// The same for a box, which shows the value as plain text.
bool show(QTextEdit *box, const QString &value);
bool show(QPlainTextEdit *box, const QString &value);

// Whether the field shows a part.
bool isPart(const QWidget *field);

// The window's own read-only state of the field.
void setReadOnly(QLineEdit *line, bool readOnly);
void setReadOnly(QTextEdit *box, bool readOnly);
void setReadOnly(QPlainTextEdit *box, bool readOnly);

} // namespace PartShown
