#pragma once
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QTest>

#include <initializer_list>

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

// Clicks the row as a writer does to choose it, then clicks it again with Ctrl
// held, which unselects it: it stays current, and nobody has it chosen now.
// The view must be shown, so that the row has its place on screen.
inline void clickThenControlClick(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
}

// Leaves the view with a current row that nobody chose: by a click and a
// Ctrl+click on `index` (byClick), or by the focus alone. Returns whether the
// view's current row is unchosen then.
inline bool leaveUnchosen(QAbstractItemView *view, const QModelIndex &index, bool byClick)
{
    if (byClick)
        clickThenControlClick(view, index);
    else
        focusWithoutChoosing(view);
    return hasUnchosenCurrentRow(view);
}

// Clicks the row as a writer does to choose it.
inline void clickRow(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// The rows of a test that leaves a row unchosen in both ways for each of
// `names`: the name in the text column `column`, the way in the column
// "unselectedByClick" (as leaveUnchosen() takes it); rows named
// "<name>, focus" and "<name>, Ctrl+click".
inline void addUnchosenRows(const char *column, std::initializer_list<const char *> names)
{
    QTest::addColumn<QString>(column);
    QTest::addColumn<bool>("unselectedByClick");
    for (const char *name : names) {
        QTest::addRow("%s, focus", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s, Ctrl+click", name) << QString::fromLatin1(name) << true;
    }
}
