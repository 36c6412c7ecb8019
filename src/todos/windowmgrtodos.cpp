// The to-do manager's construction, box switches, refresh, settings and closing.
#include "todos/windowmgrtodos.h"
#include "base/formtextbox.h"
#include "journals/toolparts.h"
#include "model/kvtag.h"
#include "model/todoboxes.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "base/windowgeometry.h"
#include "todos/controllertodos.h"
#include "todos/todolistmodel.h"
#include "todos/todorecordtab.h"
#include "todos/viewtodos.h"
#include "ui_windowmgrtodos.h"
#include "widgets/browsertags.h"
#include "widgets/filtermodels.h"
#include "widgets/lineedittag.h"
#include "widgets/listcategories.h"
#include "widgets/listrows.h"
#include "widgets/listtags.h"
#include "base/scrolledform.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

namespace {
// The settings group that restoreSettings() reads and closeEvent() writes; with a new name, sizes
// and positions saved earlier are no longer found.
const char WMT_CLASS[] = "WindowMgrTodos";

// What each box button shows and does, and the widths of its box's columns.
struct BoxShape
{
    int box;
    const char *icon;
    // A pointer to a member, not to a button: the table is shared by all to-do managers, and each
    // one resolves it against its own form.
    QToolButton *Ui::WindowMgrTodos::*button;
    // Applied from column 0 on, so the widths must follow the order of the box's columns.
    QList<int> widths;
};

// Built on the first call and kept until the program ends, so the pointers that shapeOf() returns
// into it stay valid.
const QList<BoxShape> &boxShapes()
{
    static const QList<BoxShape> shapes{
        {TB_INBOX, ":/images/inbox_32.png", &Ui::WindowMgrTodos::inboxButton, {40, 45, 50, 45, 350, 100, 200}},
        {TB_TODAY, ":/images/star_32.png", &Ui::WindowMgrTodos::todayButton, {40, 45, 50, 45, 350, 100, 200, 200}},
        {TB_NEXT, ":/images/task_grouped_32.png", &Ui::WindowMgrTodos::nextButton,
         {20, 40, 45, 50, 45, 350, 100, 200, 200}},
        {TB_SCHEDULED, ":/images/calendar_month_32.png", &Ui::WindowMgrTodos::scheduledButton,
         {40, 45, 50, 45, 350, 100, 200, 200}},
        {TB_SOMEDAY, ":/images/purchases_32.png", &Ui::WindowMgrTodos::somedayButton, {40, 50, 45, 350, 200, 200}},
        {TB_ALL_TODOS, ":/images/market_32.png", &Ui::WindowMgrTodos::allTodosButton,
         {20, 40, 45, 50, 45, 350, 100, 120, 200, 200}},
        {TB_TRASH, ":/images/trash_small.gif", &Ui::WindowMgrTodos::trashButton, {45, 250, 150, 100, 200, 200}},
    };
    return shapes;
}

// Returns null for a box without an entry. switchToBox() uses the result unchecked, so each box it
// can be given needs an entry in the table.
const BoxShape *shapeOf(int box)
{
    for (const BoxShape &shape : boxShapes()) {
        if (shape.box == box)
            return &shape;
    }
    return nullptr;
}
} // namespace

// Stands outside any namespace because Q_INIT_RESOURCE declares a function that must be found in
// the global one.
static void initTodoImages()
{
    Q_INIT_RESOURCE(meridane_todo_images);
    Q_INIT_RESOURCE(meridane_journal_images); // "New Journal"
}

