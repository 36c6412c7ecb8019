// The prompt manager's construction: actions, menus, tool bars, layout,
// wiring, content and close. Browsing is in windowprompts_browse.cpp, the
// library, collection and prompt commands in windowprompts_edit.cpp.
#include "libraries/windowprompts.h"
#include "base/formtextbox.h"
#include "base/notices.h"
#include "base/refusaltext.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "base/unsavedchanges.h"
#include "base/windowgeometry.h"
#include "journals/toolparts.h"
#include "journals/windowjedit.h"
#include "model/kvlibraryprompt.h"
#include "storage/kvdbbuffer.h"
#include "ui_windowprompts.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listprompts.h"
#include "base/scrolledform.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// Q_INIT_RESOURCE declares a function at global scope and so cannot be expanded inside a
// namespace; that is why this helper is a static function and does not sit in the unnamed
// namespace below. The explicit call matters when the resource is linked from a static library,
// where the linker may otherwise drop its registration.
static void initLibraryImages()
{
    Q_INIT_RESOURCE(meridane_library_images);
}

namespace {
// The height of 0 keeps the spacer from adding to the bar's height; only the width counts. The
// parent owns the widget, so the caller never deletes it.
QWidget *gap(QWidget *parent, int width)
{
    auto *spacer = new QWidget(parent);
    spacer->setFixedSize(width, 0);
    return spacer;
}
} // namespace

// The editor alone decides the mode: with one the window is in insert mode, with null in manager
// mode. The form object made here is still empty, and its widget pointers become usable only once
// initializeLayout() has run setupUi().
WindowPrompts::WindowPrompts(WindowJEdit *editor)
    : WindowMain(nullptr)
    , ui(std::make_unique<Ui::WindowPrompts>())
    , m_editorRequest(editor, tr("a prompt"), tr("The prompt was not inserted."))
    , m_insertMode(editor != nullptr)
{
    // An accepted close deletes the window, so it has to be created with new, and no pointer to it
    // may be used after it closed.
    setAttribute(Qt::WA_DeleteOnClose);
    finishConstructor();
}

// Defined here and not in the header because the unique_ptr needs the complete Ui::WindowPrompts
// to delete it, and the header only declares that class.
WindowPrompts::~WindowPrompts() = default;

// The order of the steps matters. The layout creates the widgets that the connections and the
// content use, and the library is fetched first because the content step reads it. The connections
// exist before the content is filled, so initializeContent() has to hold back signals itself where
// a handler must not run.
void WindowPrompts::finishConstructor()
{
    initLibraryImages();
    // Null is a valid result: the window then opens without a library, with the id -1, and
    // initializeContent() takes its branch for no collections.
    m_library = gpBuf ? gpBuf->getStartupPromptLibrary() : nullptr;
    m_libraryId = m_library ? m_library->getId() : -1;
    createActions();
    createMenus();
    initializeLayout();
    initializeConnections();
    initializeContent();
    statusBar()->showMessage(tr("Ready"));
    // The key has to be the same as in closeEvent(), or the saved geometry is not found again.
    WindowGeometry::restore(this, QStringLiteral("PromptWindow"), QSize(600, 400), QPoint(100, 100));
}

// ---- Actions and menus ----

namespace {
// One row of the menu table. The texts are kept untranslated and go through tr() only when the
// menu is built.
struct PromptAction
{
    const char *menu;
    const char *text; // null: a separator
    const char *statusTip;
    // Null in a row that has a text means that the action closes the window.
    void (WindowPrompts::*slot)();
};
} // namespace

void WindowPrompts::createActions()
{
    qCDebug(lcLibraries) << "In WindowPrompts::createActions";
    createBaseActions();
}

