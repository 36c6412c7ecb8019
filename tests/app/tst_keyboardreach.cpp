// Every command a window offers is reached by keys: Tab from the window's
// first field meets each of its controls (the small tool bars' buttons under
// the lists included), a gear button opens its menu with Space and Down, a
// list's rows are chosen with the arrows, Space and Return, and each command
// of a tool bar has a menu entry with its own letter, so that it stays
// reachable when the bar's overflow hides its button; every entry of every
// menu has a letter of its own in its menu.
#include "../journals/entryeditorsupport.h"
#include "../journals/managerfixture.h"
#include "../records/recordfixture.h"
#include "../records/recordwriter.h"
#include "../todos/todofixture.h"
#include "appfixture.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "seamrecorder.h"
#include "tabwalk.h"
#include "testmain.h"
#include "viewfocus.h"

#include "allwindows.h"
#include "app/dialogdbmanager.h"
#include "analysis/windowtimeline.h"
#include "journals/windowmgrjournals.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/viewinstances.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// What a control is called in the tables below: its object name, the text
// of its button (without "&" and line breaks), or for a button that shows
// only a picture the text of its action; "menu:<entry>" is the button whose
// menu begins with that entry (a gear); "value:<caption>" the editor of the
// value in the record form's row of that caption.
bool isControl(const QWidget *widget, const QString &name)
{
    if (!widget)
        return false;
    if (widget->objectName() == name)
        return true;
    const QString valuePrefix = QStringLiteral("value:");
    if (name.startsWith(valuePrefix)) {
        auto *form = widget->window()->findChild<TodoTabRecord *>();
        return form && RecordWriter::cellOf<QWidget>(form, name.mid(valuePrefix.size())) == widget;
    }
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return false;
    const auto plain = [](const QString &text) { return QString(text).remove(QLatin1Char('&')).simplified(); };
    if (plain(button->text()) == name)
        return true;
    const auto *tool = qobject_cast<const QToolButton *>(widget);
    if (!tool)
        return false;
    if (tool->defaultAction() && plain(tool->defaultAction()->text()) == name)
        return true;
    const QString menuPrefix = QStringLiteral("menu:");
    return name.startsWith(menuPrefix) && tool->menu() && !tool->menu()->actions().isEmpty()
           && plain(tool->menu()->actions().constFirst()->text()) == name.mid(menuPrefix.size());
}

QWidget *control(const QWidget *window, const QString &name)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (isControl(widget, name))
            return widget;
    }
    return nullptr;
}

// The widgets met, as the writer would tell them apart.
QString described(const QList<QWidget *> &met)
{
    QStringList names;
    for (const QWidget *widget : met) {
        QString name = widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("nothing");
        if (widget && !widget->objectName().isEmpty())
            name += QLatin1Char(' ') + widget->objectName();
        if (const auto *tool = qobject_cast<const QToolButton *>(widget))
            name += QStringLiteral(" \"%1\"").arg(
                (tool->defaultAction() ? tool->defaultAction()->text() : tool->text()).simplified());
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

// The top-level menu entries of the window's menu bar, by menu title.
QAction *menuEntry(const QMainWindow *window, const QString &menuTitle, const QString &entry)
{
    for (QAction *menuAction : window->menuBar()->actions()) {
        if (!menuAction->menu() || QString(menuAction->text()).remove(QLatin1Char('&')) != menuTitle)
            continue;
        for (QAction *action : menuAction->menu()->actions()) {
            if (QString(action->text()).remove(QLatin1Char('&')) == entry)
                return action;
        }
    }
    return nullptr;
}

// The letter that chooses the entry in its menu ("&Records..." -> 'r').
QChar letterOf(const QAction *action)
{
    const QString text = action->text();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) != QLatin1Char('&'))
                return text.at(i + 1).toLower();
            ++i;
        }
    }
    return {};
}

// What is wrong with the letters of these entries (a menu, or the titles of
// a menu bar) and of the menus under them: an entry with text and no letter,
// or a letter that an entry before it in the same menu has. Separators, and
// entries without text, have no letter to give.
QStringList letterFaults(const QList<QAction *> &entries, const QString &where)
{
    QStringList faults;
    QHash<QChar, QString> taken; // letter -> the entry that has it
    for (const QAction *entry : entries) {
        if (entry->isSeparator() || entry->text().isEmpty())
            continue;
        const QString text = entry->text();
        const QChar letter = letterOf(entry);
        if (letter.isNull())
            faults << QStringLiteral("%1: \"%2\" has no letter").arg(where, text);
        else if (taken.contains(letter))
            faults << QStringLiteral("%1: \"%2\" and \"%3\" share the letter %4")
                          .arg(where, taken.value(letter), text, letter);
        else
            taken.insert(letter, text);
        if (entry->menu())
            faults << letterFaults(entry->menu()->actions(), where + QStringLiteral(" > ") + text);
    }
    return faults;
}

