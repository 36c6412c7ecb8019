#include "widgets/listrows.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

namespace ListRows {

namespace {

// The least height of a view that shows its header, `rows` rows and a
// scroll bar along its foot. A table's rows are as high as each of its rows
// is, where it has them (a record form's rows differ), and as its header
// says otherwise.
int leastViewHeight(const QAbstractItemView *view, int rows)
{
    // A row as the view's style draws a line of its text (the view may have
    // no rows yet).
    QStyleOptionViewItem item;
    item.initFrom(view);
    item.features = QStyleOptionViewItem::HasDisplay;
    item.text = QStringLiteral("Xg");
    const int lineHeight = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), view).height();
    int rowsHeight = rows * lineHeight;
    // The header as its style draws a title (its columns may come later).
    const QHeaderView *titles = nullptr;
    if (const auto *tree = qobject_cast<const QTreeView *>(view); tree && !tree->isHeaderHidden())
        titles = tree->header();
    if (const auto *table = qobject_cast<const QTableView *>(view)) {
        const QHeaderView *side = table->verticalHeader();
        rowsHeight = 0;
        for (int row = 0; row < rows; ++row) {
            rowsHeight += row < side->count() ? side->sectionSize(side->logicalIndex(row))
                                              : qMax(lineHeight, side->defaultSectionSize());
        }
        if (!table->horizontalHeader()->isHidden())
            titles = table->horizontalHeader();
    }
    int header = 0;
    if (titles) {
        QStyleOptionHeader title;
        title.initFrom(titles);
        title.text = item.text;
        header = qMax(titles->sizeHint().height(),
                      titles->style()->sizeFromContents(QStyle::CT_HeaderSection, &title, QSize(), titles).height());
    }
    const int scrollBar = view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return 2 * view->frameWidth() + header + rowsHeight + scrollBar;
}

} // namespace

void showAtLeast(QAbstractItemView *view, int rows)
{
    view->setMinimumHeight(leastViewHeight(view, rows));
    // A table's rows change their heights as it fills: its least height follows them.
    auto *table = qobject_cast<QTableView *>(view);
    if (!table || table->property("leastRows").isValid()) {
        if (table)
            table->setProperty("leastRows", rows);
        return;
    }
    table->setProperty("leastRows", rows);
    const auto follow = [table] {
        table->setMinimumHeight(leastViewHeight(table, table->property("leastRows").toInt()));
    };
    QObject::connect(table->verticalHeader(), &QHeaderView::sectionResized, table, follow);
    QObject::connect(table->verticalHeader(), &QHeaderView::sectionCountChanged, table, follow);
}

void titlesWhole(QTreeView *view)
{
    const QHeaderView *titles = view->header();
    for (int column = 0; column < titles->count(); ++column) {
        const int needed = titles->sectionSizeHint(column);
        if (!titles->isSectionHidden(column) && view->columnWidth(column) < needed)
            view->setColumnWidth(column, needed);
    }
}

} // namespace ListRows
