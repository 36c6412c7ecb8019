#include "records/windowmgrarchives.h"
#include "base/owndialogs.h"
#include "ui_windowmgrarchives.h"

#include "base/notices.h"
#include "base/seams.h"
#include "base/storedpane.h"
#include "base/tracelog.h"
#include "base/unsavedchanges.h"
#include "base/windowgeometry.h"
#include "journals/toolparts.h"
#include "journals/windowlinks.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "records/controllerinstances.h"
#include "records/dialogselecttemplatefolder.h"
#include "records/listrctemplates.h"
#include "records/recordparts.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "storage/kvdbbuffer.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/listrows.h"
#include "widgets/nameintitle.h"
#include "base/longtext.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
const char WMA_GROUP[] = "WindowArchives";
const char WMA_RECORDS_PANE[] = "recordsPane";
const char WMA_TEMPLATES_HINT[] = "<font size='small'>Select a template folder to see the templates</font>";
const char WMA_NO_FOLDER_HINT[] = "<font size='small'>Select a folder to see templates</font>";
const char WMA_RECORDS_HINT[] = "<font size='small'>Select a template to see records</font>";
} // namespace

WindowMgrArchives::WindowMgrArchives(QWidget *parent, Qt::WindowFlags)
    : WindowMain(parent)
    , ui(std::make_unique<Ui::WindowMgrArchives>())
{
    finishConstructor();
}

WindowMgrArchives::WindowMgrArchives(WindowMgrArchives *askingManager)
    : WindowMain(nullptr)
    , ui(std::make_unique<Ui::WindowMgrArchives>())
    , m_selectMode(true)
    , m_askingManager(askingManager, tr("a record"), tr("The record was not added."))
{
    finishConstructor();
}

WindowMgrArchives::~WindowMgrArchives() = default;

void WindowMgrArchives::finishConstructor()
{
    RecordParts::initImages();
    m_minusIcon = ToolParts::resourceIcon("/minus-8.png");
    m_plusIcon = ToolParts::resourceIcon("/plus-8.png");
    m_gearIcon = ToolParts::resourceIcon("/gear-10.png");
    m_smallIconSize = QSize(10, 10);
    m_proxy = new RecordListProxy(this);
    m_proxy->setDynamicSortFilter(true);
    createMenus();
    m_currentTemplateId = m_currentFolderId = m_currentInstanceId = -1;
    initializeLayout();
    initializeContent();
    initializeConnections();
    createStatusBar();
    setWindowTitle(m_selectMode ? tr("Select a Record") : tr("Record and To-Do Archives Manager"));
    restoreSizes();
}

void WindowMgrArchives::restoreSizes()
{
    // The record form shows its rows from the first time on.
    WindowGeometry::restore(this, QLatin1String(WMA_GROUP), WindowGeometry::grownToHint(this, QSize(600, 400)),
                            QPoint(100, 100));
    // The records open as high as the writer left them (at first as few
    // rows as they show at the least); the form takes the rest.
    StoredPane::restore(ui->rightSplitter, 0, QLatin1String(WMA_GROUP), QLatin1String(WMA_RECORDS_PANE),
                        ui->recordsGroup->minimumSizeHint().height(), height());
}

// ---- Construction ----