// The widget passed in is not used as parent: the window is a top-level one and does not go when
// its asker is deleted.
WindowMgrTodos::WindowMgrTodos(QWidget *)
    : WindowMain(nullptr)
    , ui(std::make_unique<Ui::WindowMgrTodos>())
{
    initTodoImages();
    // The icons must be loaded before initializeLayout(), which puts them on the project and list
    // tool bars.
    m_minusIcon = ToolParts::resourceIcon("/minus-8.png");
    m_plusIcon = ToolParts::resourceIcon("/plus-8.png");
    m_gearIcon = ToolParts::resourceIcon("/gear-10.png");
    // Made before initializeLayout(), which hands it to the view and sorts through it.
    m_proxy = new TodoListProxy(this);
    m_proxy->setDynamicSortFilter(true);

    ui->setupUi(this);
    FormTextBox::tabMovesOn(ui->notesEdit);
    // The form's content goes below the window's notice area, where the
    // refusal of a store shows.
    setCentralWidget(takeCentralWidget());
    createActions();
    createMenus();
    initializeLayout();
    initializeContent();
    // Comes after the content, so that selecting the first project and filling the first box do
    // not run the slots connected here.
    initializeConnections();
    createStatusBar();
    setWindowTitle(tr("To-Do Lists"));
    restoreSettings();
}

// Defined here, where the types owned by the unique_ptr members are complete.
WindowMgrTodos::~WindowMgrTodos() = default;

void WindowMgrTodos::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
}

// ---- Actions, menus and layout ----

void WindowMgrTodos::createActions()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::createActions...";
    connect(ui->addRootProjectAct, &QAction::triggered, this, &WindowMgrTodos::addRootProject);
    connect(ui->addChildProjectAct, &QAction::triggered, this, &WindowMgrTodos::addChildProject);
    connect(ui->closeAct, &QAction::triggered, this, &QWidget::close);
    connect(ui->deleteProjectAct, &QAction::triggered, this, &WindowMgrTodos::deleteProject);
    connect(ui->printAct, &QAction::triggered, this, &WindowMgrTodos::printTodos);
    connect(ui->projectPropertiesAct, &QAction::triggered, this, &WindowMgrTodos::projectProperties);
    // The standard key takes the platform's own shortcut for saving.
    ui->saveAct->setShortcut(QKeySequence::Save);
    connect(ui->saveAct, &QAction::triggered, this, &WindowMgrTodos::saveDetails);
    connect(ui->exportAct, &QAction::triggered, this, &WindowMgrTodos::exportTodos);
    // The tool bar's commands, reached by keys also where its overflow hides them.
    connect(ui->newTodoAct, &QAction::triggered, this, &WindowMgrTodos::createNewTodo);
    connect(ui->deleteTodoAct, &QAction::triggered, this, &WindowMgrTodos::deleteTodo);
    connect(ui->newJournalAct, &QAction::triggered, this, &WindowMgrTodos::newJournalEntry);
    connect(ui->refreshAct, &QAction::triggered, this, &WindowMgrTodos::refreshView);
    createBaseActions();
}

void WindowMgrTodos::createMenus()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::createMenus...";
    createBaseMenu(); // after "&File", which the form holds
}

void WindowMgrTodos::setupToolBar()
{
    QToolBar *toolBar = ToolParts::addTopToolBar(this, tr("To-Do List"), 64);
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    // The height of 0 keeps a gap from adding to the height of the tool bar.
    const auto spacer = [toolBar](int width) {
        auto *gap = new QWidget(toolBar);
        gap->setFixedSize(width, 0);
        toolBar->addWidget(gap);
    };
    // The texts arrive as variables, which the translation tools cannot collect from tr(text).
    // Callers therefore mark each literal with QT_TR_NOOP, and tr() looks it up here at run time.
    const auto button = [this, toolBar](const char *text, const char *icon, const char *toolTip, auto slot) {
        QToolButton *b = ToolParts::addTextUnderIconButton(toolBar, tr(text), icon, tr(toolTip));
        connect(b, &QToolButton::clicked, this, slot);
    };
    button(QT_TR_NOOP("Refresh \nTo-Dos"), "/refresh_32.png",
           QT_TR_NOOP("Refresh the To-Do list using the current values from the Advanced and Tag Filter"),
           &WindowMgrTodos::refreshView);
    spacer(20);
    button(QT_TR_NOOP("New \nTo-Do"), "/todo_completed_add_32.png", QT_TR_NOOP("Create a new To-Do"),
           &WindowMgrTodos::createNewTodo);
    button(QT_TR_NOOP("Delete \nTo-Do"), "/todo_completed_remove_32.png", QT_TR_NOOP("Delete the selected To-Do"),
           &WindowMgrTodos::deleteTodo);
    spacer(20);
    spacer(20);
    button(QT_TR_NOOP("New \nJournal"), "/homework_add_32.png", QT_TR_NOOP("Create a new journal entry"),
           &WindowMgrTodos::newJournalEntry);
    spacer(40);
}

