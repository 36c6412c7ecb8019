// A window goes only once its own dialogs have ended. The program asked to
// quit (QCoreApplication::quit, as a desktop's log-out may) while a window's
// dialog, box or menu waits ends cleanly: the dialog ends as cancelled,
// nothing of it is stored, every window goes. A window closed while its
// dialog waits stays until the dialog has ended: what the writer then
// confirms is stored whole, and the window goes after. Either way nothing is
// freed twice or used once freed (the sanitizers tell).
#include "../libraries/libraryfixture.h"
#include "testmain.h"

#include "allwindows.h"
#include "exchange/wizards/wizardframe.h"
#include "journals/dialogtreecategories.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "widgets/listcategories.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

enum class Ending {
    Quit,        // the program is asked to quit
    CloseWindow, // the window that asked is closed
};

// A command of a window that asks through a dialog.
struct Asking
{
    // Shows the window (its data set up first); none when that failed.
    std::function<QWidget *()> open;
    // Runs the command; it returns once its dialog has ended.
    std::function<void(QWidget *window)> ask;
    // Whether a modal window is the dialog the test ends on; any other on
    // the way (an outer dialog) is handed to `onTheWay`.
    std::function<bool(QWidget *modal)> isTheDialog;
    std::function<void(QWidget *modal)> onTheWay;
    // The text typed into the dialog's first line field; none for a dialog
    // that takes no text.
    QString typed;
    // How many times what the confirmed dialog does is found stored: 0
    // before, 1 after; none for a dialog that stores nothing.
    std::function<int()> stored;
};

template<class Window>
QWidget *shown(Window *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QWidget *promptManager()
{
    if (!LibraryFixture::addPromptLibrary() || !LibraryFixture::openPromptLibraryAtStart(2))
        return nullptr;
    return shown(new WindowPrompts(nullptr));
}

QWidget *bookmarkManager()
{
    if (!LibraryFixture::addBookmarkLibrary() || !LibraryFixture::openBookmarkLibraryAtStart(2))
        return nullptr;
    return shown(new WindowBookmarks(nullptr, BD_NONE));
}

std::function<void(QWidget *)> command(const char *slot)
{
    return [slot](QWidget *window) { QVERIFY(QMetaObject::invokeMethod(window, slot)); };
}

template<class Dialog>
std::function<bool(QWidget *)> ofClass()
{
    return [](QWidget *modal) { return qobject_cast<Dialog *>(modal) != nullptr; };
}

std::function<int()> rows(const QString &table, const QString &condition)
{
    return [table, condition] {
        return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition));
    };
}

// The prompt manager's categories dialog, asked for from its category list.
void selectCategories(QWidget *window)
{
    window->findChild<ListCategories *>()->selectCategories();
}

// Does `then` in the categories dialog once it shows.
std::function<void(QWidget *)> insideCategories(std::function<void(DialogTreeCategories *)> then)
{
    return [then](QWidget *modal) {
        if (auto *categories = qobject_cast<DialogTreeCategories *>(modal))
            QTimer::singleShot(0, categories, [then, categories] { then(categories); });
    };
}

// A new library of the window's kind, through its name-and-description dialog.
Asking newLibrary(std::function<QWidget *()> open, const char *slot, const QString &table)
{
    const QString name = QStringLiteral("Library at the end");
    return {open, command(slot), ofClass<QDialog>(), {}, name, rows(table, "lib_name = '" + name + "'")};
}