void WindowMgrArchives::createMenus()
{
    struct Entry
    {
        const char *menu;
        const char *text; // null: a separator
        const char *statusTip;
        void (WindowMgrArchives::*run)();
    };
    static const Entry entries[] = {
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Export Templates and Records"),
         QT_TR_NOOP("Export templates and records to a file using the Vellumo export record format"),
         &WindowMgrArchives::exportRecords},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Import Templates and Records"),
         QT_TR_NOOP("Import templates and records from a file that is in the Vellumo export record format"),
         &WindowMgrArchives::importRecords},
        {QT_TR_NOOP("&File"), nullptr, nullptr, nullptr},
        {QT_TR_NOOP("&File"), QT_TR_NOOP("&Close Record Manager Window"),
         QT_TR_NOOP("Close this tasks and records manager window"), nullptr},
        {QT_TR_NOOP("F&olders"), QT_TR_NOOP("&New Template Folder..."), QT_TR_NOOP("Add a new template folder"),
         &WindowMgrArchives::createNewTemplateFolder},
        {QT_TR_NOOP("F&olders"), QT_TR_NOOP("&Edit Template Folder..."),
         QT_TR_NOOP("Edit the selected template folder"), &WindowMgrArchives::editTemplateFolder},
        {QT_TR_NOOP("F&olders"), QT_TR_NOOP("&Delete Template Folder..."),
         QT_TR_NOOP("Delete the selected template folder"), &WindowMgrArchives::deleteFolder},
        {QT_TR_NOOP("T&emplates"), QT_TR_NOOP("&New Template..."), QT_TR_NOOP("Add a new record template"),
         &WindowMgrArchives::newTemplate},
        {QT_TR_NOOP("T&emplates"), QT_TR_NOOP("&Edit Template..."), QT_TR_NOOP("Edit an existing Record Template"),
         &WindowMgrArchives::editRcTemplate},
        {QT_TR_NOOP("T&emplates"), QT_TR_NOOP("&Delete Template..."), QT_TR_NOOP("Delete the selected template"),
         &WindowMgrArchives::deleteTemplate},
        {QT_TR_NOOP("&Records"), QT_TR_NOOP("&New Record..."), QT_TR_NOOP("Add a new Record"),
         &WindowMgrArchives::createNewTemplateInstance},
        {QT_TR_NOOP("&Records"), QT_TR_NOOP("&Delete Record..."), QT_TR_NOOP("Delete the selected record"),
         &WindowMgrArchives::deleteInstance},
        {QT_TR_NOOP("&Records"), nullptr, nullptr, nullptr},
        {QT_TR_NOOP("&Records"), QT_TR_NOOP("&Save Record"), QT_TR_NOOP("Save the changes of the record shown"),
         &WindowMgrArchives::saveInstance},
    };
    createBaseActions();
    QMenu *menu = nullptr;
    QString menuTitle;
    for (const Entry &e : entries) {
        if (menuTitle != QLatin1String(e.menu)) {
            menuTitle = QLatin1String(e.menu);
            menu = menuBar()->addMenu(tr(e.menu));
        }
        if (!e.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(tr(e.text));
        action->setStatusTip(tr(e.statusTip));
        if (e.run)
            connect(action, &QAction::triggered, this, e.run);
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
        // Ctrl+S saves the record shown, as "Save Record" does and as every
        // window that saves takes it.
        if (e.run == &WindowMgrArchives::saveInstance) {
            action->setObjectName(QStringLiteral("saveRecordAct"));
            action->setShortcut(QKeySequence::Save);
        }
    }
    createBaseMenu();
}

void WindowMgrArchives::initializeLayout()
{
    setupToolBar();
    auto *central = new QWidget(this);
    ui->setupUi(central);
    initializeTemplatesFolderTree();
    initializeTemplatesList();
    initializeInstancesView();
    initializeRecordDetailsGroup();
    // The lists and tables give way first, so that at the window's first
    // size (in select mode too, with the bar along the bottom) the rows
    // under them show whole; the folders and templates keep two of their
    // rows, the records and the record form three (with a header and a
    // scroll bar), and the window opens at least as large as that needs
    // (its content scrolls where the screen is smaller).
    ListRows::showAtLeast(m_folderTree, 2);
    ListRows::showAtLeast(m_templateList, 2);
    ListRows::showAtLeast(m_view, 3);
    ListRows::showAtLeast(m_form->table(), 3);
    ui->mainSplitter->setSizes({150, 420});
    // The writer works in the form and the lists down to the window's foot.
    // Bars come at the foot, where the window grows by them or the lowest
    // parts give way (the form, the template list), so that nothing moves
    // under the pointer: only those parts follow the window's height (the
    // records keep the height their pane was given, restoreSizes()).
    ui->leftColumnLayout->setStretchFactor(ui->templatesGroup, 1);
    ui->selectBar->setVisible(m_selectMode);
    if (m_selectMode)
        connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    setCentralWidget(central, NoticeArea::Place::BelowContent);
}