// Dresses the box buttons that the form already holds and builds the small tool bar for the
// project tree.
void WindowMgrTodos::createDockWindows()
{
    for (const BoxShape &shape : boxShapes()) {
        // unique_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
        QToolButton *button = ui.get()->*shape.button;
        // Checkable, so that the button of the current box can stay pressed. setAllBoxButtonsOff()
        // and switchToBox() keep it to one button at a time.
        button->setCheckable(true);
        button->setFixedWidth(100);
        button->setIcon(QIcon(QLatin1String(shape.icon)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    auto *projectBar = new QToolBar(tr("Project ToolBar"), ui->dockGroup);
    projectBar->setObjectName(QStringLiteral("projectToolBar"));
    projectBar->setIconSize(QSize(10, 10));
    connect(projectBar->addAction(m_plusIcon, tr("Add a child project")), &QAction::triggered, this,
            &WindowMgrTodos::addChildProject);
    projectBar->addSeparator();
    connect(projectBar->addAction(m_minusIcon, tr("Remove the selected project")), &QAction::triggered, this,
            &WindowMgrTodos::deleteProject);
    projectBar->addSeparator();
    auto *gear = new QToolButton(projectBar);
    gear->setIcon(m_gearIcon);
    gear->setToolTip(tr("Click on Arrow to Get More Commands"));
    // In this mode the menu opens from the arrow beside the icon, as the tool tip says; a click on
    // the icon itself only emits clicked().
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    // QToolButton::setMenu() does not take ownership, so the menu is made a child of the button
    // and goes with it.
    auto *menu = new QMenu(gear);
    connect(menu->addAction(tr("Add root project")), &QAction::triggered, this, &WindowMgrTodos::addRootProject);
    connect(menu->addAction(tr("Project Properties")), &QAction::triggered, this,
            &WindowMgrTodos::projectProperties);
    connect(menu->addAction(tr("Expand all tree items")), &QAction::triggered, ui->projectTree,
            &QTreeWidget::expandAll);
    connect(menu->addAction(tr("Collapse all tree items")), &QAction::triggered, ui->projectTree,
            &QTreeWidget::collapseAll);
    gear->setMenu(menu);
    projectBar->addWidget(gear);
    ui->projectToolRow->addWidget(projectBar, 4);
}

void WindowMgrTodos::initializeLayout()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::initializeLayout...";
    setupToolBar();
    createDockWindows();
    initializeTagFilterGroup();
    initializeTodoDetailsGroup();
    initializeRecordDetailsGroup();
    // When the window is resized, the first pane takes the extra space and the second keeps its
    // size.
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 0);

    m_view = new ViewTodos(this);
    m_view->setObjectName(QStringLiteral("todoList"));
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    // The proxy must be set before sorting is switched on, as the view passes its sort requests to
    // the model it has at that time.
    m_view->setProxy(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->setWordWrap(true);
    // No list is attached yet: the proxy remembers column 0, ascending, and sorts the first list
    // by it in setSourceModel(). Switching sorting on has already sorted by the header's own
    // indicator, which this call replaces.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true); // rows are one line each: no measuring of every row
    m_view->header()->setMinimumSectionSize(20); // the narrowest column ("*")
    ui->listViewSlot->addWidget(m_view);
    ListRows::showAtLeast(m_view, 4);

    auto *listBar = new QToolBar(tr("Todo ToolBar"), ui->listGroup);
    listBar->setObjectName(QStringLiteral("todoToolBar"));
    listBar->setIconSize(QSize(10, 10));
    connect(listBar->addAction(m_plusIcon, tr("Add a new To-Do")), &QAction::triggered, this,
            &WindowMgrTodos::createNewTodo);
    listBar->addSeparator();
    connect(listBar->addAction(m_minusIcon, tr("Delete the selected To-Do")), &QAction::triggered, this,
            &WindowMgrTodos::deleteTodo);
    listBar->addSeparator();
    auto *gear = new QToolButton(listBar);
    gear->setIcon(m_gearIcon);
    gear->setToolTip(tr("Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(gear);
    connect(menu->addAction(tr("Print To-Do List")), &QAction::triggered, this, &WindowMgrTodos::printTodos);
    gear->setMenu(menu);
    listBar->addWidget(gear);
    ui->listToolRow->addWidget(listBar);

    // Each call links just two widgets, so every pair starts where the one before ended. A field
    // added in between must end one pair and start the next, or the chain breaks. The tag entry
    // has to exist by now.
    setTabOrder(ui->titleEdit, ui->focusCombo);
    setTabOrder(ui->focusCombo, ui->todayCheck);
    setTabOrder(ui->todayCheck, ui->notesEdit);
    setTabOrder(ui->notesEdit, ui->estimateEdit);
    setTabOrder(ui->estimateEdit, ui->unitCombo);
    setTabOrder(ui->unitCombo, ui->orderEdit);
    setTabOrder(ui->orderEdit, ui->percentEdit);
    setTabOrder(ui->percentEdit, m_tagEntry);
    setTabOrder(m_tagEntry, ui->completeButton);
    // Where the window is low (a large scale, a small screen) the list keeps
    // its rows and the tabs below it and the display controller scroll.
    ScrolledForm::inPlace(ui->tabs);
    ScrolledForm::inPlace(ui->dockGroup);
}

// ---- Content and connections ----

void WindowMgrTodos::initializeContent()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::initializeContent...";
    // The selection is set while itemSelectionChanged is still unconnected, so it does not start
    // changedProjectSelection().
    if (gpBuf)
        ui->projectTree->setCurrentItem(gpBuf->loadTodoProjects(ui->projectTree, true));
    holdShownProjects();
    m_currentProjectId = 0;

    // The models start empty: the Today box shown below is the first list
    // filled (a fill of the Next list first would never be seen).
    m_controller = std::make_unique<ControllerTodos>();
    // Must come before the first switch of box, which asks the controller for the model of that
    // box.
    m_controller->createModels(this);
    m_currentModel = m_controller->nextModel;
    setSourceModel(m_currentModel);
    m_view->setController(m_controller.get());
    if (gpBuf)
        gpBuf->loadTagWebView(m_tagCloud, TT_TODO);
    // The version that the tag cloud was loaded at; followDeletions() loads the cloud again only
    // when the buffer reports another one.
    m_cloudVersion = gpBuf ? gpBuf->journalTagsVersion() : 0;
    ui->completionEdit->setDateTime(Clock::now());
    m_recordTab = std::make_unique<TodoRecordTab>(this, ui->recordGrid, ui->recordTable);
    // Runs the full switch, so it needs the view, the controller and its models in place. It also
    // replaces the empty Next model set above.
    setToTodayBox();
    disableTodoAttributeWidgets(true);
    setDisplayFilterLabel();
}

void WindowMgrTodos::initializeConnections()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::initializeConnections";
    connect(ui->projectTree, &QTreeWidget::itemSelectionChanged, this, &WindowMgrTodos::changedProjectSelection);
    connect(ui->completeButton, &QToolButton::clicked, this, &WindowMgrTodos::saveCompletedTodo);
    connect(ui->inboxButton, &QToolButton::clicked, this, &WindowMgrTodos::setToInboxBox);
    connect(ui->nextButton, &QToolButton::clicked, this, &WindowMgrTodos::setToNextBox);
    connect(ui->scheduledButton, &QToolButton::clicked, this, &WindowMgrTodos::setToScheduledBox);
    connect(ui->somedayButton, &QToolButton::clicked, this, &WindowMgrTodos::setToSomedayBox);
    connect(ui->todayButton, &QToolButton::clicked, this, &WindowMgrTodos::setToTodayBox);
    connect(ui->trashButton, &QToolButton::clicked, this, &WindowMgrTodos::setToTrashBox);
    connect(ui->allTodosButton, &QToolButton::clicked, this, &WindowMgrTodos::setToAllTodosBox);
    connect(ui->projectTree, &QTreeWidget::doubleClicked, this, &WindowMgrTodos::projectDoubleClicked);
    connect(ui->patternEdit, &QLineEdit::textChanged, this, &WindowMgrTodos::textFilterChanged);
    connect(ui->syntaxCombo, &QComboBox::currentIndexChanged, this, &WindowMgrTodos::textFilterChanged);
    connect(ui->caseCheck, &QCheckBox::toggled, this, &WindowMgrTodos::textFilterChanged);
    connect(m_proxy, &ModelTagCategoryFilter::patternStateChanged, this, &WindowMgrTodos::setDisplayFilterLabel);
    // Connected straight to the filter's own list, which opens its chooser without passing through
    // this window.
    connect(ui->selectCategoriesButton, &QToolButton::clicked, m_categoryFilter, &ListCategories::selectCategories);
    // The signal gives an index but setAndOrCats() takes the entry's text, so the text is looked
    // up first. The tag mode below works the same way.
    connect(ui->catModeCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { setAndOrCats(ui->catModeCombo->itemText(index)); });
    connect(ui->tagModeCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { setAndOrTags(ui->tagModeCombo->itemText(index)); });
}

void WindowMgrTodos::createStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
}

void WindowMgrTodos::restoreSettings()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(WMT_CLASS));
    // The size is set before the position, because the default position is worked out from size().
    resize(settings.value(QStringLiteral("size"), QSize(780, 580)).toSize());
    // At first in the screen's lower right corner: the journal manager opens
    // at the top left at the same start, and neither hides the other.
    move(settings.value(QStringLiteral("pos"), WindowGeometry::lowerRightCorner(this, size())).toPoint());
    WindowGeometry::fitToScreen(this);
    // At the default width of 780 this gives the panes 530 and 250. It uses the width as it is
    // after the window was fitted to the screen.
    ui->splitter->setSizes({width() - 250, 250});
    settings.endGroup();
    ui->dock->setBaseSize(160, 300);
}

