// Other programs on the same data, and programs that die: a program killed
// in the middle of a save never locks the writer out, a second program on
// the same data folder ends at once (a lock a dead program left is taken
// over), and a write waits for another program's write instead of failing.
// The other program is the tests' helper (tests/support/dbhelper.cpp).
#include "appfixture.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/datafolderlock.h"
#include "app/dialoglogin.h"
#include "app/startup.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlconnection.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

namespace {

// The helper program running one command; killed when it goes out of scope.
class Helper
{
public:
    explicit Helper(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(MERIDANE_DBHELPER), arguments);
    }
    ~Helper() { kill(); }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    // The next line it writes, empty when none comes in time.
    QByteArray nextLine(int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < timeoutMs
               && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(100);
        return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
    }
    // Ends it at once, as a crash would (SIGKILL); the lines it wrote before
    // stay readable.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    bool waitForFinished(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    QList<QByteArray> remainingLines()
    {
        QList<QByteArray> lines;
        for (const QByteArray &line : m_process.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
        return lines;
    }

private:
    QProcess m_process;
};

// Whether a read-only connection can read the journal's entries: not while a
// transaction a crash left unfinished waits to be rolled back.
bool readableReadOnly(const QString &file)
{
    bool readable = false;
    {
        QSqlDatabase db = SqlConnection::open(QStringLiteral("readOnly"), file, SqlConnection::Mode::ReadOnly);
        QSqlQuery q(db);
        readable = db.isOpen() && q.exec(QStringLiteral("SELECT count(*) FROM jnls"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("readOnly"));
    return readable;
}

int savedId(const QByteArray &line)
{
    return line.startsWith("saved ") ? line.mid(6).toInt() : -1;
}

// Answers a login that appears while it lives by cancelling it, and tells
// whether one did (a watcher that ends with the test).
class LoginWatch
{
public:
    LoginWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *login = qobject_cast<DialogLogin *>(QApplication::activeModalWidget())) {
                m_shown = true;
                login->reject();
            }
        });
        m_timer.start(10);
    }
    bool shown() const { return m_shown; }

private:
    QTimer m_timer;
    bool m_shown = false;
};

QStringList visibleMainWindows()
{
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            titles << w->windowTitle();
    }
    return titles;
}

} // namespace

class TestSharedAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        TestDatabases::closeJournal();
    }

    // A crash in the middle of a save leaves a transaction for SQLite to roll
    // back; a read-only check cannot read such a file, and used to refuse the
    // writer's journal on every start while the entries were intact.
    void killedSaveLeavesEverySavedEntryReadable()
    {
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"));
        KvDbInfo *info = gpMaster->getDbInfo(ann->getDefaultDbId());
        const QString file = gpMaster->filePathFor(info);
        const QString journal = file + QStringLiteral("-journal");
        QList<int> saved;
        bool unfinished = false;
        for (int attempt = 0; attempt < 20 && !unfinished; ++attempt) {
            Helper helper({QStringLiteral("save-loop"), file});
            for (int n = 0; n < 2; ++n) {
                const int id = savedId(helper.nextLine());
                QVERIFY2(id > 0, "the helper saves nothing");
                saved << id;
            }
            // Killed while a save's journal is there, some milliseconds after it
            // appeared: the save's changes have reached the file by then.
            QElapsedTimer timer;
            timer.start();
            while (!QFile::exists(journal) && timer.elapsed() < 10000) { }
            QThread::msleep(5 + QRandomGenerator::global()->bounded(40));
            helper.kill();
            for (const QByteArray &line : helper.remainingLines()) {
                if (savedId(line) > 0)
                    saved << savedId(line);
            }
            unfinished = QFile::exists(journal) && !readableReadOnly(file);
        }
        QVERIFY2(unfinished, "no kill landed in the middle of a save");

        // The program's own open path, as at the next start.
        SeamRecorder seams;
        QVERIFY(createConnection(info, ConnectionUse::Startup));
        QCOMPARE(seams.messageTexts(), QStringList());
        QSqlQuery check(QSqlDatabase::database());
        QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        KvDbBuffer cache;
        gpBuf = &cache;
        for (int id : std::as_const(saved)) {
            KvJournal *entry = cache.getJournal(id);
            QVERIFY2(entry, qPrintable(QStringLiteral("entry %1 is lost").arg(id)));
            QVERIFY(entry->getTitle().startsWith(QLatin1String("Saved ")));
            QCOMPARE(entry->getPageCount(), KvJournal::kMaxPages);
            QVERIFY(entry->getPrompt().startsWith(QLatin1String("Prompt ")));
        }
        // The save that was cut off left nothing behind.
        QCOMPARE(cache.getAllJournals().lastKey(), saved.last());
        gpBuf = nullptr;
    }

    // Whatever became of the lock file meanwhile: the data folder itself is
    // locked. With only the file locked, a second program started once a
    // cleaner had removed it.
    void secondProgramOnTheDataEnds_data()
    {
        QTest::addColumn<bool>("lockFileRemoved");
        QTest::newRow("the lock file there") << false;
        QTest::newRow("the lock file removed") << true;
    }

    void secondProgramOnTheDataEnds()
    {
        QFETCH(bool, lockFileRemoved);
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"));
        DataFolderLock::release();
        Helper other({QStringLiteral("lock-folder")});
        QCOMPARE(other.nextLine(), QByteArray("locked"));
        if (lockFileRemoved)
            QVERIFY(QFile::remove(DataFolderLock::lockFile()));

        const LoginWatch login;
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1);
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("Meridane is already running.\nClick Cancel to exit.")});
        QVERIFY(seams.messages.first().informativeText.contains(DataLocation::root()));
        QVERIFY(!login.shown());
        QCOMPARE(visibleMainWindows(), QStringList());
    }

    // The lock file removed while this program runs lets no other program
    // in, nor does one that takes its place.
    void lockFileRemovedWhileRunningLetsNoSecondProgramIn_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by a new file") << true;
    }

    void lockFileRemovedWhileRunningLetsNoSecondProgramIn()
    {
        QFETCH(bool, replaced);
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"));
        DataFolderLock::release();
        QCOMPARE(DataFolderLock::acquire(), DataFolderLock::Result::Acquired);
        QVERIFY(QFile::remove(DataFolderLock::lockFile()));
        if (replaced) {
            QFile file(DataFolderLock::lockFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Helper other({QStringLiteral("lock-folder")});
        QCOMPARE(other.nextLine(), QByteArray("refused"));
    }

    void lockOfADeadProgramIsTakenOver()
    {
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"));
        DataFolderLock::release();
        {
            Helper crashed({QStringLiteral("lock-folder")});
            QCOMPARE(crashed.nextLine(), QByteArray("locked"));
            crashed.kill();
        }
        QVERIFY(QFile::exists(DataFolderLock::lockFile())); // left behind

        const LoginWatch login;
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1); // the login was cancelled
        QVERIFY(login.shown());
        QCOMPARE(seams.messageTexts(), QStringList());
        // This program holds the data folder now.
        Helper later({QStringLiteral("lock-folder")});
        QCOMPARE(later.nextLine(), QByteArray("refused"));
    }

    // What the file holds says nothing about a holder: one left empty by a
    // power cut, damaged, or naming a process on another host used to give
    // "already running" on every start.
    void lockFileLeftBehindNeverStopsAStart_data()
    {
        QTest::addColumn<QByteArray>("content"); // "none": no lock file
        QTest::newRow("no file") << QByteArray("none");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x00\xff\x17 not a lock \n\n\x01", 18);
        QTest::newRow("another host") << QByteArray("4242\nMeridane\nanother-host.example\n");
        QTest::newRow("this host, no such process") << (QByteArray("2147483646\nMeridane\n")
                                                        + QSysInfo::machineHostName().toUtf8() + '\n');
    }

    void lockFileLeftBehindNeverStopsAStart()
    {
        QFETCH(QByteArray, content);
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"));
        DataFolderLock::release();
        QFile::remove(DataFolderLock::lockFile());
        if (content != "none") {
            QFile file(DataFolderLock::lockFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }

        const LoginWatch login;
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1); // the login was cancelled
        QVERIFY(login.shown());
        QCOMPARE(seams.messageTexts(), QStringList());
        QCOMPARE(QFile::permissions(DataFolderLock::lockFile()),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // This program holds the data folder now.
        Helper later({QStringLiteral("lock-folder")});
        QCOMPARE(later.nextLine(), QByteArray("refused"));
    }

    // A deferred transaction that has read cannot wait for another writer:
    // its first write failed at once with "database is locked".
    void saveWaitsForAnotherProgramsWrite()
    {
        const QString file = TestDatabases::openFreshJournal();
        QVERIFY(!file.isEmpty());
        KvDbBuffer cache;
        gpBuf = &cache;

        Helper other({QStringLiteral("hold"), file, QStringLiteral("immediate"), QStringLiteral("1000"),
                      QStringLiteral("UPDATE startup SET value = 'set by the other program' "
                                     "WHERE field = 'bigday_phrase'")});
        QCOMPARE(other.nextLine(), QByteArray("locked"));
        KvJournal *entry = cache.createJournalEntry();
        entry->setTitle(QStringLiteral("Written while another program wrote"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY2(cache.saveJournalToDB(entry), qPrintable(cache.lastError()));
        QVERIFY(timer.elapsed() >= 500); // it waited for the other write
        QVERIFY(other.waitForFinished(10000));

        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("SELECT value FROM startup WHERE field = 'bigday_phrase'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("set by the other program"));
        QVERIFY(q.exec(QStringLiteral("SELECT jnl_title FROM jnls WHERE jnl_id = %1").arg(entry->getId())) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Written while another program wrote"));
        gpBuf = nullptr;
    }
};

MERIDANE_TEST_MAIN(TestSharedAccess)
#include "tst_sharedaccess.moc"