// Builds the menus from a table whose order is the order on screen. A new command needs only a
// row, placed among the rows of its menu.
void WindowPrompts::createMenus()
{
    qCDebug(lcLibraries) << "In WindowPrompts::createMenus";
    using W = WindowPrompts;
    // QT_TR_NOOP only marks the texts for the translation tools, so this static table does not fix
    // a language when it is first built.
    static const PromptAction entries[] = {
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&New Prompt Library"), QT_TR_NOOP("Create a new blank prompt library"),
         &W::newPromptLibrary},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Open Prompt Library"),
         QT_TR_NOOP("Load a prompt library into the prompt manager"), &W::openPromptLibrary},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Delete Prompt Library"),
         QT_TR_NOOP("Delete a prompt library from the database"), &W::deletePromptLibrary},
        {QT_TR_NOOP("&File"), nullptr, nullptr, nullptr},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Import Prompts"), QT_TR_NOOP("Import prompts from a file"),
         &W::importPrompts},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Export Prompts"), "", &W::exportPrompts},
        {QT_TR_NOOP("&File"), nullptr, nullptr, nullptr},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Close Window"), nullptr, nullptr},
        {QT_TR_NOOP("&Collections"), QT_TR_NOOP("&New Prompt Collection..."),
         QT_TR_NOOP("Create a new prompt collection"), &W::newPromptCollection},
        {QT_TR_NOOP("&Collections"), QT_TR_NOOP("&Prompt Collection Properties..."),
         QT_TR_NOOP("View and optionally set the properties of the prompt collection"), &W::propertiesPromptCollection},
        {QT_TR_NOOP("&Collections"), QT_TR_NOOP("&Delete Prompt Collection..."),
         QT_TR_NOOP("Delete a prompt collection"), &W::deletePromptCollection},
        {QT_TR_NOOP("&Collections"), nullptr, nullptr, nullptr},
        {QT_TR_NOOP("&Collections"), QT_TR_NOOP("New Prompt &Subcollection..."),
         QT_TR_NOOP("Create a new prompt subcollection"), &W::newPromptSubcollection},
        {QT_TR_NOOP("&Collections"), QT_TR_NOOP("Prompt Subcollection P&roperties..."),
         QT_TR_NOOP("View and optionally set the properties of the prompt subcollection"),
         &W::propertiesPromptSubcollection},
        {QT_TR_NOOP("&Collections"), QT_TR_NOOP("Delete Prompt Su&bcollection..."),
         QT_TR_NOOP("Delete a prompt subcollection"), &W::deletePromptSubcollection},
        {QT_TR_NOOP("&Prompts"), QT_TR_NOOP("&New Prompt..."), QT_TR_NOOP("Create a new prompt"), &W::createNewPrompt},
        {QT_TR_NOOP("&Prompts"), QT_TR_NOOP("&Delete Prompt..."), QT_TR_NOOP("Delete a prompt"), &W::deletePrompt},
    };
    QMenu *menu = nullptr;
    const char *menuTitle = nullptr;
    for (const PromptAction &entry : entries) {
        // A change of title starts a new menu. The first eight rows all say "&File" and share one
        // menu; the ninth says "&Collections" and opens the next. Rows of one menu must therefore
        // be adjacent, or a second menu with the same title appears. The text is compared, not the
        // pointer, as equal literals need not share an address.
        if (!menuTitle || qstrcmp(entry.menu, menuTitle) != 0) {
            menuTitle = entry.menu;
            menu = menuBar()->addMenu(tr(menuTitle));
        }
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(tr(entry.text));
        if (entry.statusTip)
            action->setStatusTip(tr(entry.statusTip));
        // The row is recognised by its slot, so the shortcut stays with the command when its text
        // or place changes.
        if (entry.slot == &W::createNewPrompt)
            action->setShortcut(QKeySequence::New);
        // QWidget::close() returns bool and so does not fit the table's slot type; a null slot
        // stands for it. Closing this way still passes through closeEvent() and its question about
        // changes.
        if (entry.slot)
            connect(action, &QAction::triggered, this, entry.slot);
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
    }
    createBaseMenu();
}

// ---- Layout ----

