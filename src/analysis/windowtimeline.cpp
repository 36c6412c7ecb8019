/*
 * Turns the writer's choices into a page on disk and shows it in a web view. Editing dates, modes
 * or lists changes only the widgets; refreshTimeline() drops what was deleted elsewhere, takes the
 * widgets' state into m_filter, has createTimelineFile() write the page and loads it from the same
 * address again. Both zoom steps take that route too, so they also pick up choices made since the
 * last build. Deletions noticed on activation or at a build gather in m_leftLists until
 * tellDeletions() reports and empties it.
 */
#include "analysis/windowtimeline.h"
#include "analysis/timelinepage.h"
#include "analysis/timelinetemplatechooser.h"
#include "analysis/timelinetemplatelist.h"
#include "analysis/timelineview.h"
#include "analysis/timelinezoom.h"
#include "analysis/wizardpatternanalyst.h"
#include "base/owndialogs.h"
#include "journals/toolparts.h"
#include "journals/windowlinks.h"
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/browsertags.h"
#include "widgets/dateeditrange.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"
#include "base/windowgeometry.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "journals/scratchfolder.h"

#include "ui_windowtimeline.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below.
static void initTimelineImages()
{
    Q_INIT_RESOURCE(meridane_analysis_images);
    Q_INIT_RESOURCE(meridane_journal_images);
}

namespace {
const char WMTM_CLASS[] = "WindowTimeline";
// This text and the next two are compared with the combo boxes' current text, so they must equal
// the form's items letter for letter. A mode text that differs is taken as "need ALL", and a
// differing "one tag only" as several tags.
const char WMTM_CATS_OR_MODE[] = "match ANY categories";
const char WMTM_TAGS_OR_MODE[] = "match ANY tags";
const char WMTM_TAGS_ONE_TAG[] = "one tag only";
const char WMTM_SETTINGS_GROUP[] = "TimelineWindow";
const char WMTM_REVERSED_RANGE[] = "timelineReversedRange"; // the key of its bar
// The timeline's least height. In a small window the filter tabs give way to
// it (their pages scroll): at the default 600 by 400 it keeps the larger
// share of the height, and the tabs the rest.
constexpr int kTimelineMinimumHeight = 160;

QToolBar *smallToolBar(const QString &title, QWidget *parent)
{
    auto *bar = new QToolBar(title, parent);
    bar->setObjectName(title);
    bar->setIconSize(QSize(10, 10));
    return bar;
}

// The height of 0 lets the spacer take up width only, without affecting the height of the bar it
// is put in.
QWidget *spacer(int width, QWidget *parent)
{
    auto *space = new QWidget(parent);
    space->setFixedSize(width, 0);
    return space;
}

// A filter tab's page scrolls up and down only: it keeps the width its
// content needs, scroll bar included, and gives up its height down to the
// scroll bar's two arrow buttons.
void scrollUpAndDown(QScrollArea *area)
{
    const int barWidth = area->verticalScrollBar()->sizeHint().width();
    // Reads the content's size once, so the area must already have its widget, and the widget its
    // final content. With a bar 16 pixels wide and content needing 300, the area's least size
    // becomes 316 by 32.
    area->setMinimumSize(area->widget()->minimumSizeHint().width() + barWidth, 2 * barWidth);
}
} // namespace

WindowTimeline::WindowTimeline(QWidget *parent)
    : WindowMain(parent)
    , ui(std::make_unique<Ui::WindowTimeline>())
    , m_zoomIndex(TimelineZoom::kStartIndex)
{
    qCDebug(lcAnalysis) << "In WindowTimeline::WindowTimeline...";
    initTimelineImages();
    // Closing deletes the window, so it has to be created with new and must not be used after it
    // was closed.
    setAttribute(Qt::WA_DeleteOnClose);

    // The menus add the actions made here, so this call has to come first.
    createActions();
    createMenus();

    // The page and the scripts beside it lie in a folder of this window's
    // own, in the program's private scratch folder.
    m_pageFolder = ScratchFolder::newFolder();
    m_pagePath = TimelinePage::pathIn(m_pageFolder);
    m_pageUrl = QUrl::fromLocalFile(m_pagePath);

    // The first page: an empty filter and no template list yet, so every
    // cached entry and no record.
    createTimelineFile();

    // Needs m_pageFolder, which the view is given when it is made. It also creates the tag cloud
    // that is filled below.
    initializeLayout();
    m_view->load(m_pageUrl);

    if (gpBuf)
        gpBuf->loadTagWebView(m_tagCloud, TT_JOURNAL);

    // The label must exist before updateZoomLabel() writes to it. At the start index of 5 it reads
    // "Zoom Level: 6 / 12".
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    statusBar()->addPermanentWidget(m_zoomLabel);
    updateZoomLabel();
    statusBar()->showMessage(tr("Ready"));

    setWindowTitle(tr("Journal Timeline"));
    WindowGeometry::restore(this, QLatin1String(WMTM_SETTINGS_GROUP), QSize(600, 400), QPoint(100, 100));
}

