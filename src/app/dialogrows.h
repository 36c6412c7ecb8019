#pragma once
#include <QString>

class KvDbInfo;
class KvUser;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QTextEdit;
class QWidget;

// Small pieces shared by the writer and database dialogs.
namespace DialogRows {

// Puts a label (the field's buddy) and, under it, the field into a two-column
// grid, each spanning both columns; returns the next free row.
int addField(QGridLayout *grid, int row, const QString &label, QWidget *field, int fieldRows = 1);

// Makes a field take typing or not, and look so: a field that takes no
// typing has the window's background instead of a field's, so that nobody
// tries to type into it.
void showReadOnly(QLineEdit *field, bool readOnly);
void showReadOnly(QTextEdit *field, bool readOnly);

// The id (under Qt::UserRole) of the first selected entry, -1 when none.
int chosenId(const QListWidget *list);

// The catalogued database or the writer of the first selected entry.
KvDbInfo *chosenDatabase(const QListWidget *list);
KvUser *chosenWriter(const QListWidget *list);

} // namespace DialogRows
