#pragma once
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>

// Gives an item view the keyboard focus as the Tab key does. A view without a
// current row then makes its first row current without selecting it: a row
// nobody chose. Returns the view's current row afterwards.
inline QModelIndex focusWithoutChoosing(QAbstractItemView *view)
{
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(view, &focus);
    return view->currentIndex();
}

// Whether the view's current row is one that nobody chose: current, not selected.
inline bool hasUnchosenCurrentRow(const QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    return current.isValid() && view->selectionModel() && !view->selectionModel()->isSelected(current);
}