WindowTimeline::~WindowTimeline()
{
    // The view goes first: its page may still read the folder.
    delete m_view;
    m_view = nullptr;
    // An empty path makes QDir stand for the current working directory, and removeRecursively()
    // would then delete that directory's content. The test must stay, since the folder may not
    // have been created.
    if (!m_pageFolder.isEmpty())
        QDir(m_pageFolder).removeRecursively();
}

// ---- Construction ----

void WindowTimeline::createActions()
{
    m_closeAct = new QAction(tr("&Close Timeline Window"), this);
    m_closeAct->setStatusTip(tr("Close this timeline window"));
    connect(m_closeAct, &QAction::triggered, this, &WindowTimeline::closeTimelineWindow);
    m_recordManagerAct = new QAction(tr("&Record Manager..."), this);
    m_recordManagerAct->setStatusTip(tr("Manage the Records and Record Templates"));
    connect(m_recordManagerAct, &QAction::triggered, this,
            [this] { WindowLinks::open(WindowLinks::Link::RecordManager, this); });
    createBaseActions();
}

void WindowTimeline::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(m_closeAct);
    // The tool bar's commands, reached by keys also where its overflow hides them.
    QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->addAction(tr("&Refresh Timeline"), this, &WindowTimeline::refreshTimeline);
    viewMenu->addAction(tr("Zoom &Out"), this, &WindowTimeline::zoomoutTimeline);
    viewMenu->addAction(tr("Zoom &In"), this, &WindowTimeline::zoominTimeline);
    QMenu *managersMenu = menuBar()->addMenu(tr("&Managers"));
    managersMenu->addAction(m_recordManagerAct);
    createBaseMenu();
}

void WindowTimeline::createToolBar()
{
    QToolBar *bar = ToolParts::addTopToolBar(this, tr("Timeline Actions"), 64);
    bar->setObjectName(QStringLiteral("timelineToolBar"));
    // One tool button per row of the table: the texts are only marked for translation there and
    // pass through tr() when the button is made. The slot is a member pointer, so a new button
    // needs just a new row and a slot without arguments; spaceBefore is in pixels, 0 for none.
    struct Button
    {
        const char *name;
        const char *text;
        const char *icon;
        const char *toolTip;
        void (WindowTimeline::*slot)();
        int spaceBefore;
    };
    static const Button buttons[] = {
        {"refreshButton", QT_TR_NOOP("Refresh \nTimeline"), "/refresh_32.png",
         QT_TR_NOOP("Refresh the timeline using the current values from the Advanced Filter and Tag Filter"),
         &WindowTimeline::refreshTimeline, 20},
        {"zoomOutButton", QT_TR_NOOP("Zoom \nOut"), "/delete_32.png",
         QT_TR_NOOP("Show a wider time range in the same area"), &WindowTimeline::zoomoutTimeline, 0},
        {"zoomInButton", QT_TR_NOOP("Zoom \nIn"), "/add_32.png",
         QT_TR_NOOP("Show a more limited time range in the same area, having an expanded view"),
         &WindowTimeline::zoominTimeline, 0},
        {"patternsButton", QT_TR_NOOP("Patterns"), "/rating_32.png",
         QT_TR_NOOP("Explore the patterns in your journals with the Pattern Analyst"),
         &WindowTimeline::showPatternAnalyst, 40},
    };
    for (const Button &b : buttons) {
        if (b.spaceBefore > 0)
            bar->addWidget(spacer(b.spaceBefore, bar));
        QToolButton *button = ToolParts::addTextUnderIconButton(bar, tr(b.text), b.icon, tr(b.toolTip));
        button->setObjectName(QLatin1String(b.name));
        connect(button, &QToolButton::clicked, this, b.slot);
    }
}

