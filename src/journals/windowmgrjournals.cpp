// The journal manager's construction: layout, content, connections and settings.
#include "journals/windowmgrjournals.h"
#include "app/dialoglogin.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "journals/controllerjournals.h"
#include "journals/dialogbigday.h"
#include "base/safetextdocument.h"
#include "journals/toolparts.h"
#include "journals/treedatesexp.h"
#include "journals/viewjournals.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "base/storedpane.h"
#include "base/tracelog.h"
#include "base/windowgeometry.h"
#include "widgets/browsertags.h"
#include "widgets/dateeditrange.h"
#include "widgets/filtermodels.h"
#include "widgets/listrows.h"
#include "widgets/filtermodes.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char WMJ_PREVIEW_HINT[] =
    "<span style='color:#999'>Select a journal entry above to preview its contents</span>";

// Today, or the date of the latest entry when that is later.
QDate latestOfTodayAndEntries()
{
    QDate latest = Clock::now().date();
    if (!gpBuf)
        return latest;
    for (const KvJournal *entry : gpBuf->getJournalMap()) {
        const QDate date = entry ? KvDbBuffer::getDateFromString(entry->getDate()) : QDate();
        if (date.isValid() && date > latest)
            latest = date;
    }
    return latest;
}
} // namespace

static void initJournalImages()
{
    Q_INIT_RESOURCE(meridane_journal_images);
}

WindowMgrJournals::WindowMgrJournals(DialogLogin *login)
    : WindowMain(nullptr)
    , m_recordManager(nullptr, QString(), QString())
    , m_login(login)
{
    finishConstructor();
}

WindowMgrJournals::WindowMgrJournals(QWidget *recordManager, bool select)
    : WindowMain(nullptr)
    , m_select(select)
    , m_recordManager(select ? recordManager : nullptr, tr("a journal entry"), tr("The journal entry was not added."))
{
    finishConstructor();
}

WindowMgrJournals::~WindowMgrJournals() = default;

void WindowMgrJournals::reportProgress(int value, const QString &text)
{
    if (m_login)
        m_login->showProgressValue(value, text);
}

void WindowMgrJournals::finishConstructor()
{
    qCDebug(lcJournals) << "In WindowMgrJournals::finishConstructor...";
    initJournalImages();
    reportProgress(10, QStringLiteral("Initializing Journal Manager..."));
    m_minusIcon = ToolParts::resourceIcon("/minus-8.png");
    m_plusIcon = ToolParts::resourceIcon("/plus-8.png");
    m_proxy = new JournalListProxy(this);
    m_proxy->setDynamicSortFilter(true);

    reportProgress(20, QStringLiteral("Initializing Journal Manager (Menus) ... "));
    createActions();
    createMenus();

    reportProgress(30, QStringLiteral("Initializing Journal Manager (Layout) ... "));
    initializeLayout();

    reportProgress(70, QStringLiteral("Initializing Journal Manager (Content) ... "));
    initializeContent();
    initializeConnections();
    createStatusBar();

    reportProgress(90, QStringLiteral("Initializing Journal Manager (Settings) ... "));
    setWindowTitle(m_select ? tr("Select a Journal Entry") : tr("Journal Manager"));
    restoreSettings();
    reportProgress(100, QStringLiteral("Initializing Journal Manager (Complete) ... "));
}

void WindowMgrJournals::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
}

// ---- Layout ----

