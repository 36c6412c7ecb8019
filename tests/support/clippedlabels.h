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

// Whether the widget sits in a pane the writer collapsed (a splitter's pane
// made 0 high or wide): nothing of it shows, by choice, until it opens.
inline bool inCollapsedPane(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
        if (up->width() <= 0 || up->height() <= 0)
            return true;
    }
    return false;
}

// The first visible label below `root` (its bars' labels included) that is
// lower than its text needs, named with its text and heights; empty when
// every label shows whole.
inline QString first(const QWidget *root)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty() || inCollapsedPane(label, root))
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
