#include "base/fieldlabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>

namespace {

// The label in a layout item, if it holds one.
QLabel *labelIn(const QLayoutItem *item)
{
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

// The layout (within `layout`, nested ones included) that holds `widget`,
// with the widget's index in it.
QLayout *holderOf(QLayout *layout, const QWidget *widget, int *index)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            return layout;
        }
        if (QLayout *found = item->layout() ? holderOf(item->layout(), widget, index) : nullptr)
            return found;
    }
    return nullptr;
}

// The label beside the widget in its row, or right above it, in the layout
// that places it.
QLabel *besideInLayout(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    int index = -1;
    QLayout *layout = parent ? holderOf(parent->layout(), widget, &index) : nullptr;
    if (!layout)
        return nullptr;
    if (auto *form = qobject_cast<QFormLayout *>(layout))
        return qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(widget)));
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int before = column - 1; before >= 0; --before) {
            if (QLabel *label = labelIn(grid->itemAtPosition(row, before)))
                return label;
        }
        return row > 0 ? labelIn(grid->itemAtPosition(row - 1, column)) : nullptr;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(layout))
        return index > 0 ? labelIn(box->itemAt(index - 1)) : nullptr;
    return nullptr;
}

// The cell of an item view that holds the widget (a table's cell widgets);
// invalid where it is no cell's widget.
QModelIndex cellOf(const QWidget *widget, const QAbstractItemView **view)
{
    const QWidget *viewport = widget->parentWidget();
    *view = viewport ? qobject_cast<const QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!*view || (*view)->viewport() != viewport || !(*view)->model())
        return {};
    const QModelIndex at = (*view)->indexAt(widget->geometry().center());
    return at.isValid() && (*view)->indexWidget(at) == widget ? at : QModelIndex();
}

// The label left of the cell in its row.
QModelIndex labelCellOf(const QAbstractItemView *view, const QModelIndex &at)
{
    for (int column = at.column() - 1; column >= 0; --column) {
        const QModelIndex cell = view->model()->index(at.row(), column, at.parent());
        if (qobject_cast<QLabel *>(view->indexWidget(cell)))
            return cell;
    }
    return {};
}

// The label widget left of the widget in its row of an item view.
QWidget *besideInView(const QWidget *widget)
{
    const QAbstractItemView *view = nullptr;
    const QModelIndex at = cellOf(widget, &view);
    const QModelIndex label = at.isValid() ? labelCellOf(view, at) : QModelIndex();
    return label.isValid() ? view->indexWidget(label) : nullptr;
}

} // namespace

namespace FieldLabel {

QWidget *of(const QWidget *field)
{
    if (!field || field->isWindow())
        return nullptr;
    // The labels that name a buddy, by their buddy.
    QHash<const QWidget *, QLabel *> byBuddy;
    const QList<QLabel *> labels = field->window()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->buddy())
            byBuddy.insert(label->buddy(), label);
    }
    // The field may sit inside the widget a label names or a layout places
    // (the line of an editable combo box, a field with its buttons).
    for (const QWidget *widget = field; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (QLabel *label = byBuddy.value(widget))
            return label;
        if (QWidget *label = besideInView(widget))
            return label;
        if (QLabel *label = besideInLayout(widget))
            return label;
        // A form of its own inside the field's form names nothing outside it.
        if (qobject_cast<const QAbstractScrollArea *>(widget) && widget != field)
            break;
    }
    return nullptr;
}

void followCellFields(QAbstractItemView *view)
{
    QObject::connect(qApp, &QApplication::focusChanged, view, [view](QWidget *, QWidget *now) {
        for (const QWidget *widget = now; widget && widget != view; widget = widget->parentWidget()) {
            const QAbstractItemView *holder = nullptr;
            const QModelIndex at = cellOf(widget, &holder);
            if (holder != view || !at.isValid())
                continue;
            view->scrollTo(at);
            if (const QModelIndex label = labelCellOf(view, at); label.isValid())
                view->scrollTo(label);
            return;
        }
    });
}

} // namespace FieldLabel