void WindowMgrArchives::setupToolBar()
{
    QToolBar *toolBar = ToolParts::addTopToolBar(this, tr("To-Do List"), 64);
    const auto gap = [toolBar] {
        auto *space = new QWidget(toolBar);
        space->setFixedSize(20, 0);
        toolBar->addWidget(space);
    };
    struct Button
    {
        const char *icon; // null: a gap
        const char *text;
        const char *toolTip;
        void (WindowMgrArchives::*run)();
        const char *baseSlot; // a shared action of the base window
    };
    static const Button buttons[] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"/folder_add_32.png", QT_TR_NOOP("New Root \nFolder"), QT_TR_NOOP("Create a new root template folder"),
         &WindowMgrArchives::createNewTemplateFolder, nullptr},
        {"/folder_remove_32.png", QT_TR_NOOP("Delete \nFolder"), QT_TR_NOOP("Delete the selected template folder"),
         &WindowMgrArchives::deleteFolder, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"/chart_add_32.png", QT_TR_NOOP("New \nTemplate"), QT_TR_NOOP("Create a new Record Template"),
         &WindowMgrArchives::newTemplate, nullptr},
        {"/chart_write_32.png", QT_TR_NOOP("Edit \nTemplate"), QT_TR_NOOP("Edit an existing Record Template"),
         &WindowMgrArchives::editRcTemplate, nullptr},
        {"/chart_remove_32.png", QT_TR_NOOP("Delete \nTemplate"), QT_TR_NOOP("Delete a Record Template "),
         &WindowMgrArchives::deleteTemplate, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"/scope_statement_add_32.png", QT_TR_NOOP("New \nRecord"), QT_TR_NOOP("Create a new Record"),
         &WindowMgrArchives::createNewTemplateInstance, nullptr},
        {"/scope_statement_remove_32.png", QT_TR_NOOP("Delete \nRecord"), QT_TR_NOOP("Delete the selected Record"),
         &WindowMgrArchives::deleteInstance, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"/pie_chart_32.png", QT_TR_NOOP("Graphs"), QT_TR_NOOP("Show the Graphing Winodw"), nullptr, "showGraphs"},
        {"/planning_32.png", QT_TR_NOOP("Timeline"), QT_TR_NOOP("Show the Timeline"), nullptr, "showTimeline"},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Button &b : buttons) {
        if (!b.icon) {
            gap();
            continue;
        }
        QToolButton *button = ToolParts::addTextUnderIconButton(toolBar, tr(b.text), b.icon, tr(b.toolTip));
        if (b.run)
            connect(button, &QToolButton::clicked, this, b.run);
        else
            connect(button, &QToolButton::clicked, this, [this, slot = b.baseSlot] { dispatchBaseAction(slot); });
    }
}

void WindowMgrArchives::initializeTemplatesFolderTree()
{
    m_folderTree = new TreeFoldersTemplates(this);
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_folderTree->setHeaderLabels({tr("Template Folders")});
    ui->folderTreeSlot->layout()->addWidget(m_folderTree);
    QToolBar *bar = RecordParts::smallToolBar(m_folderTree, tr("Template ToolBar"));
    bar->setObjectName(QStringLiteral("folderToolBar"));
    RecordParts::addIconAction(bar, "/plus-8.png",
                               {tr("Create a child folder of the selected template folder"),
                                [this] { m_folderTree->addChildFolder(); }},
                               this);
    bar->addSeparator();
    RecordParts::addIconAction(bar, "/minus-8.png",
                               {tr("Delete the selected folder"), [this] { m_folderTree->deleteFolder(); }}, this);
    bar->addSeparator();
    RecordParts::addGearButton(bar,
                               {{tr("Add a root folder"), [this] { m_folderTree->addRootFolder(); }},
                                {tr("Rename the selected folder"), [this] { m_folderTree->renameFolder(); }}},
                               this);
    ui->leftColumnLayout->insertLayout(1, RecordParts::rightAligned(bar));
}

void WindowMgrArchives::initializeTemplatesList()
{
    ui->templatesHint->setText(QLatin1String(WMA_TEMPLATES_HINT));
    m_templateList = new ListRcTemplates(this);
    m_templateList->setObjectName(QStringLiteral("templateList"));
    ui->templateListSlot->layout()->addWidget(m_templateList);
    QToolBar *bar = RecordParts::smallToolBar(m_templateList, tr("Template ToolBar"));
    bar->setObjectName(QStringLiteral("templateToolBar"));
    RecordParts::addIconAction(bar, "/plus-8.png",
                               {tr("Create a new template"), [this] { m_templateList->newTemplate(); }}, this);
    bar->addSeparator();
    RecordParts::addIconAction(bar, "/minus-8.png",
                               {tr("Delete the selected template and all of its records"),
                                [this] { m_templateList->deleteTemplate(); }},
                               this);
    bar->addSeparator();
    RecordParts::addGearButton(bar,
                               {{tr("Edit the selected template"), [this] { m_templateList->editTemplate(); }},
                                {tr("Move selected template to a different folder"), [this] { moveTemplate(); }}},
                               this);
    ui->templatesGroupLayout->addLayout(RecordParts::rightAligned(bar));
}