// ---- Boxes ----

QToolButton *WindowMgrTodos::boxButton(int box) const
{
    // Null for a box without an entry in the table.
    const BoxShape *shape = shapeOf(box);
    return shape ? ui.get()->*shape->button : nullptr;
}

// Visits the seven boxes of the table and uses each button unchecked, so a box listed here must
// have an entry in boxShapes().
void WindowMgrTodos::setAllBoxButtonsOff()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setAllBoxButtonsOff...";
    for (int box : {TB_INBOX, TB_NEXT, TB_SCHEDULED, TB_SOMEDAY, TB_TODAY, TB_ALL_TODOS, TB_TRASH})
        boxButton(box)->setChecked(false);
}

// Stores the shown to-do, empties the details, then fills and shows the new box. The store comes
// first because it is the only step that can refuse; up to then neither the list nor m_currentBox
// has changed.
void WindowMgrTodos::switchToBox(int box)
{
    // A refused store of the shown to-do keeps the box it is listed in.
    if (!leaveShownTodo()) {
        // The click has already toggled the checkable button, so the buttons are set back to match
        // the box that stays.
        setAllBoxButtonsOff();
        boxButton(m_currentBox)->setChecked(true);
        return;
    }
    // The id -1 stands for no to-do: the details must not keep showing one from the box being
    // left.
    loadTodoDetails(-1);
    setAllBoxButtonsOff();
    boxButton(box)->setChecked(true);
    // The box's list is refilled (its old rows going in the same step)
    // before the proxy takes it, so that only the new rows are filtered.
    if (gpBuf)
        gpBuf->loadTodosForProject(m_currentProjectId, m_controller.get(), box, true);
    m_currentModel = m_controller->modelFor(box);
    setSourceModel(m_currentModel);
    // Set only once the switch has gone through, since the refusal above relies on it to name the
    // box still shown.
    m_currentBox = box;
    // Set after the model, as the boxes differ in their columns: Someday has six widths, All
    // To-Dos ten. Widths the writer dragged are replaced at each switch.
    const QList<int> &widths = shapeOf(box)->widths;
    for (int column = 0; column < widths.size(); ++column)
        m_view->setColumnWidth(column, widths.at(column));
}

