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
#include "noticebars.h"
#include "seamrecorder.h"
#include "widgetfinder.h"
#include "xtestmain.h"

#include "base/inputjudge.h"
#include "base/longstore.h"
#include "base/notices.h"
#include "base/threadstop.h"
#include "exchange/wizards/wizardprogress.h"
#include "journals/pagewait.h"
#include "journals/viewjournals.h"
#include "storage/sqlconnection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMutex>
#include <QThread>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace ManagerFixture;
using namespace EntryEditor;

namespace {

constexpr int kKeyGapMs = 60;   // a writer's pace between keys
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

bool isLock(Kind kind)
{
    return kind == Kind::LockFor1s || kind == Kind::LockFor3s || kind == Kind::LockPastGiveUp;
}

// The journal held by another connection (BEGIN IMMEDIATE), on a thread of
// its own, until told to let go.
class JournalHolder : public QThread
{
public:
    explicit JournalHolder(QString file)
        : m_file(std::move(file))
    {
    }
    ~JournalHolder() override
    {
        letGo();
        wait();
    }
    std::atomic<bool> held{false};
    std::atomic<bool> failed{false};
    void letGo() { m_letGo = true; }

protected:
    void run() override
    {
        const QString name = QStringLiteral("holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            if (db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                held = true;
                while (!m_letGo)
                    QThread::msleep(10);
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            } else {
                failed = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_file;
    std::atomic<bool> m_letGo{false};
};

// A close request as a window manager makes it (WM_DELETE_WINDOW), with the
// X server's time of now, through a connection of its own.
void requestClose(const QByteArray &display, quint32 window)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The server's time: that of a property changed on a window of its own.
    const xcb_window_t own = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, own, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "MERIDANE_TIME";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t marker = atom ? atom->atom : xcb_atom_t(XCB_ATOM_WM_NAME);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, marker, XCB_ATOM_STRING, 8, 1, "t");
    std::free(atom);
    xcb_flush(c);
    quint32 time = 0;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (property)
            time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
        std::free(event);
        if (property)
            break;
    }
    auto internAtom = [c](const char *atomName) {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(atomName)), atomName), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom("WM_PROTOCOLS");
    message.data.data32[0] = internAtom("WM_DELETE_WINDOW");
    message.data.data32[1] = time;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    xcb_disconnect(c);
}

// The writer, on a thread of its own: real X input at a writer's pace, and
// looks at the screen (on the program's thread, once it takes events).
class Writer : public QThread
{
public:
    using Script = std::function<void(Writer &)>;
    explicit Writer(Script script)
        : m_input(XTestDisplay::display())
        , m_script(std::move(script))
    {
    }
    ~Writer() override { wait(); }
    bool open() { return m_input.open(); }
    std::atomic<bool> done{false};

    void pause(int ms) { QThread::msleep(quint64(std::max(0, ms))); }
    // Lower-case letters and blanks, a key every kKeyGapMs.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            m_input.key(c.unicode());
            pause(kKeyGapMs);
        }
    }
    void key(unsigned long symbol, bool alt = false, bool control = false)
    {
        m_input.key(symbol, alt, control);
        pause(kKeyGapMs);
    }
    void click(QPoint at) { m_input.click(at.x(), at.y()); }
    // Runs `look` on the program's thread once it takes events.
    void look(const std::function<void()> &look)
    {
        QMetaObject::invokeMethod(qApp, look, Qt::BlockingQueuedConnection);
    }
    template<typename T>
    T see(const std::function<T()> &seen)
    {
        T value{};
        look([&] { value = seen(); });
        return value;
    }
    bool waitUntil(const std::function<bool()> &seen, int limitMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!seen()) {
            if (waited.elapsed() > limitMs)
                return false;
            pause(20);
        }
        return true;
    }

protected:
    void run() override
    {
        m_script(*this);
        done = true;
    }

private:
    XDisplay::XInput m_input;
    Script m_script;
};

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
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
};

MERIDANE_X_TEST_MAIN(TestWaitInput)
#include "tst_waitinput.moc"