void WindowMgrArchives::initializeInstancesView()
{
    ui->recordsHint->setText(QLatin1String(WMA_RECORDS_HINT));
    m_view = new ViewInstances(this);
    m_view->setObjectName(QStringLiteral("recordsView"));
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    m_view->setProxyModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->setWordWrap(true);
    m_view->setUniformRowHeights(true); // one line per record: no measuring of every row
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->recordsViewSlot->layout()->addWidget(m_view);
    QToolBar *bar = RecordParts::smallToolBar(m_view, tr("Instances ToolBar"));
    bar->setObjectName(QStringLiteral("recordsToolBar"));
    RecordParts::addIconAction(bar, "/plus-8.png", {tr("Create a new record"), [this] { createNewTemplateInstance(); }},
                               this);
    bar->addSeparator();
    RecordParts::addIconAction(bar, "/minus-8.png",
                               {tr("Delete the selected record"), [this] { m_view->deleteInstance(); }}, this);
    ui->recordsGroupLayout->addLayout(RecordParts::rightAligned(bar));
}

void WindowMgrArchives::initializeRecordDetailsGroup()
{
    m_form = new TodoTabRecord(this, ui->recordTab);
    m_form->setObjectName(QStringLiteral("recordForm"));
    ui->recordTab->layout()->addWidget(m_form);
}

void WindowMgrArchives::initializeContent()
{
    if (gpBuf)
        gpBuf->loadRcTemplateFolders(m_folderTree);
    // No template is current yet: no records model until one is chosen.
    QListWidgetItem *current = m_templateList->currentItem();
    const int templateId = current ? current->data(Qt::UserRole).toInt() : 0;
    auto controller = std::make_unique<ControllerInstances>();
    if (RecordListModel *model = controller->createModelFromDB(this, templateId, -1)) {
        setSourceModel(model);
        m_currentTemplateId = templateId;
    }
    m_controller = std::move(controller);
}

void WindowMgrArchives::initializeConnections()
{
    connect(m_form->saveButton(), &QToolButton::clicked, this, &WindowMgrArchives::saveInstance);
    connect(m_templateList, &QListWidget::currentItemChanged, this, &WindowMgrArchives::changeTemplateSelection);
    if (m_selectMode)
        connect(ui->addReferenceButton, &QPushButton::clicked, this, &WindowMgrArchives::insertRecordInfo);
}

void WindowMgrArchives::createStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
}

void WindowMgrArchives::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
}

// ---- Folders and templates ----

bool WindowMgrArchives::displayTemplates(int id)
{
    qCDebug(lcRecords) << "In WindowMgrArchives::displayTemplates..." << id;
    if (!leaveShownRecord())
        return false;
    RcTemplateFolder *folder = gpBuf ? gpBuf->getRecordTemplateFolder(id) : nullptr;
    if (!folder) {
        // A folder another window deleted: no templates are shown for it, and
        // the tree lets go of it once its selection change is over.
        m_currentFolderId = -1;
        m_currentFolderName.clear();
        m_templateList->clear();
        m_templateList->setCurrentFolder(nullptr);
        ui->templatesHint->setText(QLatin1String(WMA_NO_FOLDER_HINT));
        m_currentTemplateId = -1;
        QMetaObject::invokeMethod(this, &WindowMgrArchives::showWhatRemains, Qt::QueuedConnection);
        return true;
    }
    m_currentFolderId = id;
    m_currentFolderName = folder->getName();
    gpBuf->loadRecordTemplates(m_templateList, id, false, false);
    ui->templatesHint->setText(templatesHintText());
    m_currentTemplateId = -1;
    return true;
}

QString WindowMgrArchives::templatesHintText() const
{
    const QString hint = m_currentFolderId < 1 ? QString() : RecordParts::templatesOfFolderHint(m_currentFolderId);
    return hint.isEmpty() ? QLatin1String(WMA_NO_FOLDER_HINT) : hint;
}

