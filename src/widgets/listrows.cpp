#include "widgets/listrows.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

namespace ListRows {

void showAtLeast(QAbstractItemView *view, int rows)
{
    // A row as the view's style draws a line of its text (the view may have
    // no rows yet); a table's rows are as high as its header says.
    QStyleOptionViewItem item;
    item.initFrom(view);
    item.features = QStyleOptionViewItem::HasDisplay;
    item.text = QStringLiteral("Xg");
    int rowHeight = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), view).height();
    // The header as its style draws a title (its columns may come later).
    const QHeaderView *titles = nullptr;
    if (const auto *tree = qobject_cast<const QTreeView *>(view); tree && !tree->isHeaderHidden())
        titles = tree->header();
    if (const auto *table = qobject_cast<const QTableView *>(view)) {
        rowHeight = qMax(rowHeight, table->verticalHeader()->defaultSectionSize());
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
    view->setMinimumHeight(2 * view->frameWidth() + header + rows * rowHeight + scrollBar);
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