QWidget *WindowMgrJournals::setupToolBar()
{
    QToolBar *toolBar = ToolParts::addTopToolBar(this, tr("Journal Manager Actions"), 64);

    struct Button
    {
        const char *text;
        const char *icon;
        const char *toolTip;
        void (WindowMgrJournals::*slot)();
        const char *baseSlot; // the base window's, by name
        const char *name = nullptr; // object name, where tests look for it
    };
    const auto addButtons = [this, toolBar](std::initializer_list<Button> buttons) {
        for (const Button &b : buttons) {
            QToolButton *button = ToolParts::addTextUnderIconButton(toolBar, tr(b.text), b.icon, tr(b.toolTip));
            if (b.name)
                button->setObjectName(QLatin1String(b.name));
            if (b.slot)
                connect(button, &QToolButton::clicked, this, b.slot);
            else
                connect(button, &QToolButton::clicked, this, [this, slot = b.baseSlot] { dispatchBaseAction(slot); });
        }
    };
    addButtons({
        {QT_TR_NOOP("Open \nJournal"), "/folder_open_journal.png", QT_TR_NOOP("Open a journal entry"),
         &WindowMgrJournals::openJournalEntry, nullptr},
        {QT_TR_NOOP("New \nJournal"), "/homework_add_32.png", QT_TR_NOOP("Create a new journal entry"),
         &WindowMgrJournals::createNewJournal, nullptr},
        {QT_TR_NOOP("Delete \nJournal"), "/homework_remove_32.png", QT_TR_NOOP("Delete the selected entry or entries"),
         &WindowMgrJournals::deleteJournalEntry, nullptr},
    });
    toolBar->addWidget(new QLabel(tr("Search:"), toolBar));
    m_searchLine = new QLineEdit(toolBar);
    m_searchLine->setObjectName(QStringLiteral("searchLine"));
    m_searchLine->setMaximumWidth(120);
    connect(m_searchLine, &QLineEdit::returnPressed, this, &WindowMgrJournals::performSearch);
    toolBar->addWidget(m_searchLine);
    addButtons({
        {QT_TR_NOOP("Search \nContent"), "/zoom_32.gif",
         QT_TR_NOOP("Search the content of the journals using the text in the search box"),
         &WindowMgrJournals::performSearch, nullptr, "searchContentButton"},
        {QT_TR_NOOP("Clear \nSearch"), "/zoom_remove_32.gif", QT_TR_NOOP("Clear the content of the search box"),
         &WindowMgrJournals::clearSearch, nullptr, "clearSearchButton"},
        {QT_TR_NOOP("Prompts"), "/speech_balloon_32.png", QT_TR_NOOP("Display the Prompt Manager"),
         &WindowMgrJournals::showPromptMgr, nullptr},
        {QT_TR_NOOP("Patterns"), "/rating_32.png", QT_TR_NOOP("Explore the patterns in your journals"),
         &WindowMgrJournals::showPatternAnalyst, nullptr},
        {QT_TR_NOOP("Timeline"), "/planning_32.png", QT_TR_NOOP("Show the Timeline"), nullptr, "showTimeline"},
        {QT_TR_NOOP("Bookmarks"), "/world_32.png", QT_TR_NOOP("Display the Bookmark Manager"),
         &WindowMgrJournals::showBookmarkMgr, nullptr},
        {QT_TR_NOOP("Contacts"), "/college_32.png", QT_TR_NOOP("Display the Contact Manager"),
         &WindowMgrJournals::showContactMgr, nullptr},
        {QT_TR_NOOP("Places"), "/school_32.png", QT_TR_NOOP("Display the Places Manager"),
         &WindowMgrJournals::showPlacesMgr, nullptr},
        {QT_TR_NOOP("To-Do \nLists"), "/todo_completed_list_32.png", QT_TR_NOOP("Show and manage the To-Do Lists"),
         &WindowMgrJournals::showTodoList, nullptr},
        {QT_TR_NOOP("Records"), "/scope_statement_32.png", QT_TR_NOOP("Manage the Records and Record Templates"),
         &WindowMgrJournals::showArchiveMgr, nullptr},
        {QT_TR_NOOP("Graphs"), "/pie_chart_32.png", QT_TR_NOOP("Show the Graphing Winodw"), nullptr, "showGraphs"},
    });
    return toolBar;
}

void WindowMgrJournals::initializeBigDayBox()
{
    m_bigDayBox = new QTextBrowser(this);
    m_bigDayBox->setObjectName(QStringLiteral("bigDayBox"));
    m_bigDayBox->setOpenLinks(false);
    SafeTextDocument::install(m_bigDayBox); // its picture names any file
    renderBigDayBox(false);
}

void WindowMgrJournals::renderBigDayBox(bool afterDialog)
{
    QDate bigDay = Clock::now().date();
    QString phrase;
    QString image;
    const bool on = gpBuf && gpBuf->getBigdayInfo(&bigDay, &phrase, &image);
    if (!on) {
        m_bigDayBox->setFixedHeight(0);
        if (afterDialog)
            m_bigDayBox->hide();
        return;
    }
    if (afterDialog)
        m_bigDayBox->show();
    m_bigDayBox->setHtml(DialogBigday::boxHtml(bigDay.isValid() ? bigDay : Clock::now().date(),
                                               Clock::now().date(), phrase, image));
    m_bigDayBox->setFixedHeight(260);
}