void WindowMgrArchives::changeTemplateSelection(QListWidgetItem *current, QListWidgetItem *)
{
    qCDebug(lcRecords) << "In WindowMgrArchives::changeTemplateSelection...";
    // The template shown already, chosen again by a reload of the list
    // after the record shown refused to be left: nothing changes.
    if (current && current->data(Qt::UserRole).toInt() == m_currentTemplateId && m_currentTemplate && gpBuf
        && gpBuf->getRecordTemplate(m_currentTemplateId) == m_currentTemplate && m_controller && m_controller->model())
        return;
    if (!leaveShownRecord()) {
        // Refused (told why): the record stays shown, and its template current.
        const QSignalBlocker quiet(m_templateList);
        for (int row = 0; row < m_templateList->count(); ++row) {
            if (m_templateList->item(row)->data(Qt::UserRole).toInt() == m_currentTemplateId)
                m_templateList->setCurrentRow(row);
        }
        return;
    }
    clearInstanceDisplay();
    const auto noTemplate = [this] {
        // No template is chosen any more, as the hints say: the record commands refuse.
        m_currentTemplateId = -1;
        m_currentTemplate = nullptr;
        if (m_controller)
            m_controller->clearModel();
        ui->recordsHint->setText(QLatin1String(WMA_RECORDS_HINT));
        ui->templatesHint->setText(templatesHintText());
    };
    if (!current) {
        noTemplate();
        return;
    }
    const int id = current->data(Qt::UserRole).toInt();
    auto controller = std::make_unique<ControllerInstances>();
    RecordListModel *model = controller->createModelFromDB(this, id, -1);
    if (!model) {
        // A template another window deleted: none is current (the records
        // of the template shown before stay out of reach), and the list
        // lets go of it once its change of item is over.
        noTemplate();
        QMetaObject::invokeMethod(this, &WindowMgrArchives::showWhatRemains, Qt::QueuedConnection);
        return;
    }
    setSourceModel(model);
    m_view->setProxyModel(m_proxy);
    const int columns = model->columnCount();
    if (columns >= 1) {
        const int width = (m_view->width() - 10) / columns;
        for (int column = 0; column < columns; ++column)
            m_view->setColumnWidth(column, width);
        ListRows::titlesWhole(m_view);
    }
    ui->recordsHint->setText(QStringLiteral("<font size='small'>Records for <b>")
                             + nameInTitle(current->text()).toHtmlEscaped() + QStringLiteral("</b> </font>"));
    m_currentTemplateId = id;
    m_currentTemplate = gpBuf->getRecordTemplate(id);
    m_controller = std::move(controller); // the former model goes with its controller
}

void WindowMgrArchives::moveTemplate()
{
    if (currentTemplateGone(tr("moved")))
        return;
    RcTemplateFolder *current = gpBuf ? gpBuf->getRecordTemplateFolder(m_currentFolderId) : nullptr;
    if (!current) {
        if (gpBuf && m_currentFolderId >= 1) { // chosen, and deleted in another window since
            DeletedElsewhere::tellGone(nullptr, QString(), tr("template folder"), m_currentFolderName, tr("used"));
            showWhatRemains();
        }
        return;
    }
    if (current->getSystemUse()) {
        Seams::information(nullptr, QString(), tr("Current Folder is a System Folder\n\n"),
                           tr("You are not allowed to move the templates from a System Folder "));
        return;
    }
    // The chooser can delete folders, and with them the record shown: its
    // changes are stored first (a refused change keeps it shown, told why).
    if (!leaveShownRecord())
        return;
    DialogSelectTemplateFolder chooser(this);
    const bool chosen = OwnDialogs::exec(chooser) == QDialog::Accepted && chooser.getChosenFolderId() >= 1;
    // The writer may have deleted folders in the chooser, the current one
    // (with the template) among them: what went leaves this window too, and
    // nothing is moved.
    if (gpBuf->getRecordTemplateFolder(m_currentFolderId) != current
        || gpBuf->getRecordTemplate(m_currentTemplateId) != m_currentTemplate) {
        showWhatRemains();
        return;
    }
    m_folderTree->dropDeleted();
    if (!chosen)
        return;
    RcTemplateFolder *destination = gpBuf->getRecordTemplateFolder(chooser.getChosenFolderId());
    if (!destination)
        return;
    if (destination->getSystemUse()) {
        Seams::information(nullptr, QString(), tr("Destination Folder is a System Folder\n\n"),
                           tr("You are not allowed to move the templates to a System Folder "));
        return;
    }
    RcTemplate *tmpl = m_currentTemplate;
    if (!tmpl || gpBuf->getRecordTemplate(m_currentTemplateId) != tmpl)
        return;
    // Into the folder it is in already: it stays there.
    if (destination != current) {
        if (!gpBuf->deleteRcTemplateFromFolder(tmpl, current) || !gpBuf->saveRcTemplateToFolder(tmpl, destination)) {
            RecordParts::tellRefused(this, tr("The template could not be moved"), tr("It stays filed where it was. "));
            gpBuf->saveRcTemplateToFolder(tmpl, current); // a link taken away comes back
        } else {
            Notices::saved(this);
        }
    }
    m_templateList->refreshView();
}

void WindowMgrArchives::createNewTemplateFolder() { m_folderTree->addRootFolder(); }
void WindowMgrArchives::editTemplateFolder() { m_folderTree->renameFolder(); }
void WindowMgrArchives::deleteFolder() { m_folderTree->deleteFolder(); }
void WindowMgrArchives::newTemplate() { m_templateList->newTemplate(); }
void WindowMgrArchives::editRcTemplate() { m_templateList->editTemplate(); }
void WindowMgrArchives::deleteTemplate() { m_templateList->deleteTemplate(); }
void WindowMgrArchives::deleteInstance() { m_view->deleteInstance(); }

