// The windows at double scale (QT_SCALE_FACTOR=2, set before the
// application starts) on a screen of 1600 x 1000 pixels, or of 1280 x 800
// (the run named MERIDANE_TEST_SCREEN=1280x800), which gives the windows
// 800 x 500 or 640 x 400 of their own pixels: each opens within the screen
// with every label whole, its lists keep their rows with a refusal bar
// shown (the form around them scrolls instead), and a field that gets the
// keyboard shows with its label.
#include "../journals/entryeditorsupport.h"
#include "../journals/managerfixture.h"
#include "../records/recordfixture.h"
#include "../todos/todofixture.h"
#include "appfixture.h"
#include "clippedlabels.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "offscreenscreen.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"

#include "allwindows.h"
#include "analysis/timelinetemplatechooser.h"
#include "app/dialogadduser.h"
#include "app/dialogchangepassword.h"
#include "app/dialogdbexternal.h"
#include "app/dialogdbmanager.h"
#include "app/dialogdbselect.h"
#include "app/dialoglogin.h"
#include "app/dialogpasswordhint.h"
#include "app/dialogwriters.h"
#include "base/notices.h"
#include "journals/dialogbigday.h"
#include "journals/dialogexportimport.h"
#include "journals/dialogfind.h"
#include "journals/dialogjournaltypes.h"
#include "journals/dialogtreecategories.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "libraries/dialoglibrarychooser.h"
#include "records/dialognumberunits.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "records/windowrctemplate.h"
#include "todos/dialogtreeprojects.h"
#include "widgets/dialogabout.h"
#include "widgets/dialoggeneric.h"
#include "widgets/dialogpreferences.h"
#include "journals/viewjournals.h"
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

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QWizard>

#include <functional>
#include <memory>

namespace {

// The screen of this run, in pixels: 1600x1000 unless MERIDANE_TEST_SCREEN names another.
QSize screenPixels()
{
    const QList<QByteArray> parts = qgetenv("MERIDANE_TEST_SCREEN").split('x');
    if (parts.size() == 2 && parts.at(0).toInt() > 0 && parts.at(1).toInt() > 0)
        return {parts.at(0).toInt(), parts.at(1).toInt()};
    return {1600, 1000};
}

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

// Whether the widget shows whole in its window: no part of it is cut by a
// scroll area, a splitter or the window's edge.
bool showsWhole(const QWidget *widget)
{
    return widget->isVisible() && widget->visibleRegion() == QRegion(widget->rect());
}

// The label widget of the table's row that holds `text` in column 1.
QWidget *rowLabel(const QTableWidget *table, const QString &text, int *row)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto *label = qobject_cast<QLabel *>(table->cellWidget(r, 1));
        if (label && label->text() == text) {
            *row = r;
            return table->cellWidget(r, 1);
        }
    }
    return nullptr;
}

// A window of the table, shown, with what the test checks in it.
struct Shown
{
    std::unique_ptr<QWidget> window;
    // Each list with the rows it shows at the least.
    QList<QPair<QAbstractItemView *, int>> lists;
    // A field the writer moves to, and its label.
    QPointer<QWidget> field;
    QPointer<QWidget> label;
};

using WindowLinks::Link;

