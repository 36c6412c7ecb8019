// The base window's shared actions and menus, the dispatch that lets a
// derived window take over a shared action, and the window counters.
#include "testmain.h"

#include "app/kvwindowcounts.h"
#include "app/windowmain.h"
#include "base/seams.h"
#include "modalanswer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {
// A derived window that takes over "Pattern Analyst..." with a slot of the
// same name.
class WindowWithOwnAnalyst : public WindowMain
{
    Q_OBJECT
public:
    // The File menu is added before createBaseMenu() runs, because a menu bar keeps the order in
    // which menus are added: File stands at index 0 and the shared menus follow it. The actions
    // are made by an explicit call, as a plain WindowMain has none after construction.
    WindowWithOwnAnalyst()
    {
        createBaseActions();
        menuBar()->addMenu(QStringLiteral("&File"));
        createBaseMenu();
    }
    int analystCalls = 0;

public Q_SLOTS:
    // Standing under Q_SLOTS puts the method into the class's meta-object, where it can be found
    // by its name at run time. A renamed slot would no longer match the base window's action.
    void showPatternAnalyst() { ++analystCalls; }
};

// Turns a menu's or menu bar's actions into a list that one comparison can check for content and
// order at once; a separator appears as "--", so its place is checked too.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList list;
    for (QAction *a : actions)
        list << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return list;
}