void WindowMgrArchives::importRecords()
{
    if (!WindowLinks::open(WindowLinks::Link::RecordImportWizard, this))
        RecordParts::notAvailableYet(tr("Importing records"));
}

void WindowMgrArchives::exportRecords()
{
    if (!WindowLinks::open(WindowLinks::Link::RecordExportWizard, this))
        RecordParts::notAvailableYet(tr("Exporting records"));
}

// ---- Records ----

bool WindowMgrArchives::instanceWasModified() const
{
    return m_form->hasChanges();
}

RcTemplateInstance *WindowMgrArchives::saveInstanceDetails(int id, bool save)
{
    RcTemplateInstance *record = gpBuf ? gpBuf->getRecordTemplateInstance(id) : nullptr;
    if (!record)
        return nullptr;
    // The form's record was deleted elsewhere, and the id is another record's now.
    const RcTemplateInstance *shown = m_form->shownRecord();
    if (shown && shown != record && shown->getId() == id)
        return nullptr;
    // Only the record the form shows has changes to store; without `save`
    // the form holds them until a save.
    if (shown != record || !save)
        return record;
    const bool inStep = m_controller && m_controller->inStep();
    switch (m_form->storeChanges(record, nullptr, QString())) {
    case TodoTabRecord::Stored::Refused:
        return nullptr;
    case TodoTabRecord::Stored::Failed:
        RecordParts::tellRefused(this, tr("The record could not be saved"),
                                 tr("Your changes are still shown; try saving again. "), true);
        return nullptr;
    case TodoTabRecord::Stored::Done:
        Notices::saved(this);
        break;
    case TodoTabRecord::Stored::Nothing:
        break;
    }
    // Its row, and the rows that show its notes, show the stored values.
    if (m_controller) {
        m_controller->refreshRecords({record->getId()});
        if (inStep) // nothing but this save changed: the rows are in line
            m_controller->markInStep();
    }
    m_view->viewport()->update();
    return record;
}

bool WindowMgrArchives::shownRecordWasDeleted() const
{
    const RcTemplateInstance *shown = m_form->shownRecord();
    return shown && gpBuf && gpBuf->getRecordTemplateInstance(shown->getId()) != shown;
}

void WindowMgrArchives::tellShownRecordDeleted()
{
    const RcTemplateInstance *shown = m_form->shownRecord();
    if (!shown)
        return;
    const int templateId = shown->getTemplateId();
    if (gpBuf && gpBuf->getRecordTemplate(templateId)) {
        DeletedElsewhere::tellNotSaved(this, tr("record"), shown->getNotes());
        return;
    }
    // The template went, and its records with it: the list still names it.
    DeletedElsewhere::tellNotSaved(this, tr("template"), listedTemplateName(templateId));
}

QString WindowMgrArchives::listedTemplateName(int templateId) const
{
    for (int row = 0; row < m_templateList->count(); ++row) {
        if (m_templateList->item(row)->data(Qt::UserRole).toInt() == templateId)
            return m_templateList->item(row)->text();
    }
    return QString();
}

bool WindowMgrArchives::currentTemplateGone(const QString &done)
{
    if (m_currentTemplateId < 1 || !gpBuf || gpBuf->getRecordTemplate(m_currentTemplateId) == m_currentTemplate)
        return false;
    DeletedElsewhere::tellGone(nullptr, QString(), tr("template"), listedTemplateName(m_currentTemplateId), done);
    showWhatRemains();
    return true;
}

void WindowMgrArchives::showWhatRemains()
{
    if (!gpBuf || dropDeletedTemplate())
        return;
    if (m_currentFolderId >= 1 && !gpBuf->getRecordTemplateFolder(m_currentFolderId)) {
        // The folder shown went (and its templates with it): the tree anew.
        m_currentFolderId = -1;
        m_currentFolderName.clear();
        m_templateList->clear();
        m_templateList->setCurrentFolder(nullptr);
        m_folderTree->refill();
        return;
    }
    m_folderTree->dropDeleted();
    m_templateList->dropDeleted();
    refreshView();
}

void WindowMgrArchives::dropShownRecord()
{
    clearInstanceDisplay();
    // Its id may come back with a newer record: nothing may point at it.
    m_currentInstanceId = -1;
    if (m_selectMode)
        ui->selectedRecordLine->clear();
}

