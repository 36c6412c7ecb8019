// What becomes of the writer's input around every kind of wait, on a real X
// display (an Xvfb server of the test's own, with and without a window
// manager): the writer's keys and clicks are real X input (XTest), sent from
// a thread of their own while the program's thread waits, and the window
// system hands over what was made during a wait in one batch, as it does to
// a writer. Another connection holds the journal for the database's waits.
//
// The table follows the README's rule row by row: kind of wait × moment.
// Each row asserts where each word went (into the entry's page, named in a
// bar, never into the window left nor the place clicked) and that a click
// or a close request during the wait did nothing, then or later; never how
// soon anything happened.
#include "../journals/managerfixture.h"
#include "entryeditorsupport.h"
#include "journalsfile.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "widgetfinder.h"
#include "xtestmain.h"
#include "xwriter.h"

#include "input/inputjudge.h"
#include "base/longstore.h"
#include "base/noticebar.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/threadstop.h"
#include "exchange/wizards/journalimportwizard.h"
#include "exchange/wizards/wizardframe.h"
#include "exchange/wizards/wizardprogress.h"
#include "journals/pagewait.h"
#include "journals/viewjournals.h"
#include "storage/sqlconnection.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWizardPage>
#include <QWebEngineView>
#include <QTemporaryDir>
#include <QWindow>
#include <QWizard>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace ManagerFixture;
using namespace EntryEditor;
using namespace XWriter;