// Compares the full text, with the "&" of the mnemonic and the trailing dots. The search goes
// through the window's child objects at any depth, not through its menus, so it also finds actions
// that are on no menu. Gives null when nothing matches.
QAction *findAction(QWidget *window, const QString &text)
{
    for (QAction *a : window->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
}

class TestWindowMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusComeLastInTheirOrder()
    {
        WindowWithOwnAnalyst window;
        // The extra parentheses round the expected list keep the preprocessor from taking the
        // commas inside the braces as separators of macro arguments.
        QCOMPARE(texts(window.menuBar()->actions()),
                 (QStringList{"&File", "&Tools", "--", "&Help"}));
        QMenu *tools = window.menuBar()->actions().at(1)->menu();
        QCOMPARE(texts(tools->actions()), (QStringList{"&To-Do List...", "--", "Journal Ti&meline...",
                                                       "&Pattern Analyst...", "--", "&Change Password...",
                                                       "P&references..."}));
        QVERIFY(window.menuBar()->actions().at(3)->menu()->actions().isEmpty());
        // Graphs and Search exist but are on no menu.
        QVERIFY(findAction(&window, QStringLiteral("Graphs...")));
        QVERIFY(findAction(&window, QStringLiteral("Search...")));
        // An action's associated objects are those it was added to, such as menus. Being a child
        // of the window does not count, so an empty list proves that the action exists without
        // being shown anywhere.
        QVERIFY(findAction(&window, QStringLiteral("Graphs..."))->associatedObjects().isEmpty());
    }

    void sharedActions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("statusTip");
        QTest::newRow("to-dos") << "&To-Do List..." << "Ctrl+P" << "Show the To-Do list and save values for your records";
        QTest::newRow("graphs") << "Graphs..." << "Ctrl+G" << "Graph your Records";
        QTest::newRow("password") << "&Change Password..." << "" << "Change your password";
        QTest::newRow("analyst") << "&Pattern Analyst..." << "" << "Find and analyze patterns in the journal entries";
        QTest::newRow("preferences") << "P&references..." << "Ctrl+," << "Manage your application preferences";
        QTest::newRow("search") << "Search..." << "" << "Search your journals";
        QTest::newRow("timeline") << "Journal Ti&meline..." << "Ctrl+M" << "Show your journals on a timeline";
    }

    void sharedActions()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(QString, statusTip);
        WindowMain window;
        window.createBaseActions();
        QAction *action = findAction(&window, text);
        QVERIFY(action);
        // toString() uses the portable form by default, so "Ctrl+P" compares equal on every
        // platform; an action without a shortcut gives the empty string, as in the rows with "".
        QCOMPARE(action->shortcut().toString(), shortcut);
        QCOMPARE(action->statusTip(), statusTip);
        QVERIFY(action->icon().isNull());
        QCOMPARE(action->parent(), &window);
    }

    void derivedSlotTakesOverSharedAction()
    {
        WindowWithOwnAnalyst window;
        findAction(&window, QStringLiteral("&Pattern Analyst..."))->trigger();
        // Exactly 1 also rules out that the base window's slot and the derived one are both
        // connected in a way that runs this slot twice.
        QCOMPARE(window.analystCalls, 1);
        // Actions the window did not take over reach the base window's slots.
        findAction(&window, QStringLiteral("Journal Ti&meline..."))->trigger();
        findAction(&window, QStringLiteral("Search..."))->trigger();
        findAction(&window, QStringLiteral("Graphs..."))->trigger();
        QCOMPARE(window.analystCalls, 1);
    }

    void alwaysTopLevel()
    {
        QWidget owner;
        // An owner is passed on purpose: the window must still end up without a parent widget, so
        // it does not become a child drawn inside the owner.
        WindowMain window(&owner);
        QVERIFY(!window.parentWidget());
        QVERIFY(window.isWindow());
        QVERIFY(window.findChildren<QAction *>().isEmpty()); // no actions until asked
    }

    void countersStartAtZero()
    {
        for (int count : {KvWindowCounts::countWindowBookmarks, KvWindowCounts::countWindowBookmarksSelect,
                          KvWindowCounts::countWindowContacts, KvWindowCounts::countWindowMgrArchives,
                          KvWindowCounts::countWindowMgrArchivesSelect, KvWindowCounts::countWindowMgrJournals,
                          KvWindowCounts::countWindowMgrJournalsSelect, KvWindowCounts::countWindowMgrTodos,
                          KvWindowCounts::countWindowPlaces})
            QCOMPARE(count, 0);
    }

    // A name from a database or file (here markup a hostile schema might
    // carry) is shown in a message box as written, in its main text (also on
    // its first line, where Qt would guess markup) and in its details.
    void messageTextsAreShownAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        const QString hostile = QStringLiteral("<img src=x><b>gone</b>");
        QTest::newRow("details") << QStringLiteral("The database cannot be used.") << hostile;
        QTest::newRow("main text, first line") << QStringLiteral("Delete '%1' ?").arg(hostile) << QString();
        QTest::newRow("main text, whole") << hostile << QStringLiteral("&amp; <em>x</em>");
    }
    void messageTextsAreShownAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QHash<QString, Qt::TextFormat> format;
        QHash<QString, QString> shown;
        // The handler is set up before the box opens, since the box is modal and must be closed
        // from within. It copies formats and texts out first, because the labels go away with the
        // box.
        ModalAnswer answer([&](QWidget *modal) {
            for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
                // These are the object names that QMessageBox gives its own labels. The
                // informative label exists only when such a text was set, hence the null check.
                if (auto *label = modal->findChild<QLabel *>(QLatin1String(name))) {
                    format.insert(QLatin1String(name), label->textFormat());
                    shown.insert(QLatin1String(name), label->text());
                }
            }
            modal->close();
        });
        Seams::warning(nullptr, QStringLiteral("Meridane"), text, QMessageBox::Ok, QMessageBox::NoButton, details);
        QVERIFY(answer.seen());
        // A label that was not found would yield the enum's zero value, which is Qt::PlainText, so
        // it is the comparison of the text below that proves the label was there.
        QCOMPARE(format.value(QStringLiteral("qt_msgbox_label")), Qt::PlainText);
        QCOMPARE(shown.value(QStringLiteral("qt_msgbox_label")), text);
        if (!details.isEmpty()) {
            QCOMPARE(format.value(QStringLiteral("qt_msgbox_informativelabel")), Qt::PlainText);
            QCOMPARE(shown.value(QStringLiteral("qt_msgbox_informativelabel")), details);
        }
    }
};

// The .moc file included after this line holds the meta-object code of the Q_OBJECT classes
// declared in this .cpp file; without it the program would not link.
MERIDANE_TEST_MAIN(TestWindowMain)
#include "tst_windowmain.moc"
