/*
 * Turns the item chosen in a tree of dates into a year, month or day and passes it to the window
 * that holds the tree. A changed selection reports by itself; a click that changes none is
 * recognised by comparing the clicked item with the one selected before the press. Both ways end
 * in the same slot, which reads the selection afresh.
 */
#include "journals/treedatesexp.h"
#include "base/tracelog.h"
#include "base/ownercallback.h"

TreeDatesExp::TreeDatesExp(const QString &ownerClassName)
    : QTreeWidget(nullptr)
    , m_ownerClassName(ownerClassName)
{
    qCDebug(lcJournals) << "In TreeDatesExp::TreeDatesExp...";
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeDatesExp::dateItemChanged);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const bool again = item && item == m_selectedAtPress;
        m_selectedAtPress = nullptr;
        if (again)
            dateItemChanged();
    });
}

void TreeDatesExp::mousePressEvent(QMouseEvent *event)
{
    // Read before the base class handles the press, since that may already move the selection to
    // the item under the mouse.
    const QList<QTreeWidgetItem *> selected = selectedItems();
    m_selectedAtPress = selected.size() == 1 ? selected.first() : nullptr;
    QTreeWidget::mousePressEvent(event);
}

// The depth of the item decides: "17" below "5" below "2024" gives year 2024, month 5, day 17 and
// byDay alone set. Parts that do not apply stay -1; "All Dates" and a null item leave every flag
// false.
TreeDatesExp::DateChoice TreeDatesExp::choiceOf(const QTreeWidgetItem *item)
{
    DateChoice choice;
    if (!item || item->text(0) == tr("All Dates"))
        return choice;
    const QTreeWidgetItem *parent = item->parent();
    if (!parent) {
        choice.year = item->text(0).toInt();
        choice.byYear = true;
    } else if (!parent->parent()) {
        choice.year = parent->text(0).toInt();
        choice.month = item->text(0).toInt();
        choice.byMonth = true;
    } else {
        choice.year = parent->parent()->text(0).toInt();
        choice.month = parent->text(0).toInt();
        choice.day = item->text(0).toInt();
        choice.byDay = true;
    }
    return choice;
}

void TreeDatesExp::dateItemChanged()
{
    qCDebug(lcJournals) << "In TreeDatesExp::dateItemChanged...";
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return; // the owner is emptying the tree
    const DateChoice c = choiceOf(selected.first());
    QWidget *manager = window();
    if (OwnerCallback::className(manager) != m_ownerClassName)
        return;
    OwnerCallback::call(manager, m_ownerClassName, {{"WindowMgrJournals", "displayJournalsByDate"}}, c.year, c.month,
                        c.day, c.byYear, c.byMonth, c.byDay);
}