// The box slots differ only in the box they pass on. Choosing the current box again also runs the
// whole switch: it stores and closes the shown to-do, refills the list and presses the button
// again after the click released it.
void WindowMgrTodos::setToInboxBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToInboxBox...";
    switchToBox(TB_INBOX);
}

void WindowMgrTodos::setToTodayBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToTodayBox...";
    switchToBox(TB_TODAY);
}

void WindowMgrTodos::setToNextBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToNextBox...";
    switchToBox(TB_NEXT);
}

void WindowMgrTodos::setToScheduledBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToScheduledBox...";
    switchToBox(TB_SCHEDULED);
}

void WindowMgrTodos::setToSomedayBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToSomedayBox...";
    switchToBox(TB_SOMEDAY);
}

void WindowMgrTodos::setToAllTodosBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToAllTodosBox...";
    switchToBox(TB_ALL_TODOS);
}

void WindowMgrTodos::setToTrashBox()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setToTrashBox...";
    switchToBox(TB_TRASH);
}

// Refills the current box for the current project and leaves the to-do in the details as it is,
// without storing it. Callers that need a current row must find it again afterwards, as ViewTodos
// does after a click.
void WindowMgrTodos::refreshView()
{
    // A category of the filter deleted meanwhile filters no longer.
    if (m_categoryFilter->followDeletions())
        m_proxy->setFilterCategories(&m_categoryFilter->categoryList);
    // The filter is brought up to date first, so the new rows are tested against the categories
    // that still exist.
    if (gpBuf)
        gpBuf->loadTodosForProject(m_currentProjectId, m_controller.get(), m_currentBox, true);
    setDisplayFilterLabel();
}