void WindowPrompts::setupToolBar()
{
    QToolBar *toolBar = ToolParts::addTopToolBar(this, tr("Prompt Toolbar"), 64);
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    struct Button
    {
        // Pixels of empty space before the button; 0 puts it right beside the one before, as with
        // Collection Properties after New Collection.
        int gapBefore;
        const char *icon;
        const char *text;
        const char *toolTip;
        void (WindowPrompts::*slot)();
    };
    using W = WindowPrompts;
    static const Button buttons[] = {
        {20, "/folder_open_prompt3.png", QT_TR_NOOP("Open \nLibrary"), QT_TR_NOOP("Open a Prompt Library"),
         &W::openPromptLibrary},
        {20, "/speech_balloon_down_32.png", QT_TR_NOOP("Import \nPrompts"),
         QT_TR_NOOP("Import Prompts from an external file"), &W::importPrompts},
        {20, "/library_add_32.png", QT_TR_NOOP("New \nCollection"), QT_TR_NOOP("Create a new collection"),
         &W::newPromptCollection},
        {0, "/library_config_32.png", QT_TR_NOOP("Collection \nProperties"),
         QT_TR_NOOP("Set the peroperties for a prompt collection"), &W::propertiesPromptCollection},
        {20, "/library_add_32.png", QT_TR_NOOP("New \nSubcollection"), QT_TR_NOOP("Create a new Subcollection"),
         &W::newPromptSubcollection},
        {0, "/library_config_32.png", QT_TR_NOOP("Subcollection \nProperties"),
         QT_TR_NOOP("Set the properties for a prompt subcollection"), &W::propertiesPromptSubcollection},
        {40, "/speech_balloon_add_32.png", QT_TR_NOOP("New \nPrompt"), QT_TR_NOOP("Create a new Prompt"),
         &W::createNewPrompt},
        {0, "/speech_balloon_remove_32.png", QT_TR_NOOP("Delete \nPrompt"), QT_TR_NOOP("Delete a Prompt"),
         &W::deletePrompt},
    };
    for (const Button &b : buttons) {
        if (b.gapBefore > 0)
            toolBar->addWidget(gap(toolBar, b.gapBefore));
        QToolButton *button = ToolParts::addTextUnderIconButton(toolBar, tr(b.text), b.icon, tr(b.toolTip));
        // The signal carries a checked flag that the slots do not take; Qt drops the surplus
        // argument.
        connect(button, &QToolButton::clicked, this, b.slot);
    }
    toolBar->addWidget(gap(toolBar, 40));
}