namespace {

constexpr int kGiveUpMs = 2500; // the database's wait for a lock, shortened for the rows that pass it

enum class Kind { LockFor1s, LockFor3s, LockPastGiveUp, LongStore, PageWait, Restart };
// ClickPageStoreEnds: a click on the page behind a long store's box, a word
// begun during the store and ended once its box went.
enum class Moment {
    KeysInPlace,
    ClickField,
    ClickButton,
    ClickRow,
    ClickSameWindow,
    CloseRequest,
    CtrlS,
    ClickPageStoreEnds
};

// Where the words typed in place (before any click) go.
enum class InPlace { IntoPage, Named };

// Counts the close events an object is sent, taken or not: on a window, the
// close requests Qt handed on; on a widget, those that reached its closeEvent().
class CloseEvents : public QObject
{
public:
    explicit CloseEvents(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }

public:
    bool blocked = false; // by a modal window, as Qt last told it
};

bool isLock(Kind kind)
{
    return kind == Kind::LockFor1s || kind == Kind::LockFor3s || kind == Kind::LockPastGiveUp;
}

// Words no page holds: two letters after "zq", one row's own.
QString word(int row, int which)
{
    const char first = char('a' + (row / 26) % 26);
    const char second = char('a' + row % 26);
    return QStringLiteral("zq%1%2%3").arg(QLatin1Char(first)).arg(QLatin1Char(second)).arg(QChar(u'a' + which));
}

int stored(const QString &sql)
{
    QSqlQuery q(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

QString storedPage(int id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = ? ORDER BY page_order"));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

qint64 rendererOf(WindowJEdit *editor)
{
    WebEditView *view = pageView(editor->pageEditor(0));
    return view && view->page() ? view->page()->renderProcessPid() : 0;
}

} // namespace

class TestWaitInput : public QObject
{
    Q_OBJECT

    QPointer<WindowMgrJournals> m_manager;
    QPointer<WindowJEdit> m_editor;
    int m_entry = 0;
    int m_row = 0;
    std::atomic<bool> m_storeEnds{false}; // the writer ends the long store

    // The words of the notices shown, and after them every text they quote
    // run together: keys named in two bars (some as the wait ended, the
    // last ones a moment later) read on from one to the other.
    QString told(const SeamRecorder &seams) const
    {
        QStringList all;
        QString quoted;
        static const QRegularExpression quotes(QStringLiteral("\u201C([^\u201D]*)\u201D"));
        for (const Notices::Notice &notice : seams.notices) {
            all << notice.text + QLatin1Char(' ') + notice.details;
            for (const QRegularExpressionMatch &m : quotes.globalMatch(notice.details))
                quoted += m.captured(1).trimmed();
        }
        return all.join(QLatin1Char('\n')) + QLatin1Char('\n') + quoted;
    }

    // The editor on its page, the keyboard at the page's end, as the writer
    // leaves it with a click into the page (what a click during a wait left
    // behind goes with it).
    bool editorReady()
    {
        if (!m_editor || !m_editor->isVisible())
            m_editor = open(m_entry);
        if (!m_editor)
            return false;
        m_editor->activateWindow();
        if (!QTest::qWaitForWindowActive(m_editor) || !focusPage(m_editor, 0))
            return false;
        QWidget *page = pageView(m_editor->pageEditor(0))->view();
        XDisplay::XInput hand(XTestDisplay::display());
        if (!hand.open())
            return false;
        const QPoint below = page->mapToGlobal(QPoint(page->width() / 2, page->height() - 20));
        hand.click(below.x(), below.y());
        QTest::qWait(300);
        if (!QTest::qWaitFor([this] { return m_editor->isActiveWindow(); }) || !focusPage(m_editor, 0))
            return false;
        m_editor->pageEditor(0)->moveToBottom();
        return QTest::qWaitFor([this] { return pageView(m_editor->pageEditor(0))->isCopyCurrent(); }, 30000);
    }

    // Runs the long store on the program's thread behind its progress box,
    // for as long as the writer acts.
    void runLongStore(Writer &writer)
    {
        WizardProgress progress(m_manager, QStringLiteral("Importing the journal entries"));
        const ExchangeProgress step = progress.callback();
        QElapsedTimer ran;
        ran.start();
        qint64 afterWriter = -1;
        for (qint64 done = 0; ran.elapsed() < 120000; ++done) {
            QThread::msleep(20); // the store's work
            if (!step(done, 1000000))
                break;
            if (m_storeEnds)
                break;
            if (writer.done && afterWriter < 0)
                afterWriter = ran.elapsed();
            if (afterWriter >= 0 && ran.elapsed() > afterWriter + 500)
                break;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        QVERIFY(logInWithEntries());
        m_entry = 2; // "New Year"
        m_manager = new WindowMgrJournals(nullptr, false);
        m_manager->setGeometry(10, 40, 680, 600);
        m_manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_manager));
        m_editor = open(m_entry);
        QVERIFY(m_editor);
        m_editor->setGeometry(720, 40, 840, 640);
        QVERIFY(editorReady());
    }

    void cleanupTestCase()
    {
        if (m_editor) {
            SeamRecorder seams; // closing asks: it answers
            seams.messageAnswers.enqueue(QMessageBox::Discard);
            m_editor->close();
        }
        delete m_manager.data();
    }

    void input_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Moment>("moment");
        const QList<QPair<Kind, const char *>> kinds{
            {Kind::LockFor1s, "lock let go at 1 s"},
            {Kind::LockFor3s, "lock let go at 3 s"},
            {Kind::LockPastGiveUp, "lock past the give-up"},
            {Kind::LongStore, "long store"},
            {Kind::PageWait, "wait for a page"},
            {Kind::Restart, "page display restarted"},
        };
        const QList<QPair<Moment, const char *>> moments{
            {Moment::KeysInPlace, "keys in place"},
            {Moment::ClickField, "keys, a click on another window's field, keys"},
            {Moment::ClickButton, "keys, a click on another window's button, keys"},
            {Moment::ClickRow, "keys, a click on another window's list row, keys"},
            {Moment::ClickSameWindow, "keys, a click in the same window, keys"},
            {Moment::CloseRequest, "keys, a close request"},
            {Moment::CtrlS, "keys, Ctrl+S, keys"},
        };
        for (const auto &[kind, kindName] : kinds) {
            for (const auto &[moment, momentName] : moments)
                QTest::addRow("%s: %s", kindName, momentName) << kind << moment;
        }
        QTest::addRow("long store: keys, a click in the page, a word ended after the box went")
            << Kind::LongStore << Moment::ClickPageStoreEnds;
    }

    void input()
    {
        QFETCH(Kind, kind);
        QFETCH(Moment, moment);
        const int row = ++m_row;
        QVERIFY(m_manager);
        QVERIFY(editorReady());
        auto *search = m_manager->findChild<QLineEdit *>(QStringLiteral("searchLine"));
        QToolButton *deleteButton = findButton<QToolButton>(m_manager, QStringLiteral("Delete \nJournal"));
        QVERIFY(search && deleteButton);
        search->clear();
        auto *title = m_editor->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
        const QString titleBefore = title->text();
        m_manager->entryList()->setCurrentIndex(rowOf(m_manager, QStringLiteral("January")));
        const QString lead = word(row, 0);    // typed before the wait
        const QString inPlace = word(row, 1); // typed in place during it
        const QString afterIt = word(row, 2); // typed after the click, Ctrl+S
        const QPoint at = moment == Moment::ClickField        ? centreOf(search)
                          : moment == Moment::ClickButton     ? centreOf(deleteButton)
                          : moment == Moment::ClickSameWindow ? centreOf(title)
                          : moment == Moment::ClickPageStoreEnds
                              ? pageView(m_editor->pageEditor(0))
                                    ->view()
                                    ->mapToGlobal(pageView(m_editor->pageEditor(0))->view()->rect().center())
                              : QPoint();
        m_storeEnds = false;
        QPoint rowAt;
        if (moment == Moment::ClickRow) {
            ViewJournals *list = m_manager->entryList();
            rowAt =
                list->viewport()->mapToGlobal(list->visualRect(rowOf(m_manager, QStringLiteral("Autumn"))).center());
        }
        const auto editorWindow = quint32(m_editor->winId());
        const bool windowManager = !XTestDisplay::windowManager().isEmpty();

        SeamRecorder seams;
        const QString journalFile = gpMaster->filePathFor(gpMaster->getCurrentDbInfo());
        std::unique_ptr<JournalHolder> holder;
        if (isLock(kind)) {
            holder = std::make_unique<JournalHolder>(journalFile);
            holder->start();
            QTRY_VERIFY(holder->held || holder->failed);
            QVERIFY(holder->held);
            if (kind == Kind::LockPastGiveUp)
                QVERIFY(SqlConnection::setLockWait(QSqlDatabase::database(), kGiveUpMs));
        }
        const bool pageKind = kind == Kind::PageWait || kind == Kind::Restart;
        const qint64 renderer = rendererOf(m_editor);
        if (pageKind)
            QVERIFY(renderer > 0);
        QPointer<WindowJEdit> editor = m_editor;
        std::atomic<bool> storeWanted{false};
        Writer writer([&](Writer &w) {
            // The wait begins: Ctrl+S after a word, or the long store.
            const qint64 before = ThreadStop::now();
            if (kind != Kind::LongStore) {
                w.type(QLatin1Char(' ') + lead);
                if (pageKind) {
                    // The page display stops once its copy holds the word.
                    w.waitUntil([&w, editor, lead] {
                        return w.see<bool>([editor, lead] {
                            WebEditView *view = editor ? pageView(editor->pageEditor(0)) : nullptr;
                            return view && view->isCopyCurrent() && view->pageCopy().contains(lead);
                        });
                    });
                    ::kill(pid_t(renderer), SIGSTOP);
                }
                w.pause(300);
                w.key('s', false, true);
            } else {
                storeWanted = true;
            }
            if (isLock(kind)) {
                if (!w.waitUntil([before] { return ThreadStop::lastBegan() > before; }))
                    return;
            } else if (kind == Kind::LongStore) {
                if (!w.waitUntil([&w] {
                        return w.see<bool>([] {
                            QWidget *box = QApplication::activeModalWidget();
                            return box && box->isVisible() && QGuiApplication::focusWindow() == box->windowHandle();
                        });
                    }))
                    return;
            } else if (!w.waitUntil([&w] { return w.see<bool>([] { return PageWait::underWay() > 0; }); })) {
                return;
            }
            const qint64 began = ThreadStop::now();
            // What the writer does during it.
            w.type(QLatin1Char(' ') + inPlace);
            w.pause(150);
            switch (moment) {
            case Moment::KeysInPlace:
                break;
            case Moment::ClickField:
            case Moment::ClickButton:
            case Moment::ClickSameWindow:
                w.click(at);
                w.pause(250);
                w.type(afterIt);
                break;
            case Moment::ClickPageStoreEnds:
                // The window manager may give the editor the keyboard on the
                // click, the box take it back, and hand it on once it went.
                w.click(at);
                w.pause(250);
                w.type(afterIt.left(2));
                m_storeEnds = true;
                w.waitUntil([&w] { return w.see<bool>([] { return !LongStore::isRunning(); }); });
                w.pause(500);
                w.type(afterIt.mid(2));
                break;
            case Moment::ClickRow:
                w.click(rowAt);
                w.pause(250);
                w.type(afterIt);
                break;
            case Moment::CloseRequest:
                if (windowManager)
                    w.key(0xffc1, true); // Alt+F4
                else
                    requestClose(XTestDisplay::display(), editorWindow);
                break;
            case Moment::CtrlS:
                w.key('s', false, true);
                w.type(QLatin1Char(' ') + afterIt);
                break;
            }
            w.pause(200);
            // The wait ends.
            switch (kind) {
            case Kind::LockFor1s:
            case Kind::LockFor3s:
                w.pause(int((kind == Kind::LockFor1s ? 1000 : 3000) - (ThreadStop::now() - began)));
                holder->letGo();
                break;
            case Kind::LockPastGiveUp:
                w.waitUntil([&w, this] {
                    return w.see<bool>([this] {
                        return m_editor && NoticeBars::find(m_editor, QLatin1String(Notices::kSaveRefused));
                    });
                });
                holder->letGo();
                break;
            case Kind::PageWait:
                ::kill(pid_t(renderer), SIGCONT);
                break;
            case Kind::Restart:
                ::kill(pid_t(renderer), SIGKILL);
                break;
            case Kind::LongStore:
                break;
            }
        });
        QVERIFY(writer.open());
        writer.start();
        if (kind == Kind::LongStore) {
            QTRY_VERIFY(storeWanted);
            runLongStore(writer);
        }
        QTRY_VERIFY_WITH_TIMEOUT(writer.done, 120000);
        if (kind == Kind::PageWait)
            ::kill(pid_t(renderer), SIGCONT); // however the writer's part ended
        // Everything held or named has come by now; what a click or close
        // request would do later would show too.
        QTRY_VERIFY_WITH_TIMEOUT(PageWait::underWay() == 0 && !InputJudge::instance()->holdsKeys(), 120000);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor && pageView(m_editor->pageEditor(0))->isCopyCurrent(), 60000);
        QTest::qWait(1000);
        if (kind == Kind::LockPastGiveUp)
            QVERIFY(SqlConnection::setLockWait(QSqlDatabase::database(), SqlConnection::kBusyTimeoutMs));

        // Where each word went.
        QVERIFY(m_editor && m_editor->isVisible());
        const QString page = pageText(m_editor->pageEditor(0));
        const QString notices = told(seams);
        if (kind != Kind::LongStore)
            QVERIFY2(page.contains(lead), qPrintable(page));
        // Into the page, as the page display restarted too (it shows the
        // page again from its copy); a long store's box takes no text.
        const InPlace placed = kind == Kind::LongStore ? InPlace::Named : InPlace::IntoPage;
        if (placed == InPlace::IntoPage) {
            QVERIFY2(page.contains(inPlace), qPrintable(page));
            QVERIFY2(!notices.contains(inPlace), qPrintable(notices));
        } else {
            QVERIFY2(!page.contains(inPlace), qPrintable(page));
            QVERIFY2(notices.contains(inPlace), qPrintable(notices));
        }
        const bool typedAfter = moment != Moment::KeysInPlace && moment != Moment::CloseRequest;
        if (typedAfter) {
            QVERIFY2(!page.contains(afterIt), qPrintable(page));
            QVERIFY2(!page.contains(afterIt.mid(2)), qPrintable(page));
            QVERIFY2(notices.contains(afterIt), qPrintable(notices));
        }
        QVERIFY(!search->text().contains(afterIt));
        QCOMPARE(title->text(), titleBefore);
        // A click or a close request during the wait did nothing, then or later.
        QCOMPARE(m_manager->entryList()->currentIndex(), rowOf(m_manager, QStringLiteral("January")));
        QVERIFY2(seams.boxTexts().isEmpty(), qPrintable(seams.boxTexts().join(QLatin1Char('\n'))));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM jnls")), entries().size());
        // Ctrl+S during the wait stored nothing afterwards: the words typed
        // in place before it are on the page, not stored.
        if (moment == Moment::CtrlS)
            QVERIFY(!storedPage(m_entry).contains(inPlace));
        // The keyboard is where the writer can type on.
        if (!windowManager)
            QVERIFY(m_editor->isActiveWindow());
    }

