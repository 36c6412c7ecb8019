#include "base/seams.h"
#include "base/owndialogs.h"
#include "base/printfileguard.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace Seams {
namespace {

template<typename Fn>
Fn &slot()
{
    static Fn fn;
    return fn;
}

// While a box is open, what the writer copies from it (the selection of
// one of its labels, by Ctrl+C, the context menu or the mouse's primary
// selection) reaches the clipboard without the isolates around the names it
// quotes: a path copied from a box and pasted into a file dialog must be the
// path. A copy is the box's when it is a label's selection; what other
// programs copy meanwhile is left alone.
class CopiesWithoutIsolates
{
public:
    explicit CopiesWithoutIsolates(QMessageBox *box)
        : m_box(box)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        m_connections[0] =
            QObject::connect(clipboard, &QClipboard::dataChanged, [this] { clean(QClipboard::Clipboard); });
        m_connections[1] =
            QObject::connect(clipboard, &QClipboard::selectionChanged, [this] { clean(QClipboard::Selection); });
    }
    ~CopiesWithoutIsolates()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
    }
    CopiesWithoutIsolates(const CopiesWithoutIsolates &) = delete;
    CopiesWithoutIsolates &operator=(const CopiesWithoutIsolates &) = delete;

private:
    // The text's words: a label's selection and its copy differ in the
    // breaks and blanks between them.
    static QString words(QString text)
    {
        text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
        text.replace(QChar::LineSeparator, QLatin1Char(' '));
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        return text.simplified();
    }

    bool isSelectionOfTheBox(const QString &text) const
    {
        if (!m_box)
            return false;
        const QList<QLabel *> labels = m_box->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(), [&text](const QLabel *label) {
            return label->hasSelectedText() && words(label->selectedText()) == words(text);
        });
    }

    void clean(QClipboard::Mode mode) const
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QString text = clipboard->text(mode);
        const QString plain = QuotedText::withoutIsolates(text);
        if (plain != text && isSelectionOfTheBox(text))
            clipboard->setText(plain, mode); // changes it once more, to a text that stays
    }

    QPointer<QMessageBox> m_box;
    QMetaObject::Connection m_connections[2];
};

QMessageBox::StandardButton defaultMessageBox(const MessageRequest &r)
{
    // The box's window stays while it waits (OwnDialogs); on the heap all
    // the same, for a parent inside the window that the window's own code
    // may delete meanwhile.
    QPointer<QMessageBox> box = new QMessageBox(r.icon, r.title, QString(), r.buttons, r.parent);
    box->setTextFormat(r.textFormat);
    box->setText(r.text);
    if (!r.informativeText.isEmpty()) {
        box->setInformativeText(r.informativeText);
        // QMessageBox has no setting of its own for this label.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(r.informativeFormat);
    }
    if (r.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(r.defaultButton);
    // A box answers a command of the writer's: it is modal, as every box,
    // and takes its keys at once (what comes by itself is a notice, Notices).
    const CopiesWithoutIsolates copies(box);
    const int answer = OwnDialogs::exec(box.data());
    if (!box)
        return QMessageBox::NoButton; // gone with its parent: answered by nobody
    delete box.data();
    return static_cast<QMessageBox::StandardButton>(answer);
}

QStringList defaultFileDialog(const FileRequest &r)
{
    const OwnDialogs::Wait wait(r.parent);
    switch (r.kind) {
    case FileRequest::OpenFile: {
        const QString f = QFileDialog::getOpenFileName(r.parent, r.caption, r.directory, r.filter);
        return f.isEmpty() ? QStringList() : QStringList{f};
    }
    case FileRequest::OpenFiles:
        return QFileDialog::getOpenFileNames(r.parent, r.caption, r.directory, r.filter);
    case FileRequest::SaveFile: {
        const QString f = QFileDialog::getSaveFileName(r.parent, r.caption, r.directory, r.filter);
        return f.isEmpty() ? QStringList() : QStringList{f};
    }
    case FileRequest::Directory: {
        const QString f = QFileDialog::getExistingDirectory(r.parent, r.caption, r.directory);
        return f.isEmpty() ? QStringList() : QStringList{f};
    }
    }
    return {};
}

QString first(const QStringList &l)
{
    return l.isEmpty() ? QString() : l.first();
}

} // namespace

void setMessageBox(MessageBoxFn fn)
{
    slot<MessageBoxFn>() = std::move(fn);
}
QMessageBox::StandardButton messageBox(const MessageRequest &r)
{
    auto &fn = slot<MessageBoxFn>();
    return fn ? fn(r) : defaultMessageBox(r);
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        const QString &informativeText)
{
    return messageBox(
        {parent, QMessageBox::Information, title, text, informativeText, QMessageBox::Ok, QMessageBox::NoButton});
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                    const QString &informativeText)
{
    return messageBox({parent, QMessageBox::Warning, title, text, informativeText, buttons, defaultButton});
}

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return messageBox({parent, QMessageBox::Critical, title, text, QString(), buttons, defaultButton});
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                     const QString &informativeText)
{
    return messageBox({parent, QMessageBox::Question, title, text, informativeText, buttons, defaultButton});
}

