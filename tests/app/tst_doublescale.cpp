// The windows at double scale (QT_SCALE_FACTOR=2, set before the
// application starts) on a screen of 1920 x 1080 pixels, which gives the
// windows 960 x 540 of their own pixels: each opens within the screen, at a
// size that shows its forms: the to-do list more than two rows, the record
// form more than one row, and every label whole.
#include "../journals/entryeditorsupport.h"
#include "../journals/managerfixture.h"
#include "../records/recordfixture.h"
#include "../todos/todofixture.h"
#include "appfixture.h"
#include "clippedlabels.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"

#include "app/dialogdbmanager.h"
#include "journals/windowmgrjournals.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowprompts.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "records/windowmgrarchives.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"

#include <QFile>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// How many rows of the view show whole.
int wholeRows(const QAbstractItemView *view)
{
    const QRect area = view->viewport()->rect();
    int rows = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QRect at = view->visualRect(view->model()->index(row, 0));
        if (at.isValid() && area.contains(QRect(area.left(), at.top(), 1, at.height())))
            ++rows;
    }
    return rows;
}

QString describedGeometry(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect screen = window->screen()->availableGeometry();
    return QStringLiteral("window %1x%2 at %3,%4 on a screen of %5x%6")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(screen.width())
        .arg(screen.height());
}

} // namespace

class TestDoubleScale : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<FixedClock> m_clock;

    // The window shown at the size it opens at, as the program shows it.
    static bool show(QWidget *window)
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    static void checkFits(const QWidget *window)
    {
        QVERIFY2(window->screen()->availableGeometry().contains(window->frameGeometry()),
                 qPrintable(describedGeometry(window)));
        const QString cut = ClippedLabels::first(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut + QStringLiteral("; ") + describedGeometry(window)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(960, 540));
    }

    void init()
    {
        m_clock = std::make_unique<FixedClock>(TodoFixture::kNow);
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }

    void cleanup()
    {
        Seams::resetAll();
        m_cache.reset();
        m_clock.reset();
    }

    void todoManagerShowsRowsAndForm()
    {
        QVERIFY(TodoFixture::makeTodos());
        WindowMgrTodos manager;
        QVERIFY(show(&manager));
        manager.findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
        QTRY_VERIFY(manager.proxy()->rowCount() >= 6);
        checkFits(&manager);
        QVERIFY2(wholeRows(manager.todoList()) > 2,
                 qPrintable(QStringLiteral("%1 rows show; ").arg(wholeRows(manager.todoList()))
                            + describedGeometry(&manager)));
    }

    void recordManagerShowsTheForm()
    {
        RcTemplate *day = RecordFixture::dayTemplate();
        RcTemplateInstance *record = day ? RecordFixture::newRecord(day, QStringLiteral("first")) : nullptr;
        QVERIFY(record);
        WindowMgrArchives manager(nullptr, Qt::WindowFlags());
        QVERIFY(show(&manager));
        for (QTreeWidgetItemIterator it(manager.folderTree()); *it; ++it) {
            if (TreeFoldersTemplates::folderIdOf(*it) == RecordFixture::kMyTemplates)
                manager.folderTree()->setCurrentItem(*it);
        }
        manager.templateList()->setCurrentRow(0);
        clickRow(manager.recordsView(), manager.recordsProxy()->findIndexByInstanceId(record->getId()));
        QCOMPARE(manager.shownInstanceId(), record->getId());
        show(&manager);
        checkFits(&manager);
        QTableWidget *form = manager.recordForm()->table();
        QVERIFY2(wholeRows(form) > 1,
                 qPrintable(QStringLiteral("%1 rows of the record form show; ").arg(wholeRows(form))
                            + describedGeometry(&manager)));
    }

    // Each window opens within the screen, with its labels whole (a window
    // lower than its layout needs would have reached past the screen).
    void windowsOpenWithinTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"journal manager", "Database Manager", "contact manager", "prompt manager"})
            QTest::newRow(window) << window;
    }
    void windowsOpenWithinTheScreen()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> shown;
        if (window == QLatin1String("journal manager")) {
            QVERIFY(ManagerFixture::insertEntry({1, "2009-03-05 10:00:00", "Walk", 5, {}, {}, "", "<p>x</p>"}));
            shown = std::make_unique<WindowMgrJournals>(nullptr, false);
        } else if (window == QLatin1String("Database Manager")) {
            m_cache.reset();
            QVERIFY(AppFixture::freshInstall());
            QVERIFY(AppFixture::logInNewWriter(QStringLiteral("Ann")));
            shown = std::make_unique<DialogDbManager>(nullptr, 0);
        } else if (window == QLatin1String("contact manager")) {
            shown = std::make_unique<WindowContacts>();
        } else {
            shown = std::make_unique<WindowPrompts>(nullptr);
        }
        shown->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(show(shown.get()));
        checkFits(shown.get());
    }
};

// Double scale on a 1920 x 1080 screen, set before the application starts.
int main(int argc, char **argv)
{
    TestEnvironment::setUp();
    const QString config = TestEnvironment::newTempPath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    file.close();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    MERIDANE_TEST_ENGINE_SETUP();
    MeridaneTestApplication app(argc, argv);
    MeridaneTestApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    MeridaneTestApplication::setApplicationName(QStringLiteral("Meridane"));
    TestDoubleScale tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_doublescale.moc"