// Watches for a pop-up menu while keys are pressed: notes the first one that
// shows and closes it (a button's menu runs until it closes).
class PopupCatcher : public QObject
{
public:
    PopupCatcher()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                if (!m_seen)
                    m_seen = popup;
                popup->close();
            }
        });
        m_timer.start();
    }
    QWidget *seen() const { return m_seen; }

private:
    QTimer m_timer;
    QPointer<QWidget> m_seen;
};

} // namespace

class TestKeyboardReach : public QObject
{
    Q_OBJECT

    struct Opened
    {
        std::shared_ptr<QWidget> window;
        QWidget *start = nullptr; // the window's first field
    };

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<FixedClock> m_clock;

    static Opened shown(std::shared_ptr<QWidget> window, const char *start)
    {
        window->show();
        // Wider than the test's screen lets a window open (the program
        // fits it to the screen as it shows), so that every button of its
        // tool bars shows.
        window->resize(1100, 800);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return {};
        return {window, window->findChild<QWidget *>(QLatin1String(start))};
    }

    // ---- The windows of the tables ----

    Opened entryEditor()
    {
        const int id = EntryEditor::storeOnePage(QStringLiteral("Walk"), QStringLiteral("<p>x</p>"));
        WindowJEdit *editor = WindowJEdit::openEditor(id, nullptr);
        // The editor goes as the program lets it go (cleanup() closes it).
        return shown(std::shared_ptr<QWidget>(editor, [](QWidget *) {}), "titleEdit");
    }

    Opened todoManager()
    {
        if (!TodoFixture::makeTodos())
            return {};
        auto manager = std::make_shared<WindowMgrTodos>();
        Opened opened = shown(manager, "titleEdit");
        if (!opened.window)
            return {};
        manager->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
        // A to-do shown, so that its form takes the keyboard.
        clickRow(manager->todoList(), manager->proxy()->findIndexByTodoId(1));
        return opened;
    }

    Opened journalManager()
    {
        if (!ManagerFixture::insertEntry({1, "2009-03-05 10:00:00", "Walk by the sea", 5, {}, {}, "", "<p>x</p>"}))
            return {};
        return shown(std::make_shared<WindowMgrJournals>(nullptr, false), "searchLine");
    }

