// How the program starts: the built program run as a new user would, and
// the start-up sequence run in this process with the login driven through
// its widgets.
#include "appfixture.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/dialogadduser.h"
#include "app/dialogchangepassword.h"
#include "app/dialogdbmanager.h"
#include "app/dialogwriters.h"
#include "app/dialoglogin.h"
#include "app/enginesetup.h"
#include "app/journalfile.h"
#include "app/startup.h"
#include "storage/kvdbbuffer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Starts from the test process's own environment, so the program still finds its libraries;
// insert() replaces a value that is already there. The two XDG folders keep the started program
// away from the real user's data, and the offscreen platform lets it run without a display. A test
// that needs something else changes the returned copy before it starts the program.
QProcessEnvironment environmentWithData(const QString &dataHome, const QString &configHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Sets the two start-up values inside a journal database file.
void setStartupValues(const QString &file, const QVariant &journal, const QVariant &todo)
{
    {
        // The inner block matters: db and q must be destroyed before removeDatabase() below, since
        // Qt warns about a connection that is still in use and breaks its queries. The connection
        // has a name of its own, so the default connection and the master connection are left
        // alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("values"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Both rows go first, so a null argument leaves its row missing, which is a different case
        // from an empty value or "0".
        QVERIFY(q.exec(QStringLiteral("DELETE FROM startup WHERE field IN ('journal_mgr_on_startup', "
                                      "'todo_mgr_on_startup')")));
        const QList<QPair<QString, QVariant>> rows{{QStringLiteral("journal_mgr_on_startup"), journal},
                                                   {QStringLiteral("todo_mgr_on_startup"), todo}};
        for (const auto &row : rows) {
            // QVariant() is null and inserts nothing; QVariant("0") is a value and gets its row.
            if (row.second.isNull())
                continue;
            q.prepare(QStringLiteral("INSERT INTO startup (field, value) VALUES (?, ?)"));
            q.addBindValue(row.first);
            q.addBindValue(row.second);
            QVERIFY(q.exec());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("values"));
}

// Counts main windows only, so an open dialog does not show up in the result. The order of
// topLevelWidgets() is not specified, so the titles are sorted and expected lists must be
// alphabetical: "Journal Manager" before "To-Do Lists".
QStringList visibleWindowTitles()
{
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            titles << w->windowTitle();
    }
    titles.sort();
    return titles;
}

// Answers the login with a writer name and password; records the progress
// display's steps into `steps`.
void logInWhenAsked(const QString &name, const QString &password, QStringList *steps = nullptr)
{
    // Has to be called before startMeridane(), which does not return until the login has been
    // answered. The callback runs after this function has returned, so name and password are
    // captured by value, while the list behind `steps` must outlive the start.
    AppFixture::whenModal<DialogLogin>([name, password, steps](DialogLogin *login) {
        // Connected before OK is clicked, because the steps are reported while the login is being
        // carried out. Each one is stored as value, blank, text, for example "100 Finished
        // startup". With the dialog as context object the connection ends with it.
        if (steps)
            QObject::connect(login, &DialogLogin::progressShown, login, [steps](int value, const QString &text) {
                *steps << QString::number(value) + QLatin1Char(' ') + text;
            });
        // The name is typed, not picked from the list, so a test can give a spelling that differs
        // from the stored one.
        login->findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(name);
        login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(password);
        AppFixture::button(login, QStringLiteral("OK"))->click();
    });
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that cares
// whether the file is there has to check that separately.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Two kinds of test share this class. Some start the built binary in a QProcess and judge it by
// its output, its exit and the files it leaves; the others call startMeridane() or a single
// function in this process. In the second kind the dialog answers and the SeamRecorder are set up
// before the start, because the login is modal and blocks the caller.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row. Windows opened by
    // startMeridane() live on in this process, and visibleWindowTitles() would count them in the
    // next test if they stayed visible.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    }

    // Without a data folder the built program does not end silently: it
    // says why in a box, which waits for the writer (the start ends with -1
    // once it is answered: missingMasterDatabaseIsNamed).
    void waitsWithAReasonWithoutDataFolder()
    {
        // Declared before the process, so it is destroyed after it: the folder is removed once the
        // program no longer uses it.
        QTemporaryDir empty;
        QProcess program;
        program.setProcessEnvironment(
            environmentWithData(empty.path() + QStringLiteral("/data"), empty.path() + QStringLiteral("/config")));
        program.setWorkingDirectory(empty.path());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForStarted(30000));
        QByteArray printed;
        // The macro evaluates its expression again and again, and each read takes away what it
        // returns. The pieces are therefore collected in `printed`, as the message may arrive
        // split over several reads.
        QTRY_VERIFY_WITH_TIMEOUT(
            (printed += program.readAllStandardError()).contains("Could not create master connection"), 30000);
        // waitForFinished() returns false when the time runs out, so this passes when the program
        // is still running 1.5 seconds after the message: the box is waiting.
        QVERIFY(!program.waitForFinished(1500));
        // The program would wait for an answer indefinitely. The wait after the kill lets the
        // process be gone before the file check and before the temporary folder is removed.
        program.kill();
        program.waitForFinished(10000);
        // Nothing was created in place of the missing folder.
        QVERIFY(!QFile::exists(empty.path() + QStringLiteral("/data/Meridane/db/master.jdb")));
    }

    // The page copies that killed programs left in the temporary folder go
    // at the next start; the folder of a program that still runs (its lock
    // held, here by this test) stays with its copies.
    void startRemovesTheScratchFoldersOfEndedPrograms()
    {
        QVERIFY(AppFixture::freshInstall());
        // The program gets this folder as its TMPDIR, so its clean-up works on the two folders
        // made here and not on the machine's real temporary folder.
        const QString temp = TestEnvironment::newTempPath(QStringLiteral("tmp"));
        const QString ended = temp + QStringLiteral("/meridane-Ended1");
        const QString running = temp + QStringLiteral("/meridane-Runs01");
        // Both folders get the same content, a page copy and a lock file. The lock file exists in
        // both, so its presence alone cannot decide; the difference is that one of them is locked
        // below.
        for (const QString &folder : {ended, running}) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/1")));
            QFile copy(folder + QStringLiteral("/1/jtmp.html"));
            QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write("<p>typed</p>") > 0);
            QFile lock(folder + QStringLiteral("/running.lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
        }
        // An flock() lock belongs to the open file and lasts as long as the descriptor does, so
        // the file is opened by hand and kept open. O_CLOEXEC keeps the descriptor from being
        // passed on to the started program.
        const int held =
            ::open(QFile::encodeName(running + QStringLiteral("/running.lock")).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        // Closing the descriptor releases the lock. The guard does so on every way out, including
        // the early return of a failed check.
        const auto unlock = qScopeGuard([held] { ::close(held); });
        // With LOCK_NB a lock that cannot be had fails the test at once instead of blocking it.
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

        QProcess program;
        QProcessEnvironment env = environmentWithData(TestEnvironment::dataHome(), TestEnvironment::configHome());
        env.insert(QStringLiteral("TMPDIR"), temp);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(TestEnvironment::workDir());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForStarted(30000));
        // The clean-up happens at some moment after the start, so the folder is polled for up to
        // 30 seconds rather than checked once.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(ended), 30000);
        program.kill();
        program.waitForFinished(10000);
        // The page copy itself is checked, not just its folder: emptying the folder of a running
        // program would lose what was typed just as surely.
        QVERIFY(QFileInfo::exists(running + QStringLiteral("/1/jtmp.html")));
    }

    void waitsAtLoginWithInstalledData()
    {
        // The counterpart of waitsWithAReasonWithoutDataFolder: the same start, but with the data
        // folder in place.
        QVERIFY(AppFixture::freshInstall());
        QProcess program;
        program.setProcessEnvironment(environmentWithData(TestEnvironment::dataHome(), TestEnvironment::configHome()));
        program.setWorkingDirectory(TestEnvironment::workDir());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForStarted(30000));
        // The login is waiting for a writer: still running after a moment.
        QVERIFY(!program.waitForFinished(1500));
        program.kill();
        program.waitForFinished(10000);
    }

    // The web engine and Qt's graphics print their set-up messages while the
    // login waits: the terminal stays quiet all the same.
    void startsQuietly()
    {
        QVERIFY(AppFixture::freshInstall());
        QProcess program;
        QProcessEnvironment env = environmentWithData(TestEnvironment::dataHome(), TestEnvironment::configHome());
        // Flags given by the environment are kept by the program (see engineFlags_data), so a
        // value set for the test run could change what is printed. Without the variable the
        // program works with its own flags alone.
        env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(TestEnvironment::workDir());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForStarted(30000));
        // Long enough for the engine, which starts at the login, to be up.
        QVERIFY(!program.waitForFinished(4000));
        program.kill();
        program.waitForFinished(10000);
        // Read after the program has ended, so that both channels are complete. They are joined,
        // as output on either one breaks the rule, and QVERIFY2 then shows what was printed.
        const QByteArray printed = program.readAllStandardError() + program.readAllStandardOutput();
        QVERIFY2(printed.isEmpty(), printed.constData());
    }

    // Without a display the program says so in one line and ends with 1,
    // before Qt would abort; a platform that needs no display still starts.
    void displayNeeded_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<bool>("reachable");
        // The first argument is the program's own name, as in argv[0]; options count from the
        // second one on. The last row shows why this matters.
        const QStringList program{QStringLiteral("meridane")};
        const auto with = [&program](std::initializer_list<QString> more) { return program + QStringList(more); };
        // With no platform named, DISPLAY or WAYLAND_DISPLAY has to hold a value; here neither is
        // set.
        QTest::newRow("nothing") << program << QStringList() << false;
        QTest::newRow("X11 session") << program << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("Wayland session") << program << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
        // A variable that is set but empty counts as not set.
        QTest::newRow("empty DISPLAY") << program << QStringList{"DISPLAY="} << false;
        // The session type says what kind of session it is but gives no display to connect to, so
        // it does not count.
        QTest::newRow("only a session type") << program << QStringList{"XDG_SESSION_TYPE=x11"} << false;
        QTest::newRow("offscreen") << program << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        // What follows the colon are options for the platform plugin; the name in front of it,
        // "minimal", decides.
        QTest::newRow("minimal with options") << program << QStringList{"QT_QPA_PLATFORM=minimal:enable_fonts"} << true;
        QTest::newRow("vnc") << program << QStringList{"QT_QPA_PLATFORM=vnc"} << true;
        // A named platform needs its own variable: WAYLAND_DISPLAY does not help xcb, and DISPLAY
        // does not help wayland two rows further on.
        QTest::newRow("xcb without DISPLAY")
            << program << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << false;
        QTest::newRow("xcb with DISPLAY") << program << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:99"} << true;
        QTest::newRow("wayland without WAYLAND_DISPLAY")
            << program << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false;
        // "wayland-egl" follows the same rule as "wayland". The value "w" is enough because the
        // variable is looked at and no connection is tried.
        QTest::newRow("wayland-egl with WAYLAND_DISPLAY")
            << program << QStringList{"QT_QPA_PLATFORM=wayland-egl", "WAYLAND_DISPLAY=w"} << true;
        // A semicolon separates platforms to be tried in turn, and one that can start is enough:
        // wayland has no WAYLAND_DISPLAY here, but xcb has its DISPLAY.
        QTest::newRow("a list: the one that can")
            << program << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << true;
        QTest::newRow("a list: none can") << program << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << false;
        // The command line decides over the variable in both directions: here it turns an xcb that
        // could not start into true, and in the next row it turns offscreen into false.
        QTest::newRow("-platform wins over the variable")
            << with({"-platform", "offscreen"}) << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
        QTest::newRow("--platform xcb without DISPLAY")
            << with({"--platform", "xcb"}) << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
        // The -display option names the X11 display, so xcb can start although DISPLAY is not set.
        QTest::newRow("xcb with -display") << with({"-display", ":1"}) << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
        // The option is the last argument and names no platform, so the environment decides, and
        // that is empty.
        QTest::newRow("-platform without a value") << with({"-platform"}) << QStringList() << false;
        // "-platform" stands in the place of the program's name here, so it is not read as an
        // option, and "offscreen" after it is just a stray argument.
        QTest::newRow("the program's own name") << QStringList{"-platform", "offscreen"} << QStringList() << false;
    }
    void displayNeeded()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, reachable);
        // A default-constructed environment is empty, so the DISPLAY of the machine that runs the
        // test has no influence on the rows.
        QProcessEnvironment env;
        // Splits at the first equals sign: "QT_QPA_PLATFORM=xcb" becomes name and value, and
        // "DISPLAY=" becomes a name with an empty value, which the "empty DISPLAY" row needs.
        for (const QString &variable : environment)
            env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        QCOMPARE(displayReachable(arguments, env), reachable);
    }

    void endsInOneLineWithoutADisplay()
    {
        QTemporaryDir empty;
        QProcessEnvironment env =
            environmentWithData(empty.path() + QStringLiteral("/data"), empty.path() + QStringLiteral("/config"));
        // Takes out the offscreen platform that environmentWithData() has just put in, and
        // whatever display the test machine itself offers.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            env.remove(QLatin1String(name));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(empty.path());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForFinished(30000));
        // An abort inside Qt would be reported as CrashExit; NormalExit shows that the program
        // ended by itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // The whole output is compared, so any further line fails. The data folder is missing here
        // as well, and its message does not appear: the display is checked before the master
        // database is opened.
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("Meridane needs a display: start it in an X11 or Wayland session, or set DISPLAY.\n"));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }

    void engineFlags_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("hardwareGl");
        QTest::addColumn<QByteArray>("flags");
        // What the program adds after the log level, on every machine.
        const auto flags = [](const char *before, const char *after = "") -> QByteArray {
            // Puts the two fixed flags between `before` and `after`. For the first row this gives
            // "--log-level=3 --process-per-site --no-unsandboxed-zygote --disable-gpu". A
            // non-empty `after` has to bring its own leading blank.
            return QByteArray(before) + " --process-per-site --no-unsandboxed-zygote" + QByteArray(after);
        };
        QTest::newRow("none, no GPU") << QByteArray() << false << flags("--log-level=3", " --disable-gpu");
        QTest::newRow("none, a GPU") << QByteArray() << true << flags("--log-level=3");
        // Blanks at the ends are dropped and double ones become single, and the user's flags stay
        // in front of the added ones.
        QTest::newRow("the user's flags kept")
            << QByteArray(" --foo  --bar=1 ") << true << flags("--foo --bar=1 --log-level=3");
        // A flag counts as given by its name, whatever its value: --log-level=0 keeps
        // --log-level=3 from being added.
        QTest::newRow("the user's log level wins")
            << QByteArray("--log-level=0") << false << flags("--log-level=0", " --disable-gpu");
        // Written out in full because flags() would put --process-per-site in a second time. The
        // two given flags keep their place, and just the missing ones follow.
        QTest::newRow("not added twice")
            << QByteArray("--disable-gpu --process-per-site") << false
            << QByteArray("--disable-gpu --process-per-site --log-level=3 --no-unsandboxed-zygote");
        // Names are compared whole. A search for the text "--disable-gpu" would find it inside
        // "--disable-gpu-compositing" and leave the needed flag out.
        QTest::newRow("a longer name is another flag")
            << QByteArray("--disable-gpu-compositing") << false
            << flags("--disable-gpu-compositing --log-level=3", " --disable-gpu");
    }

    void engineFlags()
    {
        QFETCH(QByteArray, given);
        QFETCH(bool, hardwareGl);
        QFETCH(QByteArray, flags);
        QCOMPARE(EngineSetup::chromiumFlags(given, hardwareGl), flags);
    }

    void setupNoise_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("noise");
        QTest::newRow("graphics backend") << QStringLiteral("No suitable graphics backend found") << true;
        QTest::newRow("sandbox") << QStringLiteral("Sandboxing disabled by user.") << true;
        QTest::newRow("no window manager")
            << QStringLiteral("This plugin does not support propagateSizeHints()") << true;
        // This row and the next guard against filtering too much: real failures must still be
        // printed, and waitsWithAReasonWithoutDataFolder reads the first of them from the
        // program's output.
        QTest::newRow("a failure of the program") << QStringLiteral("Could not create master connection") << false;
        QTest::newRow("a page that did not load") << QStringLiteral("A page did not load within 15000 ms") << false;
        // The known words count as noise when the message begins with them. Behind "Error: " they
        // are part of another message, which has to be shown.
        QTest::newRow("noise words inside another message")
            << QStringLiteral("Error: No suitable graphics backend found") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void setupNoise()
    {
        QFETCH(QString, message);
        QFETCH(bool, noise);
        QCOMPARE(EngineSetup::isSetupNoise(message), noise);
    }

    void chosenWindows_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("todo");
        QTest::addColumn<bool>("journalManager");
        QTest::addColumn<bool>("todoManager");
        // clang-format off
        QTest::newRow("0 0: journal manager all the same") << "0" << "0" << true << false;
        // The to-do manager alone is possible; it is both values at "0" that brings back the
        // journal manager, so that a start does not end up with no window.
        QTest::newRow("0 1") << "0" << "1" << false << true;
        QTest::newRow("1 0") << "1" << "0" << true << false;
        QTest::newRow("1 1") << "1" << "1" << true << true;
        // Just the exact text "0" switches a window off. An empty value, which is also what a
        // missing row amounts to, means on.
        QTest::newRow("empty values") << "" << "" << true << true;
        QTest::newRow("any other word is on") << "no" << "off" << true << true;
        // The values are compared without trimming, so " 0" and "0 " are not "0" and both windows
        // open.
        QTest::newRow("0 with blanks is on") << " 0" << "0 " << true << true;
        // clang-format on
    }

    void chosenWindows()
    {
        QFETCH(QString, journal);
        QFETCH(QString, todo);
        QFETCH(bool, journalManager);
        QFETCH(bool, todoManager);
        // The choice depends on the two texts alone, so it is checked here without a start;
        // startsWindowsTheJournalAsksFor takes it through the journal file and the real windows.
        const StartupWindows windows = chooseStartupWindows(journal, todo);
        QCOMPARE(windows.journalManager, journalManager);
        QCOMPARE(windows.todoManager, todoManager);
    }

    void startsWindowsTheJournalAsksFor_data()
    {
        // QVariant columns, so that a row can say "no such value in the journal" with a null,
        // which setStartupValues() leaves out.
        QTest::addColumn<QVariant>("journal");
        QTest::addColumn<QVariant>("todo");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QStringList>("steps");
        // The numbers do not rise all the way: the start reports 30 and 50, then the journal
        // manager counts from 10 to 100 on its own, and the start adds the last step. Texts are
        // compared exactly, including the blank at the end of some of them.
        const QStringList withJournal{"30 Initializing startup...",
                                      "50 Initializing startup (database) ...",
                                      "10 Initializing Journal Manager...",
                                      "20 Initializing Journal Manager (Menus) ... ",
                                      "30 Initializing Journal Manager (Layout) ... ",
                                      "50 Initializing Journal Manager (Advanced Filtering) ... ",
                                      "60 Initializing Journal Manager (Journal Entries) ... ",
                                      "70 Initializing Journal Manager (Content) ... ",
                                      "80 Initializing Journal Manager (Date Tree) ... ",
                                      "90 Initializing Journal Manager (Display) ... ",
                                      "90 Initializing Journal Manager (Settings) ... ",
                                      "100 Initializing Journal Manager (Complete) ... ",
                                      "100 Finished startup"};
        // When the journal manager is not opened it is not set up either, so its steps are absent
        // and not merely shorter.
        const QStringList withoutJournal{"30 Initializing startup...", "50 Initializing startup (database) ...",
                                         "100 Finished startup"};
        QTest::newRow("0 0") << QVariant("0") << QVariant("0") << QStringList{"Journal Manager"} << withJournal;
        QTest::newRow("0 1") << QVariant("0") << QVariant("1") << QStringList{"To-Do Lists"} << withoutJournal;
        // Rows missing from the startup table open both windows, in line with the "empty values"
        // row of chosenWindows_data.
        QTest::newRow("values missing") << QVariant() << QVariant() << QStringList{"Journal Manager", "To-Do Lists"}
                                        << withJournal;
    }

    void startsWindowsTheJournalAsksFor()
    {
        QFETCH(QVariant, journal);
        QFETCH(QVariant, todo);
        QFETCH(QStringList, windows);
        QFETCH(QStringList, steps);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        // The values belong to the writer's own journal, not to the master database, so the path
        // is looked up from the default database's id. They have to be in the file before the
        // start reads it.
        setStartupValues(gpMaster->filePathFor(gpMaster->getDbInfo(ann->getDefaultDbId())), journal, todo);
        QStringList shown;
        // Logs in as "ann" although the writer was added as "Ann": letter case does not matter at
        // the login, and the check further down expects the stored spelling back.
        logInWhenAsked(QStringLiteral("ann"), QStringLiteral("pw"), &shown);
        // startMeridane() returns 0 while the windows are still open, which is why they can be
        // examined straight afterwards.
        QCOMPARE(startMeridane(), 0);
        QCOMPARE(visibleWindowTitles(), windows);
        QCOMPARE(shown, steps);
        QCOMPARE(gpMaster->getCurrentUser()->getLoginName(), QStringLiteral("Ann"));
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Database for Ann"));
        QVERIFY(gpBuf);
        // The login dialog is closed, not deleted.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<DialogLogin *>(w) || !w->isVisible());
    }

    void newUserAddsWriterAndReachesJournalManager()
    {
        QVERIFY(AppFixture::freshInstall());
        AppFixture::whenModal<DialogLogin>([](DialogLogin *login) {
            auto *box = login->findChild<QComboBox *>(QStringLiteral("writerBox"));
            QCOMPARE(box->count(), 0); // nothing ships a writer
            // Set up from inside the login's own callback and before the button is clicked,
            // because the click opens a second modal dialog and does not return until that is
            // closed.
            AppFixture::whenModal<DialogAddUser>([](DialogAddUser *add) {
                add->findChild<QLineEdit *>(QStringLiteral("firstField"))->setText(QStringLiteral("New Writer"));
                add->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("pw"));
                add->findChild<QLineEdit *>(QStringLiteral("confirmationField"))->setText(QStringLiteral("pw"));
                AppFixture::button(add, QStringLiteral("OK"))->click();
            });
            login->findChild<QToolButton *>(QStringLiteral("addWriterButton"))->click();
            // The writer's name is not entered here: after the dialog has added the writer, the
            // login must have it selected by itself for OK to work.
            login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("pw"));
            AppFixture::button(login, QStringLiteral("OK"))->click();
        });
        // Placed before the start so that it catches any message box; an empty list afterwards
        // shows that a new user gets through without one.
        SeamRecorder seams;
        QCOMPARE(startMeridane(), 0);
        QVERIFY(seams.messages.isEmpty());
        // The installed Basic Database opens the journal manager only.
        QCOMPARE(visibleWindowTitles(), QStringList{QStringLiteral("Journal Manager")});
        KvUser *writer = gpMaster->getCurrentUser();
        QCOMPARE(writer->getId(), 1);
        // The folder takes the login name in lower case and keeps the blank: "New Writer" becomes
        // "new writer".
        QCOMPARE(writer->getDirPath(), QStringLiteral("new writer"));
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Database for New Writer"));
        QVERIFY(
            QFile::exists(DataLocation::writerFolder(QStringLiteral("new writer")) + QStringLiteral("/jnls0002.jdb")));
    }

    void journalManagerReachesDatabaseAndWriterDialogs()
    {
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        logInWhenAsked(QStringLiteral("Ann"), QStringLiteral("pw"));
        QCOMPARE(startMeridane(), 0);
        QMainWindow *manager = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Visibility has to be checked too, as hidden journal managers of earlier tests can
            // still be among the top-level widgets with the same title.
            if (w->isVisible() && w->windowTitle() == QLatin1String("Journal Manager"))
                manager = qobject_cast<QMainWindow *>(w);
        }
        QVERIFY(manager);
        // Finds an action by its full text, including the "&" of the shortcut and the dots. The
        // cast at the end gives both returns the type QAction *, which the deduced return type of
        // the lambda requires.
        auto action = [manager](const QString &text) {
            for (QAction *a : manager->findChildren<QAction *>()) {
                if (a->text() == text)
                    return a;
            }
            return static_cast<QAction *>(nullptr);
        };
        action(QStringLiteral("Database &Manager..."))->trigger();
        // This dialog is not modal, so trigger() returns with it still open and it can be looked
        // up as a child of the manager. The next two are modal and need their answers set up
        // before the trigger.
        auto *databases = manager->findChild<DialogDbManager *>();
        QVERIFY(databases && databases->isVisible() && !databases->isModal());

        // Set by the callback, so that an action which opens no dialog at all fails the test
        // instead of passing unnoticed.
        bool writersShown = false;
        AppFixture::whenModal<DialogWriters>([&writersShown](DialogWriters *d) {
            writersShown = true;
            d->closeDialog();
        });
        action(QStringLiteral("Remove &Writer..."))->trigger();
        QVERIFY(writersShown);

        // In this dialog "firstField" takes the old password, whereas in the dialog that adds a
        // writer the field of that name takes the login name.
        AppFixture::whenModal<DialogChangePassword>([](DialogChangePassword *d) {
            d->findChild<QLineEdit *>(QStringLiteral("firstField"))->setText(QStringLiteral("pw"));
            d->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("new"));
            d->findChild<QLineEdit *>(QStringLiteral("confirmationField"))->setText(QStringLiteral("new"));
            AppFixture::button(d, QStringLiteral("OK"))->click();
        });
        action(QStringLiteral("&Change Password..."))->trigger();
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("new")));
    }

    void cancelledLoginEndsWithoutWindowsOrWrites()
    {
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"));
        // Taken after the writer is added, as that writes to the master database itself. Comparing
        // whole files also catches a write that leaves the visible data unchanged.
        const QByteArray before = fileBytes(DataLocation::masterDbFile());
        AppFixture::whenModal<DialogLogin>(
            [](DialogLogin *login) { AppFixture::button(login, QStringLiteral("Cancel"))->click(); });
        QCOMPARE(startMeridane(), -1);
        QCOMPARE(visibleWindowTitles(), QStringList());
        QCOMPARE(fileBytes(DataLocation::masterDbFile()), before);
    }

    void flavourFromApplicationType_data()
    {
        QTest::addColumn<QString>("appType"); // null: no such row
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("first flavour") << "_VELLUMO_" << "Login to Vellumo";
        // The value is compared with letter case, so "_vellumo_" is an unknown value and falls
        // back to the same title as a missing row.
        QTest::newRow("letter case differs") << "_vellumo_" << "Login to Meridane";
        QTest::newRow("second flavour") << "_MERIDANE_" << "Login to Meridane";
        // clang-format on
        QTest::newRow("no value") << QString() << "Login to Meridane";
    }

    void flavourFromApplicationType()
    {
        QFETCH(QString, appType);
        QFETCH(QString, title);
        QVERIFY(AppFixture::freshInstall());
        // A null QString stands for "no such row", which cannot be expressed by saving a value, so
        // the row is deleted.
        if (appType.isNull())
            QVERIFY(MasterSql::exec(QStringLiteral("DELETE FROM startup WHERE field = 'app_type'")));
        else
            QVERIFY(gpMaster->saveStartupValue(QStringLiteral("app_type"), appType));
        QString shownTitle;
        // The title is read while the dialog is open; rejecting it then ends the start with -1, so
        // no windows are opened for this check.
        AppFixture::whenModal<DialogLogin>([&shownTitle](DialogLogin *login) {
            shownTitle = login->windowTitle();
            login->reject();
        });
        QCOMPARE(startMeridane(), -1);
        QCOMPARE(shownTitle, title);
        // Both flags are global and the rows run in one process: the first row leaves KV_APP_VL
        // set, and the second passes only if each start sets the flags anew. Exactly one of them
        // is true after a start.
        QCOMPARE(KV_APP_VL, title.endsWith(QLatin1String("Vellumo")));
        QCOMPARE(KV_APP_MN, !KV_APP_VL);
    }

    // The message says "Click Cancel to exit": the program ends, and nothing
    // shows the journal that could not be opened as an empty one.
    void unopenableJournalEndsTheStart_data()
    {
        QTest::addColumn<QByteArray>("content"); // "missing": the file is removed
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray("missing") << "The file does not exist.";
        // SQLite accepts an empty file as a new, empty database, so this case needs its own check
        // and its own reason.
        QTest::newRow("empty") << QByteArray() << "The file is empty: it is not a journal database.";
        // 4096 bytes of one value do not begin with the SQLite header, so the reason ends with
        // SQLite's own words "file is not a database".
        QTest::newRow("damaged") << QByteArray(4096, '\x17') << "It cannot be read: file is not a database";
    }

    void unopenableJournalEndsTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        const QString file = gpMaster->filePathFor(gpMaster->getDbInfo(ann->getDefaultDbId()));
        if (content == "missing") {
            QVERIFY(QFile::remove(file));
        } else {
            // Truncate replaces the whole journal. For the "empty" row nothing is written
            // afterwards and a file of zero bytes remains.
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(content);
        }
        logInWhenAsked(QStringLiteral("Ann"), QStringLiteral("pw"));
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1);
        // Comparing the complete list also shows that one failure leads to one box and not to
        // several.
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("Unable to establish a database connection.\nClick Cancel to exit.")});
        // Cancel is the sole button, so the box offers no way to go on without a journal.
        QCOMPARE(seams.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database \"%1\" cannot be used. %2").arg(file, reason));
        QCOMPARE(visibleWindowTitles(), QStringList());
        // SQLite creates a missing file when it opens one for writing, which would turn the lost
        // journal into an empty one.
        QCOMPARE(QFileInfo::exists(file), content != "missing"); // nothing made in its place
    }

    // Another Writer's journal put at the name of the Writer's default
    // journal (a symbolic link, a hard link), or the Writer's folder made a
    // symbolic link (to the folder moved elsewhere, or to another Writer's,
    // which holds a copy of Bob's journal under the name of Ana's), ends the
    // start as a journal that cannot be used does: it is never opened, shown
    // or written, and the reason names nobody. It used to open with the other
    // Writer's entries under the Writer's name, and through a linked folder.
    void anotherWritersJournalAsTheDefaultEndsTheStart_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::addColumn<QString>("reason");
        // Shared by two rows: the reason is the same wherever the link leads, even to the Writer's
        // own folder at another place.
        const QString folderLinked = QStringLiteral("Its folder is a symbolic link: a Writer's journal is used through "
                                                    "its own folder and file only, never through a link.");
        QTest::newRow("a symbolic link") << "link"
                                         << "It is a symbolic link: a Writer's journal is used through its own file "
                                            "only, never through a link.";
        QTest::newRow("a hard link") << "hard link"
                                     << "It is a journal in another Writer's list of databases, and a Writer's "
                                        "journals are that Writer's alone.";
        QTest::newRow("the Writer's folder a link to it moved elsewhere") << "folder moved" << folderLinked;
        QTest::newRow("the Writer's folder a link to another Writer's") << "folder of another" << folderLinked;
    }

    void anotherWritersJournalAsTheDefaultEndsTheStart()
    {
        QFETCH(QString, reach);
        QFETCH(QString, reason);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ana = AppFixture::addWriter(QStringLiteral("Ana"), QStringLiteral("pw"));
        KvUser *bob = AppFixture::addWriter(QStringLiteral("Bob"), QStringLiteral("pw"));
        QVERIFY(ana && bob);
        const QString anas = gpMaster->filePathFor(gpMaster->getDbInfo(ana->getDefaultDbId()));
        const QString bobs = gpMaster->filePathFor(gpMaster->getDbInfo(bob->getDefaultDbId()));
        // An entry of Bob's own tells his journal apart from a new, empty one. The doubled quote
        // is how SQL writes a single quote inside a text.
        QVERIFY(TestDatabases::execOnFile(
            bobs, {QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title) VALUES (1, 'Bob''s entry')")}));
        const QString anasFolder = QFileInfo(anas).absolutePath();
        if (reach == QLatin1String("folder moved")) {
            // The folder is moved away whole and a link takes its old name, so the path to Ana's
            // journal still leads to her own, unchanged file; it is the link on the way that is
            // refused.
            const QString elsewhere = TestEnvironment::newTempPath(QStringLiteral("ana"));
            QVERIFY(QDir().rename(anasFolder, elsewhere));
            QVERIFY(QFile::link(elsewhere, anasFolder));
        } else if (reach == QLatin1String("folder of another")) {
            // Bob's folder gets a file with the name of Ana's journal, so that the path through
            // the linked folder leads to a real journal. Otherwise the start could end just
            // because the file was missing.
            const QString bobsFolder = QFileInfo(bobs).absolutePath();
            QVERIFY(JournalFile::copy(bobs, bobsFolder + QLatin1Char('/') + QFileInfo(anas).fileName(),
                                      JournalFile::Overwrite::Never));
            // A link cannot be made where a folder still stands, so Ana's folder goes first.
            QVERIFY(QDir(anasFolder).removeRecursively());
            QVERIFY(QFile::link(bobsFolder, anasFolder));
        } else {
            // Neither kind of link replaces an existing file, so the journal is removed first. The
            // symbolic link's target starts with "../" because it is resolved from the folder that
            // holds the link.
            QVERIFY(QFile::remove(anas));
            // A hard link is an ordinary name for the same file, with no link to be seen at the
            // path. It can be recognised only by finding that the file is also the one in Bob's
            // list, hence the different reason.
            if (reach == QLatin1String("hard link"))
                QCOMPARE(::link(QFile::encodeName(bobs).constData(), QFile::encodeName(anas).constData()), 0);
            else
                QVERIFY(QFile::link(QStringLiteral("../%1/%2").arg(bob->getDirPath(), QFileInfo(bobs).fileName()),
                                    anas));
        }
        // Reading follows links, so in the two file-link rows both arrays hold the bytes of Bob's
        // journal.
        const QByteArray before = fileBytes(bobs);
        const QByteArray anasBefore = fileBytes(anas);

        logInWhenAsked(QStringLiteral("Ana"), QStringLiteral("pw"));
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1);
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("Unable to establish a database connection.\nClick Cancel to exit.")});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database \"%1\" cannot be used. %2").arg(anas, reason));
        QCOMPARE(visibleWindowTitles(), QStringList());
        // The second argument, false, asks for the connection without opening it; with the default
        // the check itself could open the database.
        QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
        QCOMPARE(fileBytes(bobs), before);
        QCOMPARE(fileBytes(anas), anasBefore);
    }

    // The writer's own database carrying code of its own ends the start
    // before anything is written to it.
    void defaultJournalCarryingCodeEndsTheStart_data() { AppFixture::foreignSchemaCases(); }

    void defaultJournalCarryingCodeEndsTheStart()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        QVERIFY(AppFixture::freshInstall());
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        const QString file = gpMaster->filePathFor(gpMaster->getDbInfo(ann->getDefaultDbId()));
        // The ordinary rows are inserted first and the case's own statements run last, so that
        // code they add to the file cannot act on these inserts.
        QVERIFY(TestDatabases::execOnFile(
            file, QStringList{QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title) VALUES (1, 'Kept')"),
                              QStringLiteral("INSERT INTO jnl2page (jnl_id, page_content, page_order) "
                                             "VALUES (1, 'page', 0)")}
                      + statements));
        logInWhenAsked(QStringLiteral("Ann"), QStringLiteral("pw"));
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1);
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("Unable to establish a database connection.\nClick Cancel to exit.")});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database \"%1\" cannot be used. %2").arg(file, reason));
        QCOMPARE(visibleWindowTitles(), QStringList());
        // Nothing ran on it.
        QVERIFY(TestDatabases::openJournal(file));
        // openJournal() has made the file the default connection, which this query uses. One row
        // brings both the title and the number of pages, so "Kept" and 1 show that the content is
        // as it was inserted.
        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("SELECT jnl_title, (SELECT count(*) FROM jnl2page) FROM jnls")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Kept"));
        QCOMPARE(q.value(1).toInt(), 1);
        TestDatabases::closeJournal();
    }

    // A master database that is missing or damaged ends the start with the
    // reason in a box, before any login (read as a master database without
    // writers, a damaged file used to answer every login with "Invalid
    // password for this Writer"; a missing one ended the start silently).
    void unusableMasterDatabaseEndsTheStart_data()
    {
        // `text` is compared in full, while `why` has to be contained in the longer informative
        // text.
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << true << QStringLiteral("The master database is missing.\nClick Cancel to exit.")
                                 << QStringLiteral("does not exist");
        QTest::newRow("damaged") << false
                                 << QStringLiteral("The master database cannot be read.\nClick Cancel to exit.")
                                 << QStringLiteral("file is not a database");
    }
    void unusableMasterDatabaseEndsTheStart()
    {
        QFETCH(bool, missing);
        QFETCH(QString, text);
        QFETCH(QString, why);
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        // The installation left this connection open. It is dropped so that the start has to open
        // the file again; on Unix an open connection could go on reading a file that has been
        // removed.
        QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(kMasterConnectionName));
        if (missing) {
            QVERIFY(QFile::remove(DataLocation::masterDbFile()));
        } else {
            QFile master(DataLocation::masterDbFile());
            // ReadWrite does not truncate: the first 100 bytes are overwritten and the rest stays,
            // so this is a file of normal size that SQLite rejects, not an empty one.
            QVERIFY(master.open(QIODevice::ReadWrite));
            master.write(QByteArray(100, '\0')); // the header is gone
        }
        bool loginShown = false;
        QTimer watch;
        // Looks every 10 ms for a login that should not appear. If one does, it is rejected, so
        // that startMeridane() returns and the flag fails the test instead of the test hanging in
        // the modal dialog.
        QObject::connect(&watch, &QTimer::timeout, [&loginShown] {
            if (auto *login = qobject_cast<DialogLogin *>(QApplication::activeModalWidget())) {
                loginShown = true;
                login->reject();
            }
        });
        watch.start(10);
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1);
        QVERIFY(!loginShown);
        QCOMPARE(seams.messageTexts(), QStringList{text});
        // The single box is examined in detail from here on: the icon, the buttons, the path in
        // quotes and the reason.
        const Seams::MessageRequest &told = seams.messages.first();
        QCOMPARE(told.icon, QMessageBox::Critical);
        QCOMPARE(told.buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
        QVERIFY2(told.informativeText.contains(QStringLiteral("\"%1\"").arg(DataLocation::masterDbFile())),
                 qPrintable(told.informativeText));
        QVERIFY2(told.informativeText.contains(why), qPrintable(told.informativeText));
        QCOMPARE(QFile::exists(DataLocation::masterDbFile()), !missing); // never made by the program
        // This advice is checked for the missing file alone; for a damaged one the path and the
        // reason are enough.
        if (missing) {
            // A new master database would list no writers: the box says so,
            // and that a copy of the lost one brings them back.
            for (const QString &said :
                 {QStringLiteral("Put back a copy of it (a backup of that file): the Writers and their journals come "
                                 "back with it."),
                  QStringLiteral("starts with no Writers"), QStringLiteral("\"%1\"").arg(DataLocation::dbFolder()),
                  QStringLiteral("adding a Writer again makes a new, empty journal"),
                  // and how the journals left in those folders come back
                  QStringLiteral("File > Database Manager..., then \"Add database from an external file\"")})
                QVERIFY2(told.informativeText.contains(said), qPrintable(told.informativeText));
        }
    }

    void unreadableMasterListEndsTheStart_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // The lists name the columns the table keeps. A column that the program asks for is not
        // among them, so the file is sound but the list of writers or databases cannot be read
        // from it.
        QTest::newRow("writers") << "user"
                                 << "uid, login_name, description, password, password_hint, default_dbid, dir_path";
        QTest::newRow("databases") << "metadb"
                                   << "dbid, uid, name, description, path, creation_date, last_backup_date, "
                                      "system_use";
    }

    void unreadableMasterListEndsTheStart()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        // Copies the rows with the listed columns, drops the real table and gives the copy its
        // name. The place markers go by number, not by position: %1 is the table and %2 the
        // columns, although %2 comes first in the text.
        for (const QString &sql :
             {QStringLiteral("CREATE TABLE older AS SELECT %2 FROM %1").arg(table, columns),
              QStringLiteral("DROP TABLE %1").arg(table), QStringLiteral("ALTER TABLE older RENAME TO %1").arg(table)})
            QVERIFY2(MasterSql::exec(sql), qPrintable(sql));
        // As for the damaged file, the connection is dropped so that the start opens the changed
        // database itself.
        QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(kMasterConnectionName));
        bool loginShown = false;
        QTimer watch;
        // The same watch as in unusableMasterDatabaseEndsTheStart: a login must not come up,
        // because with an unreadable list it could not find the writer.
        QObject::connect(&watch, &QTimer::timeout, [&loginShown] {
            if (auto *login = qobject_cast<DialogLogin *>(QApplication::activeModalWidget())) {
                loginShown = true;
                login->reject();
            }
        });
        watch.start(10);
        SeamRecorder seams;
        QCOMPARE(startMeridane(), -1);
        QVERIFY(!loginShown);
        // The headline is the one used for a damaged file; the cause is told apart in the
        // informative text.
        QCOMPARE(seams.messageTexts(),
                 QStringList{QStringLiteral("The master database cannot be read.\nClick Cancel to exit.")});
        const QString why = seams.messages.first().informativeText;
        // "no such column" is SQLite's own wording, so the box passes on the database's error
        // together with the path of the file.
        QVERIFY2(why.contains(DataLocation::masterDbFile()) && why.contains(QLatin1String("no such column")),
                 qPrintable(why));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that its meta-object would be missing at link time.
MERIDANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