QWidget *WindowMgrJournals::initializeTagFilterGroup()
{
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("Filter using..."), group), 0, 0);
    m_tagModeCombo = new QComboBox(group);
    m_tagModeCombo->setObjectName(QStringLiteral("tagModeCombo"));
    m_tagModeCombo->addItems({QLatin1String(WMJ_TAGS_ONE_TAG), QLatin1String(WMJ_TAGS_MULTI_TAG)});
    grid->addWidget(m_tagModeCombo, 1, 0);
    m_tagMatchCombo = new QComboBox(group);
    m_tagMatchCombo->setObjectName(QStringLiteral("tagMatchCombo"));
    m_tagMatchCombo->addItems({QLatin1String(WMJ_TAGS_OR_MODE), QLatin1String(WMJ_TAGS_AND_MODE)});
    grid->addWidget(m_tagMatchCombo, 2, 0);
    auto *help = new QLabel(tr("<font size='small'>'need ALL tags'' means an entry <br>must have <em>ALL</em> the "
                               "Chosen Tags <br>to be displayed.<br> ")
                                + tr("'match ANY tags' means an entry <br>will display if it has <em>ANY</em> of the "
                                     "<br>Chosen Tags (<em>multiple tags</em> only).</font>"),
                            group);
    grid->addWidget(help, 3, 0, 2, 1);

    grid->addWidget(new QLabel(tr("Click to Add to Chosen:"), group), 0, 1);
    m_tagCloud = new BrowserTags(this, QLatin1String(kClassName));
    grid->addWidget(m_tagCloud, 1, 1, 5, 1);

    grid->addWidget(new QLabel(tr("Chosen Tags:"), group), 0, 2);
    m_chosenTags = new ListTags(this, QLatin1String(kClassName));
    grid->addWidget(m_chosenTags, 1, 2, 4, 1);
    auto *removeAll = new QToolButton(group);
    removeAll->setText(tr("Remove All Tags"));
    connect(removeAll, &QToolButton::clicked, this, &WindowMgrJournals::clearAllTags);
    auto *tagsBar = new QToolBar(tr("Tags ToolBar"), group);
    tagsBar->setIconSize(QSize(10, 10));
    QAction *removeTag = tagsBar->addAction(m_minusIcon, tr("Remove the selected tag"));
    connect(removeTag, &QAction::triggered, m_chosenTags, &ListTags::removeTag);
    auto *row = new QHBoxLayout;
    row->addWidget(removeAll);
    row->addStretch();
    row->addWidget(tagsBar);
    grid->addLayout(row, 5, 2);
    return group;
}

QWidget *WindowMgrJournals::initializeAdvancedFilterGroup()
{
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    auto *patternLabel = new QLabel(tr(" Display filter:"), group);
    m_patternLine = new QLineEdit(group);
    m_patternLine->setObjectName(QStringLiteral("patternLine"));
    patternLabel->setBuddy(m_patternLine);
    grid->addWidget(patternLabel, 0, 0);
    grid->addWidget(m_patternLine, 0, 1, 1, 2);

    m_caseBox = new QCheckBox(tr("Case sensitive"), group);
    m_caseBox->setChecked(true);
    grid->addWidget(m_caseBox, 1, 0);
    m_syntaxCombo = new QComboBox(group);
    m_syntaxCombo->setObjectName(QStringLiteral("syntaxCombo"));
    m_syntaxCombo->addItem(tr("Regular expression"), 0);
    m_syntaxCombo->addItem(tr("Wildcard"), 1);
    m_syntaxCombo->addItem(tr("Fixed string"), 2);
    grid->addWidget(m_syntaxCombo, 1, 1);

    const auto dateEdit = [group](const QDate &date, const char *name) {
        auto *edit = new QDateEdit(date, group);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("MMM d yyyy"));
        edit->setLocale(QLocale::c());
        DateEditRange::widen(edit); // entries may be dated long ago
        return edit;
    };
    m_fromDate = dateEdit(QDate(2000, 1, 1), "fromDate");
    m_toDate = dateEdit(QDate(2012, 12, 31), "toDate");
    auto *fromLabel = new QLabel(tr("F&rom:"), group);
    fromLabel->setBuddy(m_fromDate);
    auto *toLabel = new QLabel(tr("&To:"), group);
    toLabel->setBuddy(m_toDate);
    grid->addWidget(fromLabel, 2, 0);
    grid->addWidget(m_fromDate, 2, 1, 1, 2);
    grid->addWidget(toLabel, 3, 0);
    grid->addWidget(m_toDate, 3, 1, 1, 2);

    grid->addWidget(new QLabel(tr("Filter Categories:"), group), 0, 3);
    m_categoryFilter = new ListCategories(this, TD_JOURNALS);
    m_categoryFilter->setAlternatingRowColors(true);
    grid->addWidget(m_categoryFilter, 1, 3, 2, 2);
    m_catMatchCombo = new QComboBox(group);
    m_catMatchCombo->setObjectName(QStringLiteral("catMatchCombo"));
    m_catMatchCombo->addItems({QLatin1String(WMJ_CATS_OR_MODE), QLatin1String(WMJ_CATS_AND_MODE)});
    grid->addWidget(m_catMatchCombo, 3, 3);
    auto *catsBar = new QToolBar(tr("Categories ToolBar"), group);
    catsBar->setIconSize(QSize(10, 10));
    QAction *addCategory = catsBar->addAction(m_plusIcon, tr("Add a category"));
    connect(addCategory, &QAction::triggered, m_categoryFilter, &ListCategories::selectCategories);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(catsBar);
    grid->addLayout(row, 3, 4);
    return group;
}