// The form comes first, because its group, layouts and holders receive the widgets made
// afterwards. The scroll areas are sized last, when both tabs have their content to measure.
void WindowTimeline::initializeLayout()
{
    createToolBar();
    auto *central = new QWidget(this);
    ui->setupUi(central);
    setCentralWidget(central);

    m_view = new TimelineView(m_pageFolder, ui->timelineGroup);
    m_view->setObjectName(QStringLiteral("timelineView"));
    m_view->setMinimumHeight(kTimelineMinimumHeight);
    ui->timelineLayout->addWidget(m_view);
    // When the splitter grows or shrinks, the first pane takes up the change and the second keeps
    // its height as far as it can.
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 0);
    ui->splitter->setSizes({350, 250});

    initializeAdvancedTab();
    initializeTagTab();
    scrollUpAndDown(ui->advancedScroll);
    scrollUpAndDown(ui->tagScroll);
    resize(800, 600);
}

void WindowTimeline::initializeAdvancedTab()
{
    // Month names in English, whatever the locale; entries may be dated long ago.
    for (QDateEdit *edit : {ui->fromDate, ui->toDate}) {
        edit->setLocale(QLocale::c());
        DateEditRange::widen(edit);
        edit->setCalendarPopup(true);
        // Connected after the set-up above, so that only later changes count as a choice of days.
        // Until one happens, the dates the edits show are not used as a range. Nothing sets the
        // flag back, so from the first change on every build of this window filters by days.
        connect(edit, &QDateEdit::dateChanged, this, [this] { m_datesChanged = true; });
    }

    m_categoryList = new ListCategories(this, TD_JOURNALS);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    m_categoryList->setAlternatingRowColors(true);
    ui->categoryHolderLayout->addWidget(m_categoryList);
    QToolBar *categoriesBar = smallToolBar(tr("Categories ToolBar"), m_categoryList);
    QAction *addCategory = categoriesBar->addAction(ToolParts::resourceIcon("/plus-8.png"), tr("Add a category"));
    connect(addCategory, &QAction::triggered, m_categoryList, &ListCategories::selectCategories);
    ui->categoryToolRow->addWidget(categoriesBar);

    // From here on createTimelineFile() finds a list and passes its ids, even when there are none;
    // before this point it passes null.
    m_templateList = new TimelineTemplateList(ui->templateHolder);
    ui->templateHolderLayout->addWidget(m_templateList);
    QToolBar *recordsBar = smallToolBar(tr("Records ToolBar"), m_templateList);
    QAction *add = recordsBar->addAction(ToolParts::resourceIcon("/plus-8.png"), tr("Add a template"));
    connect(add, &QAction::triggered, this, &WindowTimeline::addTemplate);
    recordsBar->addSeparator();
    QAction *remove = recordsBar->addAction(ToolParts::resourceIcon("/minus-8.png"), tr("Remove a template"));
    // Goes straight to the list without a rebuild, so the removed template's records stay on the
    // shown page until the next refresh or zoom step.
    connect(remove, &QAction::triggered, m_templateList, &TimelineTemplateList::removeTemplate);
    ui->templateToolRow->addWidget(recordsBar);
}

void WindowTimeline::initializeTagTab()
{
    // A click in the cloud arrives at addChosenTag() of this window, which puts the tag into
    // m_chosenTags. The cloud itself is filled by the constructor once the layout is complete.
    m_tagCloud = new BrowserTags(this, QLatin1String(WMTM_CLASS));
    m_tagCloud->setObjectName(QStringLiteral("tagCloud"));
    ui->cloudHolderLayout->addWidget(m_tagCloud);

    m_chosenTags = new ListTags(this, QLatin1String(WMTM_CLASS));
    m_chosenTags->setObjectName(QStringLiteral("chosenTags"));
    ui->chosenTagsHolderLayout->addWidget(m_chosenTags);
    QToolBar *tagsBar = smallToolBar(tr("Tags ToolBar"), m_chosenTags);
    QAction *remove = tagsBar->addAction(ToolParts::resourceIcon("/minus-8.png"), tr("Remove the selected tag"));
    connect(remove, &QAction::triggered, m_chosenTags, &ListTags::removeTag);
    ui->tagToolRow->addWidget(tagsBar);
}

void WindowTimeline::updateZoomLabel()
{
    // The index counts from 0 and the label from 1, so indexes 0 to 11 read as levels 1 to 12.
    m_zoomLabel->setText(tr("Zoom Level: ") + QString::number(m_zoomIndex + 1) + QStringLiteral(" / ")
                         + QString::number(TimelineZoom::kLevels));
}

// ---- The page ----

