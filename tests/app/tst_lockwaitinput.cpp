// What the writer does while a store waits for the database (another program
// holds the journal's lock) is not carried out once the wait is over: a click
// on a manager's delete command during the wait deletes nothing, then or
// later; a close request during it closes nothing; keys typed into a field
// during it go on into it, and a command key typed during it (Ctrl+S) is
// named in a bar and not run, nor what was typed after it. The writer's
// input is done while the program's thread waits and comes to it, with the
// time it was done at, once the thread takes events again, as the window
// system hands it over.
#include "../journals/managerfixture.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "timedinput.h"
#include "viewfocus.h"
#include "widgetfinder.h"
#include "writelock.h"

#include "input/inputjudge.h"
#include "base/threadstop.h"
#include "input/windowsystemclock.h"
#include "journals/viewjournals.h"
#include "storage/sqlconnection.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/filtermodels.h"

#include <QLineEdit>
#include <QThread>
#include <QToolButton>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>

using namespace ManagerFixture;
using TimedInput::clickAt;
using TimedInput::keyAt;

namespace {

constexpr int kLockWaitMs = 1500; // the database's wait, shortened

// The window system's clock, as the test keeps it: the program's, from a
// start of its own. Safe on any thread.
struct Clock
{
    qint64 start = ThreadStop::now();
    quint32 now() const { return 5000000 + quint32(ThreadStop::now() - start); }
};

// The writer's hands while the program's thread waits: once the wait has
// begun (the program asks the window system's time as it begins), they act,
// as the window system takes the writer's input meanwhile; what they did
// comes to the program once it takes events again, each with the time it
// was done at, as the window system hands it over.
class Hands : public QThread
{
public:
    Hands(const Clock &clock, std::function<void(quint32 doneAt)> act)
        : m_clock(clock)
        , m_act(std::move(act))
    {
        WindowSystemClock::setSource([this] {
            m_asked = true;
            return m_clock.now();
        });
    }
    ~Hands() override
    {
        wait();
        WindowSystemClock::setSource({});
    }
    std::atomic<bool> handedOver{false};

protected:
    void run() override
    {
        for (int i = 0; i < 1000 && !m_asked; ++i)
            QThread::msleep(10);
        QThread::msleep(100); // well inside the wait
        const quint32 doneAt = m_clock.now();
        QMetaObject::invokeMethod(
            qApp,
            [this, doneAt] {
                m_act(doneAt);
                handedOver = true;
            },
            Qt::QueuedConnection);
    }

private:
    const Clock &m_clock;
    std::function<void(quint32)> m_act;
    std::atomic<bool> m_asked{false};
};

QPoint centreIn(QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

int stored(const QString &sql)
{
    QSqlQuery q(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

QString storedTitle()
{
    QSqlQuery q(QStringLiteral("SELECT title FROM todos WHERE todo_id = 1"));
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

class TestLockWaitInput : public QObject
{
    Q_OBJECT

    Clock m_clock;
    QPointer<WindowMgrJournals> m_journals;
    QPointer<WindowMgrTodos> m_todos;

    // The journal manager with "New Year" chosen, and the to-do manager on
    // its to-do "Call Ann", its title field with the keyboard at its end.
    bool openWindows()
    {
        if (!logInWithEntries()
            || !run(QStringLiteral(
                "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
                "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, "
                "rel_order, completion_date, notify_days) VALUES (1, 'Call Ann', 'about the trip', '', -1, -1, -1, 0, "
                "0, 'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', 'a', '2012-01-01 08:00:00', 0)")))
            return false;
        m_journals = new WindowMgrJournals(nullptr, false);
        m_journals->setGeometry(0, 0, 700, 600);
        m_journals->show();
        m_journals->entryList()->setCurrentIndex(rowOf(m_journals, QStringLiteral("New Year")));
        m_todos = new WindowMgrTodos;
        m_todos->setGeometry(720, 0, 900, 700);
        m_todos->show();
        if (!QTest::qWaitForWindowExposed(m_journals) || !QTest::qWaitForWindowExposed(m_todos))
            return false;
        m_todos->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
        clickRow(m_todos->todoList(), m_todos->proxy()->findIndexByTodoId(1));
        m_todos->activateWindow();
        if (!QTest::qWaitForWindowActive(m_todos))
            return false;
        auto *title = m_todos->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
        title->setFocus();
        title->end(false);
        return title->text() == QLatin1String("Call Ann") && title->hasFocus();
    }

    // The to-do manager's Ctrl+S while another program holds the journal:
    // the store waits, and `act` runs during the wait. The other program
    // lets go once the store is refused; what the writer did is then handed
    // over.
    void saveDuringHold(const std::function<void(quint32 now)> &act)
    {
        auto lock = std::make_unique<WriteLock>(gpMaster->filePathFor(gpMaster->getCurrentDbInfo()));
        QVERIFY(lock->isHeld());
        QVERIFY(SqlConnection::setLockWait(QSqlDatabase::database(), kLockWaitMs));
        Hands hands(m_clock, act);
        hands.start();
        QTest::keyClick(m_todos->findChild<QLineEdit *>(QStringLiteral("titleEdit")), Qt::Key_S, Qt::ControlModifier);
        lock.reset();
        QTRY_VERIFY_WITH_TIMEOUT(hands.handedOver, 20000);
        QTest::qWait(300); // what was held would be carried out by now
        QVERIFY(NoticeBars::find(m_todos, QLatin1String(Notices::kSaveRefused)));
        QVERIFY(SqlConnection::setLockWait(QSqlDatabase::database(), SqlConnection::kBusyTimeoutMs));
    }

private Q_SLOTS:
    void cleanup()
    {
        delete m_journals.data();
        delete m_todos.data();
        WindowSystemClock::setSource({});
    }

    // A click on "Delete Journal" or "Delete To-Do" during the wait asks
    // nothing and deletes nothing, then or later; a click once the wait is
    // over asks as ever.
    void aClickOnDeleteDuringTheWaitDeletesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Delete Journal in the journal manager") << "Delete \nJournal";
        QTest::newRow("Delete To-Do in the to-do manager") << "Delete \nTo-Do";
    }
    void aClickOnDeleteDuringTheWaitDeletesNothing()
    {
        QFETCH(QString, command);
        QVERIFY(openWindows());
        SeamRecorder seams;
        const bool journal = command.contains(QLatin1String("Journal"));
        QWidget *window = journal ? static_cast<QWidget *>(m_journals) : m_todos;
        QToolButton *button = findButton<QToolButton>(window, command);
        QVERIFY(button);
        const QPoint at = centreIn(button);
        saveDuringHold([window, at](quint32 doneAt) { clickAt(window, at, doneAt); });
        const QString asked = journal ? QStringLiteral("delete the journal entry") : QStringLiteral("delete the To-Do");
        for (const QString &text : seams.boxTexts())
            QVERIFY2(!text.contains(asked), qPrintable(text));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE jnl_id = 2")), 1);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = 1")), 1);

        // Once the wait is over, the command takes clicks as ever.
        seams.messageAnswers.enqueue(QMessageBox::No);
        clickAt(window, at, m_clock.now());
        QTRY_VERIFY(seams.boxTexts().join(QLatin1Char('\n')).contains(asked));
    }

    // Keys typed into the title during the wait go on into it; Ctrl+S typed
    // during it is named in a bar of the window, and neither it nor what
    // was typed after it is carried out.
    void keysTypedDuringTheWait()
    {
        QVERIFY(openWindows());
        SeamRecorder seams;
        QPointer<WindowMgrTodos> todos = m_todos;
        saveDuringHold([todos](quint32 doneAt) {
            const QList<std::tuple<int, Qt::KeyboardModifiers, QString>> keys{
                {Qt::Key_Space, {}, QStringLiteral(" ")}, {Qt::Key_A, {}, QStringLiteral("a")},
                {Qt::Key_B, {}, QStringLiteral("b")},     {Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13")},
                {Qt::Key_C, {}, QStringLiteral("c")},     {Qt::Key_D, {}, QStringLiteral("d")}};
            for (const auto &[key, modifiers, text] : keys) {
                if (todos)
                    keyAt(todos, key, modifiers, text, doneAt);
                doneAt += 20;
            }
        });
        QCOMPARE(m_todos->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->text(), QStringLiteral("Call Ann ab"));
        QCOMPARE(storedTitle(), QStringLiteral("Call Ann")); // no save ran after the wait
        const QString told = NoticeBars::textOf(m_todos, QLatin1String(InputJudge::kNoticeKey));
        QVERIFY2(told.contains(QLatin1String("Ctrl+S")) && told.contains(QStringLiteral("\u201Ccd\u201D")),
                 qPrintable(told));
    }

    // A click on another window during the wait (the journal manager's
    // Search field or its "Delete Journal") did nothing, so it chose no
    // place for the keys typed after it: without a window manager they reach
    // the window left, the to-do manager, and are named there, never typed
    // into its title. Those typed before the click go on into it.
    void keysAfterAClickDuringTheWaitAreNamed_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("the journal manager's Search field") << "searchLine";
        QTest::newRow("the journal manager's Delete Journal") << "Delete \nJournal";
    }
    void keysAfterAClickDuringTheWaitAreNamed()
    {
        QFETCH(QString, clicked);
        QVERIFY(openWindows());
        SeamRecorder seams;
        QWidget *target = clicked == QLatin1String("searchLine")
                              ? static_cast<QWidget *>(m_journals->findChild<QLineEdit *>(clicked))
                              : findButton<QToolButton>(m_journals, clicked);
        QVERIFY(target);
        const QPoint at = centreIn(target);
        QPointer<WindowMgrTodos> todos = m_todos;
        QPointer<WindowMgrJournals> journals = m_journals;
        saveDuringHold([todos, journals, at](quint32 doneAt) {
            if (!todos || !journals)
                return;
            keyAt(todos, Qt::Key_A, {}, QStringLiteral("a"), doneAt);
            clickAt(journals, at, doneAt + 100);
            keyAt(todos, Qt::Key_Q, {}, QStringLiteral("q"), doneAt + 400);
            keyAt(todos, Qt::Key_Z, {}, QStringLiteral("z"), doneAt + 500);
        });
        QCOMPARE(m_todos->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->text(), QStringLiteral("Call Anna"));
        QCOMPARE(m_journals->findChild<QLineEdit *>(QStringLiteral("searchLine"))->text(), QString());
        const QString told = NoticeBars::textOf(m_todos, QLatin1String(InputJudge::kNoticeKey));
        QVERIFY2(told.contains(QLatin1String("after a click it could not take"))
                     && told.contains(QStringLiteral("\u201Cqz\u201D")),
                 qPrintable(told));
        for (const QString &text : seams.boxTexts())
            QVERIFY2(!text.contains(QLatin1String("delete the journal entry")), qPrintable(text));
    }

    // A close request during the wait (the window's close button, Alt+F4
    // through a window manager) closes nothing, then or later.
    void aCloseRequestDuringTheWaitClosesNothing()
    {
        QVERIFY(openWindows());
        SeamRecorder seams;
        QPointer<WindowMgrJournals> journals = m_journals;
        saveDuringHold([journals](quint32 doneAt) {
            if (!journals)
                return;
            InputJudge::instance()->closeRequested(journals->windowHandle(), doneAt);
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::instance()->notify(journals->windowHandle(), &close);
        });
        QVERIFY(m_journals->isVisible());
    }
};

MERIDANE_TEST_MAIN(TestLockWaitInput)
#include "tst_lockwaitinput.moc"
