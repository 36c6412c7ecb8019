// The library manager frame: construction, layout, the display of the folder
// tree and the item list, the selection handlers, the context menus and the
// close. The library and folder commands are in librarymanagerframe_folders.cpp.
#include "libraries/librarymanagerframe.h"
#include "base/notices.h"
#include "base/owndialogs.h"
#include "base/refusaltext.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "base/windowgeometry.h"
#include "journals/toolparts.h"
#include "libraries/librarytext.h"
#include "model/kvcategory.h"
#include "model/kvcollection.h"
#include "model/kvlibrary.h"
#include "storage/kvdbbuffer.h"
#include "ui_librarymanagerframe.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/elidedgrouptitle.h"
#include "base/scrolledform.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QScrollArea>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

static void initLibraryImages()
{
    Q_INIT_RESOURCE(meridane_library_images);
}

namespace {
// The width of the empty widgets that space the main tool bar.
constexpr int GapWidth = 20;
constexpr int IdColumn = 3;

QWidget *gap(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setFixedSize(GapWidth, 0);
    return spacer;
}

// After the window refused to move on: `previous` is the tree's current item
// again, its handler not run. A click selects the row it hit only after the
// tree reported the change, so the current row is selected again once the
// click is over: the tree highlights what the list shows.
void stayOnTreeItem(QTreeWidget *tree, QTreeWidgetItem *previous)
{
    {
        const QSignalBlocker blocker(tree);
        tree->setCurrentItem(previous);
    }
    QMetaObject::invokeMethod(
        tree,
        [tree] {
            QTreeWidgetItem *current = tree->currentItem();
            if (!current || tree->selectedItems() == QList<QTreeWidgetItem *>{current})
                return;
            const QSignalBlocker blocker(tree);
            tree->clearSelection();
            current->setSelected(true);
        },
        Qt::QueuedConnection);
}
} // namespace

LibraryManagerFrame::LibraryManagerFrame(const LibraryFrameKind &kind, bool selectMode)
    : WindowMain(nullptr)
    , ui(std::make_unique<Ui::LibraryManagerFrame>())
    , m_kind(kind)
    , m_selectMode(selectMode && kind.pickerPrefix)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

LibraryManagerFrame::~LibraryManagerFrame() = default;

QString LibraryManagerFrame::text(const char *source) const
{
    return source ? QCoreApplication::translate(m_kind.className, source) : QString();
}

void LibraryManagerFrame::trace(const char *operation) const
{
    qCDebug(lcLibraries).noquote()
        << QStringLiteral("In %1::%2...").arg(QLatin1String(m_kind.className), QLatin1String(operation));
}

void LibraryManagerFrame::finishConstructor()
{
    initLibraryImages();
    if (m_kind.startupLibrary && gpBuf)
        m_library = m_kind.startupLibrary();
    m_libraryId = m_library ? m_library->getId() : -1;
    m_minusIcon = ToolParts::resourceIcon("/minus-8.png");
    m_plusIcon = ToolParts::resourceIcon("/plus-8.png");
    m_gearIcon = ToolParts::resourceIcon("/gear-10.png");
    setWindowTitle(text(m_kind.baseTitle));

    createActions();
    createMenus();
    initializeLayout();
    initializeConnections();
    initializeContent();
    markDetailsUnmodified();
    statusBar()->showMessage(tr("Ready"));
    WindowGeometry::restore(this, QLatin1String(m_kind.settingsGroup), QSize(600, 400), QPoint(100, 100));
}

// ---- Actions, menus and the main tool bar ----

void LibraryManagerFrame::createActions()
{
    for (const LibraryFrameKind::Action &a : m_kind.actions) {
        auto *action = new QAction(text(a.text), this);
        if (a.standardKey != QKeySequence::UnknownKey)
            action->setShortcut(QKeySequence(a.standardKey));
        else if (a.keys)
            action->setShortcut(QKeySequence(QLatin1String(a.keys)));
        if (a.statusTip)
            action->setStatusTip(text(a.statusTip));
        const LibraryCommand command = a.command;
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
        m_actions.insert(command, action);
    }
    createBaseActions();
}