bool WindowMgrArchives::dropDeletedTemplate()
{
    if (m_currentTemplateId < 1 || !gpBuf || gpBuf->getRecordTemplate(m_currentTemplateId) == m_currentTemplate)
        return false;
    if (shownRecordWasDeleted() && m_form->hasChanges())
        tellShownRecordDeleted();
    dropShownRecord();
    changeTemplateSelection(nullptr, nullptr); // the records table empties
    if (gpBuf->getAllTemplateFolders().value(m_currentFolderId)) {
        displayTemplates(m_currentFolderId);
        m_folderTree->dropDeleted();
    } else {
        // Its folder went with it: the tree shows the folders that remain.
        m_currentFolderId = -1;
        m_currentFolderName.clear();
        m_templateList->clear();
        m_templateList->setCurrentFolder(nullptr);
        m_folderTree->refill();
    }
    return true;
}

bool WindowMgrArchives::loadInstanceDetails(int idInstance)
{
    RcTemplateInstance *record = gpBuf ? gpBuf->getRecordTemplateInstance(idInstance) : nullptr;
    return record && loadInstanceDetails(record);
}

bool WindowMgrArchives::loadInstanceDetails(RcTemplateInstance *instance)
{
    if (!instance)
        return false;
    // The record shown so far is stored first when it was changed; a refused
    // change keeps it shown.
    if (!leaveShownRecord())
        return false;
    m_currentInstanceId = instance->getId();
    m_form->displayWidgets(instance);
    if (m_selectMode)
        ui->selectedRecordLine->setText(LongText::screenful(instance->getNotes()));
    return true;
}

bool WindowMgrArchives::leaveShownRecord()
{
    if (shownRecordWasDeleted()) {
        if (m_form->hasChanges())
            tellShownRecordDeleted();
        dropShownRecord();
        return true;
    }
    return !m_form->shownRecord() || !m_form->hasChanges() || saveInstanceDetails(m_currentInstanceId, true);
}

void WindowMgrArchives::saveInstance()
{
    if (shownRecordWasDeleted()) {
        tellShownRecordDeleted();
        dropShownRecord();
    } else {
        saveInstanceDetails(m_currentInstanceId, true);
    }
    refreshView();
}

void WindowMgrArchives::keepRecordsInView(int shownId)
{
    const QModelIndex row = m_proxy->findIndexByInstanceId(shownId);
    if (row.isValid() && row != m_view->currentIndex())
        m_view->setCurrentIndex(row);
}

void WindowMgrArchives::refreshView()
{
    if (!m_controller || !m_controller->model() || m_currentTemplateId < 1)
        return;
    if (dropDeletedTemplate())
        return;
    if (shownRecordWasDeleted()) {
        if (m_form->hasChanges())
            tellShownRecordDeleted();
        dropShownRecord();
    }
    m_controller->reloadAll();
    m_view->viewport()->update(); // cells that name records show them as they are now
    keepRecordsInView(m_currentInstanceId);
}

void WindowMgrArchives::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // Left for a dialog of its own (the move's folder chooser): what goes
        // there is the writer's doing in this window, not another's.
        const QWidget *now = QApplication::activeWindow();
        m_awayInOwnDialog = now && now->isModal() && now->parentWidget() && now->parentWidget()->window() == this;
        return;
    }
    followFoldersDeletedElsewhere(!m_awayInOwnDialog);
    m_awayInOwnDialog = false;
    followRecordsMadeElsewhere();
}

void WindowMgrArchives::followFoldersDeletedElsewhere(bool tell)
{
    if (!gpBuf)
        return;
    if (m_currentFolderId < 1 || gpBuf->getRecordTemplateFolder(m_currentFolderId)) {
        m_folderTree->dropDeleted();
        return;
    }
    // The folder whose templates the window lists went: it lets go of them
    // (and of the record shown), and a bar says why they went.
    const QString name = m_currentFolderName;
    showWhatRemains();
    if (tell)
        tellFolderGone(name);
}

void WindowMgrArchives::tellFolderGone(const QString &name)
{
    DeletedElsewhere::tellGoneInBar(this, tr("template folder"), name, tr("shown"));
}

void WindowMgrArchives::followRecordsMadeElsewhere()
{
    if (!m_controller || !m_controller->model() || m_currentTemplateId < 1 || !gpBuf
        || gpBuf->getRecordTemplate(m_currentTemplateId) != m_currentTemplate || shownRecordWasDeleted())
        return;
    m_controller->reloadAll(); // nothing to do while no record changed
    m_view->viewport()->update();
    keepRecordsInView(m_currentInstanceId);
}

