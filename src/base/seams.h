#pragma once
// Small replaceable entry points for everything that would block or leave the
// program in a test run: message boxes, input, file, colour and font dialogs,
// printing and opening a URL with the desktop. The defaults call Qt; tests
// install their own answers (see tests/support/seamrecorder.h).
#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;
class QUrl;

namespace Seams {

struct MessageRequest
{
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // How each text is read. Unless told, both are plain: they quote writer
    // text, file names and database errors, which must show as written. A
    // text built as markup says Qt::RichText and escapes every writer text
    // and file name it holds (toHtmlEscaped).
    Qt::TextFormat textFormat = Qt::PlainText;
    Qt::TextFormat informativeFormat = Qt::PlainText;
};
// The default box is modal, and its window does not go while it waits
// (OwnDialogs); should its parent go all the same (a widget the window's own
// code deletes meanwhile), it goes too and answers NoButton. The default
// text and print dialogs likewise answer as cancelled. So do the default
// file, item, colour and font dialogs.
using MessageBoxFn = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
void setMessageBox(MessageBoxFn fn); // empty restores the default
QMessageBox::StandardButton messageBox(const MessageRequest &request);

// Shorthands for the usual boxes.
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        const QString &informativeText = QString());
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                    const QString &informativeText = QString());
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                     const QString &informativeText = QString());
// A Yes/No question whose text is plain (it may quote writer text) and whose
// note is the program's own rich text: any writer text in it is escaped.
QMessageBox::StandardButton questionWithNote(QWidget *parent, const QString &title, const QString &text,
                                             const QString &noteHtml);

struct FileRequest
{
    enum Kind { OpenFile, OpenFiles, SaveFile, Directory };
    Kind kind = OpenFile;
    QWidget *parent = nullptr;
    QString caption;
    QString directory;
    QString filter;
};
// The chosen paths; empty when cancelled.
using FileDialogFn = std::function<QStringList(const FileRequest &)>;
void setFileDialog(FileDialogFn fn);
QStringList fileDialog(const FileRequest &request);
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir = QString(),
                             const QString &filter = QString());
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString());

struct InputRequest
{
    QWidget *parent = nullptr;
    QString title;
    QString label;
    QString text;
};
// Returns false when cancelled; otherwise sets *answer. The text offered is
// shown whole, however long, so that confirming it untouched answers it whole.
using InputTextFn = std::function<bool(const InputRequest &, QString *answer)>;
void setInputText(InputTextFn fn);
bool getText(QWidget *parent, const QString &title, const QString &label, const QString &text, QString *answer);

// A choice from a list (QInputDialog::getItem). Returns false when cancelled;
// otherwise sets *answer to the chosen (or, when editable, typed) text.
struct ItemRequest
{
    QWidget *parent = nullptr;
    QString title;
    QString label;
    QStringList items;
    int current = 0;
    bool editable = false;
};
using InputItemFn = std::function<bool(const ItemRequest &, QString *answer)>;
void setInputItem(InputItemFn fn);
bool getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items, int current,
             bool editable, QString *answer);

using ColorFn = std::function<QColor(const QColor &initial, QWidget *parent)>; // invalid when cancelled
void setColorDialog(ColorFn fn);
QColor getColor(const QColor &initial, QWidget *parent);

using FontFn = std::function<bool(const QFont &initial, QWidget *parent, QFont *chosen)>;
void setFontDialog(FontFn fn);
bool getFont(const QFont &initial, QWidget *parent, QFont *chosen);

// Asks for a printer set-up before printing; false when cancelled. Tests
// answer with a printer that writes a PDF file.
using PrintDialogFn = std::function<bool(QPrinter *printer, QWidget *parent)>;
void setPrintDialog(PrintDialogFn fn);
bool execPrintDialog(QPrinter *printer, QWidget *parent);

using OpenUrlFn = std::function<bool(const QUrl &url)>;
void setOpenUrl(OpenUrlFn fn);
bool openUrl(const QUrl &url);

// A writer's text (a title, a name) as a question, a message, a bar or a
// label quotes it: on one line (line breaks, tabs and other control
// characters become blanks), at most `maxLetters` letters, the rest
// replaced by "…", and isolated from the words around it
// (QuotedText::named()), so that a name written right to left keeps the
// program's words and counts out of its run. Every box that quotes a
// writer's text goes through it, so no text can make a box taller or wider
// than the screen. A dialog's title quotes through QuotedText::elided(): no
// isolates in window titles. What the writer copies from a box (Ctrl+C)
// comes without the isolates.
QString elided(const QString &writerText, int maxLetters = 80);

// Restores every default at once (tests call it in cleanup).
void resetAll();

} // namespace Seams