void WindowTimeline::createTimelineFile()
{
    // Runs once before the layout exists, hence the test for the list. The ids are kept in a local
    // variable because build() gets their address, which must stay valid during the call.
    const QList<int> templateIds = m_templateList ? m_templateList->templateIds() : QList<int>();
    TimelinePage::Counts counts;
    const QString html = TimelinePage::build(m_zoomIndex, m_filter, m_templateList ? &templateIds : nullptr, &counts);
    // An empty path counts as a failed write without trying one. The warning then names a private
    // temporary folder in words if there is no folder path to show.
    if (m_pagePath.isEmpty() || !TimelinePage::write(m_pagePath, html)) {
        const QString where =
            m_pageFolder.isEmpty() ? tr("a private temporary folder") : QuotedText::isolatedPath(m_pageFolder);
        Seams::warning(this, tr("Journal Timeline"), tr("The timeline page could not be written."), QMessageBox::Close,
                       QMessageBox::NoButton,
                       tr("Check that %1 can be written and that the disk has room.").arg(where));
    }
}

void WindowTimeline::refreshTimeline()
{
    qCDebug(lcAnalysis) << "In WindowTimeline::refreshTimeline...";
    // Comes before the lists are read, so that categories and templates deleted elsewhere are out
    // of them when the filter and the page take them over.
    followDeletions();
    m_filter.clearCats();
    m_filter.clearTags();
    m_filter.setFilterTags(&m_chosenTags->tagList);
    m_filter.setFilterCategories(&m_categoryList->categoryList);
    // Only the exact "match ANY" text gives mode 1; whatever else the combo box shows gives 0,
    // where an entry needs every chosen item.
    m_filter.categoryMode = ui->categoryModeCombo->currentText() == QLatin1String(WMTM_CATS_OR_MODE) ? 1 : 0;
    m_filter.tagMode = ui->tagModeCombo->currentText() == QLatin1String(WMTM_TAGS_OR_MODE) ? 1 : 0;
    if (m_datesChanged)
        m_filter.setDateRange(ui->fromDate->date(), ui->toDate->date());
    else
        m_filter.clearDateRange();
    // The filter must be complete by now, since the page is built from it. The view loads the file
    // afterwards, as the address stays the same and only the file's content changes. The two
    // messages come last and speak of the build just made.
    createTimelineFile();
    m_view->load(m_pageUrl);
    tellReversedRange();
    tellDeletions();
}

void WindowTimeline::tellReversedRange()
{
    const QDate from = ui->fromDate->date();
    const QDate to = ui->toDate->date();
    // The edits' dates count only when the filter took them as a range. From 10 May to 1 May
    // brings up the bar; the same day in both edits is a valid range of one day and takes the bar
    // away.
    if (!m_filter.hasDateRange() || from <= to) {
        Notices::dismiss(this, QLatin1String(WMTM_REVERSED_RANGE));
        return;
    }
    // The dates are written in the edit's own format and in the C locale that both edits use, so
    // the notice shows them just as the writer sees them in the tab.
    const QString format = ui->fromDate->displayFormat();
    Notices::Notice notice;
    notice.key = QLatin1String(WMTM_REVERSED_RANGE);
    notice.kind = Notices::Kind::Information;
    notice.text = tr("No journal entry is shown: the range of days is reversed.");
    notice.details = tr("\"From\" (%1) comes after \"To\" (%2). Set \"From\" on or before \"To\", then refresh the "
                        "timeline.")
                         .arg(QLocale::c().toString(from, format), QLocale::c().toString(to, format));
    Notices::show(this, notice);
}

void WindowTimeline::zoomoutTimeline()
{
    // A lower index gives each interval fewer pixels, so more time fits in: in the first band,
    // going from index 5 to 4 takes a month from 250 pixels to 185. At index 0 the level stays,
    // but the page is still rebuilt.
    if (m_zoomIndex > 0)
        --m_zoomIndex;
    updateZoomLabel();
    refreshTimeline();
}

void WindowTimeline::zoominTimeline()
{
    // The last index is 11, one below the number of levels. From index 5 to 6 a month in the first
    // band grows from 250 pixels to 350.
    if (m_zoomIndex < TimelineZoom::kLevels - 1)
        ++m_zoomIndex;
    updateZoomLabel();
    refreshTimeline();
}

// ---- What other windows deleted ----

void WindowTimeline::changeEvent(QEvent *event)
{
    WindowMain::changeEvent(event);
    // This event comes both when the window gains and when it loses activation; the second test
    // keeps only the gain, when the writer returns from another window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followDeletions();
}