void LibraryManagerFrame::createMenus()
{
    for (const LibraryFrameKind::Menu &m : m_kind.menus) {
        QMenu *menu = menuBar()->addMenu(text(m.title));
        for (LibraryCommand command : m.entries) {
            if (command == LibraryCommand::Separator)
                menu->addSeparator();
            else if (QAction *action = m_actions.value(command))
                menu->addAction(action);
        }
    }
    createBaseMenu();
}

void LibraryManagerFrame::setupToolBar()
{
    QToolBar *toolBar = ToolParts::addTopToolBar(this, text(m_kind.toolBarTitle), 64);
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    for (const LibraryFrameKind::ToolButton &b : m_kind.toolButtons) {
        if (b.command == LibraryCommand::Separator) {
            toolBar->addWidget(gap(toolBar));
            continue;
        }
        QToolButton *button = ToolParts::addTextUnderIconButton(toolBar, text(b.text), b.icon, text(b.toolTip));
        const LibraryCommand command = b.command;
        connect(button, &QToolButton::clicked, this, [this, command] { runCommand(command); });
    }
}

void LibraryManagerFrame::runCommand(LibraryCommand command)
{
    switch (command) {
    case LibraryCommand::Separator:
        break;
    case LibraryCommand::CloseWindow:
        close();
        break;
    case LibraryCommand::DeleteItem:
        if (libraryForCommand())
            deleteItem();
        break;
    case LibraryCommand::DeleteFolder:
        deleteFolder();
        break;
    case LibraryCommand::DeleteLibrary:
        deleteLibrary();
        break;
    case LibraryCommand::ExportItems:
        exportItems();
        break;
    case LibraryCommand::ImportItems:
        importItems();
        break;
    case LibraryCommand::NewItem:
        if (libraryForCommand())
            newItem();
        break;
    case LibraryCommand::NewChildFolder:
        newChildFolder();
        break;
    case LibraryCommand::NewRootFolder:
        newRootFolder();
        break;
    case LibraryCommand::NewLibrary:
        newLibrary();
        break;
    case LibraryCommand::CloseLibrary:
        closeLibrary();
        break;
    case LibraryCommand::OpenLibrary:
        openLibraryCommand();
        break;
    }
}

// ---- Layout ----