void WindowMgrJournals::initializeLayout()
{
    setupToolBar();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = new QGroupBox(m_splitter);
    auto *leftColumn = new QVBoxLayout(left);
    initializeBigDayBox();
    m_dateTree = new TreeDatesExp(QLatin1String(kClassName));
    m_dateTree->setObjectName(QStringLiteral("dateTree"));
    m_dateTree->setRootIsDecorated(true);
    m_dateTree->setAlternatingRowColors(false);
    m_dateTree->setItemsExpandable(true);
    m_dateTree->setHeaderLabels({tr("Date Filter (Y/M/D)")});
    // However narrow the window, the pane shows its title whole.
    m_dateTree->setMinimumWidth(m_dateTree->header()->sectionSizeHint(0) + 2 * m_dateTree->frameWidth());
    leftColumn->addWidget(m_bigDayBox);
    leftColumn->addWidget(m_dateTree);

    auto *right = new QGroupBox(tr("Journal Entries"), m_splitter);
    auto *rightGrid = new QGridLayout(right);
    m_filterLabel = new QLabel(right);
    m_filterLabel->setObjectName(QStringLiteral("filterLabel"));
    m_filterLabel->setTextFormat(Qt::RichText);
    m_view = new ViewJournals(this);
    m_view->setObjectName(QStringLiteral("entryList"));
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->setWordWrap(true);
    m_view->sortByColumn(1, Qt::AscendingOrder);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true); // rows are one line each: no measuring of every row
    ListRows::showAtLeast(m_view, 3);

    reportProgress(50, QStringLiteral("Initializing Journal Manager (Advanced Filtering) ... "));
    QWidget *advanced = initializeAdvancedFilterGroup();
    reportProgress(60, QStringLiteral("Initializing Journal Manager (Journal Entries) ... "));
    m_tabs = new QTabWidget(right);
    m_tabs->setMaximumHeight(250);
    m_preview = new QTextEdit(m_tabs);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setReadOnly(true);
    SafeTextDocument::install(m_preview); // pages name pictures by any file name
    m_tabs->addTab(m_preview, tr("Preview"));
    m_tabs->addTab(initializeTagFilterGroup(), tr("Tag Filter"));
    m_tabs->addTab(advanced, tr("Advanced Filter"));

    rightGrid->addWidget(m_filterLabel, 0, 0, 1, 3);
    rightGrid->addWidget(m_view, 1, 0, 1, 3);
    rightGrid->addWidget(m_tabs, 2, 0, 1, 3);
    // The date pane keeps the width the writer gave it (restoreSettings);
    // the entry list takes what the window gains.

    if (!m_select) {
        setCentralWidget(m_splitter);
        return;
    }
    // The select form: the splitter above a row to hand an entry to the record.
    auto *frame = new QGroupBox(this);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(m_splitter, 0, 0);
    auto *row = new QGridLayout;
    auto *selectedLabel = new QLabel(tr("Selected Entry:"), frame);
    selectedLabel->setMaximumWidth(130);
    m_selectedLine = new QLineEdit(frame);
    m_selectedLine->setObjectName(QStringLiteral("selectedLine"));
    auto *addButton = new QPushButton(tr("Add to Record"), frame);
    addButton->setMaximumWidth(230);
    auto *cancelButton = new QPushButton(tr("Cancel"), frame);
    cancelButton->setMaximumWidth(90);
    row->addWidget(selectedLabel, 0, 0);
    row->addWidget(m_selectedLine, 0, 1, 1, 2);
    row->addWidget(addButton, 0, 3);
    row->addWidget(cancelButton, 0, 4);
    grid->addLayout(row, 1, 0);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(addButton, &QPushButton::clicked, this, &WindowMgrJournals::insertJournalInfo);
    setCentralWidget(frame);
}