QMessageBox::StandardButton questionWithNote(QWidget *parent, const QString &title, const QString &text,
                                             const QString &noteHtml)
{
    MessageRequest request{parent,
                           QMessageBox::Question,
                           title,
                           text,
                           noteHtml,
                           QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton};
    request.informativeFormat = Qt::RichText;
    return messageBox(request);
}

void setFileDialog(FileDialogFn fn)
{
    slot<FileDialogFn>() = std::move(fn);
}
QStringList fileDialog(const FileRequest &r)
{
    auto &fn = slot<FileDialogFn>();
    return fn ? fn(r) : defaultFileDialog(r);
}
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return first(fileDialog({FileRequest::OpenFile, parent, caption, dir, filter}));
}
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return fileDialog({FileRequest::OpenFiles, parent, caption, dir, filter});
}
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return first(fileDialog({FileRequest::SaveFile, parent, caption, dir, filter}));
}
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return first(fileDialog({FileRequest::Directory, parent, caption, dir, QString()}));
}

void setInputText(InputTextFn fn)
{
    slot<InputTextFn>() = std::move(fn);
}
bool getText(QWidget *parent, const QString &title, const QString &label, const QString &text, QString *answer)
{
    auto &fn = slot<InputTextFn>();
    if (fn)
        return fn({parent, title, label, text}, answer);
    // On the heap, as the message box.
    QPointer<QInputDialog> dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setInputMode(QInputDialog::TextInput);
    // A line field ends at 32,767 characters: room for the whole text
    // offered (a stored name), so that confirming it untouched keeps it whole.
    if (auto *line = dialog->findChild<QLineEdit *>()) {
        if (text.size() > line->maxLength())
            line->setMaxLength(int(qMin<qsizetype>(text.size() + line->maxLength(), std::numeric_limits<int>::max())));
    }
    dialog->setTextValue(text);
    const bool accepted = OwnDialogs::exec(dialog.data()) == QDialog::Accepted;
    if (!dialog)
        return false; // gone with its parent: answered by nobody
    if (accepted && answer)
        *answer = dialog->textValue();
    delete dialog.data();
    return accepted;
}

void setInputItem(InputItemFn fn)
{
    slot<InputItemFn>() = std::move(fn);
}
bool getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items, int current,
             bool editable, QString *answer)
{
    auto &fn = slot<InputItemFn>();
    if (fn)
        return fn({parent, title, label, items, current, editable}, answer);
    const OwnDialogs::Wait wait(parent);
    bool ok = false;
    const QString value = QInputDialog::getItem(parent, title, label, items, current, editable, &ok);
    if (ok && answer)
        *answer = value;
    return ok;
}

void setColorDialog(ColorFn fn)
{
    slot<ColorFn>() = std::move(fn);
}
QColor getColor(const QColor &initial, QWidget *parent)
{
    auto &fn = slot<ColorFn>();
    if (fn)
        return fn(initial, parent);
    const OwnDialogs::Wait wait(parent);
    return QColorDialog::getColor(initial, parent);
}

void setFontDialog(FontFn fn)
{
    slot<FontFn>() = std::move(fn);
}
bool getFont(const QFont &initial, QWidget *parent, QFont *chosen)
{
    auto &fn = slot<FontFn>();
    if (fn)
        return fn(initial, parent, chosen);
    const OwnDialogs::Wait wait(parent);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    if (ok && chosen)
        *chosen = f;
    return ok;
}

void setPrintDialog(PrintDialogFn fn)
{
    slot<PrintDialogFn>() = std::move(fn);
}
bool execPrintDialog(QPrinter *printer, QWidget *parent)
{
    auto &fn = slot<PrintDialogFn>();
    if (fn)
        return fn(printer, parent);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer, parent);
    if (!PrintFileGuard::install(dialog))
        qCWarning(lcWidgets) << "The print dialog's file name cannot be checked before it is opened.";
    const bool accepted = OwnDialogs::exec(dialog.data()) == QDialog::Accepted;
    if (!dialog)
        return false; // gone with its parent: nothing is printed
    delete dialog.data();
    return accepted;
}

void setOpenUrl(OpenUrlFn fn)
{
    slot<OpenUrlFn>() = std::move(fn);
}
bool openUrl(const QUrl &url)
{
    auto &fn = slot<OpenUrlFn>();
    return fn ? fn(url) : QDesktopServices::openUrl(url);
}

QString elided(const QString &writerText, int maxLetters)
{
    return QuotedText::named(writerText, maxLetters);
}

void resetAll()
{
    setMessageBox({});
    setFileDialog({});
    setInputText({});
    setInputItem({});
    setColorDialog({});
    setFontDialog({});
    setPrintDialog({});
    setOpenUrl({});
}

} // namespace Seams