void LibraryManagerFrame::initializeLayout()
{
    setupToolBar();
    auto *central = new QWidget(this);
    ui->setupUi(central);
    setCentralWidget(central);
    ui->mainSplitter->setSizes({180, 510});
    initializeFolderGroup();

    ui->allCategoriesBox->setText(text(m_kind.allCategoriesText));
    ui->categoryHint->setText(text(m_kind.categoryHint));
    ui->categoryTree->setHeaderLabel(text(m_kind.categoryHeader));
    ui->itemArea->setTitle(text(m_kind.itemAreaTitle));
    initializeItemListGroup();
    // The details scroll where the window is lower than their fields need.
    if (QWidget *details = createDetailsArea())
        ui->detailsHolder->addWidget(ScrolledForm::holding(details));

    ui->selectionRow->setVisible(m_selectMode);
    ui->selectionLabel->setText(text(m_kind.selectionLabel));
    ui->cancelButton->setText(tr("Cancel"));
    ui->insertButton->setEnabled(false);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void LibraryManagerFrame::initializeFolderGroup()
{
    ui->folderHint->setText(text(m_kind.folderHint));
    ui->folderTree->setHeaderLabel(text(m_kind.folderHeader));

    auto *toolBar = new QToolBar(tr("Folder ToolBar"), ui->folderTree);
    toolBar->setObjectName(QStringLiteral("folderToolBar"));
    toolBar->setIconSize(smallIconSize());
    connect(toolBar->addAction(m_plusIcon, text(m_kind.folderPlusText)), &QAction::triggered, this,
            &LibraryManagerFrame::newChildFolder);
    toolBar->addSeparator();
    connect(toolBar->addAction(m_minusIcon, text(m_kind.folderMinusText)), &QAction::triggered, this,
            &LibraryManagerFrame::deleteFolder);
    toolBar->addSeparator();
    auto *gear = new QToolButton(toolBar);
    gear->setObjectName(QStringLiteral("folderGearButton"));
    gear->setIcon(m_gearIcon);
    gear->setToolTip(tr("Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(gear);
    QAction *root = menu->addAction(tr("Add root folder"));
    root->setStatusTip(tr("Create a new folder at the root level"));
    connect(root, &QAction::triggered, this, &LibraryManagerFrame::newRootFolder);
    QAction *properties = menu->addAction(tr("Folder properties..."));
    properties->setStatusTip(tr("Display and optionally set the folder properties"));
    connect(properties, &QAction::triggered, this, &LibraryManagerFrame::folderProperties);
    connect(menu->addAction(tr("Expand all tree items")), &QAction::triggered, ui->folderTree, &QTreeWidget::expandAll);
    connect(menu->addAction(tr("Collapse all tree items")), &QAction::triggered, ui->folderTree,
            &QTreeWidget::collapseAll);
    gear->setMenu(menu);
    toolBar->addWidget(gear);
    ui->folderToolRow->addWidget(toolBar);
}

void LibraryManagerFrame::initializeItemListGroup()
{
    QStringList titles;
    for (const LibraryFrameKind::Column &column : m_kind.columns)
        titles << text(column.title);
    ui->itemList->setColumnCount(int(titles.size()));
    ui->itemList->setHeaderLabels(titles);
    for (int i = 0; i < m_kind.columns.size(); ++i)
        ui->itemList->setColumnWidth(i, m_kind.columns.at(i).width);
    ui->itemList->sortByColumn(0, Qt::AscendingOrder);
    ui->favoritesOnlyBox->setText(text(m_kind.favoritesOnlyText));

    auto *toolBar = new QToolBar(text(m_kind.listToolBarTitle), ui->itemList);
    toolBar->setObjectName(QStringLiteral("listToolBar"));
    toolBar->setIconSize(smallIconSize());
    connect(toolBar->addAction(m_plusIcon, text(m_kind.listPlusText)), &QAction::triggered, this,
            [this] { runCommand(LibraryCommand::NewItem); });
    toolBar->addSeparator();
    connect(toolBar->addAction(m_minusIcon, text(m_kind.listMinusText)), &QAction::triggered, this,
            [this] { runCommand(LibraryCommand::DeleteItem); });
    ui->listToolRow->addWidget(toolBar);
}

void LibraryManagerFrame::initializeConnections()
{
    if (m_selectMode)
        connect(ui->insertButton, &QPushButton::clicked, this, [this] { insertItem(); });
    connect(ui->allCategoriesBox, &QCheckBox::clicked, this, &LibraryManagerFrame::clickedAllCategories);
    connect(ui->favoritesOnlyBox, &QCheckBox::clicked, this, &LibraryManagerFrame::clickedFavoritesOnly);
    connect(ui->itemList, &QTreeWidget::doubleClicked, this, &LibraryManagerFrame::itemDoubleClicked);
    connect(ui->itemList, &QTreeWidget::itemSelectionChanged, this, &LibraryManagerFrame::changedItemSelection);
    connect(ui->folderTree, &QTreeWidget::currentItemChanged, this, &LibraryManagerFrame::changedFolderTreeSelection);
    connect(ui->categoryTree, &QTreeWidget::currentItemChanged, this,
            &LibraryManagerFrame::changedCategoryTreeSelection);
    connect(ui->folderTree, &QTreeWidget::customContextMenuRequested, this, &LibraryManagerFrame::folderContextMenu);
    connect(ui->itemList, &QTreeWidget::customContextMenuRequested, this, &LibraryManagerFrame::itemListContextMenu);
}

// ---- Content ----

KvLibrary *LibraryManagerFrame::openLibrary()
{
    return checkOpenLibrary();
}

KvLibrary *LibraryManagerFrame::checkOpenLibrary()
{
    if (!m_library)
        return nullptr;
    KvLibrary *now = (gpBuf && m_kind.library) ? m_kind.library(m_libraryId) : nullptr;
    if (!HeldItem::went(m_library, now)) {
        m_library = now; // the cache's object for the id, also after a reload
        return m_library;
    }
    // Deleted in another window: nothing of it may be used any more.
    m_library = nullptr;
    m_libraryId = -1;
    setWindowTitle(text(m_kind.baseTitle));
    initializeContent();
    return nullptr;
}

KvLibrary *LibraryManagerFrame::libraryForCommand()
{
    // Said first: letting go of the library may tell of an item's changes
    // too. The cache keeps the deleted library: it still has its name.
    if (m_library && gpBuf && m_kind.library && HeldItem::went(m_library, m_kind.library(m_libraryId)))
        DeletedElsewhere::tellGone(this, text(m_kind.baseTitle), tr("library"), m_library->getName(), tr("used"));
    return checkOpenLibrary();
}

QTreeWidgetItem *LibraryManagerFrame::loadFolderTree()
{
    QTreeWidgetItem *top = m_kind.loadFolderTree(ui->folderTree, m_libraryId);
    ++m_folderTreeFills;
    m_shownFolders.clear();
    for (QTreeWidgetItemIterator it(ui->folderTree); *it; ++it)
        m_shownFolders.hold(m_kind.folder((*it)->text(1).toInt()));
    return top;
}

QTreeWidgetItem *LibraryManagerFrame::loadCategoryTree()
{
    const QSignalBlocker blocker(ui->categoryTree);
    QTreeWidgetItem *all = gpBuf->loadCategoryTree(ui->categoryTree);
    if (all)
        ui->categoryTree->setCurrentItem(all);
    m_shownCategories.clear();
    for (QTreeWidgetItemIterator it(ui->categoryTree); *it; ++it) {
        if (const int id = (*it)->text(1).toInt(); id > 0)
            m_shownCategories.hold(gpBuf->getCategory(id));
    }
    return all;
}

void LibraryManagerFrame::dropCategoryFilterThatWent()
{
    if (m_currentCategoryId <= 0
        || !m_shownCategories.went(m_currentCategoryId, gpBuf->getCategory(m_currentCategoryId)))
        return;
    // Filtered by what another window deleted, the list would show nothing,
    // or the items of a newer category that took the id.
    loadCategoryTree();
    ui->allCategoriesBox->setChecked(true);
    ui->categoryTree->setEnabled(false);
    m_currentCategoryId = 0;
    m_currentCategoryName.clear();
}

void LibraryManagerFrame::initializeContent()
{
    trace("initializeContent");
    ui->itemList->clear();
    ui->folderTree->clear();
    ElidedGroupTitle::set(ui->itemListGroup, QString());
    if (!m_library) {
        clearDetails();
        disableDetails(true);
        return;
    }
    m_libraryId = m_library->getId();
    const char *prefix = m_selectMode ? m_kind.pickerPrefix : m_kind.managerPrefix;
    setWindowTitle(text(prefix) + QStringLiteral(" '") + m_library->getName() + QStringLiteral("' "));

    // The handlers run as the trees get their current items; the list is
    // shown once, at the end.
    m_loadingContent = true;
    showFolderTreeFrom(loadFolderTree());
    ui->folderTree->sortItems(0, Qt::AscendingOrder);
    loadCategoryTree();
    ui->allCategoriesBox->setChecked(true);
    ui->categoryTree->setEnabled(false);
    m_currentFolderId = 0;
    m_currentCategoryId = 0;
    m_loadingContent = false;
    redisplayItemList(-1);
}

void LibraryManagerFrame::showFolderTreeFrom(QTreeWidgetItem *top)
{
    if (top)
        ui->folderTree->setCurrentItem(top);
}

void LibraryManagerFrame::redisplayFolders()
{
    trace("redisplayFolders");
    KvLibrary *library = checkOpenLibrary();
    if (!library)
        return;
    if (!mayMoveOn()) {
        // The details keep the changes the database refused: the tree shows
        // the folders as stored, with the folder shown so far still current.
        const QSignalBlocker blocker(ui->folderTree);
        QTreeWidgetItem *top = loadFolderTree();
        QTreeWidgetItem *current = folderTreeItem(m_currentFolderId);
        if (!current)
            m_currentFolderId = 0;
        ui->folderTree->setCurrentItem(current ? current : top);
        return;
    }
    m_currentFolderId = 0;
    showFolderTreeFrom(loadFolderTree());
}

void LibraryManagerFrame::redisplayItemList(int itemId)
{
    trace("redisplayItemList");
    dropCategoryFilterThatWent();
    const bool favoritesOnly = ui->favoritesOnlyBox->isChecked();
    QTreeWidget *list = ui->itemList;
    list->setUpdatesEnabled(false);
    list->setSortingEnabled(false);
    list->clear();
    if (m_library && m_kind.loadItems)
        m_kind.loadItems(m_libraryId, m_currentFolderId, m_currentCategoryId, list, favoritesOnly);
    // Sorted once, by name, as the rows are in.
    list->header()->setSortIndicator(0, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    list->setUpdatesEnabled(true);

    // Stored names as long as an import may make them are shortened: the
    // title sets the window's width.
    QString title;
    if (m_currentFolderId == 0)
        title = text(m_kind.allItemsTitle).arg(LibraryText::nameInTitle(m_library ? m_library->getName() : QString()));
    else if (const KvCollection *folder = currentFolder())
        title = text(m_kind.folderTitle).arg(LibraryText::nameInTitle(folder->getName()));
    if (!title.isEmpty() && m_currentCategoryId > 0)
        title += text(m_kind.filteredSuffix).arg(LibraryText::nameInTitle(m_currentCategoryName));
    ElidedGroupTitle::set(ui->itemListGroup, LibraryText::withoutShortcutMarks(title));
    list->setFocus(Qt::OtherFocusReason);

    if (itemId >= 0) {
        // The row of the item itself, whatever its name.
        if (QTreeWidgetItem *row = listRow(itemId))
            list->setCurrentItem(row);
    } else if (m_kind.disablesDetailsOnPlainRedisplay) {
        disableDetails(true);
    }
}

QTreeWidgetItem *LibraryManagerFrame::listRow(int itemId) const
{
    if (itemId < 0)
        return nullptr;
    const QString id = QString::number(itemId);
    for (int row = 0; row < ui->itemList->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = ui->itemList->topLevelItem(row);
        if (item->text(IdColumn) == id)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem *LibraryManagerFrame::folderTreeItem(int folderId) const
{
    const QString id = QString::number(folderId);
    const QString type = folderId > 0 ? QStringLiteral("FOLDER") : QStringLiteral("TOPFOLDER");
    for (QTreeWidgetItemIterator it(ui->folderTree); *it; ++it) {
        if ((*it)->text(1) == id && (*it)->text(3) == type)
            return *it;
    }
    return nullptr;
}

void LibraryManagerFrame::chooseShownItemRow()
{
    const QSignalBlocker blocker(ui->itemList);
    QTreeWidgetItem *row = listRow(shownItemId());
    ui->itemList->setCurrentItem(row);
    if (!row)
        ui->itemList->clearSelection();
}

bool LibraryManagerFrame::mayMoveOn()
{
    return saveExistingChanges() != PendingSave::Refused;
}

bool LibraryManagerFrame::mayMakeNewItem()
{
    // A refused save keeps the window on the item with the writer's changes:
    // a new item would be made behind the writer's back.
    return mayMoveOn() && !chosenFolderWentElsewhere();
}

// ---- Selection changes ----

void LibraryManagerFrame::changedFolderTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    trace("changedFolderTreeSelection");
    const int fills = m_folderTreeFills;
    const bool movedOn = mayMoveOn();
    // The store filled the tree again (it found a folder gone): `current`
    // and `previous` went with the old items, and the tree shows what remains.
    if (fills != m_folderTreeFills)
        return;
    if (!movedOn) {
        // The folder of the item whose changes the database refused stays
        // current (a tree being emptied has none to go back to).
        if (current && previous)
            stayOnTreeItem(ui->folderTree, previous);
        return;
    }
    if (!current)
        return;
    if (const int id = current->text(1).toInt(); folderWent(id)) {
        // Another window deleted it: nothing is listed for it, and the tree
        // lets go of it once its change of item is over.
        QMetaObject::invokeMethod(
            this, [this, name = current->text(0)] { followDeletedFolders(name); }, Qt::QueuedConnection);
        return;
    }
    clearDetails();
    m_currentFolderId = current->text(1).toInt();
    if (!m_loadingContent)
        redisplayItemList(-1);
    disableDetails(true);
}

void LibraryManagerFrame::changedCategoryTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    trace("changedCategoryTreeSelection");
    if (!mayMoveOn()) {
        if (current && previous)
            stayOnTreeItem(ui->categoryTree, previous);
        return;
    }
    if (!current)
        return;
    m_currentCategoryName = current->text(0);
    m_currentCategoryId = current->text(1).toInt();
    if (!m_loadingContent)
        redisplayItemList(-1);
}

void LibraryManagerFrame::clickedAllCategories(bool checked)
{
    trace("clickedAllCategories");
    // The list changes: the shown item's changes are stored first.
    if (!mayMoveOn()) {
        ui->allCategoriesBox->setChecked(!checked);
        return;
    }
    if (ui->allCategoriesBox->isChecked()) {
        ui->categoryTree->setEnabled(false);
        m_currentCategoryId = 0;
    } else {
        ui->categoryTree->setEnabled(true);
        if (const QTreeWidgetItem *current = ui->categoryTree->currentItem()) {
            m_currentCategoryName = current->text(0);
            m_currentCategoryId = current->text(1).toInt();
        } else {
            m_currentCategoryId = -1;
        }
    }
    redisplayItemList(-1);
}

void LibraryManagerFrame::clickedFavoritesOnly(bool checked)
{
    trace("clickedFavoritesOnly");
    // The list changes at once: the shown item's changes are stored first.
    if (!mayMoveOn()) {
        ui->favoritesOnlyBox->setChecked(!checked);
        return;
    }
    // The item shown stays chosen while it is listed; one no longer listed
    // leaves the details, as at a change of folder.
    const int shown = shownItemId();
    redisplayItemList(shown);
    if (shown >= 0 && !listRow(shown)) {
        clearDetails();
        disableDetails(true);
    }
}

void LibraryManagerFrame::changedItemSelection()
{
    trace("changedItemSelection");
    const QTreeWidgetItem *current = ChosenRow::item(ui->itemList);
    if (!current)
        return;
    const int id = current->text(IdColumn).toInt();
    const PendingSave pending = saveExistingChanges();
    if (pending == PendingSave::Refused) {
        chooseShownItemRow();
        return;
    }
    // A stored change of name shows in the list; a row whose item another
    // window deleted leaves it.
    if (!loadDetails(id) || pending == PendingSave::Done)
        redisplayItemList(id);
}

void LibraryManagerFrame::itemDoubleClicked(const QModelIndex &)
{
    // The click before it has shown the item; a picker hands it back only
    // through its insert button.
    trace("itemDoubleClicked");
}

// ---- Context menus ----

std::unique_ptr<QMenu> LibraryManagerFrame::makeItemListMenu()
{
    if (!ChosenRow::item(ui->itemList))
        return nullptr;
    auto menu = std::make_unique<QMenu>(text(m_kind.listMenuTitle), this);
    menu->addAction(ToolParts::resourceIcon("/sphere_16.png"), text(m_kind.listMenuHeader));
    menu->addSeparator();
    connect(menu->addAction(text(m_kind.listMenuNewText)), &QAction::triggered, this,
            [this] { runCommand(LibraryCommand::NewItem); });
    connect(menu->addAction(text(m_kind.listMenuDeleteText)), &QAction::triggered, this,
            [this] { runCommand(LibraryCommand::DeleteItem); });
    return menu;
}

std::unique_ptr<QMenu> LibraryManagerFrame::makeFolderMenu()
{
    const QTreeWidgetItem *current = ChosenRow::item(ui->folderTree);
    if (!current)
        return nullptr;
    auto menu = std::make_unique<QMenu>(tr("Folder Menu"), this);
    menu->addAction(ToolParts::resourceIcon("/sphere_16.png"),
                    tr("Options for '") + LibraryText::withoutShortcutMarks(LibraryText::nameInTitle(current->text(0)))
                        + QStringLiteral("' "));
    menu->addSeparator();
    connect(menu->addAction(tr("Add New Child Folder...")), &QAction::triggered, this,
            &LibraryManagerFrame::newChildFolder);
    connect(menu->addAction(tr("Delete Folder...")), &QAction::triggered, this, &LibraryManagerFrame::deleteFolder);
    connect(menu->addAction(tr("Folder Properties...")), &QAction::triggered, this,
            &LibraryManagerFrame::folderProperties);
    menu->addSeparator();
    connect(menu->addAction(tr("New Root Folder...")), &QAction::triggered, this, &LibraryManagerFrame::newRootFolder);
    return menu;
}

void LibraryManagerFrame::folderContextMenu(const QPoint &at)
{
    if (std::unique_ptr<QMenu> menu = makeFolderMenu())
        OwnDialogs::exec(menu.get(), ui->folderTree->viewport()->mapToGlobal(at));
}

void LibraryManagerFrame::itemListContextMenu(const QPoint &at)
{
    if (std::unique_ptr<QMenu> menu = makeItemListMenu())
        OwnDialogs::exec(menu.get(), ui->itemList->viewport()->mapToGlobal(at));
}

// ---- Window events ----

void LibraryManagerFrame::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    // Another window may have deleted the open library or folders of it meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && checkOpenLibrary())
        followDeletedFolders();
}

void LibraryManagerFrame::closeEvent(QCloseEvent *event)
{
    trace("closeEvent");
    if (m_closed) {
        event->accept();
        return;
    }
    if (!settleChangesOnClose()) {
        event->ignore();
        return;
    }
    if (checkOpenLibrary() && m_kind.saveStartupLibrary)
        m_kind.saveStartupLibrary(m_libraryId);
    WindowGeometry::save(this, QLatin1String(m_kind.settingsGroup));
    // A count that the opener raises never falls below zero: a window opened
    // uncounted must not keep the journal manager from opening the next one.
    if (m_kind.openWindowCounter && (*m_kind.openWindowCounter > 0 || m_kind.counterOnlyFalls)
        && (!m_kind.counterInManagerModeOnly || !m_selectMode))
        --*m_kind.openWindowCounter;
    m_closed = true;
    event->accept();
}

bool LibraryManagerFrame::settleChangesOnClose()
{
    // Changes the database refused keep the window open, with them.
    return !m_kind.savesPendingOnClose || mayMoveOn();
}

// ---- Widgets for the window's own parts ----

QTreeWidget *LibraryManagerFrame::folderTree() const
{
    return ui->folderTree;
}

QTreeWidget *LibraryManagerFrame::categoryTree() const
{
    return ui->categoryTree;
}

QTreeWidget *LibraryManagerFrame::itemList() const
{
    return ui->itemList;
}

QGroupBox *LibraryManagerFrame::itemListGroup() const
{
    return ui->itemListGroup;
}

QCheckBox *LibraryManagerFrame::allCategoriesBox() const
{
    return ui->allCategoriesBox;
}

QCheckBox *LibraryManagerFrame::favoritesOnlyBox() const
{
    return ui->favoritesOnlyBox;
}

QPushButton *LibraryManagerFrame::insertButton() const
{
    return ui->insertButton;
}

QLineEdit *LibraryManagerFrame::selectedNameLine() const
{
    return ui->selectedNameLine;
}

KvCollection *LibraryManagerFrame::currentFolder() const
{
    KvCollection *now = (m_currentFolderId > 0 && m_kind.folder) ? m_kind.folder(m_currentFolderId) : nullptr;
    return m_shownFolders.went(m_currentFolderId, now) ? nullptr : now;
}

Refusal LibraryManagerFrame::failure(const QString &what) const
{
    return {what, RefusalText::changeNotAccepted(gpBuf ? gpBuf->lastError() : QString())};
}

void LibraryManagerFrame::reportFailure(const QString &what)
{
    failure(what).showIn(this);
}

void LibraryManagerFrame::reportStored()
{
    Notices::saved(this);
}

void LibraryManagerFrame::tellDeletedElsewhere(const QString &name)
{
    DeletedElsewhere::tellNotSaved(this, text(m_kind.itemSingular), name);
}

bool LibraryManagerFrame::chosenFolderWentElsewhere(bool storing)
{
    if (m_currentFolderId <= 0 || !m_kind.folder || currentFolder())
        return false;
    const QString what = tr("The new %1 could not be stored.").arg(text(m_kind.itemSingular));
    const QString why = tr("Its folder was deleted in another window, so nothing was stored.");
    // A store may be the one the window made as the writer moved on: a bar,
    // which takes no key.
    if (storing) {
        Notices::saveRefused(this, what, why);
        // Nothing can hold the new item: the details let go of it, so that
        // showing what remains (which leaves the details first) does not
        // try to store it again.
        clearDetails();
        disableDetails(true);
        markDetailsUnmodified();
    } else {
        Seams::warning(this, text(m_kind.baseTitle), what, QMessageBox::Ok, QMessageBox::NoButton, why);
    }
    showWhatRemains();
    return true;
}

void LibraryManagerFrame::tellGoneElsewhere(const QString &kind, const QString &name, const QString &done)
{
    DeletedElsewhere::tellGone(this, text(m_kind.baseTitle), kind, name, done);
    showWhatRemains();
}

bool LibraryManagerFrame::folderWentElsewhere(int id, const QString &shownName, const QString &done)
{
    if (!m_shownFolders.went(id, m_kind.folder ? m_kind.folder(id) : nullptr))
        return false;
    tellGoneElsewhere(tr("folder"), shownName, done);
    return true;
}

bool LibraryManagerFrame::folderWent(int id) const
{
    return id > 0 && m_kind.folder && m_shownFolders.went(id, m_kind.folder(id));
}

void LibraryManagerFrame::followDeletedFolders(const QString &clickedName)
{
    const QTreeWidgetItem *current = ui->folderTree->currentItem();
    const bool currentWent = current && folderWent(current->text(1).toInt());
    bool anyWent = currentWent;
    for (QTreeWidgetItemIterator it(ui->folderTree); *it && !anyWent; ++it)
        anyWent = folderWent((*it)->text(1).toInt());
    if (!anyWent)
        return;
    // The folder whose items the list shows, or the one the writer chose.
    QString named = clickedName;
    if (named.isEmpty() && currentWent)
        named = current->text(0);
    showWhatRemains();
    // After the stores that showing what remains may make, which would take
    // a bar of their window away.
    if (!named.isEmpty())
        DeletedElsewhere::tellGoneInBar(this, tr("folder"), named, tr("shown"));
}

void LibraryManagerFrame::showWhatRemains()
{
    if (!checkOpenLibrary())
        return; // the library went: the window shows none
    // The folders as they are now; the folder shown stays current when it is still there.
    const int folderId = m_currentFolderId;
    const bool folderStays = currentFolder() != nullptr;
    redisplayFolders();
    if (folderId <= 0 || !folderStays)
        return;
    QTreeWidgetItemIterator it(ui->folderTree);
    for (; *it; ++it) {
        if ((*it)->text(1).toInt() == folderId) {
            ui->folderTree->setCurrentItem(*it);
            return;
        }
    }
}

bool LibraryManagerFrame::askYesNo(const QString &question, const QString &informativeText)
{
    // No parent and no title of its own, as every delete question.
    return Seams::messageBox({nullptr, QMessageBox::Question, QString(), question, informativeText,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton})
           == QMessageBox::Yes;
}
