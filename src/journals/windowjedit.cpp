// The entry editor window: the registry of open editors, construction,
#include "journals/toolparts.h"
// layout, geometry and closing.
#include "journals/windowjedit.h"

#include "journals/entrydateedit.h"
#include "journals/htmleditor.h"
#include "app/programend.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "model/itemdomains.h"
#include "widgets/focuseditactions.h"
#include "widgets/lineedittag.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "base/ownercallback.h"
#include "widgets/prompteditedi.h"
#include "base/scrolledform.h"
#include "widgets/titleeditedi.h"
#include "base/formtextbox.h"
#include "base/storedpane.h"
#include "base/toolbarkeys.h"
#include "base/windowgeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QSignalBlocker>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char WJE_GROUP[] = "WindowJEdit";
const char WJE_METABAR[] = "metabar";

// The closed window kept for the next entry.
QPointer<WindowJEdit> &keptWindow()
{
    static QPointer<WindowJEdit> window;
    return window;
}

// The open editors of stored entries, by entry id.
QHash<int, QPointer<WindowJEdit>> &openEditors()
{
    static QHash<int, QPointer<WindowJEdit>> editors;
    return editors;
}

QLabel *smallLabel(const QString &text, QWidget *parent)
{
    return new QLabel(QStringLiteral("<font size=2>%1</font>").arg(text), parent);
}
} // namespace

// ---- Open editors ----

WindowJEdit *WindowJEdit::editorOf(int journalId)
{
    if (journalId < 1)
        return nullptr;
    WindowJEdit *editor = openEditors().value(journalId);
    // An entry deleted in another window leaves its id to the next entry
    // made, which is not the one this editor shows.
    if (editor && gpBuf && gpBuf->wasDeleted(editor->journalEntry())) {
        editor->unregisterEditor();
        return nullptr;
    }
    return editor;
}

WindowJEdit *WindowJEdit::openEditor(int journalId, QWidget *opener)
{
    if (WindowJEdit *open = editorOf(journalId)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    WindowJEdit *editor = takeKeptWindow(opener);
    if (!editor)
        editor = new WindowJEdit(opener);
    // Shown first: a page loaded while its view is hidden does not take
    // typed keys until it is clicked.
    editor->show();
    if (journalId == 0 && gpBuf) {
        editor->loadJournal(gpBuf->createJournalEntry());
    } else if (!editor->loadJournal(journalId) && !editor->journalEntry()) {
        editor->close(); // the entry could not be read, and the writer was told
        return nullptr;
    }
    return editor;
}

// The window is the editor of the entry it holds, and of no other.
void WindowJEdit::registerEditor()
{
    unregisterEditor();
    if (m_journal && m_journal->getId() >= 1)
        openEditors().insert(m_journal->getId(), this);
}

void WindowJEdit::unregisterEditor()
{
    for (auto it = openEditors().begin(); it != openEditors().end();) {
        if (it.value() == this || it.value().isNull())
            it = openEditors().erase(it);
        else
            ++it;
    }
}

// ---- Construction ----

WindowJEdit::WindowJEdit(QWidget *opener)
    : WindowMain(opener)
    , m_opener(opener)
{
    createActions();
    createMenus();
    m_iconMinus = ToolParts::resourceIcon("minus-8.png");
    m_iconPlus = ToolParts::resourceIcon("plus-8.png");
    m_iconGear = ToolParts::resourceIcon("gear-10.png");
    m_editors[0] = newPageEditor();
    m_pageTitles[0] = tr("Journal Entry");
    initializeLayout();
    initializeContent();
    initializeEditor();
    initializeConnections();
    restoreGeometry();
}

WindowJEdit::~WindowJEdit()
{
    unregisterEditor();
}

void WindowJEdit::initializeLayout()
{
    setupTitleBar();

    m_tabPages = new QTabWidget(this);
    m_tabPages->setObjectName(QStringLiteral("tabPages"));
    m_tabPages->setTabPosition(QTabWidget::North);
    m_tabPages->addTab(m_editors[0], QString());
    setPageTab(0, m_pageTitles[0]);

    m_splitterTop = new QSplitter(Qt::Vertical, this);
    m_splitterTop->addWidget(createTopArea());
    m_splitterTop->addWidget(m_tabPages);

    // Tab goes from the title through the side area and the areas above
    // the page to the page: in the page it is a character, so whatever came
    // after the page could not be reached.
    QList<QWidget *> tabOrder{m_titleEdit, m_dateTimeEdit, m_buttonToggleTop, m_buttonToggleSide};
    m_splitterMain = new QSplitter(Qt::Horizontal, this);
    m_splitterMain->addWidget(m_splitterTop);
    // The side area scrolls where the window is lower than its lists need.
    m_splitterMain->addWidget(ScrolledForm::holding(createSideArea(&tabOrder)));
    setCentralWidget(m_splitterMain);
    tabOrder << m_splitterTop->widget(0) << m_buttonGetPrompt << m_promptEdit << m_buttonUsePrompt
             << m_buttonUseFirstWords << m_buttonUseTextBelow << m_summaryText << m_tabPages;
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i), tabOrder.at(i + 1));
}