    // A close request for the editor while a question box blocks it (Qt
    // drops it), then one during a wait for the database, then an ordinary
    // one: each is judged by its own time. The one during the wait closes
    // nothing, then or later; the ordinary one closes the editor.
    void eachCloseRequestByItsOwnTime()
    {
        QVERIFY(editorReady());
        QToolButton *deleteButton = findButton<QToolButton>(m_manager, QStringLiteral("Delete \nJournal"));
        QVERIFY(deleteButton);
        m_manager->entryList()->setCurrentIndex(rowOf(m_manager, QStringLiteral("January")));
        const QPoint deleteAt = centreOf(deleteButton);
        const auto editorWindow = quint32(m_editor->winId());
        const QString journalFile = gpMaster->filePathFor(gpMaster->getCurrentDbInfo());
        const QString said = word(++m_row, 0);
        JournalHolder holder(journalFile);
        QPointer<WindowJEdit> editor = m_editor;
        std::atomic<bool> questionAnswered{false};
        // The save waits out the lock however loaded the machine: it never
        // gives up before the holder lets go.
        QVERIFY(SqlConnection::setLockWait(QSqlDatabase::database(), 60000));
        const auto restoreLockWait =
            qScopeGuard([] { SqlConnection::setLockWait(QSqlDatabase::database(), SqlConnection::kBusyTimeoutMs); });
        Writer writer([&](Writer &w) {
            // The question, and a close request for the editor it blocks.
            w.click(deleteAt);
            w.waitUntil([&w] {
                return w.see<bool>([] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    return box && box->isVisible();
                });
            });
            w.pause(300);
            requestClose(XTestDisplay::display(), editorWindow);
            w.pause(1200);
            w.key(0xff1b); // Escape: No
            w.waitUntil([&w] { return w.see<bool>([] { return !QApplication::activeModalWidget(); }); });
            questionAnswered = true;
            // A save that waits for the database, and a close request during it.
            w.look([editor] {
                if (editor) {
                    editor->activateWindow();
                    focusPage(editor, 0);
                }
            });
            w.pause(300);
            holder.start();
            w.waitUntil([&holder] { return holder.held || holder.failed; });
            const qint64 before = ThreadStop::now();
            w.type(QLatin1Char(' ') + said);
            w.key('s', false, true);
            w.waitUntil([before] { return ThreadStop::lastBegan() > before; });
            w.pause(1000);
            requestClose(XTestDisplay::display(), editorWindow);
            w.pause(1500);
            holder.letGo();
        });
        QVERIFY(writer.open());
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(writer.done, 120000);
        QVERIFY(questionAnswered);
        QVERIFY(!holder.failed);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor && storedPage(m_entry).contains(said), 60000);
        QTest::qWait(1500);
        // Neither the close request the box blocked nor the one during the
        // wait closed the editor, nor asked anything.
        QVERIFY(m_editor && m_editor->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM jnls")), entries().size());
        // An ordinary close request closes it (saved, it asks nothing): one
        // made once no wait holds the program's input (on a busy machine the
        // page may still be answering for the save).
        QTRY_VERIFY_WITH_TIMEOUT(PageWait::underWay() == 0 && !InputJudge::instance()->holdsKeys(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor && pageText(m_editor->pageEditor(0)).contains(said), 60000);
        QTest::qWait(500);
        // On a machine loaded past what a writer meets, the page display may
        // still be busy as the close comes (a close during a wait for it
        // does nothing), or not answer the close's look for unsaved typing in
        // time: the editor then stays open, keeping the page, and the writer
        // asks again once nothing is waited for. The close requests above
        // left nothing behind for these.
        const CloseEvents toWindow(m_editor->windowHandle());
        const CloseEvents toEditor(m_editor);
        QStringList asked;
        for (int ask = 0; ask < 3 && m_editor && m_editor->isVisible(); ++ask) {
            QVERIFY(!QApplication::activeModalWidget());
            QTRY_VERIFY_WITH_TIMEOUT(PageWait::underWay() == 0 && !InputJudge::instance()->holdsKeys(), 60000);
            requestClose(XTestDisplay::display(), editorWindow);
            if (QTest::qWaitFor([this] { return !m_editor || !m_editor->isVisible(); }, 20000))
                break;
            QWindow *modal = QGuiApplication::modalWindow();
            asked.append(
                QStringLiteral("request %1: %2 close events handed on, %3 reached the editor, waits for a "
                               "page under way: %4, modal window: %5, editor told blocked: %6")
                    .arg(ask + 1)
                    .arg(toWindow.count)
                    .arg(toEditor.count)
                    .arg(PageWait::underWay())
                    .arg(modal ? QStringLiteral("%1 '%2' %3")
                                     .arg(QString::fromLatin1(modal->metaObject()->className()), modal->title(),
                                          modal->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                               : QStringLiteral("none"))
                    .arg(toEditor.blocked));
            qInfo("The editor stayed open: %s", qPrintable(asked.constLast()));
        }
        QVERIFY2(!m_editor || !m_editor->isVisible(), qPrintable(asked.join(QLatin1String("; "))));
    }

    // Ctrl+A typed into the page while the page display does not answer,
    // after Ctrl+S: the writer stops waiting, and Ctrl+A, named, is never
    // carried out; the letters typed once the page display answers go into
    // the page where the keyboard is, replacing nothing.
    void aKeyNamedDuringAPageWaitIsNeverCarriedOut()
    {
        PageWaitLoop::setOfferDelay(1500);
        QVERIFY(editorReady());
        const QString kept = pageText(m_editor->pageEditor(0));
        QVERIFY(!kept.trimmed().isEmpty());
        const qint64 renderer = rendererOf(m_editor);
        QVERIFY(renderer > 0);
        const QString after = word(++m_row, 0);
        SeamRecorder seams;
        QPointer<WindowJEdit> editor = m_editor;
        Writer writer([&](Writer &w) {
            ::kill(pid_t(renderer), SIGSTOP);
            w.key('s', false, true);
            w.waitUntil([&w] { return w.see<bool>([] { return PageWait::underWay() > 0; }); });
            w.pause(1000);
            w.key('a', false, true);
            QPoint stopAt;
            w.waitUntil([&w, &stopAt, editor] {
                return w.see<bool>([&stopAt, editor] {
                    NoticeBar *bar =
                        editor ? NoticeBars::find(editor, QLatin1String(PageWaitLoop::kNoticeKey)) : nullptr;
                    QToolButton *stop = NoticeBars::button(bar, QStringLiteral("stopWaitingButton"));
                    if (stop && stop->isVisible())
                        stopAt = centreOf(stop);
                    return stop && stop->isVisible();
                });
            });
            w.click(stopAt);
            w.waitUntil([&w] { return w.see<bool>([] { return PageWait::underWay() == 0; }); });
            ::kill(pid_t(renderer), SIGCONT);
            w.pause(1500);
            w.type(after);
        });
        QVERIFY(writer.open());
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(writer.done, 120000);
        ::kill(pid_t(renderer), SIGCONT); // however the writer's part ended
        PageWaitLoop::setOfferDelay(0);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor && pageText(m_editor->pageEditor(0)).contains(after), 60000);
        const QString page = pageText(m_editor->pageEditor(0));
        // Nothing of the page was replaced: Ctrl+A selected nothing.
        QVERIFY2(page.contains(kept.trimmed().left(20)), qPrintable(page));
        // Ctrl+A was named, to be typed again.
        QVERIFY2(told(seams).contains(QLatin1String("Ctrl+A")), qPrintable(told(seams)));
    }

    // The page display does not answer; the writer closes the wait's bar,
    // then clicks the window: the bar shows again, with its way out.
    void aClosedWaitBarComesBackAtTheNextClick()
    {
        PageWaitLoop::setOfferDelay(1500);
        QVERIFY(editorReady());
        const qint64 renderer = rendererOf(m_editor);
        QVERIFY(renderer > 0);
        QPointer<WindowJEdit> editor = m_editor;
        std::atomic<bool> cameBack{false};
        const auto barButton = [editor](const char *name) {
            NoticeBar *bar = editor ? NoticeBars::find(editor, QLatin1String(PageWaitLoop::kNoticeKey)) : nullptr;
            QToolButton *button = NoticeBars::button(bar, QLatin1String(name));
            return button && button->isVisible() ? centreOf(button) : QPoint();
        };
        Writer writer([&](Writer &w) {
            ::kill(pid_t(renderer), SIGSTOP);
            w.key('s', false, true);
            QPoint closeAt;
            w.waitUntil([&] { return !(closeAt = w.see<QPoint>([&] { return barButton("closeButton"); })).isNull(); });
            w.click(closeAt);
            w.waitUntil([&] { return w.see<QPoint>([&] { return barButton("closeButton"); }).isNull(); });
            w.pause(500);
            const QPoint title = w.see<QPoint>([editor] {
                auto *field = editor ? editor->findChild<QLineEdit *>(QStringLiteral("titleEdit")) : nullptr;
                return field ? centreOf(field) : QPoint();
            });
            w.click(title);
            QPoint stopAt;
            cameBack = w.waitUntil(
                [&] { return !(stopAt = w.see<QPoint>([&] { return barButton("stopWaitingButton"); })).isNull(); },
                20000);
            if (cameBack)
                w.click(stopAt);
            w.waitUntil([&w] { return w.see<bool>([] { return PageWait::underWay() == 0; }); });
            ::kill(pid_t(renderer), SIGCONT);
        });
        QVERIFY(writer.open());
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(writer.done, 120000);
        ::kill(pid_t(renderer), SIGCONT);
        PageWaitLoop::setOfferDelay(0);
        QVERIFY(cameBack);
        QTRY_VERIFY_WITH_TIMEOUT(PageWait::underWay() == 0, 60000);
    }

    // A long store runs behind its progress box over a wizard that has the
    // keyboard; the writer clicks the journal manager (or the wizard)
    // behind the box and types, and types on once the box went: every key
    // is named in a window the writer sees, the wizard among them.
    void keysIntoAWizardAfterALongStore_data()
    {
        QTest::addColumn<bool>("clickWizard");
        QTest::newRow("a click on the journal manager") << false;
        QTest::newRow("a click on the wizard") << true;
    }
    void keysIntoAWizardAfterALongStore()
    {
        QFETCH(bool, clickWizard);
        QVERIFY(m_manager);
        WizardFrame wizard(nullptr, QStringLiteral("Journal Import Wizard"), QStringLiteral("Help"));
        wizard.addPage(new QWizardPage);
        wizard.setGeometry(300, 200, 520, 380);
        wizard.show();
        wizard.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        const QPoint at = clickWizard ? wizard.mapToGlobal(QPoint(40, 40))
                                      : m_manager->mapToGlobal(QPoint(m_manager->width() - 40, 40));
        const QString during = word(++m_row, 0);
        const QString afterBox = word(m_row, 1);
        QList<QPair<QPointer<QWidget>, QString>> shown;
        Notices::setWatch([&shown](QWidget *window, const Notices::Notice &notice) {
            shown.append({window, QuotedText::withoutIsolates(notice.details)});
        });
        m_storeEnds = false;
        std::atomic<bool> storeWanted{false};
        Writer writer([&](Writer &w) {
            storeWanted = true;
            w.waitUntil([&w] { return w.see<bool>([] { return LongStore::isRunning(); }); });
            w.pause(700);
            w.click(at);
            w.pause(250);
            w.type(during);
            m_storeEnds = true;
            w.waitUntil([&w] { return w.see<bool>([] { return !LongStore::isRunning(); }); });
            w.pause(700);
            w.type(afterBox);
        });
        QVERIFY(writer.open());
        writer.start();
        QTRY_VERIFY(storeWanted);
        {
            WizardProgress progress(&wizard, QStringLiteral("Importing the journal entries"));
            const ExchangeProgress step = progress.callback();
            QElapsedTimer ran;
            ran.start();
            for (qint64 done = 0; ran.elapsed() < 120000 && !m_storeEnds; ++done) {
                QThread::msleep(20);
                if (!step(done, 1000000))
                    break;
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(writer.done, 120000);
        QTest::qWait(1000);
        Notices::setWatch({});
        QString named;
        bool everyWindowKnown = true;
        for (const auto &[window, details] : shown) {
            named += details;
            everyWindowKnown = everyWindowKnown && window;
        }
        QVERIFY2(everyWindowKnown, qPrintable(named));
        QVERIFY2(named.contains(afterBox), qPrintable(named));
    }

    // The Import Wizard stores a journals file behind its progress box, the
    // file made larger until the store takes ten seconds or more; the
    // writer clicks the wizard during the store and types, and types on
    // once the box went. The keyboard never rests on a bar meanwhile or
    // after (a space typed next would close it unasked), and every key is
    // named.
    void keysIntoTheImportWizardAfterALongImport()
    {
        QVERIFY(m_manager);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The widget of a bar that had the keyboard once Qt was done moving
        // it (when the next key could come), once one had.
        QString inBar;
        const auto inABar = [] {
            QWidget *focus = QApplication::focusWidget();
            for (QObject *o = focus; o; o = o->parent()) {
                if (qobject_cast<NoticeBar *>(o))
                    return QStringLiteral("%1 %2 in %3")
                        .arg(QLatin1String(focus->metaObject()->className()), focus->objectName(),
                             QLatin1String(focus->window()->metaObject()->className()));
            }
            return QString();
        };
        QObject watch; // ends the looks that are still to come with this test
        connect(qApp, &QApplication::focusChanged, &watch, [&] {
            QTimer::singleShot(0, &watch, [&] {
                if (inBar.isEmpty())
                    inBar = inABar();
            });
        });
        qint64 storeMs = 0;
        for (int entries = 20000; storeMs < 10000; entries *= 2) {
            QVERIFY2(entries <= 2560000, "the import never took ten seconds");
            const QString file =
                JournalsFile::write(folder.filePath(QStringLiteral("journals-%1.xml").arg(entries)), entries);
            QVERIFY(!file.isEmpty());
            QPointer<WizardImportJournals> wizard = new WizardImportJournals(m_manager);
            wizard->setAttribute(Qt::WA_DeleteOnClose);
            const auto closeWizard = qScopeGuard([wizard] {
                if (wizard)
                    wizard->close();
            });
            wizard->setGeometry(300, 200, 620, 480);
            wizard->show();
            wizard->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(wizard));
            auto *source = wizard->currentPage()->findChild<QComboBox *>(QStringLiteral("choiceCombo"));
            QVERIFY(source);
            source->setCurrentText(QLatin1String(WizardImportJournals::SourceXml));
            QAbstractButton *forward = wizard->button(QWizard::NextButton);
            forward->click();
            auto *fileEdit = wizard->currentPage()->findChild<QLineEdit *>(QStringLiteral("fileEdit"));
            QVERIFY(fileEdit);
            fileEdit->setText(file);
            forward->click(); // the file is read
            QCOMPARE(wizard->currentId(), int(WizardImportJournals::ReviewPage));
            const QPoint at = wizard->mapToGlobal(QPoint(wizard->width() / 2, 40));
            const QString during = word(++m_row, 0);
            const QString afterBox = word(m_row, 1);
            SeamRecorder seams;
            Writer writer([&](Writer &w) {
                const auto importing = [] { return LongStore::running().contains(QLatin1String("Importing")); };
                if (!w.waitUntil([&w, importing] { return w.see<bool>(importing); }, 120000))
                    return;
                w.pause(1500);
                w.click(at);
                w.pause(400);
                w.type(during);
                w.waitUntil([&w] { return w.see<bool>([] { return !LongStore::isRunning(); }); }, 600000);
                w.pause(700);
                w.type(afterBox);
                w.pause(1000);
            });
            QVERIFY(writer.open());
            writer.start();
            QAbstractButton *commit = wizard->button(QWizard::CommitButton);
            QElapsedTimer store;
            store.start();
            (commit->isVisible() ? commit : forward)->click(); // the store, behind its progress box
            storeMs = store.elapsed();
            qInfo("%d entries stored in %.1f s", entries, double(storeMs) / 1000.0);
            QVERIFY(wizard);
            QCOMPARE(wizard->storedCount(), entries);
            QTRY_VERIFY_WITH_TIMEOUT(writer.done, 120000);
            QTest::qWait(1000);
            const QString named = told(seams);
            QVERIFY2(inBar.isEmpty(), qPrintable(inBar));
            QVERIFY2(named.contains(during) && named.contains(afterBox), qPrintable(named));
        }
    }
};

MERIDANE_X_TEST_MAIN(TestWaitInput)
#include "tst_waitinput.moc"