void WindowPrompts::initializeLayout()
{
    qCDebug(lcLibraries) << "In WindowPrompts::initializeLayout";
    setupToolBar();
    // The form is set up on a plain widget, not on the window, as the main window needs its own
    // layout for the menu bar, tool bar and status bar. setCentralWidget() then takes ownership of
    // it.
    auto *central = new QWidget(this);
    ui->setupUi(central);
    FormTextBox::tabMovesOn(ui->promptText);
    FormTextBox::tabMovesOn(ui->selectedPromptBox);
    setCentralWidget(central);
    // The sizes act as proportions: the splitter shares out the width or height it really has, so
    // the first pane starts with about 180 of 690 parts, roughly a quarter.
    ui->mainSplitter->setSizes({180, 510});

    // The three lists are made in code and put into layouts of the form, which gives them their
    // final parents. They must exist before the menus and the tab order below refer to them.
    m_promptList = new ListPrompts(this);
    m_promptList->setObjectName(QStringLiteral("promptList"));
    m_promptList->setWordWrap(true);
    // Wrapped rows are measured a batch at a time, so a long list shows at once.
    m_promptList->setLayoutMode(QListView::Batched);
    // Has an effect only in batched mode. With 1,000 prompts the rows are laid out in five passes,
    // and the window can handle events in between.
    m_promptList->setBatchSize(200);
    ui->promptListHolder->addWidget(m_promptList);
    m_categoryList = new ListCategories(this, TD_PROMPTS);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    ui->categoriesLayout->addWidget(m_categoryList);
    m_bookmarkList = new ListBookmarks(this, BD_PROMPT);
    m_bookmarkList->setObjectName(QStringLiteral("bookmarkList"));
    ui->bookmarksLayout->addWidget(m_bookmarkList);

    const QIcon gear = ToolParts::resourceIcon("/gear-10.png");
    // This bar is a child of the group box and sits in an ordinary layout, so it is not one of the
    // main window's docked tool bars.
    auto *listBar = new QToolBar(tr("Prompt ToolBar"), ui->promptListGroup);
    listBar->setIconSize(QSize(10, 10));
    connect(listBar->addAction(ToolParts::resourceIcon("/plus-8.png"), tr("Create a new prompt")), &QAction::triggered,
            this, &WindowPrompts::createNewPrompt);
    listBar->addSeparator();
    connect(listBar->addAction(ToolParts::resourceIcon("/minus-8.png"), tr("Delete the selected prompt")),
            &QAction::triggered, this, &WindowPrompts::deletePrompt);
    listBar->addSeparator();
    auto *listGear = new QToolButton(listBar);
    listGear->setIcon(gear);
    listGear->setToolTip(tr("Click on Arrow to Get More Commands"));
    // Only the arrow part opens the menu. The gear itself has no handler, which is what the tool
    // tip tells the user.
    listGear->setPopupMode(QToolButton::MenuButtonPopup);
    // The button is made the parent because setMenu() does not take ownership of a menu.
    auto *listMenu = new QMenu(listGear);
    connect(listMenu->addAction(tr("Prompt Collection Properties")), &QAction::triggered, this,
            &WindowPrompts::propertiesPromptCollection);
    connect(listMenu->addAction(tr("Prompt Subcollection Properties")), &QAction::triggered, this,
            &WindowPrompts::propertiesPromptSubcollection);
    listMenu->addSeparator();
    connect(listMenu->addAction(tr("New Prompt Collection")), &QAction::triggered, this,
            &WindowPrompts::newPromptCollection);
    connect(listMenu->addAction(tr("New Prompt Subcollection")), &QAction::triggered, this,
            &WindowPrompts::newPromptSubcollection);
    listMenu->addSeparator();
    connect(listMenu->addAction(tr("Delete Prompt Collection")), &QAction::triggered, this,
            &WindowPrompts::deletePromptCollection);
    connect(listMenu->addAction(tr("Delete Prompt Subcollection")), &QAction::triggered, this,
            &WindowPrompts::deletePromptSubcollection);
    listGear->setMenu(listMenu);
    listBar->addWidget(listGear);
    ui->promptToolRow->addWidget(listBar);

    auto *associationBar = new QToolBar(tr("Attributes ToolBar"), ui->detailsGroup);
    associationBar->setObjectName(QStringLiteral("associationToolBar"));
    associationBar->setIconSize(QSize(10, 10));
    auto *associationGear = new QToolButton(associationBar);
    associationGear->setIcon(gear);
    associationGear->setToolTip(tr("Click on Arrow to Get More Commands"));
    associationGear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *associationMenu = new QMenu(associationGear);
    // These commands go straight to the list widgets, without a slot of the window in between.
    connect(associationMenu->addAction(tr("Modify Category Associations")), &QAction::triggered, m_categoryList,
            &ListCategories::selectCategories);
    associationMenu->addSeparator();
    connect(associationMenu->addAction(tr("Add Bookmark")), &QAction::triggered, m_bookmarkList,
            &ListBookmarks::selectBookmark);
    connect(associationMenu->addAction(tr("Open Selected Bookmark")), &QAction::triggered, m_bookmarkList,
            &ListBookmarks::openBookmark);
    connect(associationMenu->addAction(tr("Remove Selected Bookmark")), &QAction::triggered, m_bookmarkList,
            &ListBookmarks::removeBookmark);
    associationGear->setMenu(associationMenu);
    associationBar->addWidget(associationGear);
    ui->associationToolRow->addWidget(associationBar);

    // Each call places its second widget after its first, so the calls form a chain and must stay
    // in this order: a link set too early can be undone by a later one.
    setTabOrder(ui->preLine, ui->post1Line);
    setTabOrder(ui->post1Line, ui->post2Line);
    setTabOrder(ui->post2Line, m_categoryList);
    setTabOrder(m_categoryList, m_bookmarkList);

    // The prompt's details scroll where the window is lower than they need.
    ScrolledForm::inPlace(ui->detailsGroup);
    ui->insertRow->setVisible(m_insertMode);
    // No prompt is shown yet, so there is nothing to insert.
    ui->insertButton->setEnabled(false);
    if (m_insertMode)
        setWindowTitle(tr("Select a Prompt for the Journal"));
}

