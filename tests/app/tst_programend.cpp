// The program ends when the writer closes its last window, whatever window
// was last and however the others were closed: nothing invisible keeps it
// running (and holding the data folder's lock). A SIGTERM or SIGINT ends it
// leaving no page copy and no half-written export behind.
#include "appfixture.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "allwindows.h"
#include "app/dialoglogin.h"
#include "app/startup.h"
#include "base/leftoverfiles.h"
#include "exchange/newfile.h"
#include "journals/scratchfolder.h"
#include "journals/webeditview.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

// Set in the child process of endsBySignalLeavingNoFiles().
const char kSignalChild[] = "MERIDANE_SIGNAL_CHILD";

// How the last window is left.
enum class Closing {
    Close,        // its own close(), as File > Close and File > Exit do
    WindowSystem, // the window manager's close button
};
} // namespace

Q_DECLARE_METATYPE(Closing)

namespace {

void closeWindow(QWidget *window, Closing how)
{
    if (how == Closing::WindowSystem && window->windowHandle()) {
        window->windowHandle()->close();
    } else {
        window->close();
    }
}

WindowMgrJournals *journalManager()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *manager = qobject_cast<WindowMgrJournals *>(w); manager && manager->isVisible())
            return manager;
    }
    return nullptr;
}

QStringList visibleWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names << QString::fromLatin1(w->metaObject()->className());
    }
    return names;
}

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

    // Runs the event loop as the program does after start-up, with `steps`
    // run from inside it; true when the loop ended by itself (a time limit
    // ends it otherwise).
    static bool endsBy(const std::function<void()> &steps)
    {
        bool endedByLimit = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&endedByLimit] {
            endedByLimit = true;
            qWarning() << "still running, with these windows shown:" << visibleWindows();
            QCoreApplication::exit(1);
        });
        limit.start(60000);
        QTimer::singleShot(0, qApp, steps);
        const int status = QCoreApplication::exec();
        return !endedByLimit && status == 0;
    }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }

    // The program ended by a signal while a page is open (its copy in the
    // private scratch folder) and an export is being written (its ".part"
    // file beside the files of the export): both go, and the signal still
    // ends the program. Run in a child process: this test program itself,
    // running only childEditsAndExports().
    void endsBySignalLeavingNoFiles_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endsBySignalLeavingNoFiles()
    {
        QFETCH(int, signal);
        const QString exports = TestEnvironment::newTempPath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(exports));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kSignalChild), exports);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-nocrashhandler"), QStringLiteral("childEditsAndExports")});
        QVERIFY(child.waitForStarted(30000));
        QString output;
        static const QRegularExpression ready(QStringLiteral("SCRATCH FOLDER: (\\S+)\n"));
        QRegularExpressionMatch match;
        while (!(match = ready.match(output)).hasMatch() && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            output += QString::fromLocal8Bit(child.readAllStandardOutput());
        }
        QVERIFY2(match.hasMatch(), qPrintable(output + QString::fromLocal8Bit(child.readAllStandardError())));
        const QString scratch = match.captured(1);
        QVERIFY(!QDir(scratch).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(!QDir(exports).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), signal);
        QVERIFY2(!QFileInfo::exists(scratch), qPrintable(scratch));
        QCOMPARE(QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The child's part of endsBySignalLeavingNoFiles(): it sets up as the
    // program's start does, shows a page and writes an export's file that
    // is not yet in place, then waits for the signal.
    void childEditsAndExports()
    {
        const QString exports = qEnvironmentVariable(kSignalChild);
        if (exports.isEmpty())
            QSKIP("runs only as the child of endsBySignalLeavingNoFiles");
        LeftoverFiles::installSignalHandlers();
        WebEditView view;
        view.resize(800, 600);
        view.show();
        QVERIFY(view.loadHtml(QStringLiteral("<p>typed and not yet saved</p>")));
        NewFile part;
        QVERIFY(part.write(exports, "<journals>"));
        std::printf("SCRATCH FOLDER: %s\n", qPrintable(ScratchFolder::path()));
        std::fflush(stdout);
        QTest::qWait(600000);
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    }

    // The journal manager goes first; the window closed after it is the last.
    void endsWithTheLastWindow_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<Closing>("how");
        QTest::newRow("entry editor") << "entry" << false << Closing::Close;
        QTest::newRow("entry editor, closed by the window system") << "entry" << false << Closing::WindowSystem;
        QTest::newRow("entry editor with changes, discarded") << "entry" << true << Closing::Close;
        QTest::newRow("new entry editor") << "new entry" << false << Closing::Close;
        QTest::newRow("manager after the entry editor") << "manager" << false << Closing::Close;
        QTest::newRow("to-do manager") << "todos" << false << Closing::Close;
        QTest::newRow("prompt manager") << "prompts" << false << Closing::Close;
    }
    void endsWithTheLastWindow()
    {
        QFETCH(QString, last);
        QFETCH(bool, typed);
        QFETCH(Closing, how);
        QVERIFY(AppFixture::freshInstall());
        AppFixture::addWriter(QStringLiteral("Ann"), QStringLiteral("pw"));
        AppFixture::whenModal<DialogLogin>([](DialogLogin *login) {
            login->findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(QStringLiteral("Ann"));
            login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("pw"));
            AppFixture::button(login, QStringLiteral("OK"))->click();
        });
        StartupOptions options;
        options.prepareEditors = true; // as the program starts
        QCOMPARE(startMeridane(options), 0);
        QPointer<WindowMgrJournals> manager = journalManager();
        QVERIFY(manager);
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Discard;

        QPointer<QWidget> other;
        if (last == QLatin1String("todos")) {
            other = WindowLinks::open(WindowLinks::Link::TodoManager, manager);
        } else if (last == QLatin1String("prompts")) {
            other = WindowLinks::open(WindowLinks::Link::PromptManager, manager);
        } else {
            int id = 0;
            if (last != QLatin1String("new entry")) {
                KvJournal *entry = gpBuf->createJournalEntry();
                entry->setTitle(QStringLiteral("Stored"));
                QVERIFY(gpBuf->saveJournalToDB(entry));
                id = entry->getId();
            }
            other = WindowLinks::openEntryEditor(id, manager);
        }
        QVERIFY(other);
        QVERIFY(QTest::qWaitForWindowExposed(other));
        if (typed) {
            auto *title = other->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
            QVERIFY(title);
            title->setText(QStringLiteral("typed"));
            title->setModified(true);
        }

        const bool managerLast = last == QLatin1String("manager");
        QVERIFY(endsBy([=] {
            closeWindow(managerLast ? other.data() : manager.data(), Closing::Close);
            closeWindow(managerLast ? manager.data() : other.data(), how);
        }));
        QCOMPARE(visibleWindows(), QStringList());
    }
};

MERIDANE_TEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