void WindowTimeline::followDeletions()
{
    // Events can arrive while the constructor is still running, before the lists are made. The
    // category list is created before the template list, which is therefore tested separately
    // below.
    if (!gpBuf || !m_categoryList)
        return;
    // Several activations may pass before the next build, so a text already noted is not added
    // again.
    const auto leave = [this](const QString &text) {
        if (!m_leftLists.contains(text))
            m_leftLists << text;
    };
    // The names have to be collected before the list's own followDeletions() below takes the
    // deleted categories out. std::as_const keeps the loop from detaching the shared list.
    for (const KvCategory *category : std::as_const(m_categoryList->categoryList)) {
        if (category && gpBuf->isRetired(category) && gpBuf->wasDeleted(category))
            leave(tr("the category \"%1\"").arg(Seams::elided(category->getName())));
    }
    m_categoryList->followDeletions();
    if (m_templateList) {
        for (const QString &name : m_templateList->dropDeleted())
            leave(tr("the template \"%1\"").arg(Seams::elided(name)));
    }
}

// Said once the timeline is built without them, where it would otherwise
// have shown nothing for them.
void WindowTimeline::tellDeletions()
{
    if (m_leftLists.isEmpty())
        return;
    // Joins the texts as in a sentence: one stands alone, two give "A and B", three give "A, B and
    // C". Both parts go into a single arg() call, so a "%2" inside a category's or template's name
    // is not taken for a place marker.
    QString names = m_leftLists.last();
    if (m_leftLists.size() > 1)
        names = tr("%1 and %2").arg(m_leftLists.mid(0, m_leftLists.size() - 1).join(QStringLiteral(", ")), names);
    // The texts start in lower case for use within a sentence; here the first one opens it, so
    // "the category" becomes "The category".
    names[0] = names[0].toUpper();
    const bool one = m_leftLists.size() == 1;
    // Emptied before the message appears, so that a deletion noted while it is open is kept for
    // the next build. The choice between singular and plural is made beforehand, as it needs the
    // count.
    m_leftLists.clear();
    Seams::information(this, tr("Journal Timeline"),
                       one ? tr("%1 was deleted in another window.").arg(names)
                           : tr("%1 were deleted in another window.").arg(names),
                       one ? tr("The timeline is shown without it.") : tr("The timeline is shown without them."));
}

// ---- Choices ----

void WindowTimeline::addChosenTag(int id)
{
    // An unknown id ends here, before the list is touched, so the tags chosen so far remain.
    KvTag *tag = gpBuf ? gpBuf->getTag(id) : nullptr;
    if (!tag)
        return;
    // With "one tag only" the list is emptied first and the new tag replaces the old. Otherwise
    // the tag joins the others, and a second click on the same tag adds nothing.
    if (ui->tagCountCombo->currentText() == QLatin1String(WMTM_TAGS_ONE_TAG))
        m_chosenTags->clearAll(false);
    if (!m_chosenTags->isTagInList(id))
        m_chosenTags->addTag(tag->getText());
}

void WindowTimeline::addTemplate()
{
    TimelineTemplateChooser chooser(this); // its window stays while it waits
    if (OwnDialogs::exec(chooser) == QDialog::Rejected)
        return;
    // The id is -1 when "OK" was pressed with no row chosen; the test below then adds nothing. A
    // template can also be missing from the cache by now, which ends the same way. There is no
    // test for a template already listed.
    const int id = chooser.getChosenTemplateId();
    if (RcTemplate *tmpl = gpBuf && id >= 0 ? gpBuf->getRecordTemplate(id) : nullptr)
        m_templateList->addTemplate(tmpl);
}

void WindowTimeline::showPatternAnalyst()
{
    qCDebug(lcAnalysis) << "In WindowMain::showPatternAnalyst...";
    // The wizard is a child of this window and so is deleted with it at the latest. show() returns
    // at once, which leaves the timeline usable beside it, and each call makes another wizard.
    auto *wizard = new WizardPatternAnalyst(this);
    wizard->show();
}

void WindowTimeline::closeTimelineWindow()
{
    // Leads through closeEvent(), so the menu command stores the geometry just as the window's own
    // close button does.
    close();
}

void WindowTimeline::closeEvent(QCloseEvent *event)
{
    WindowGeometry::save(this, QLatin1String(WMTM_SETTINGS_GROUP));
    event->accept();
}