void WindowJEdit::setupTitleBar()
{
    auto *bar = new QToolBar(tr("Journal Title and Date"), this);
    addToolBar(Qt::TopToolBarArea, bar);
    bar->setIconSize(QSize(24, 24));
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    bar->setMinimumHeight(32);

    m_titleEdit = new TitleEditEdi(this);
    m_titleEdit->setObjectName(QStringLiteral("titleEdit"));
    m_titleEdit->setMaximumWidth(300);
    m_dateTimeEdit = new EntryDateEdit(this);
    m_dateTimeEdit->setObjectName(QStringLiteral("dateTimeEdit"));
    m_buttonToggleTop = new QToolButton(this);
    m_buttonToggleTop->setObjectName(QStringLiteral("buttonToggleTop"));
    m_buttonToggleSide = new QToolButton(this);
    m_buttonToggleSide->setObjectName(QStringLiteral("buttonToggleSide"));

    // Labels that name their fields, where the window says something of them.
    auto *titleLabel = new QLabel(tr("  Title:"), this);
    titleLabel->setBuddy(m_titleEdit);
    bar->addWidget(titleLabel);
    bar->addWidget(m_titleEdit);
    bar->addWidget(new QLabel(tr("  Date:"), this));
    bar->addWidget(m_dateTimeEdit);
    bar->addWidget(m_buttonToggleTop);
    bar->addWidget(m_buttonToggleSide);
}

QWidget *WindowJEdit::createTopArea()
{
    auto *tabs = new QTabWidget(this);

    m_groupPrompt = new QGroupBox(tr("Prompt for this Journal Entry"), this);
    m_buttonGetPrompt = new QPushButton(tr("Get from Prompt Manager"), this);
    m_buttonGetPrompt->setMaximumWidth(250);
    m_promptEdit = new PromptEditEdi(this);
    m_promptEdit->setObjectName(QStringLiteral("promptEdit"));
    FormTextBox::tabMovesOn(m_promptEdit); // only the pages take Tab as a character
    auto *promptRow = new QHBoxLayout;
    auto *promptLabel = new QLabel(tr("Prompt:"), this);
    promptLabel->setBuddy(m_promptEdit);
    promptRow->addWidget(promptLabel);
    promptRow->addWidget(m_buttonGetPrompt);
    auto *promptLayout = new QVBoxLayout(m_groupPrompt);
    promptLayout->addLayout(promptRow);
    promptLayout->addWidget(m_promptEdit);
    tabs->addTab(m_groupPrompt, tr("Prompt"));

    m_groupSummary = new QGroupBox(tr("Summary of this Journal Entry for Display in the Lifeline"), this);
    const auto modeButton = [this](const QString &text, const char *name) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        return button;
    };
    m_buttonUsePrompt = modeButton(tr("Prompt"), "buttonUsePrompt");
    m_buttonUseFirstWords = modeButton(tr("First Words of Journal Entry"), "buttonUseFirstWords");
    m_buttonUseTextBelow = modeButton(tr("Text Below"), "buttonUseTextBelow");
    m_summaryText = new QTextEdit(this);
    m_summaryText->setObjectName(QStringLiteral("summaryText"));
    m_summaryText->setAcceptRichText(false);
    FormTextBox::tabMovesOn(m_summaryText);
    auto *useRow = new QHBoxLayout;
    useRow->addWidget(new QLabel(tr("Use:"), this));
    useRow->addWidget(m_buttonUsePrompt);
    useRow->addWidget(m_buttonUseFirstWords);
    useRow->addWidget(m_buttonUseTextBelow);
    useRow->addStretch(1);
    auto *summaryLayout = new QVBoxLayout(m_groupSummary);
    summaryLayout->addLayout(useRow);
    summaryLayout->addWidget(m_summaryText);
    tabs->addTab(m_groupSummary, tr("Timeline Summary"));
    return tabs;
}