// ---- What other windows deleted ----

void WindowMgrTodos::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    // This event comes both when the window gains and when it loses activation; isActiveWindow()
    // lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followDeletions();
}

// Catches up with deletions made while another window was active. Each part acts only if its own
// check reports a change, so merely returning to the window rebuilds nothing.
void WindowMgrTodos::followDeletions()
{
    if (!gpBuf)
        return;
    // The tree is rebuilt only when stale, so it is otherwise left alone when the writer comes
    // back.
    if (projectTreeIsStale())
        showProjectsAsTheyAre();
    if (m_categoryFilter->followDeletions())
        setCatsInModel();
    // The tag clean-up of a journal manager deletes the tags nothing carries.
    if (gpBuf->journalTagsVersion() != m_cloudVersion) {
        gpBuf->loadTagWebView(m_tagCloud, TT_TODO);
        // Noted after the load; otherwise each activation would load the cloud again.
        m_cloudVersion = gpBuf->journalTagsVersion();
    }
}

void WindowMgrTodos::refilter()
{
    // The filter changed, not the to-dos: the rows stay and are tested again.
    m_proxy->invalidate();
    // Keeps the label in step with the filter now in force.
    setDisplayFilterLabel();
}

// ---- Closing ----

void WindowMgrTodos::closeEvent(QCloseEvent *event)
{
    // A refused store keeps the window open with the writer's changes (a
    // database switch then stops too).
    if (!leaveShownTodo()) {
        // Ignoring the event is what keeps the window open, and returning here leaves the saved
        // settings untouched.
        event->ignore();
        return;
    }
    // The changes are stored by now, so the details can be emptied without losing any.
    loadTodoDetails(-1);
    QSettings settings;
    // The group and the keys for size and position must match those in restoreSettings(), or the
    // next window opens at its defaults.
    settings.beginGroup(QLatin1String(WMT_CLASS));
    settings.setValue(QStringLiteral("size"), size());
    settings.setValue(QStringLiteral("pos"), pos());
    settings.setValue(QStringLiteral("listSize"), ui->splitter->sizes().value(0));
    settings.endGroup();
    event->accept();
}