void WindowMgrArchives::clearInstanceDisplay()
{
    m_form->clearTable();
}

void WindowMgrArchives::instanceDeleted(int id)
{
    // Deleted here: the form lets go of it first, so nothing calls it deleted elsewhere.
    if (m_currentInstanceId == id || !m_form->shownRecord())
        dropShownRecord();
    refreshView();
    // The row chosen is that of the record the form shows, none when it is
    // empty: the row that took the deleted one's place is not highlighted,
    // and no command acts on a record the form does not show.
    if (m_view->selectionModel())
        m_view->selectionModel()->clear();
    keepRecordsInView(m_currentInstanceId);
}

void WindowMgrArchives::createNewTemplateInstance()
{
    if (m_currentTemplateId < 0) {
        Seams::information(nullptr, QString(), tr("No Template has been selected\n\n"),
                           tr("You will need to first select a Template Folder in the upper left box ")
                               + tr("and then a Template in the lower left box ")
                               + tr("before you can create a new record. ")
                               + tr("The new record will then be a record of the chosen type of template. "));
        return;
    }
    // The record shown is left first: while its changes are refused (a
    // number field holding no number, a store the database did not take)
    // the window stays on it, as the bar says, and no record is made.
    if (!leaveShownRecord() || currentTemplateGone(tr("used")))
        return;
    const bool inStep = m_controller && m_controller->inStep();
    RcTemplateInstance *record = m_view->createTemplateInstance(m_currentTemplateId);
    if (!record || record->getId() < 1) {
        if (record && record->getId() < 1)
            delete record; // not stored: the caller's
        RecordParts::tellRefused(this, tr("The record could not be created"), tr("Nothing was stored."));
        return;
    }
    Notices::saved(this);
    if (m_controller) {
        m_controller->addRow(m_controller->model(), record);
        if (inStep) // nothing but the new record changed: the rows are in line
            m_controller->markInStep();
    }
    const QModelIndex row = m_proxy->findIndexByInstanceId(record->getId());
    if (row.isValid()) {
        m_view->setCurrentIndex(row);
        m_view->instanceItemSingleClicked(row);
    }
}

// ---- Select mode and the choosers' hand-back ----

void WindowMgrArchives::insertRecordInfo()
{
    // Only to the record manager that asked, on the record it showed then.
    if (!m_askingManager.mayHandBack(this, windowTitle()))
        return;
    // A record deleted elsewhere is handed back to nobody: the window lets go of it.
    if (shownRecordWasDeleted()) {
        dropShownRecord();
        refreshView();
        return;
    }
    RcTemplateInstance *record = gpBuf ? gpBuf->getRecordTemplateInstance(m_currentInstanceId) : nullptr;
    if (!record)
        return;
    auto *asking = qobject_cast<WindowMgrArchives *>(m_askingManager.asker());
    if (!asking || !asking->addRecordAssociation(record, targetValueId)) {
        m_askingManager.tellNotTaken(this, windowTitle());
        return;
    }
    close();
}

bool WindowMgrArchives::addRecordAssociation(RcTemplateInstance *instance, int valueId)
{
    return m_form->setRecord(instance, valueId);
}

bool WindowMgrArchives::addJournalAssociation(KvJournal *journal, int valueId)
{
    return m_form->setJournal(journal, valueId);
}

bool WindowMgrArchives::addBookmarkAssociation(KvBookmark *bookmark, int valueId)
{
    return m_form->setBookmark(bookmark, valueId);
}

ChoiceAsker::Target WindowMgrArchives::choiceTarget() const
{
    return m_form->choiceTarget();
}

// ---- Closing ----

void WindowMgrArchives::closeEvent(QCloseEvent *event)
{
    // Changes typed into the shown record are never dropped unasked; a save
    // that fails, or Cancel, keeps the window open with them. A record
    // deleted in another window cannot be saved: the window only says so.
    if (shownRecordWasDeleted()) {
        if (m_form->hasChanges())
            tellShownRecordDeleted();
        dropShownRecord();
    } else if (!UnsavedChanges::maySave(
                   nullptr, QString(), tr("The record has been modified.\nDo you want to save your changes?"),
                   m_form->shownRecord() && m_form->hasChanges(),
                   [this] { return saveInstanceDetails(m_currentInstanceId, true) != nullptr; })) {
        event->ignore();
        return;
    }
    m_form->clearWidgets();
    WindowGeometry::save(this, QLatin1String(WMA_GROUP));
    StoredPane::save(ui->rightSplitter, 0, QLatin1String(WMA_GROUP), QLatin1String(WMA_RECORDS_PANE));
    event->accept();
}