QWidget *WindowJEdit::createSideArea(QList<QWidget *> *tabOrder)
{
    auto *side = new QGroupBox(QString(), this);
    const auto smallBar = [this](const QString &title) {
        auto *bar = new QToolBar(title, this);
        bar->setIconSize(m_smallIconSize);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return bar;
    };
    const auto barRow = [](QWidget *left, QToolBar *bar) {
        auto *row = new QHBoxLayout;
        if (left)
            row->addWidget(left);
        else
            row->addStretch(1);
        row->addWidget(bar);
        return row;
    };

    m_favoriteCheck = new QCheckBox(tr("Favorite"), this);
    m_favoriteCheck->setObjectName(QStringLiteral("favoriteCheck"));
    m_comboType = new QComboBox(this);
    m_comboType->setObjectName(QStringLiteral("comboType"));
    m_comboSubtype = new QComboBox(this);
    m_comboSubtype->setObjectName(QStringLiteral("comboSubtype"));
    auto *typeLayout = new QVBoxLayout;
    typeLayout->addWidget(m_favoriteCheck);
    typeLayout->addWidget(smallLabel(tr("Journal Type and Subtype"), this));
    typeLayout->addWidget(m_comboType);
    typeLayout->addWidget(m_comboSubtype);

    m_listCategories = new ListCategories(this, TD_JOURNALS);
    m_listCategories->setObjectName(QStringLiteral("listCategories"));
    m_listCategories->setAlternatingRowColors(true);
    m_listTags = new ListTags(this, QStringLiteral("WindowJEdit"));
    m_listTags->setObjectName(QStringLiteral("listTags"));
    m_listTags->setViewMode(QListView::IconMode);
    m_listTags->setAlternatingRowColors(true);
    m_lineEditTag = new LineEditTag(this);
    m_lineEditTag->setObjectName(QStringLiteral("lineEditTag"));
    m_listBookmarks = new ListBookmarks(this, BD_JOURNAL);
    m_listBookmarks->setObjectName(QStringLiteral("listBookmarks"));

    QToolBar *categoryBar = smallBar(tr("Category ToolBar"));
    connect(categoryBar->addAction(m_iconPlus, tr("Select the category associations")), &QAction::triggered,
            m_listCategories, &ListCategories::selectCategories);

    QToolBar *tagBar = smallBar(tr("Tags ToolBar"));
    connect(tagBar->addAction(m_iconPlus, tr("Add the string input as a new tag")), &QAction::triggered, this,
            &WindowJEdit::addTagToList);
    tagBar->addSeparator();
    connect(tagBar->addAction(m_iconMinus, tr("Remove the selected tag")), &QAction::triggered, m_listTags,
            &ListTags::removeTag);
    // A menu opened from the menu bar only borrows the keyboard: the tag is
    // finished once the keyboard leaves the line for good (or on Return),
    // so that the Edit menu's commands find it in the line.
    connect(m_lineEditTag, &QLineEdit::editingFinished, this, [this] {
        if (!qobject_cast<QMenu *>(QApplication::activePopupWidget())
            && !qobject_cast<QMenuBar *>(QApplication::focusWidget()))
            addTagToList();
    });

    QToolBar *bookmarkBar = smallBar(tr("Bookmark ToolBar"));
    // The same path as the list's own menu: the picker it opens tells this
    // window that it may hand a bookmark back (choiceRequested).
    connect(bookmarkBar->addAction(m_iconPlus, tr("Add a new bookmark association")), &QAction::triggered,
            m_listBookmarks, &ListBookmarks::selectBookmark);
    bookmarkBar->addSeparator();
    connect(bookmarkBar->addAction(m_iconMinus, tr("Remove the association to the selected bookmark")),
            &QAction::triggered, m_listBookmarks, &ListBookmarks::removeBookmark);
    bookmarkBar->addSeparator();
    // Only the arrow does something: it opens the menu of further commands.
    auto *gear = new QToolButton(this);
    gear->setIcon(m_iconGear);
    gear->setToolTip(tr("Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *gearMenu = new QMenu(gear);
    connect(gearMenu->addAction(tr("Open Selected Bookmark")), &QAction::triggered, m_listBookmarks,
            &ListBookmarks::openBookmark);
    gear->setMenu(gearMenu);
    bookmarkBar->addWidget(gear);

    auto *listLayout = new QVBoxLayout;
    listLayout->addWidget(smallLabel(tr("Selected Categories"), this));
    listLayout->addWidget(m_listCategories);
    listLayout->addLayout(barRow(nullptr, categoryBar));
    listLayout->addWidget(smallLabel(tr("Tags"), this));
    listLayout->addWidget(m_listTags);
    listLayout->addLayout(barRow(m_lineEditTag, tagBar));
    listLayout->addWidget(smallLabel(tr("Bookmarks"), this));
    listLayout->addWidget(m_listBookmarks);
    listLayout->addLayout(barRow(nullptr, bookmarkBar));

    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->addLayout(typeLayout);
    sideLayout->addLayout(listLayout);
    *tabOrder << m_favoriteCheck << m_comboType << m_comboSubtype << m_listCategories
              << ToolBarKeys::tabButtons(categoryBar) << m_listTags << m_lineEditTag << ToolBarKeys::tabButtons(tagBar)
              << m_listBookmarks << ToolBarKeys::tabButtons(bookmarkBar);
    return side;
}

void WindowJEdit::initializeContent()
{
    qCDebug(lcJournals) << "In WindowJEdit::initializeContent...";
    // Filled before the boxes are connected: filling them calls no slot.
    if (gpBuf) {
        gpBuf->loadJournalTypes(m_comboType);
        gpBuf->loadJournalSubtypes(m_comboType->count() > 0 ? m_comboType->itemData(0).toInt() : 0, m_comboSubtype);
        holdShownTypes();
    }
    m_splitterTop->setSizes({0, 1});
    setTopButton(false);
}

void WindowJEdit::initializeEditor()
{
    m_editors[m_currentPage]->setFocus(Qt::OtherFocusReason);
    followPageInEditMenu();
}

HtmlEditor *WindowJEdit::newPageEditor()
{
    auto *editor = new HtmlEditor(this);
    connect(editor, &HtmlEditor::editStatesChanged, m_editActions, &FocusEditActions::update);
    return editor;
}

void WindowJEdit::initializeConnections()
{
    qCDebug(lcJournals) << "In WindowJEdit::initializeConnections...";
    connect(m_comboType, &QComboBox::currentIndexChanged, this, &WindowJEdit::comboTypeChanged);
    connect(m_comboSubtype, &QComboBox::currentIndexChanged, this, &WindowJEdit::comboSubtypeChanged);
    connect(m_dateTimeEdit, &QDateTimeEdit::dateTimeChanged, this, &WindowJEdit::datetimeWasChanged);
    connect(m_buttonGetPrompt, &QPushButton::clicked, this, &WindowJEdit::insertPrompt);
    connect(m_buttonUsePrompt, &QToolButton::clicked, this, &WindowJEdit::clickedUsePrompt);
    connect(m_buttonUseTextBelow, &QToolButton::clicked, this, &WindowJEdit::clickedUseTextBelow);
    connect(m_buttonToggleSide, &QToolButton::clicked, this, &WindowJEdit::toggleSideArea);
    connect(m_buttonToggleTop, &QToolButton::clicked, this, &WindowJEdit::toggleTopArea);
    connect(m_buttonUseFirstWords, &QToolButton::clicked, this, &WindowJEdit::clickedUseFirstWords);
    connect(m_tabPages, &QTabWidget::currentChanged, this, &WindowJEdit::editorTabChanged);
}

// ---- Geometry ----

void WindowJEdit::restoreGeometry()
{
    const QString group = QLatin1String(WJE_GROUP);
    WindowGeometry::restore(this, group, QSize(600, 400), QPoint(100, 100));
    // The side area as the last editor closed left it; closed, it opens
    // 150 wide when shown.
    const int side = StoredPane::restore(m_splitterMain, 1, group, QLatin1String(WJE_METABAR), 150, width());
    m_sideWidth = side != 0 ? side : 150;
    setSideButton(side != 0);
}

void WindowJEdit::storeGeometry()
{
    const QString group = QLatin1String(WJE_GROUP);
    WindowGeometry::save(this, group);
    StoredPane::save(m_splitterMain, 1, group, QLatin1String(WJE_METABAR));
}

void WindowJEdit::setTopButton(bool topShown)
{
    m_buttonToggleTop->setIcon(
        ToolParts::resourceIcon(topShown ? "application_top_contract.png" : "application_top_expand.png"));
    m_buttonToggleTop->setToolTip(topShown ? tr("Hide the top metadata") : tr("Show the top metadata"));
}

void WindowJEdit::setSideButton(bool sideShown)
{
    m_buttonToggleSide->setIcon(
        ToolParts::resourceIcon(sideShown ? "application_side_contract.png" : "application_side_expand.png"));
    m_buttonToggleSide->setToolTip(sideShown ? tr("Hide the side metadata") : tr("Show the side metadata"));
}

// ---- Closing ----

void WindowJEdit::closeEvent(QCloseEvent *event)
{
    if (maybeSave()) {
        storeGeometry();
        event->accept();
        // From now on the entry has no open editor.
        unregisterEditor();
        QMetaObject::invokeMethod(this, &WindowJEdit::keepOrDelete, Qt::QueuedConnection);
    } else {
        event->ignore();
    }
    refreshOpener();
}

// ---- Reuse of a closed window ----

// Building a window and starting its page view costs more than anything else
// in opening an entry; a closed window shows the next entry in a moment.
void WindowJEdit::keepOrDelete()
{
    if (isVisible())
        return; // opened again meanwhile
    // With the last window closed the program ends: no entry will come, and
    // emptying the page now would only wait for the renderer.
    if (m_handedOut || (keptWindow() && keptWindow() != this) || !ProgramEnd::anyWindowShown()) {
        deleteLater();
        return;
    }
    emptyForNextEntry();
    if (!keptWindow()) {
        keptWindow() = this;
        // The engine must not outlive a page.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowJEdit::dropKeptWindow);
    }
}

// Nothing of the last entry stays: the window is as built, with an empty
// page, and holds no entry.
void WindowJEdit::emptyForNextEntry()
{
    for (QWidget *dialog : findChildren<QDialog *>()) {
        if (dialog->isWindow())
            dialog->close();
    }
    resetPages();
    m_journal = nullptr;
    m_unsavedEntry.reset();
    m_journalId = -1;
    m_firstPageLoaded.clear();
    m_unreadAtLoad.clear();
    m_keptCustomText.clear();
    m_summaryMode = m_storedSummaryMode = -1;
    m_firstWordsPage = 0;
    m_storedSummary.clear();
    setWindowTitle(QString());
    m_titleEdit->clear();
    // As a new field shows: an entry whose date cannot be read must not show
    // the last entry's.
    {
        const QSignalBlocker blocker(m_dateTimeEdit);
        m_dateTimeEdit->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    }
    m_promptEdit->clear();
    m_summaryText->clear();
    for (QToolButton *button : {m_buttonUsePrompt, m_buttonUseFirstWords, m_buttonUseTextBelow})
        button->setChecked(false);
    m_favoriteCheck->setChecked(false);
    m_listTags->clearAll();
    m_listCategories->clearAll();
    m_listBookmarks->clearAll();
    m_editors[0]->resetView();
    m_editors[0]->loadHtml(QString());
    m_pageTitles[0] = tr("Journal Entry");
    m_pageDescriptions[0].clear();
    m_pageBaselines[0].clear();
    setPageTab(0, m_pageTitles[0]);
    clearMarks();
    setWindowModified(false);
}

void WindowJEdit::dropKeptWindow()
{
    delete keptWindow().data();
}

WindowJEdit *WindowJEdit::takeKeptWindow(QWidget *opener)
{
    WindowJEdit *window = keptWindow();
    if (!window || window->isVisible() || window->m_journal)
        return nullptr;
    keptWindow() = nullptr;
    disconnect(qApp, &QCoreApplication::aboutToQuit, window, nullptr);
    // As a new window comes up: the opener's, the stored geometry, the top
    // area collapsed and the journal types as they are now.
    window->m_opener = opener;
    {
        const QSignalBlocker typeBlocker(window->m_comboType);
        const QSignalBlocker subtypeBlocker(window->m_comboSubtype);
        window->initializeContent();
    }
    window->restoreGeometry();
    window->m_editors[0]->setFocus(Qt::OtherFocusReason);
    return window;
}

// The journal manager's entry list rebuilds itself from the cache when an
// editor it opened is asked to close, so a new entry or a changed title
// shows at once. The view is called by name: no other opener is told.
void WindowJEdit::refreshOpener()
{
    if (m_opener)
        OwnerCallback::call(m_opener.data(), OwnerCallback::className(m_opener), {{"ViewJournals", "updateDisplay"}},
                            false);
}