    Opened recordManager()
    {
        RcTemplate *day = RecordFixture::dayTemplate();
        RcTemplateInstance *record = day ? RecordFixture::newRecord(day, QStringLiteral("first")) : nullptr;
        if (!record)
            return {};
        auto manager = std::make_shared<WindowMgrArchives>(nullptr, Qt::WindowFlags());
        Opened opened = shown(manager, "folderTree");
        if (!opened.window)
            return {};
        for (QTreeWidgetItemIterator it(manager->folderTree()); *it; ++it) {
            if (TreeFoldersTemplates::folderIdOf(*it) == RecordFixture::kMyTemplates)
                manager->folderTree()->setCurrentItem(*it);
        }
        manager->templateList()->setCurrentRow(0);
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(record->getId()));
        if (manager->shownInstanceId() != record->getId())
            return {};
        return opened;
    }

    Opened databaseManager()
    {
        m_cache.reset(); // a fresh installation of its own
        if (!AppFixture::freshInstall())
            return {};
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        if (!ann
            || !gpMaster->createDatabase(QStringLiteral("Travel"), QStringLiteral("trips"), ann->getDirPath(), 2, -1))
            return {};
        return shown(std::make_shared<DialogDbManager>(nullptr, 0), "databaseList");
    }

    Opened templateEditor()
    {
        // The list the editor files its template in lives as long as the editor.
        auto owner = std::make_shared<QWidget>();
        auto *list = new ListRcTemplates(owner.get());
        auto *editor = new WindowRcTemplate(list, gpBuf->getRecordTemplateFolder(RecordFixture::kMyTemplates), -1);
        return shown(std::shared_ptr<QWidget>(editor, [owner](QWidget *window) { delete window; }), "fieldTree");
    }

    Opened open(const QString &window)
    {
        const QMap<QString, std::function<Opened()>> windows{
            {QStringLiteral("entry editor"), [this] { return entryEditor(); }},
            {QStringLiteral("to-do manager"), [this] { return todoManager(); }},
            {QStringLiteral("journal manager"), [this] { return journalManager(); }},
            {QStringLiteral("record manager"), [this] { return recordManager(); }},
            {QStringLiteral("Database Manager"), [this] { return databaseManager(); }},
            {QStringLiteral("template editor"), [this] { return templateEditor(); }},
            {QStringLiteral("contact manager"), [] { return shown(std::make_shared<WindowContacts>(), "folderTree"); }},
            {QStringLiteral("place manager"), [] { return shown(std::make_shared<WindowPlaces>(), "folderTree"); }},
            {QStringLiteral("bookmark manager"),
             [] { return shown(std::make_shared<WindowBookmarks>(nullptr, BD_NONE), "folderTree"); }},
            {QStringLiteral("prompt manager"),
             [] { return shown(std::make_shared<WindowPrompts>(nullptr), "collectionCombo"); }},
            {QStringLiteral("timeline"), [] { return shown(std::make_shared<WindowTimeline>(), "timelineView"); }},
        };
        return windows.value(window)();
    }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }

    void init()
    {
        m_clock = std::make_unique<FixedClock>(TodoFixture::kNow);
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }

    void cleanup()
    {
        {
            SeamRecorder seams;
            EntryEditor::closeAll(seams);
        }
        Seams::resetAll();
        m_cache.reset();
        m_clock.reset();
    }

    // Tab from the window's first field reaches each control.
    void tabReachesEveryControl_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("entry editor") << "entry editor"
                                      << QStringList{"listCategories",
                                                     "Select the category associations",
                                                     "Add the string input as a new tag",
                                                     "Remove the selected tag",
                                                     "Add a new bookmark association",
                                                     "Remove the association to the selected bookmark",
                                                     "menu:Open Selected Bookmark"};
        QTest::newRow("to-do manager") << "to-do manager"
                                       << QStringList{"New To-Do",
                                                      "Delete To-Do",
                                                      "todoList",
                                                      "Add a new To-Do",
                                                      "Delete the selected To-Do",
                                                      "menu:Print To-Do List",
                                                      "Project...",
                                                      "Schedule...",
                                                      "Categories...",
                                                      "Add a tag",
                                                      "projectTree",
                                                      "Add a child project",
                                                      "menu:Add root project"};
        QTest::newRow("journal manager") << "journal manager"
                                         << QStringList{"Open Journal", "New Journal", "searchLine",  "Search Content",
                                                        "Clear Search", "Places",      "To-Do Lists", "Records"};
        QTest::newRow("record manager") << "record manager"
                                        << QStringList{"folderTree",
                                                       "Create a child folder of the selected template folder",
                                                       "menu:Add a root folder",
                                                       "templateList",
                                                       "Create a new template",
                                                       "menu:Edit the selected template",
                                                       "recordsView",
                                                       "Create a new record",
                                                       "Save Record",
                                                       "value:Steps"};
        QTest::newRow("Database Manager") << "Database Manager"
                                          << QStringList{"databaseList",
                                                         "Make a copy of the selected database",
                                                         "Delete the selected database",
                                                         "menu:Backup database file to another location",
                                                         "nameField",
                                                         "Close"};
    }
    void tabReachesEveryControl()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, controls);
        const Opened opened = open(window);
        QVERIFY(opened.window && opened.start);
        QList<QWidget *> met = TabWalk::from(opened.start, 80);
        QVERIFY(!met.isEmpty());
        met.prepend(opened.start);
        for (const QString &name : controls) {
            QVERIFY2(control(opened.window.get(), name), qPrintable(QStringLiteral("no control ") + name));
            const bool reached =
                std::any_of(met.cbegin(), met.cend(), [&name](const QWidget *w) { return isControl(w, name); });
            QVERIFY2(reached,
                     qPrintable(QStringLiteral("Tab never reaches %1; it meets: %2").arg(name, described(met))));
        }
    }

    // Each command of a manager's tool bar has a menu entry with a letter,
    // in a menu with a letter: the bar's overflow hides the buttons at its
    // end when the window is narrow (at a large scale).
    void toolBarCommandsHaveMenuEntries_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("entry");
        const auto rows = [](const char *window, std::initializer_list<std::pair<const char *, const char *>> entries) {
            for (const auto &[menu, entry] : entries)
                QTest::addRow("%s: %s", window, entry) << window << menu << entry;
        };
        rows("journal manager", {{"File", "Open Journal Entry"},
                                 {"File", "New Journal Entry..."},
                                 {"File", "Delete Journal Entry"},
                                 {"View", "Search Content"},
                                 {"View", "Clear Search"},
                                 {"Managers", "Prompt Manager..."},
                                 {"Tools", "Pattern Analyst..."},
                                 {"Tools", "Journal Timeline..."},
                                 {"Managers", "Bookmark Manager..."},
                                 {"Managers", "Contact Manager..."},
                                 {"Managers", "Places Manager..."},
                                 {"Tools", "To-Do List..."},
                                 {"Managers", "Record Manager..."}});
        rows("to-do manager", {{"View", "Refresh To-Dos"},
                               {"File", "New To-Do"},
                               {"File", "Delete To-Do"},
                               {"File", "New Journal Entry..."}});
        rows("record manager", {{"Folders", "New Template Folder..."},
                                {"Folders", "Delete Template Folder..."},
                                {"Templates", "New Template..."},
                                {"Templates", "Edit Template..."},
                                {"Templates", "Delete Template..."},
                                {"Records", "New Record..."},
                                {"Records", "Delete Record..."},
                                {"Tools", "Journal Timeline..."}});
        rows("contact manager", {{"File", "Open Contact Library"},
                                 {"Folders", "New Contact Root Folder..."},
                                 {"Folders", "New Contact Child Folder..."},
                                 {"Folders", "Delete Contact Folder..."},
                                 {"Contacts", "New Contact..."},
                                 {"Contacts", "Delete Contact..."}});
        rows("prompt manager", {{"File", "Open Prompt Library"},
                                {"File", "Import Prompts"},
                                {"Collections", "New Prompt Collection..."},
                                {"Collections", "Prompt Subcollection Properties..."},
                                {"Prompts", "New Prompt..."},
                                {"Prompts", "Delete Prompt..."}});
        rows(
            "timeline",
            {{"View", "Refresh Timeline"}, {"View", "Zoom Out"}, {"View", "Zoom In"}, {"Tools", "Pattern Analyst..."}});
    }
    void toolBarCommandsHaveMenuEntries()
    {
        QFETCH(QString, window);
        QFETCH(QString, menu);
        QFETCH(QString, entry);
        const Opened opened = open(window);
        auto *mainWindow = qobject_cast<QMainWindow *>(opened.window.get());
        QVERIFY(mainWindow);
        QAction *action = menuEntry(mainWindow, menu, entry);
        QVERIFY2(action, qPrintable(QStringLiteral("no entry %1 > %2").arg(menu, entry)));
        QVERIFY2(!letterOf(action).isNull(), qPrintable(action->text()));
        for (QAction *title : mainWindow->menuBar()->actions()) {
            if (title->menu() && title->menu()->actions().contains(action))
                QVERIFY2(!letterOf(title).isNull(), qPrintable(title->text()));
        }
    }

    // Every menu of a main window, its sub-menus included, gives each entry
    // a letter of its own (enabled or not: an entry disabled now is enabled
    // later), and so does its menu bar to its menus.
    void everyMenuEntryHasItsOwnLetter_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window :
             {"journal manager", "entry editor", "to-do manager", "record manager", "template editor",
              "bookmark manager", "prompt manager", "contact manager", "place manager", "timeline"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void everyMenuEntryHasItsOwnLetter()
    {
        QFETCH(QString, window);
        const Opened opened = open(window);
        auto *mainWindow = qobject_cast<QMainWindow *>(opened.window.get());
        QVERIFY(mainWindow);
        const QList<QAction *> menus = mainWindow->menuBar()->actions();
        QVERIFY(std::any_of(menus.cbegin(), menus.cend(), [](const QAction *menu) { return menu->menu(); }));
        const QStringList faults = letterFaults(menus, window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The letters lead there: Alt and the menu's letter open the menu, the
    // entry's letter runs it. Records, which only the tool bar reached,
    // opens a record manager.
    void recordManagerOpensByItsLetters()
    {
        const Opened opened = open(QStringLiteral("journal manager"));
        QVERIFY(opened.window);
        auto *manager = qobject_cast<QMainWindow *>(opened.window.get());
        QAction *entry = menuEntry(manager, QStringLiteral("Managers"), QStringLiteral("Record Manager..."));
        QVERIFY(entry);
        QAction *managers = nullptr;
        for (QAction *title : manager->menuBar()->actions()) {
            if (title->menu() && title->menu()->actions().contains(entry))
                managers = title;
        }
        QVERIFY(managers && !letterOf(managers).isNull() && !letterOf(entry).isNull());
        const auto keyOf = [](QChar letter) { return Qt::Key(Qt::Key_A + (letter.unicode() - u'a')); };
        QTest::keyClick(manager->windowHandle(), keyOf(letterOf(managers)), Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() == managers->menu());
        QTest::keyClick(managers->menu(), keyOf(letterOf(entry)));
        const auto shownRecordManager = []() -> WindowMgrArchives * {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<WindowMgrArchives *>(widget); found && found->isVisible())
                    return found;
            }
            return nullptr;
        };
        QTRY_VERIFY(shownRecordManager());
        delete shownRecordManager();
    }

    // A gear opens its menu with Space and with Down, as it has the keyboard.
    void gearOpensItsMenuByKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("gear");
        QTest::addColumn<int>("key");
        QTest::newRow("Database Manager, Space")
            << "Database Manager"
            << "menu:Backup database file to another location" << int(Qt::Key_Space);
        QTest::newRow("Database Manager, Down") << "Database Manager"
                                                << "menu:Backup database file to another location" << int(Qt::Key_Down);
        QTest::newRow("to-do list, Space") << "to-do manager"
                                           << "menu:Print To-Do List" << int(Qt::Key_Space);
        QTest::newRow("record templates, Down") << "record manager"
                                                << "menu:Edit the selected template" << int(Qt::Key_Down);
        QTest::newRow("entry editor's bookmarks, Space") << "entry editor"
                                                         << "menu:Open Selected Bookmark" << int(Qt::Key_Space);
    }
    void gearOpensItsMenuByKeys()
    {
        QFETCH(QString, window);
        QFETCH(QString, gear);
        QFETCH(int, key);
        const Opened opened = open(window);
        QVERIFY(opened.window);
        auto *button = qobject_cast<QToolButton *>(control(opened.window.get(), gear));
        QVERIFY(button && button->menu());
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        PopupCatcher catcher;
        QTest::keyClick(opened.window->windowHandle(), Qt::Key(key));
        QTRY_VERIFY(catcher.seen());
        QCOMPARE(catcher.seen(), button->menu());
    }

    // A list's rows are chosen by keys as by clicks: after Tab gave the list
    // the keyboard (its first row current, chosen by nobody), Space chooses
    // that row, Down the next one.
    void listRowsAreChosenByKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::newRow("to-do list") << "to-do manager"
                                    << "todoList";
        QTest::newRow("Database Manager") << "Database Manager"
                                          << "databaseList";
        QTest::newRow("record templates") << "record manager"
                                          << "templateList";
    }
    void listRowsAreChosenByKeys()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        const Opened opened = open(window);
        QVERIFY(opened.window);
        QWidget *w = opened.window.get();
        auto *view = w->findChild<QAbstractItemView *>(list);
        QVERIFY(view);
        // What the window shows for the row chosen.
        std::function<QString()> shown;
        std::function<QString(int)> rowText;
        if (auto *todos = qobject_cast<WindowMgrTodos *>(w)) {
            shown = [todos] { return todos->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->text(); };
            const int title = int(TodoBoxes::columns(todos->currentBox()).indexOf(TC_TITLE));
            rowText = [todos, title](int row) { return todos->proxy()->index(row, title).data().toString(); };
        } else if (qobject_cast<DialogDbManager *>(w)) {
            shown = [w] { return w->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(); };
            rowText = [view](int row) {
                return gpMaster->getDbInfo(view->model()->index(row, 0).data(Qt::UserRole).toInt())->getName();
            };
        } else {
            auto *records = qobject_cast<WindowMgrArchives *>(w);
            QVERIFY(RecordFixture::makeTemplate(QStringLiteral("Walk"), {{RCE_STRING, QStringLiteral("Path"), {}}}));
            records->templateList()->refreshView();
            shown = [records] { return QString::number(records->currentTemplateId()); };
            rowText = [records](int row) { return records->templateList()->item(row)->data(Qt::UserRole).toString(); };
        }
        QVERIFY(view->model()->rowCount() >= 2);
        // The second row chosen (the window shows it), then the first row
        // current and chosen by nobody, as Tab leaves a list that had no
        // current row.
        view->setCurrentIndex(view->model()->index(1, 0));
        if (auto *todos = qobject_cast<WindowMgrTodos *>(w))
            todos->loadTodoDetails(-1); // no to-do shown: the form is empty
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::Clear);
        QWidget *before = view->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus || !before->isVisible() || !before->isEnabled())
            before = before->previousInFocusChain();
        QList<QWidget *> met = TabWalk::from(before, 1);
        QCOMPARE(met.value(0), view);
        QCOMPARE(view->currentIndex().row(), 0);
        QTest::keyClick(w->windowHandle(), Qt::Key_Space);
        QTRY_COMPARE(shown(), rowText(0));
        QTest::keyClick(w->windowHandle(), Qt::Key_Down);
        QTRY_COMPARE(shown(), rowText(1));
    }
};

MERIDANE_TEST_MAIN(TestKeyboardReach)
#include "tst_keyboardreach.moc"
