#include "base/notices.h"

#include "base/noticearea.h"
#include "base/noticebar.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"

#include <QApplication>

namespace Notices {
namespace {

Watch &watch()
{
    static Watch fn;
    return fn;
}

// The area that shows what concerns `where`: its window's, or, where that
// window has none (or there is no window), the active window's, or else
// that of another window of the program that shows: what the program tells
// the writer by itself reaches a window, never only the log.
NoticeArea *areaFor(QWidget *where)
{
    QWidget *window = where ? where->window() : nullptr;
    if (NoticeArea *area = NoticeArea::madeFor(window))
        return area;
    QWidget *active = QApplication::activeWindow();
    if (active && active != window) {
        if (NoticeArea *area = NoticeArea::madeFor(active))
            return area;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        const Qt::WindowType type = candidate->windowType();
        if (candidate == window || candidate == active || !candidate->isVisible() || type == Qt::Popup
            || type == Qt::ToolTip || type == Qt::SplashScreen)
            continue;
        if (NoticeArea *area = NoticeArea::madeFor(candidate))
            return area;
    }
    return nullptr;
}

} // namespace

NoticeBar *show(QWidget *where, const Notice &notice)
{
    NoticeArea *area = areaFor(where);
    if (watch())
        watch()(area ? area->host() : nullptr, notice);
    if (!area) {
        // The log holds the words without the isolates around names.
        qCWarning(lcWidgets).noquote() << "No window to show a notice in:" << QuotedText::withoutIsolates(notice.text)
                                       << QuotedText::withoutIsolates(notice.details);
        return nullptr;
    }
    return area->show(notice);
}

void dismiss(QWidget *where, const QString &key)
{
    if (NoticeArea *area = where ? NoticeArea::of(where->window()) : nullptr)
        area->dismiss(key);
}

NoticeBar *shown(QWidget *where, const QString &key)
{
    NoticeArea *area = where ? NoticeArea::of(where->window()) : nullptr;
    return area ? area->bar(key) : nullptr;
}

NoticeBar *saveRefused(QWidget *where, const QString &text, const QString &details)
{
    Notice notice;
    notice.key = QLatin1String(kSaveRefused);
    notice.text = text.trimmed();
    notice.details = details.trimmed();
    return show(where, notice);
}

void saved(QWidget *where)
{
    dismiss(where, QLatin1String(kSaveRefused));
}

void setWatch(Watch fn)
{
    watch() = std::move(fn);
}

} // namespace Notices