Asking askingFor(const QString &kind)
{
    if (kind == QLatin1String("prompt manager, New Collection")) {
        return {promptManager,
                command("newPromptCollection"),
                ofClass<QDialog>(),
                {},
                QStringLiteral("Poems"),
                rows(QStringLiteral("collection_prompt"), QStringLiteral("coll_name = 'Poems' AND parent_id = 0"))};
    }
    if (kind == QLatin1String("prompt manager, Collection Properties")) {
        return {promptManager,
                command("propertiesPromptCollection"),
                ofClass<QDialog>(),
                {},
                QStringLiteral("Fiction renamed"),
                rows(QStringLiteral("collection_prompt"),
                     QStringLiteral("coll_id = 20 AND coll_name = 'Fiction renamed'"))};
    }
    if (kind == QLatin1String("prompt manager, New Library"))
        return newLibrary(promptManager, "newPromptLibrary", QStringLiteral("library_prompt"));
    if (kind == QLatin1String("prompt manager, a message box")) {
        // The question before a prompt is deleted: its Yes deletes it.
        return {
            [] {
                QWidget *window = promptManager();
                auto *list = window ? window->findChild<QListWidget *>(QStringLiteral("promptList")) : nullptr;
                if (!list || list->count() < 1)
                    return static_cast<QWidget *>(nullptr);
                list->setCurrentRow(0);
                return window;
            },
            command("deletePrompt"),
            ofClass<QMessageBox>(),
            {},
            QString(),
            [] { return 1 - FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE prompt_id = 202")); }};
    }
    if (kind == QLatin1String("prompt manager, an input dialog inside its categories")) {
        // The categories dialog asks for a new category's name: a box asked
        // from inside a dialog of the window.
        return {promptManager,
                selectCategories,
                ofClass<QInputDialog>(),
                insideCategories([](DialogTreeCategories *categories) { categories->addRootCategory(); }),
                QStringLiteral("Asked at the end"),
                rows(QStringLiteral("cats"), "cat_name = 'Asked at the end'")};
    }
    if (kind == QLatin1String("prompt manager, a context menu inside its categories")) {
        // A menu of a dialog: the dialog waits for it as the window waits
        // for the dialog, and a quit reaches the dialog before the menu.
        return {promptManager,
                selectCategories,
                ofClass<QMenu>(),
                insideCategories([](DialogTreeCategories *categories) {
                    auto *tree = categories->findChild<QTreeWidget *>();
                    QVERIFY(tree && tree->topLevelItemCount() > 0);
                    tree->setCurrentItem(tree->topLevelItem(0));
                    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                            categories->mapToGlobal(QPoint(5, 5)));
                    QCoreApplication::sendEvent(categories, &event);
                }),
                QString(),
                {}};
    }
    if (kind == QLatin1String("bookmark manager, New Root Folder")) {
        return {bookmarkManager,
                command("newRootFolder"),
                ofClass<QDialog>(),
                {},
                QStringLiteral("Africa"),
                rows(QStringLiteral("collection_bookmark"), QStringLiteral("coll_name = 'Africa' AND parent_id = 0"))};
    }
    if (kind == QLatin1String("bookmark manager, Folder Properties")) {
        return {
            [] {
                QWidget *window = bookmarkManager();
                auto *tree = window ? window->findChild<QTreeWidget *>(QStringLiteral("folderTree")) : nullptr;
                QTreeWidgetItem *europe = tree ? LibraryFixture::itemWithId(tree, 10) : nullptr;
                if (!europe)
                    return static_cast<QWidget *>(nullptr);
                tree->setCurrentItem(europe);
                return window;
            },
            command("folderProperties"),
            ofClass<QDialog>(),
            {},
            QStringLiteral("Old Europe"),
            rows(QStringLiteral("collection_bookmark"), QStringLiteral("coll_id = 10 AND coll_name = 'Old Europe'"))};
    }
    if (kind == QLatin1String("bookmark manager, a context menu")) {
        // A quit reaches the window or its menu first, in no fixed order.
        return {bookmarkManager,
                [](QWidget *window) {
                    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
                    tree->setCurrentItem(LibraryFixture::itemWithId(tree, 10));
                    QVERIFY(QMetaObject::invokeMethod(tree, "customContextMenuRequested", Q_ARG(QPoint, QPoint(5, 5))));
                },
                ofClass<QMenu>(),
                {},
                QString(),
                {}};
    }
    if (kind == QLatin1String("bookmark manager, New Library"))
        return newLibrary(bookmarkManager, "newLibrary", QStringLiteral("library_bookmark"));
    if (kind == QLatin1String("contact manager, New Library"))
        return newLibrary([] { return shown(new WindowContacts(nullptr)); }, "newLibrary",
                          QStringLiteral("library_contact"));
    if (kind == QLatin1String("place manager, New Library"))
        return newLibrary([] { return shown(new WindowPlaces(nullptr)); }, "newLibrary",
                          QStringLiteral("library_place"));
    if (kind == QLatin1String("prompt import wizard, a file dialog")) {
        return {[]() -> QWidget * {
                    QWidget *wizard = WindowLinks::open(WindowLinks::Link::PromptImportWizard, nullptr);
                    return wizard && QTest::qWaitForWindowExposed(wizard) ? wizard : nullptr;
                },
                [](QWidget *wizard) {
                    auto *select = wizard->findChild<QPushButton *>(QStringLiteral("selectButton"));
                    QVERIFY(select);
                    select->click();
                },
                ofClass<QFileDialog>(),
                {},
                QString(),
                {}};
    }
    return {};
}

// Closes the dialog as the writer who confirms it does.
void confirm(QWidget *modal)
{
    if (auto *menu = qobject_cast<QMenu *>(modal)) {
        menu->close(); // nothing chosen
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        box->button(QMessageBox::Yes)->click();
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        if (qobject_cast<QFileDialog *>(dialog))
            dialog->reject(); // no file to choose: nothing is stored either way
        else
            dialog->accept();
    }
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestQuitDuringDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_cache.reset();
    }

    void endsCleanly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Ending>("ending");
        const char *const kinds[] = {
            "prompt manager, New Collection",
            "bookmark manager, New Root Folder",
            "prompt manager, Collection Properties",
            "bookmark manager, Folder Properties",
            "prompt manager, New Library",
            "bookmark manager, New Library",
            "contact manager, New Library",
            "place manager, New Library",
            "prompt manager, a message box",
            "prompt manager, an input dialog inside its categories",
            "prompt import wizard, a file dialog",
            "bookmark manager, a context menu",
            "prompt manager, a context menu inside its categories",
        };
        for (const char *kind : kinds) {
            QTest::addRow("%s: window closed", kind) << QString::fromLatin1(kind) << Ending::CloseWindow;
            QTest::addRow("%s: quit", kind) << QString::fromLatin1(kind) << Ending::Quit;
        }
    }
    void endsCleanly()
    {
        QFETCH(QString, kind);
        QFETCH(Ending, ending);
        const Asking asking = askingFor(kind);
        QVERIFY2(asking.open, qPrintable(kind));
        const QPointer<QWidget> window = asking.open();
        QVERIFY(window);
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        if (asking.stored)
            QCOMPARE(asking.stored(), 0);

        // Once the dialog shows, the program is asked to quit, or the window
        // to close; a window closed stays until the writer confirms the dialog.
        bool dialogShown = false;
        bool stayedWhileAsking = false;
        QTimer watch;
        watch.setInterval(10);
        QWidget *passed = nullptr;
        bool confirmingTheRest = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // A menu shows over the dialog that asked for it.
            QWidget *modal = QApplication::activePopupWidget();
            if (!modal)
                modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (confirmingTheRest) {
                confirm(modal); // the outer dialogs, once the one closed over has ended
                return;
            }
            if (modal == passed)
                return;
            if (!asking.isTheDialog(modal)) {
                passed = modal;
                if (asking.onTheWay)
                    asking.onTheWay(modal);
                return;
            }
            watch.stop();
            dialogShown = true;
            if (!asking.typed.isEmpty()) {
                auto *field = modal->findChild<QLineEdit *>();
                QVERIFY(field);
                field->setText(asking.typed);
            }
            // Both come as posted events, as the window system's do.
            if (ending == Ending::Quit) {
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                return;
            }
            QMetaObject::invokeMethod(
                qApp,
                [&, asked = QPointer<QWidget>(modal)] {
                    window->close();
                    QMetaObject::invokeMethod(
                        qApp,
                        [&, asked] {
                            stayedWhileAsking = window && window->isVisible() && asked && asked->isVisible();
                            if (asked)
                                confirm(asked);
                            confirmingTheRest = true;
                            watch.start();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        });
        // The loop ends by the quit, or once the closed window went.
        if (ending == Ending::CloseWindow) {
            QObject::connect(window, &QObject::destroyed, qApp,
                             [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
        }
        bool endedByLimit = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&endedByLimit] {
            endedByLimit = true;
            QCoreApplication::exit(1);
        });
        limit.start(120000);
        watch.start();
        QTimer::singleShot(0, window, [&asking, window] { asking.ask(window); });
        const int status = QCoreApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY2(!endedByLimit, "the program did not end");
        QCOMPARE(status, 0);
        QVERIFY(dialogShown);
        QVERIFY2(!window, "the window stayed");
        const QWidgetList left = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(left.cbegin(), left.cend(), [](const QWidget *w) { return w->isVisible(); }));
        if (ending == Ending::CloseWindow)
            QVERIFY2(stayedWhileAsking, "the window went while its dialog waited");
        if (asking.stored)
            QCOMPARE(asking.stored(), ending == Ending::Quit ? 0 : 1);
    }
};

MERIDANE_TEST_MAIN(TestQuitDuringDialogs)
#include "tst_quitduringdialogs.moc"
