#pragma once
// A list's cells drawn each in the direction of its own text, as the entry
// editor shows each paragraph: a title in Hebrew or Arabic reads right to
// left against the cell's leading edge on the right, one in English left to
// right against the left, whatever the direction of the program's windows.
// A text of no strong direction (digits, a date, an empty cell) keeps the
// view's. Nothing else changes: the model, its sorting and its roles.
#include <QStyledItemDelegate>

class TextDirectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TextDirectionDelegate(QObject *parent);

    // The cell's option as QStyledItemDelegate makes it, in its text's
    // direction: the text's paragraph direction, and its alignment (leading
    // by default) taken from that side.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
