#pragma once
// Driving an entry editor window in a test: its widgets by name, typing into
// its pages, answering its dialogs, closing it.
#include "modalanswer.h"
#include "seamrecorder.h"

#include "journals/htmleditor.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>
#include <QWebEngineView>
#include <QSignalSpy>
#include <QTest>

namespace EntryEditor {

template<class Widget>
Widget *child(const QObject *window, const char *name)
{
    return window->findChild<Widget *>(QLatin1String(name));
}

inline QTabWidget *tabs(const WindowJEdit *window)
{
    return child<QTabWidget>(window, "tabPages");
}

// The page tabs as the writer reads them.
inline QStringList tabTexts(const WindowJEdit *window)
{
    QStringList texts;
    for (int i = 0; i < tabs(window)->count(); ++i)
        texts << tabs(window)->tabText(i).replace(QLatin1String("&&"), QLatin1String("&"));
    return texts;
}

// The first action of the window with exactly this text.
inline QAction *action(const QObject *window, const QString &text)
{
    for (QAction *a : window->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

inline WebEditView *pageView(HtmlEditor *editor)
{
    return editor->findChild<WebEditView *>();
}

// The text of the page, loaded first if it was kept until shown.
inline QString pageText(HtmlEditor *editor)
{
    editor->loadPendingPage();
    return pageView(editor)->runScript(QStringLiteral("document.body.textContent")).toString();
}

// A shown editor, on the entry (0: a new one).
// Stores an entry of one page, titled as the entry; its id, or -1.
inline int storeOnePage(const QString &title, const QString &page)
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(title);
    entry->setPage(0, title, QString(), page);
    entry->setDate(QStringLiteral("2010-05-04 10:20:30"));
    return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
}

inline WindowJEdit *open(int journalId, QWidget *opener = nullptr)
{
    WindowJEdit *window = WindowJEdit::openEditor(journalId, opener);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("entry editor not active");
    return window;
}

// Shows the page and puts the keyboard focus into it.
inline bool focusPage(WindowJEdit *window, int page)
{
    tabs(window)->setCurrentIndex(page);
    window->pageEditor(page)->loadPendingPage();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QWidget *input = pageView(window->pageEditor(page))->view()->focusProxy();
    input->setFocus();
    return QTest::qWaitFor([input] { return input->hasFocus(); });
}

// Types at the end of the page.
inline bool typeInto(WindowJEdit *window, int page, const QString &text)
{
    if (!focusPage(window, page))
        return false;
    window->pageEditor(page)->moveToBottom();
    QTest::keyClicks(pageView(window->pageEditor(page))->view()->focusProxy(), text);
    return QTest::qWaitFor([&] { return pageText(window->pageEditor(page)).endsWith(text); });
}

inline void keyIntoPage(WindowJEdit *window, int page, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(pageView(window->pageEditor(page))->view()->focusProxy(), key, modifiers);
}

// Closes the window as its close button does; true when it went (a closed
// window is hidden, and kept for the next entry or deleted).
inline bool close(QPointer<WindowJEdit> &window)
{
    if (!window)
        return true;
    window->close();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull() || !window->isVisible();
}

// Closes every entry editor still open, discarding what it holds.
inline void closeAll(SeamRecorder &seams)
{
    QList<QPointer<WindowJEdit>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<WindowJEdit *>(widget); window && window->isVisible())
            windows << window;
    }
    for (QPointer<WindowJEdit> &window : windows) {
        seams.messageAnswers.enqueue(QMessageBox::Discard);
        close(window);
    }
}

// Answers the page dialog (name and description) that the next command opens;
// a null name cancels it.
inline std::unique_ptr<ModalAnswer> answerPageDialog(const QString &name, const QString &description = QString())
{
    return std::make_unique<ModalAnswer>([name, description](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (name.isNull()) {
            dialog->reject();
            return;
        }
        dialog->findChildren<QLineEdit *>().first()->setText(name);
        dialog->findChild<QTextEdit *>()->setPlainText(description);
        dialog->accept();
    });
}

} // namespace EntryEditor