// The check boxes are connected by clicked, which only a user's action sends, so setChecked() in
// code runs no handler. The combo boxes and the lists also signal changes made by code, and these
// need a QSignalBlocker where the handler must not run.
void WindowPrompts::initializeConnections()
{
    qCDebug(lcLibraries) << "In WindowPrompts::initializeConnections";
    // savePrompt() is overloaded; qOverload<>() picks the slot without arguments, not the one
    // taking an id and a select flag.
    connect(ui->saveButton, &QToolButton::clicked, this, qOverload<>(&WindowPrompts::savePrompt));
    connect(ui->insertButton, &QPushButton::clicked, this, &WindowPrompts::insertPrompt);
    connect(ui->allCategoriesBox, &QCheckBox::clicked, this, &WindowPrompts::clickedAllTopics);
    connect(ui->favoritesOnlyBox, &QCheckBox::clicked, this, &WindowPrompts::clickedFavoritesOnlyCheckbox);
    connect(ui->collectionCombo, &QComboBox::currentIndexChanged, this, &WindowPrompts::changedCollectionSelection);
    connect(m_promptList, &QListWidget::itemSelectionChanged, this, &WindowPrompts::changedPromptsSelection);
    connect(ui->subcollectionCombo, &QComboBox::currentIndexChanged, this,
            &WindowPrompts::changedSubcollectionSelection);
    connect(ui->categoryTree, &QTreeWidget::currentItemChanged, this, &WindowPrompts::changedTopicTreeItem);
}

// ---- Content ----

KvLibraryPrompt *WindowPrompts::openLibrary()
{
    // Not a plain getter: when the library has gone, the call also empties the window and returns
    // null.
    return checkOpenLibrary();
}

// Looks up the object the cache now has for the id and compares it with the one held. The result
// is null at once when no library is open, the cache's current object when the library is still
// there, and null after the window was reset when it went. Use the returned pointer, not one kept
// from before the call.
KvLibraryPrompt *WindowPrompts::checkOpenLibrary()
{
    if (!m_library)
        return nullptr;
    KvLibraryPrompt *now = gpBuf ? gpBuf->getPromptLibrary(m_libraryId) : nullptr;
    if (!HeldItem::went(m_library, now)) {
        m_library = now; // the cache's object for the id, also after a reload
        return now;
    }
    // Deleted in another window: nothing of it may be used any more, and a
    // change of its prompts that cannot be stored now is told, not dropped.
    m_library = nullptr;
    // Both members are reset before the calls below, so that initializeContent() takes its branch
    // without a library and a further check made on the way returns at its first test.
    m_libraryId = -1;
    // Has to run before initializeContent(), which clears the details and with them the pending
    // changes.
    savePendingPrompt(false);
    initializeContent();
    return nullptr;
}

KvLibraryPrompt *WindowPrompts::libraryForCommand()
{
    // Said first: letting go of the library may tell of a prompt's changes too.
    if (m_library && HeldItem::went(m_library, gpBuf->getPromptLibrary(m_libraryId)))
        DeletedElsewhere::tellGone(this, windowTitle(), tr("library"), m_library->getName(), tr("used"));
    // Makes the same test again and this time lets go of the library. A command therefore gets
    // null after the message, but also without any message when no library was open, and must stop
    // in both cases.
    return checkOpenLibrary();
}

