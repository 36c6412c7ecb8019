#include "journals/windowjselector.h"
#include "journals/previewhtml.h"
#include "base/safetextdocument.h"
#include "journals/toolparts.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "base/ownercallback.h"
#include "base/seams.h"
#include "base/windowgeometry.h"
#include "widgets/windowdefaultbutton.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const char WJS_GROUP[] = "JournalSelectorWindow";
const char WJS_EXPORT_PAGE[] = "EJ_SelectJournalEntries";
} // namespace

WindowJSelector::WindowJSelector(QWidget *opener)
    : WindowMain(nullptr)
    , m_request(opener, tr("journal entries"), tr("No journal entries were handed over."))
    , m_openerClassName(OwnerCallback::className(opener))
{
    QToolBar *toolBar = ToolParts::addTopToolBar(this, tr("Journal Selector Actions"), 32);
    struct Button
    {
        const char *text;
        const char *icon;
        const char *toolTip;
        void (WindowJSelector::*slot)();
    };
    static const Button buttons[] = {
        {QT_TR_NOOP("Select All"), "/page_addx32.png", QT_TR_NOOP("Select All Visible Items"),
         &WindowJSelector::selectAllVisible},
        {QT_TR_NOOP("Select None"), "/page_deletex32.png", QT_TR_NOOP("De-Select All Visible Items"),
         &WindowJSelector::selectNone},
        {QT_TR_NOOP("Invert Selection"), "/page_deletex32.png",
         QT_TR_NOOP("Invert the selections - check the unchecked, uncheck the checked items"),
         &WindowJSelector::selectInvert},
    };
    for (const Button &b : buttons) {
        QToolButton *button = ToolParts::addTextUnderIconButton(toolBar, tr(b.text), b.icon, tr(b.toolTip));
        connect(button, &QToolButton::clicked, this, b.slot);
    }
    auto *room = new QLineEdit(toolBar);
    room->setFixedHeight(0);
    room->setFocusPolicy(Qt::NoFocus); // room only: Tab never lands in a field nobody sees
    room->setMinimumWidth(500);
    room->setMaximumWidth(1200);
    toolBar->addWidget(room);

    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    auto *outer = new QSplitter(group);
    auto *inner = new QSplitter(Qt::Vertical, outer);
    m_tree = new QTreeWidget(inner);
    m_tree->setAlternatingRowColors(true);
    m_tree->setSortingEnabled(true);
    m_tree->setColumnCount(5);
    m_tree->setHeaderLabels({tr("Journal Date"), tr("Title"), tr("Type"), tr("Subtype"), tr("Categories")});
    m_preview = new QTextEdit(inner);
    m_preview->setReadOnly(true);
    SafeTextDocument::install(m_preview); // pages name pictures by any file name
    grid->addWidget(outer, 0, 0);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *useButton = new QPushButton(tr("Use Selected"), group);
    useButton->setMaximumWidth(230);
    auto *cancelButton = new QPushButton(tr("Cancel"), group);
    cancelButton->setMaximumWidth(90);
    row->addWidget(useButton);
    row->addWidget(cancelButton);
    grid->addLayout(row, 1, 0);
    connect(useButton, &QPushButton::clicked, this, &WindowJSelector::transferSelected);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // Return in the list hands the ticked entries over, as OK in a dialog.
    WindowDefaultButton::set(this, useButton);
    setCentralWidget(group);
    resize(800, 600);

    if (gpBuf)
        gpBuf->loadJournalEntriesIntoTreeWidget(m_tree);
    m_preview->clear();
    m_preview->insertHtml(
        QStringLiteral("<span style='color:#999'>Select a journal entry above to preview its contents</span>"));
    const int widths[] = {180, 180, 80, 80, 60};
    for (int column = 0; column < 5; ++column)
        m_tree->setColumnWidth(column, widths[column]);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &WindowJSelector::loadPreview);

    statusBar()->showMessage(tr("Ready"));
    setWindowTitle(tr("Select One or More Journal Entries"));
    WindowGeometry::restore(this, QLatin1String(WJS_GROUP), QSize(600, 400), QPoint(100, 100));
}

void WindowJSelector::loadPreview()
{
    qCDebug(lcJournals) << "In WindowJSelector::loadPreview...";
    m_preview->clear();
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    const int id = selected.isEmpty() ? 0 : selected.last()->data(6, Qt::UserRole).toInt();
    if (KvJournal *entry = gpBuf ? gpBuf->getJournal(id) : nullptr)
        m_preview->insertHtml(PreviewHtml::pagePreview(entry->getPageContent(0)));
}

void WindowJSelector::setAllTicks(const std::function<Qt::CheckState(Qt::CheckState)> &tick)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        item->setCheckState(0, tick(item->checkState(0)));
    }
}

void WindowJSelector::selectAllVisible()
{
    setAllTicks([](Qt::CheckState) { return Qt::Checked; });
}

void WindowJSelector::selectNone()
{
    setAllTicks([](Qt::CheckState) { return Qt::Unchecked; });
}

void WindowJSelector::selectInvert()
{
    setAllTicks([](Qt::CheckState state) { return state == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
}

QList<int> WindowJSelector::tickedIds() const
{
    QList<int> ids;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_tree->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ids.append(item->data(6, Qt::UserRole).toInt());
    }
    return ids;
}

void WindowJSelector::transferSelected()
{
    qCDebug(lcJournals) << "In WindowJSelector::transferSelected...";
    if (m_openerClassName != QLatin1String(WJS_EXPORT_PAGE))
        return; // any other opener only browses
    if (!m_request.mayHandBack(this, windowTitle()) || dropDeletedEntries())
        return;
    QWidget *opener = m_request.asker();
    if (OwnerCallback::className(opener) != QLatin1String(WJS_EXPORT_PAGE))
        return;
    QList<int> ids = tickedIds();
    OwnerCallback::call(opener, m_openerClassName, {{WJS_EXPORT_PAGE, "setSelectedJournalIds"}}, &ids);
    close();
}

bool WindowJSelector::dropDeletedEntries()
{
    if (!gpBuf)
        return false;
    QStringList tickedGone;
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        // Ids are never given twice while the program runs: none found, none there.
        if (gpBuf->findJournal(item->data(6, Qt::UserRole).toInt()))
            continue;
        if (item->checkState(0) == Qt::Checked)
            tickedGone.prepend(QLatin1Char('"') + Seams::elided(item->text(1)) + QLatin1Char('"'));
        delete item;
    }
    if (tickedGone.isEmpty())
        return false;
    Seams::information(this, windowTitle(), tr("No journal entries were handed over."),
                       tr("These ticked entries were deleted in another window and left the list: %1. "
                          "Press \"Use Selected\" again for the others.")
                           .arg(tickedGone.join(QLatin1String(", "))));
    return true;
}

void WindowJSelector::closeEvent(QCloseEvent *event)
{
    WindowGeometry::save(this, QLatin1String(WJS_GROUP));
    event->accept();
}
