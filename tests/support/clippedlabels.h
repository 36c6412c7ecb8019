#pragma once
// Whether a window shows the whole text of every label: a label lower than
// its text needs at its width loses its last lines (or half of one).
#include <QLabel>
#include <QString>
#include <QWidget>

namespace ClippedLabels {

// The height the label's text needs at its width.
inline int neededHeight(const QLabel *label)
{
    return label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
}

// The first visible label below `root` (its bars' labels included) that is
// lower than its text needs, named with its text and heights; empty when
// every label shows whole.
inline QString first(const QWidget *root)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty())
            continue;
        const int needed = neededHeight(label);
        if (label->height() < needed)
            return QStringLiteral("\"%1\": %2 px high at %3 px, needs %4")
                .arg(label->text().left(60))
                .arg(label->height())
                .arg(label->width())
                .arg(needed);
    }
    return {};
}

} // namespace ClippedLabels