// ---- Content ----

void WindowMgrJournals::initializeContent()
{
    if (gpBuf)
        gpBuf->utilCleanupTags();
    m_year = m_month = m_day = -1;
    m_yearSelected = m_monthSelected = m_daySelected = false;

    m_controller = std::make_unique<ControllerJournals>();
    m_model = m_controller->createModelFromDB(this, -1);
    if (gpBuf)
        gpBuf->loadTagWebView(m_tagCloud, TT_JOURNAL);
    m_cloudVersion = gpBuf ? gpBuf->journalTagsVersion() : 0;
    m_preview->clear();
    m_preview->insertHtml(QLatin1String(WMJ_PREVIEW_HINT));
    // Until the writer changes it, the range leaves out no entry up to today.
    m_toDate->setDate(latestOfTodayAndEntries());

    reportProgress(80, QStringLiteral("Initializing Journal Manager (Date Tree) ... "));
    if (gpBuf)
        gpBuf->loadJournalDateTree(m_dateTree);
    reportProgress(90, QStringLiteral("Initializing Journal Manager (Display) ... "));
    // The model already holds every entry, as "All Dates" lists them: the
    // date choice set above needs only its label, not a second fill.
    setDisplayFilterLabel();
    setSourceModel(m_model);
    const int widths[] = {20, 130, 180, 70, 70, 60};
    for (int column = 0; column < 6; ++column)
        m_view->setColumnWidth(column, widths[column]);
}

void WindowMgrJournals::initializeConnections()
{
    connect(m_catMatchCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { setAndOrCats(m_catMatchCombo->itemText(index)); });
    connect(m_tagMatchCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { setAndOrTags(m_tagMatchCombo->itemText(index)); });
    // The pattern, the case box and the dates apply from their first change on.
    connect(m_patternLine, &QLineEdit::textChanged, this, &WindowMgrJournals::textFilterChanged);
    connect(m_syntaxCombo, &QComboBox::currentIndexChanged, this, &WindowMgrJournals::textFilterChanged);
    connect(m_caseBox, &QCheckBox::toggled, this, &WindowMgrJournals::textFilterChanged);
    connect(m_proxy, &ModelTagCategoryFilter::patternStateChanged, this, &WindowMgrJournals::setDisplayFilterLabel);
    connect(m_fromDate, &QDateEdit::dateChanged, this, &WindowMgrJournals::dateFilterChanged);
    connect(m_toDate, &QDateEdit::dateChanged, this, &WindowMgrJournals::dateFilterChanged);
    // A category or journal type changed in any window (this one's dialogs,
    // another manager's, an editor's chooser, an import) shows here at once.
    if (gpBuf) {
        connect(gpBuf, &KvDbBuffer::categoriesChanged, this, &WindowMgrJournals::followCategories);
        // The entries copied the names of their types: the first manager to
        // hear of a rename reads them again, the others list them as read.
        connect(gpBuf, &KvDbBuffer::journalTypesChanged, this,
                [this] { refreshView(gpBuf && gpBuf->journalsCopyOldTypeNames()); });
    }
}

void WindowMgrJournals::createStatusBar()
{
    m_statusLabel = new QLabel(createDbStatusString(), this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(m_statusLabel);
    statusBar()->showMessage(tr("Ready"));
    // A rename stored in a Database Manager shows at once, not at the next start.
    if (gpMaster)
        connect(gpMaster, &KvDbMaster::databaseStored, m_statusLabel,
                [this] { m_statusLabel->setText(createDbStatusString()); });
}

void WindowMgrJournals::restoreSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowJournals"));
    resize(settings.value(QStringLiteral("size"), QSize(780, 580)).toSize());
    move(settings.value(QStringLiteral("pos"), QPoint(20, 20)).toPoint());
    WindowGeometry::fitToScreen(this);
    StoredPane::restore(m_splitter, 0, QStringLiteral("WindowJournals"), QStringLiteral("metabar"), 150, width());
    m_view->header()->restoreState(settings.value(QStringLiteral("headerState")).toByteArray());
}
