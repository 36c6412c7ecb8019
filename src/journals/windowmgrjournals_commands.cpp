// The journal manager's menus and commands, the database switch and closing.
#include "app/appmessages.h"
#include "app/databaseswitch.h"
#include "app/dialogdbmanager.h"
#include "app/dialogdbselect.h"
#include "app/dialogwriters.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/kvwindowcounts.h"
#include "base/owndialogs.h"
#include "journals/dialogbigday.h"
#include "journals/dialogjournaltypes.h"
#include "journals/dialogtesting.h"
#include "journals/dialogtreecategories.h"
#include "journals/viewjournals.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "base/longstore.h"
#include "base/notices.h"
#include "base/seams.h"
#include "base/storedpane.h"
#include "base/tracelog.h"
#include "widgets/dialogabout.h"
#include "base/ownercallback.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/filtermodels.h"
#include "widgets/helditem.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>

namespace {

struct MenuEntry
{
    const char *text; // null: a separator
    const char *statusTip;
    void (WindowMgrJournals::*slot)();
    QKeySequence shortcut;
};
} // namespace

void WindowMgrJournals::createActions()
{
    createBaseActions();
}

void WindowMgrJournals::createMenus()
{
    const auto addMenu = [this](const QString &title, std::initializer_list<MenuEntry> entries) {
        QMenu *menu = menuBar()->addMenu(title);
        for (const MenuEntry &e : entries) {
            if (!e.text) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(tr(e.text));
            action->setStatusTip(tr(e.statusTip));
            if (!e.shortcut.isEmpty())
                action->setShortcut(e.shortcut);
            if (e.slot)
                connect(action, &QAction::triggered, this, e.slot);
            else
                connect(action, &QAction::triggered, this, &QWidget::close);
        }
    };
    using W = WindowMgrJournals;
    addMenu(tr("&File"),
            {
                {QT_TR_NOOP("&New Journal Entry..."), QT_TR_NOOP("Create a new journal entry"), &W::createNewJournal,
                 {}},
                {QT_TR_NOOP("&Open Journal Entry"), QT_TR_NOOP("Open the selected journal entry"),
                 &W::openJournalEntry, {}},
                {QT_TR_NOOP("&Delete Journal Entry"), QT_TR_NOOP("Delete the selected journal entry"),
                 &W::deleteJournalEntry, QKeySequence::Delete},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("Journal &Types..."), QT_TR_NOOP("Create, modify and delete journal types and subtypes"),
                 &W::journalTypeManager, {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("&Import Journal Entries..."),
                 QT_TR_NOOP("Import one or more journal entries from text or HTML files"), &W::importJournalEntries,
                 QKeySequence(QStringLiteral("Ctrl+I"))},
                {QT_TR_NOOP("&Export Journal Entries..."), QT_TR_NOOP("Export journal entries to text or HTML files"),
                 &W::exportJournalEntries, {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("Open D&atabase..."), QT_TR_NOOP("Open an existing database"), &W::openDatabase, {}},
                {QT_TR_NOOP("Database &Manager..."), QT_TR_NOOP("View, modify and delete existing databases"),
                 &W::databaseManager, {}},
                {QT_TR_NOOP("&Journal Manager..."), QT_TR_NOOP("Manage your journal entries"), &W::showJournalMgr, {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("E&xit"), QT_TR_NOOP("Exit the application"), nullptr,
                 QKeySequence(QStringLiteral("Ctrl+Q"))},
            });
    // Every command of the tool bar has an entry with a letter: at a large
    // scale the bar's overflow hides the buttons at its end.
    addMenu(tr("&View"),
            {
                {QT_TR_NOOP("&Big Day Properties..."),
                 QT_TR_NOOP("Set the properties of the Big Day box in the Journal Manager, including display "
                            "or non-display"),
                 &W::showBigdayDialog, {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("&Search Content"),
                 QT_TR_NOOP("Search the content of the journals using the text in the search box"), &W::performSearch,
                 {}},
                {QT_TR_NOOP("&Clear Search"), QT_TR_NOOP("Clear the content of the search box"), &W::clearSearch, {}},
            });
    addMenu(tr("&Managers"),
            {
                {QT_TR_NOOP("&Prompt Manager..."),
                 QT_TR_NOOP("Manage the prompts that you can use for your journal entries"), &W::showPromptMgr, {}},
                {QT_TR_NOOP("&Bookmark Manager..."), QT_TR_NOOP("Manage your bookmarks"), &W::showBookmarkMgr, {}},
                {QT_TR_NOOP("&Category Manager..."),
                 QT_TR_NOOP("Open the category manager window for managing the categories"), &W::showCategoryManager,
                 {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("C&ontact Manager..."),
                 QT_TR_NOOP("Manage the information about people in your journals, records and life"),
                 &W::showContactMgr, {}},
                {QT_TR_NOOP("P&laces Manager..."),
                 QT_TR_NOOP("Manage the information about the places in your journals, records and life"),
                 &W::showPlacesMgr, {}},
                {QT_TR_NOOP("&Record Manager..."), QT_TR_NOOP("Manage the Records and Record Templates"),
                 &W::showArchiveMgr, {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("Remove &Writer..."), QT_TR_NOOP("Remove one or more writers"), &W::showWriterMgr, {}},
                {nullptr, nullptr, nullptr, {}},
                {QT_TR_NOOP("&About..."), QT_TR_NOOP("Show information about this version of the journal software"),
                 &W::showAboutDialog, {}},
            });
    createBaseMenu();
}

// ---- Entries ----

void WindowMgrJournals::openJournalEntry() { m_view->openJournalEntry(); }
void WindowMgrJournals::createNewJournal() { m_view->newJournalEntry(); }
void WindowMgrJournals::deleteJournalEntry() { m_view->deleteJournalEntry(); }

void WindowMgrJournals::journalTypeManager()
{
    DialogJournalTypes dialog(this);
    OwnDialogs::exec(dialog);
}

void WindowMgrJournals::importJournalEntries() { WindowLinks::open(WindowLinks::Link::JournalImportWizard, this); }
void WindowMgrJournals::exportJournalEntries() { WindowLinks::open(WindowLinks::Link::JournalExportWizard, this); }

void WindowMgrJournals::showBigdayDialog()
{
    DialogBigday dialog(nullptr);
    if (OwnDialogs::exec(dialog) != QDialog::Accepted)
        return;
    // Every journal manager shows the box as it is stored now.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *manager = qobject_cast<WindowMgrJournals *>(w))
            manager->renderBigDayBox(true);
    }
}

// ---- Other managers ----

void WindowMgrJournals::showPromptMgr() { WindowLinks::open(WindowLinks::Link::PromptManager, this); }
void WindowMgrJournals::showContactMgr() { WindowLinks::open(WindowLinks::Link::ContactManager, this); }
void WindowMgrJournals::showPlacesMgr() { WindowLinks::open(WindowLinks::Link::PlacesManager, this); }
void WindowMgrJournals::showArchiveMgr() { WindowLinks::open(WindowLinks::Link::RecordManager, this); }
void WindowMgrJournals::showTodoList() { WindowMain::showRecordTodo(); }
void WindowMgrJournals::showPatternAnalyst() { WindowLinks::open(WindowLinks::Link::PatternAnalyst, this); }

void WindowMgrJournals::showBookmarkMgr()
{
    // One bookmark manager at a time: a second request brings it forward.
    if (KvWindowCounts::countWindowBookmarks == 0) {
        if (QWidget *bookmarks = WindowLinks::open(WindowLinks::Link::BookmarkManager, this)) {
            bookmarks->show();
            ++KvWindowCounts::countWindowBookmarks;
        }
        return;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (OwnerCallback::className(w) == QLatin1String("WindowBookmarks")) {
            w->activateWindow();
            w->raise();
            w->setFocus(Qt::OtherFocusReason);
        }
    }
}

void WindowMgrJournals::showCategoryManager()
{
    // Every journal manager follows each change at once (followCategories).
    DialogTreeCategories dialog(this, false);
    dialog.redisplayTree();
    OwnDialogs::exec(dialog);
}

void WindowMgrJournals::showTestingDialog()
{
    qCDebug(lcJournals) << "In WindowMain::showTestingDialog...";
    // Kept (hidden when closed) with its report until the window goes.
    auto *dialog = new DialogTesting(this);
    dialog->show();
}

void WindowMgrJournals::showWriterMgr()
{
    DialogWriters dialog(this, 0);
    OwnDialogs::exec(dialog);
}

void WindowMgrJournals::showAboutDialog()
{
    auto *about = new DialogAbout;
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void WindowMgrJournals::databaseManager()
{
    auto *manager = new DialogDbManager(this, 0);
    manager->setAttribute(Qt::WA_DeleteOnClose);
    manager->show();
}

void WindowMgrJournals::showJournalMgr()
{
    auto *manager = new WindowMgrJournals(nullptr, false);
    manager->show();
}

void WindowMgrJournals::insertJournalInfo()
{
    // Only to the record manager that asked, still on its record and in the
    // database it asked in (a switch drops every entry object of the other).
    if (!m_recordManager.mayHandBack(this, windowTitle()))
        return;
    KvJournal *entry = gpBuf ? gpBuf->getJournal(m_chosenJournalId) : nullptr;
    if (!entry || HeldItem::went(m_chosenJournal, entry)) {
        // The entry chosen was deleted in another window since: no other,
        // not even a newer entry under its id, is handed over.
        if (m_chosenJournalId > 0) {
            DeletedElsewhere::tellGone(this, QCoreApplication::applicationName(), tr("journal entry"),
                                       m_selectedLine ? m_selectedLine->text() : QString(), tr("added"));
            m_chosenJournalId = -1;
            m_chosenJournal = nullptr;
            if (m_selectedLine)
                m_selectedLine->clear();
            refreshView(false);
        }
        return;
    }
    QWidget *asker = m_recordManager.asker();
    if (!OwnerCallback::call(asker, OwnerCallback::className(asker), {{"WindowMgrArchives", "addJournalAssociation"}},
                             entry, m_referenceId)) {
        m_recordManager.tellNotTaken(this, windowTitle());
        return;
    }
    close();
}

// ---- Database switch ----

bool WindowMgrJournals::closeAllOtherWindows()
{
    qCDebug(lcJournals) << "In WindowMgrJournals::closeAllOtherWindows...";
    const DatabaseSwitch::ClosingWindows closing;
    // Hidden windows were closed before and are left alone. Each close
    // handler runs now, while the database being left is still open.
    QList<QPointer<QWidget>> shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const auto *manager = qobject_cast<WindowMgrJournals *>(w);
        const bool staysOpen = OwnerCallback::className(w) == QLatin1String(kClassName)
                               && !(manager && manager != this && manager->isSelectForm());
        if (w->isVisible() && !staysOpen)
            shown.append(w);
    }
    for (const QPointer<QWidget> &w : std::as_const(shown)) {
        if (w && w->isVisible() && !w->close())
            return false; // it keeps its data of the database being left: no switch
    }
    KvWindowCounts::countWindowBookmarks = 0;
    KvWindowCounts::countWindowMgrTodos = 0;
    KvWindowCounts::countWindowBookmarksSelect = 0;
    KvWindowCounts::countWindowMgrArchives = 0;
    KvWindowCounts::countWindowMgrArchivesSelect = 0;
    KvWindowCounts::countWindowMgrJournals = 0;
    KvWindowCounts::countWindowMgrJournalsSelect = 0;
    return true;
}

bool WindowMgrJournals::refusedWhileLongStoreRuns()
{
    // An import or export holds the database in a transaction of its own
    // and runs inside a window that the switch would close.
    if (!LongStore::isRunning())
        return false;
    Seams::information(this, tr("Open Database"),
                       tr("The database cannot be switched while \"%1\" runs.").arg(LongStore::running()),
                       tr("Open the other database once it has ended."));
    return true;
}

void WindowMgrJournals::openDatabase()
{
    qCDebug(lcJournals) << "In WindowMgrJournals::openDatabase...";
    KvDbInfo *current = gpMaster ? gpMaster->getCurrentDbInfo() : nullptr;
    if (!current || refusedWhileLongStoreRuns())
        return;
    KvDbInfo *chosen = nullptr;
    {
        // Gone before the switch deletes the windows it leaves behind.
        DialogDbSelect select(this, current->getId());
        if (OwnDialogs::exec(select) != QDialog::Accepted || refusedWhileLongStoreRuns())
            return;
        chosen = select.getChosenDatabase();
    }
    if (!chosen || !closeAllOtherWindows())
        return;
    // The chosen file is opened before the current connection is given up;
    // when it cannot be, the current database stays (the reason was shown).
    if (!createConnection(chosen))
        return;
    gpMaster->setCurrentDb(chosen->getId());
    if (gpBuf)
        gpBuf->utilResetRetrievedFlags();
    // The windows closed now or before (hidden, closed journal managers
    // too) would keep pointing to the objects of the database left: they go.
    QList<QWidget *> staying{this};
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *other = qobject_cast<WindowMgrJournals *>(w);
        if (other && other != this && other->isVisible())
            staying.append(other);
    }
    DatabaseSwitch::deleteWindowsLeft(staying);
    // Every journal manager lists the new database: a list of the old one
    // would open and delete entries of the new one by their ids.
    for (QWidget *w : std::as_const(staying))
        static_cast<WindowMgrJournals *>(w)->followDatabaseSwitch();
    // Nothing points to the objects of the database left any more.
    if (gpBuf)
        gpBuf->freeRetiredEntities();
}

void WindowMgrJournals::followDatabaseSwitch()
{
    m_chosenJournalId = -1;
    m_chosenJournal = nullptr;
    if (m_selectedLine)
        m_selectedLine->clear();
    // The tag filter goes by the tags' texts: the new database's tags of
    // those texts take their place. The category filter drops the
    // categories of the database left.
    m_chosenTags->renewDeleted();
    m_proxy->setFilterTags(&m_chosenTags->tagList);
    m_categoryFilter->followDeletions();
    m_proxy->setFilterCategories(&m_categoryFilter->categoryList);
    refreshView(true);
    // The Big Day box is the new database's: its phrase, date and picture,
    // or no room at all; a box the Big Day dialog hid shows again for one
    // that has it on.
    renderBigDayBox(m_bigDayBox->isHidden());
}

// ---- Closing ----

QWidget *WindowMgrJournals::windowLeftWith()
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != this && active->isVisible())
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this && window->isVisible() && qobject_cast<QMainWindow *>(window))
            return window;
    }
    return this;
}