// Every window, dialog and wizard of the program, made as the program makes
// it, by name; the ones of the window links open themselves.
const QList<QPair<const char *, std::function<QWidget *()>>> &everyWindow()
{
    const auto link = [](Link named) { return [named] { return WindowLinks::open(named, nullptr); }; };
    static const QList<QPair<const char *, std::function<QWidget *()>>> windows{
        {"journal manager", [] { return new WindowMgrJournals(nullptr, false); }},
        {"entry editor", [] { return WindowJEdit::openEditor(1, nullptr); }},
        {"record template editor",
         [] {
             // The template list the editor belongs to, in a window of its own.
             auto *owner = new QWidget;
             auto *list = new ListRcTemplates(owner);
             RcTemplate *day = RecordFixture::dayTemplate();
             gpBuf->loadRecordTemplates(list, RecordFixture::kMyTemplates, false, false);
             auto *editor = new WindowRcTemplate(list, gpBuf->getRecordTemplateFolder(RecordFixture::kMyTemplates),
                                                 day ? day->getId() : -1);
             QObject::connect(editor, &QObject::destroyed, owner, &QObject::deleteLater);
             return editor;
         }},
        {"prompt manager", link(Link::PromptManager)},
        {"bookmark manager", link(Link::BookmarkManager)},
        {"contact manager", link(Link::ContactManager)},
        {"place manager", link(Link::PlacesManager)},
        {"record manager", link(Link::RecordManager)},
        {"to-do manager", link(Link::TodoManager)},
        {"timeline", link(Link::Timeline)},
        {"pattern analyst", link(Link::PatternAnalyst)},
        {"theme analyst", link(Link::ThemeAnalyst)},
        {"journal import wizard", link(Link::JournalImportWizard)},
        {"journal export wizard", link(Link::JournalExportWizard)},
        {"prompt import wizard", link(Link::PromptImportWizard)},
        {"prompt export wizard", link(Link::PromptExportWizard)},
        {"bookmark import wizard", link(Link::BookmarkImportWizard)},
        {"bookmark export wizard", link(Link::BookmarkExportWizard)},
        {"record import wizard", link(Link::RecordImportWizard)},
        {"record export wizard", link(Link::RecordExportWizard)},
        {"to-do export wizard", link(Link::TodoExportWizard)},
        {"Database Manager", [] { return new DialogDbManager(nullptr, 0); }},
        {"database chooser", [] { return new DialogDbSelect(nullptr, 0); }},
        {"external database", [] { return new DialogDbExternal(nullptr); }},
        {"writers", [] { return new DialogWriters(nullptr, 0); }},
        {"new writer", [] { return new DialogAddUser(nullptr); }},
        {"log-in", [] { return new DialogLogin(nullptr); }},
        {"Change Password", [] { return new DialogChangePassword(nullptr); }},
        {"password hint", [] { return new DialogPasswordHint(QStringLiteral("the name of the first cat"), nullptr); }},
        {"categories", [] { return new DialogTreeCategories(nullptr, false); }},
        {"journal types", [] { return new DialogJournalTypes(nullptr); }},
        {"big days", [] { return new DialogBigday(nullptr); }},
        {"find", [] { return new DialogFind(nullptr); }},
        {"export and import", [] { return new DialogExportImport(nullptr); }},
        {"projects", [] { return new DialogTreeProjects(nullptr); }},
        {"units", [] { return new DialogNumberUnits(nullptr, false); }},
        {"template folder chooser", [] { return new DialogSelectTemplateFolder(nullptr); }},
        {"template chooser", [] { return new DialogSelectTemplate(nullptr); }},
        {"prompt library chooser", [] { return new DialogPromptLibraries(nullptr, 0); }},
        {"bookmark library chooser", [] { return new DialogBookmarkLibraries(nullptr, 0); }},
        {"timeline template chooser", [] { return new TimelineTemplateChooser(nullptr); }},
        {"About", [] { return new DialogAbout; }},
        {"name and description", [] { return new DialogGeneric(nullptr); }},
        {"Preferences", [] { return new DialogPreferences(nullptr); }},
    };
    return windows;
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

    // A refusal of a store as the window shows it, in a bar above its form.
    static void showRefusal(QWidget *window)
    {
        Notices::saveRefused(window, QStringLiteral("The changes could not be saved."),
                             QStringLiteral("The journal database did not accept the change: database is locked. "
                                            "Your changes stay in the window; save again once the other program "
                                            "has let the journal go."));
    }

    void openJournalManager(Shown *shown)
    {
        QVERIFY(ManagerFixture::insertEntry({1, "2009-03-05 10:00:00", "Walk", 5, {}, {}, "", "<p>x</p>"}));
        for (int id = 2; id <= 8; ++id)
            QVERIFY(ManagerFixture::insertEntry({id, "2009-03-06 10:00:00", "More", 5, {}, {}, "", "<p>x</p>"}));
        auto *manager = new WindowMgrJournals(nullptr, false);
        shown->window.reset(manager);
        shown->lists << qMakePair(static_cast<QAbstractItemView *>(manager->entryList()), 3);
        shown->field = manager->findChild<QWidget *>(QStringLiteral("patternEdit"));
    }

    void openDatabaseManager(Shown *shown)
    {
        m_cache.reset();
        QVERIFY(AppFixture::freshInstall());
        QVERIFY(AppFixture::logInNewWriter(QStringLiteral("Ann")));
        shown->window = std::make_unique<DialogDbManager>(nullptr, 0);
        // The lowest field of the form.
        shown->field = shown->window->findChild<QWidget *>(QStringLiteral("backupLocationField"));
    }

    void openRecordManager(Shown *shown)
    {
        RcTemplate *day = RecordFixture::dayTemplate();
        RcTemplateInstance *record = day ? RecordFixture::newRecord(day, QStringLiteral("first")) : nullptr;
        QVERIFY(record);
        for (int more = 0; more < 4; ++more)
            QVERIFY(RecordFixture::newRecord(day, QStringLiteral("more")));
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        shown->window.reset(manager);
        QVERIFY(show(manager));
        for (QTreeWidgetItemIterator it(manager->folderTree()); *it; ++it) {
            if (TreeFoldersTemplates::folderIdOf(*it) == RecordFixture::kMyTemplates)
                manager->folderTree()->setCurrentItem(*it);
        }
        manager->templateList()->setCurrentRow(0);
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(record->getId()));
        QCOMPARE(manager->shownInstanceId(), record->getId());
        QTableWidget *form = manager->recordForm()->table();
        shown->lists << qMakePair(static_cast<QAbstractItemView *>(manager->recordsView()), 3)
                     << qMakePair(static_cast<QAbstractItemView *>(form), 3);
        // A number with its unit, far down the form.
        int row = -1;
        shown->label = rowLabel(form, QStringLiteral("Pace"), &row);
        QVERIFY(shown->label);
        shown->field = form->cellWidget(row, 2);
    }

    void openTodoManager(Shown *shown)
    {
        QVERIFY(TodoFixture::makeTodos());
        auto *manager = new WindowMgrTodos(nullptr);
        shown->window.reset(manager);
        QVERIFY(show(manager));
        manager->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
        QTRY_VERIFY(manager->proxy()->rowCount() >= 6);
        shown->lists << qMakePair(static_cast<QAbstractItemView *>(manager->todoList()), 4);
        QVERIFY(TodoFixture::clickTodo(manager, 2));
        shown->field = manager->findChild<QWidget *>(QStringLiteral("percentEdit"));
        shown->label = manager->findChild<QWidget *>(QStringLiteral("percentLabel"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        registerAllWindows();
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), screenPixels() / 2);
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

    // Each window opens within the screen, with its labels whole (a window
    // lower than its layout needs would have reached past the screen), with
    // a refusal bar too; its lists keep their rows, and the field the writer
    // moves to shows with its label.
    void windowsOpenWithinTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("bar");
        const QString screen = QStringLiteral("%1x%2").arg(screenPixels().width()).arg(screenPixels().height());
        for (const char *window : {"journal manager", "Database Manager", "record manager", "to-do manager",
                                   "contact manager", "prompt manager"}) {
            for (const bool bar : {false, true})
                QTest::addRow("%s, %s%s", qPrintable(screen), window, bar ? ", refusal bar" : "")
                    << QString::fromLatin1(window) << bar;
        }
    }
    void windowsOpenWithinTheScreen()
    {
        QFETCH(QString, window);
        QFETCH(bool, bar);
        Shown shown;
        if (window == QLatin1String("journal manager"))
            openJournalManager(&shown);
        else if (window == QLatin1String("Database Manager"))
            openDatabaseManager(&shown);
        else if (window == QLatin1String("record manager"))
            openRecordManager(&shown);
        else if (window == QLatin1String("to-do manager"))
            openTodoManager(&shown);
        else if (window == QLatin1String("contact manager"))
            shown.window = std::make_unique<WindowContacts>();
        else
            shown.window = std::make_unique<WindowPrompts>(nullptr);
        if (QTest::currentTestFailed())
            return;
        QWidget *opened = shown.window.get();
        opened->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(show(opened));
        if (bar)
            showRefusal(opened);
        QCoreApplication::processEvents();

        QVERIFY2(opened->screen()->availableGeometry().contains(opened->frameGeometry()),
                 qPrintable(describedGeometry(opened)));
        const QString cut = ClippedLabels::first(opened);
        QVERIFY2(cut.isEmpty(), qPrintable(cut + QStringLiteral("; ") + describedGeometry(opened)));
        for (const auto &[list, rows] : std::as_const(shown.lists)) {
            QVERIFY2(wholeRows(list) >= rows, qPrintable(QStringLiteral("%1: %2 rows show, %3 wanted; ")
                                                             .arg(list->objectName())
                                                             .arg(wholeRows(list))
                                                             .arg(rows)
                                                         + describedGeometry(opened)));
        }
        if (!shown.field)
            return;
        // The writer moves to the field: it shows, with its label.
        shown.field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shown.field->hasFocus());
        if (!shown.label) {
            const QList<QLabel *> labels = opened->findChildren<QLabel *>();
            for (QLabel *label : labels) {
                if (label->buddy() == shown.field)
                    shown.label = label;
            }
        }
        QVERIFY(shown.label);
        QTRY_VERIFY2(showsWhole(shown.label), qPrintable(QStringLiteral("label %1 at %2,%3 of %4")
                                                             .arg(shown.label->objectName())
                                                             .arg(shown.label->mapTo(opened, QPoint()).x())
                                                             .arg(shown.label->mapTo(opened, QPoint()).y())
                                                             .arg(describedGeometry(opened))));
        QVERIFY(!shown.field->visibleRegion().isEmpty());
    }

    // Every window, dialog and wizard opens within the screen, with every
    // label whole; a wizard on each of its pages.
    void everyWindowOpensWithinTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        for (const auto &[name, open] : everyWindow())
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyWindowOpensWithinTheScreen()
    {
        QFETCH(QString, window);
        m_cache.reset();
        QVERIFY(ManagerFixture::logInWithEntries());
        SeamRecorder answers; // a page's Continue may ask
        std::function<QWidget *()> open;
        for (const auto &[name, opener] : everyWindow()) {
            if (window == QLatin1String(name))
                open = opener;
        }
        QPointer<QWidget> shown = open();
        QVERIFY(shown);
        QVERIFY(show(shown));
        const auto check = [&shown](const QString &where) {
            QVERIFY2(shown->screen()->availableGeometry().contains(shown->frameGeometry()),
                     qPrintable(where + describedGeometry(shown)));
            const QString cut = ClippedLabels::first(shown);
            QVERIFY2(cut.isEmpty(), qPrintable(where + cut + QStringLiteral("; ") + describedGeometry(shown)));
        };
        check(QString());
        // A wizard on each page the writer reaches by Continue with what it
        // offers first, up to the page that stores or writes.
        if (auto *wizard = qobject_cast<QWizard *>(shown.data())) {
            while (!wizard->currentPage()->isCommitPage() && wizard->currentPage()->isComplete()
                   && wizard->nextId() != -1 && !QTest::currentTestFailed()) {
                const int before = wizard->currentId();
                wizard->next();
                QCoreApplication::processEvents();
                if (wizard->currentId() == before)
                    break;
                check(QStringLiteral("page \"%1\": ").arg(wizard->currentPage()->title()));
            }
        }
        shown->setAttribute(Qt::WA_DeleteOnClose, false);
        shown->close();
        delete shown;
    }
};

// Double scale on the screen of the run, set before the application starts.
int main(int argc, char **argv)
{
    TestEnvironment::setUp();
    if (!OffscreenScreen::use(screenPixels()))
        return 1;
    qputenv("QT_SCALE_FACTOR", "2");
    MERIDANE_TEST_ENGINE_SETUP();
    MeridaneTestApplication app(argc, argv);
    MeridaneTestApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    MeridaneTestApplication::setApplicationName(QStringLiteral("Meridane"));
    TestDoubleScale tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return TestEnvironment::exec(&tc, argc, argv);
}

#include "tst_doublescale.moc"