// Rebuilds the window from m_library alone, so it serves both the start and the loss of a library.
// It empties the old content first and fills the collections last, because filling them sets off
// the display of what is in them.
void WindowPrompts::initializeContent()
{
    qCDebug(lcLibraries) << "In WindowPrompts::initializeContent";
    QString title = m_insertMode ? tr("Select a Prompt for the Journal") : tr("Prompt Manager");
    if (m_library)
        title += QStringLiteral(" - '") + m_library->getName() + QStringLiteral("' ");
    setWindowTitle(title);
    disablePromptAttributeWidgets(true);
    ui->collectionDescription->clear();
    ui->subcollectionDescription->clear();
    m_bookmarkList->clearAll();
    {
        // Clearing a list that has a selected row signals a selection change, and
        // changedPromptsSelection() would run while the window is half emptied. The block ends
        // with this scope, before the details are cleared.
        const QSignalBlocker blocker(m_promptList);
        m_promptList->clearAll();
    }
    clearPrompt();

    if (gpBuf)
        loadCategoryTree();
    // No handler runs for this, so the disabled tree and the filter id 0, meaning no category
    // filter, are set by hand to match the ticked box.
    ui->allCategoriesBox->setChecked(true);
    ui->categoryTree->setEnabled(false);
    m_categoryFilterId = 0;

    if (!m_library) {
        // Clearing the box would signal a change of its index. The blocker lives until the return,
        // so it also covers enterNoCollectionState().
        const QSignalBlocker collections(ui->collectionCombo);
        ui->collectionCombo->clear();
        enterNoCollectionState();
        return;
    }
    // Keeps the id in step with the object, so a caller that has changed m_library need not set
    // it.
    m_libraryId = m_library->getId();
    // No collection has the id -1, so the first one becomes current, and its handler runs once to
    // show what it holds.
    refillCollections(-1);
}

// Qt sends ActivationChange when the window loses activation as well as when it gains it;
// isActiveWindow() leaves only the gain. The check of the library comes last in the condition
// because it can reset the window, and its null result skips the labels.
void WindowPrompts::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    // Another window may have deleted the open library meanwhile, or
    // changed the labels in a Properties dialog.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && checkOpenLibrary())
        refreshQualifierLabels();
}

// The save callback tests detailsWereModified() again and does not rely on the result of
// savePrompt() alone. The last callback marks the details as unmodified, so that
// checkOpenLibrary() further down, which may call savePendingPrompt(), finds no changes left to
// store.
void WindowPrompts::closeEvent(QCloseEvent *event)
{
    qCDebug(lcLibraries) << "In WindowPrompts::closeEvent";
    // A save that fails leaves the details changed, and the window open.
    const bool mayClose = UnsavedChanges::maySave(
        this, windowTitle(), tr("This prompt has been modified.\nDo you want to save your changes?"),
        detailsWereModified(), [this] { return savePrompt(m_currentPromptId, false) && !detailsWereModified(); },
        [this] { markDetailsUnmodified(); });
    if (!mayClose) {
        // An ignored event keeps the window open and, despite WA_DeleteOnClose, alive. Nothing has
        // been written about the library or the geometry at this point.
        event->ignore();
        return;
    }
    // Remembers the library for finishConstructor() of the next prompt window, but only one that
    // still exists; otherwise the earlier entry stays as it is.
    if (checkOpenLibrary())
        gpBuf->saveStartupPromptLibrary(m_libraryId);
    WindowGeometry::save(this, QStringLiteral("PromptWindow"));
    event->accept();
}

// lastError() is read when this runs, so call it directly after the refused write, before another
// database call can replace the reason. Without a buffer the reason passed on is an empty string.
Refusal WindowPrompts::failure(const QString &what)
{
    return {what, RefusalText::changeNotAccepted(gpBuf ? gpBuf->lastError() : QString())};
}

void WindowPrompts::reportFailure(const QString &what)
{
    failure(what).showIn(this);
}

void WindowPrompts::reportStored()
{
    Notices::saved(this);
}

// Passes the database's error on as it is, without RefusalText::changeNotAccepted(), since here a
// read failed and no change was turned down. As with failure(), call it before the next database
// call.
void WindowPrompts::reportUnread(const QString &what)
{
    Notices::saveRefused(this, what, gpBuf ? gpBuf->lastError() : QString());
}