void WindowMgrJournals::closeEvent(QCloseEvent *event)
{
    qCDebug(lcJournals) << "In WindowMgrJournals::closeEvent...";
    // The Database Managers opened here go with this window: what was typed
    // in them is not dropped unasked, and Cancel keeps both open.
    const QList<DialogDbManager *> managers = findChildren<DialogDbManager *>(QString(), Qt::FindDirectChildrenOnly);
    for (DialogDbManager *manager : managers) {
        if (manager->isVisible() && !manager->mayCloseUnasked()) {
            event->ignore();
            return;
        }
    }
    for (DialogDbManager *manager : managers)
        manager->close();
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowJournals"));
    settings.setValue(QStringLiteral("size"), size());
    settings.setValue(QStringLiteral("pos"), pos());
    StoredPane::save(m_splitter, 0, QStringLiteral("WindowJournals"), QStringLiteral("metabar"));
    settings.setValue(QStringLiteral("headerState"), m_view->header()->saveState());
    if (gpMaster) {
        KvUser *writer = gpMaster->getCurrentUser();
        KvDbInfo *database = gpMaster->getCurrentDbInfo();
        // The next start offers this writer and opens this database. Where
        // the master database refuses that, the writer hears it (the window
        // closes all the same: nothing the writer typed is lost).
        bool recorded = true;
        QString why;
        if (writer && !gpMaster->saveStartupValue(QStringLiteral("last_username"), writer->getLoginName())) {
            recorded = false;
            why = gpMaster->lastError();
        }
        if (writer && database && !gpMaster->saveUserDefaultDbId(writer->getId(), database->getId())) {
            recorded = false;
            why = gpMaster->lastError();
        }
        // The refusal came after the database's wait: a bar in the window the
        // writer is left with (this one goes), never a box.
        if (!recorded)
            Notices::saveRefused(windowLeftWith(), tr("The database to open at the next start could not be recorded."),
                                 AppMessages::masterRefused(why)
                                     + tr(" The next start may open the database used before."));
        gpMaster->utilEncryptFile(QStringLiteral("db/Master.jdb"), QStringLiteral("db/Mastere.jdb"), true);
    }
    event->accept();
}
