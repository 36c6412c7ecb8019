#pragma once
// Reads the notices a window shows, as the writer sees them: the bars of its
// notice area (Notices), the newest first, their texts without the invisible
// isolates around names (QuotedText::isolated).
#include "base/noticearea.h"
#include "base/noticebar.h"
#include "base/quotedtext.h"

#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace NoticeBars {

inline QList<NoticeBar *> shown(QWidget *window)
{
    NoticeArea *area = window ? NoticeArea::of(window->window()) : nullptr;
    QList<NoticeBar *> bars;
    if (area) {
        for (NoticeBar *bar : area->bars()) {
            if (bar->isVisibleTo(window->window()))
                bars << bar;
        }
    }
    return bars;
}

// Each bar's text, then its details.
inline QStringList texts(QWidget *window)
{
    QStringList seen;
    for (const NoticeBar *bar : shown(window))
        seen << QuotedText::withoutIsolates(bar->shownText());
    return seen;
}

// The bar whose key is `key`, or starts with it; null when none shows.
inline NoticeBar *find(QWidget *window, const QString &key)
{
    for (NoticeBar *bar : shown(window)) {
        if (bar->key().startsWith(key))
            return bar;
    }
    return nullptr;
}

// The text, then the details, of the bar whose key is `key` or starts with
// it; null when none shows. What a test asserts of a bar it means, whatever
// other bars a busy machine adds.
inline QString textOf(QWidget *window, const QString &key)
{
    const NoticeBar *bar = find(window, key);
    return bar ? QuotedText::withoutIsolates(bar->shownText()) : QString();
}

// The button of the bar found by its object name.
inline QToolButton *button(NoticeBar *bar, const QString &objectName)
{
    return bar ? bar->findChild<QToolButton *>(objectName) : nullptr;
}

} // namespace NoticeBars
