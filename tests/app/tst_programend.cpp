// The program ends when the writer closes its last window, whatever window
// was last and however the others were closed: nothing invisible keeps it
// running (and holding the data folder's lock).
#include "appfixture.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "allwindows.h"
#include "app/dialoglogin.h"
#include "app/startup.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QWindow>

namespace {

// How the last window is left.
enum class Closing {
    Close,        // its own close(), as File > Close and File > Exit do
    WindowSystem, // the window manager's close button
};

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

Q_DECLARE_METATYPE(Closing)

MERIDANE_TEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
