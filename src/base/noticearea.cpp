#include "base/noticearea.h"

#include "base/noticebar.h"
#include "base/windowgeometry.h"

#include <QLayout>
#include <QMainWindow>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

QWidget *NoticeArea::wrap(QWidget *content, QWidget *host, Place place)
{
    auto *holder = new QWidget(host);
    holder->setObjectName(QStringLiteral("noticeHolder"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NoticeArea(host, holder));
    if (content)
        layout->insertWidget(place == Place::AboveContent ? 1 : 0, content, 1);
    return holder;
}

NoticeArea *NoticeArea::of(QWidget *window)
{
    if (!window)
        return nullptr;
    // A main window inside the window (a page editor in a tab) has an area
    // of its own: the window's is the one made for it.
    const QList<NoticeArea *> areas = window->findChildren<NoticeArea *>();
    for (NoticeArea *area : areas) {
        if (area->host() == window)
            return area;
    }
    return nullptr;
}

NoticeArea *NoticeArea::madeFor(QWidget *window)
{
    if (NoticeArea *area = of(window))
        return area;
    if (!window || qobject_cast<QMainWindow *>(window))
        return nullptr;
    // A window without a layout of its own (a wizard) lays itself out in a
    // widget that fills it: the bars go above that widget's layout.
    QWidget *holder = window;
    if (!window->layout()) {
        const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        const auto filler = std::find_if(children.cbegin(), children.cend(), [window](const QWidget *child) {
            return !child->isWindow() && child->layout() && child->geometry() == window->rect();
        });
        holder = filler != children.cend() ? *filler : nullptr;
    }
    QLayout *layout = holder ? holder->layout() : nullptr;
    if (!layout || layout->menuBar())
        return nullptr;
    auto *area = new NoticeArea(window, holder);
    layout->setMenuBar(area);
    return area;
}

NoticeArea::NoticeArea(QWidget *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("noticeArea"));
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    hide(); // until a notice comes
    if (host)
        host->installEventFilter(this);
}

bool NoticeArea::isAboveLayout() const
{
    const QLayout *layout = m_host && parentWidget() == m_host ? m_host->layout() : nullptr;
    return layout && layout->menuBar() == this;
}

// A dialog's layout makes the dialog's least height from its least width,
// with the height of the menu bar place at that width: a bar naming a long
// word, wrapped at a few letters a line, would make the dialog taller than
// the screen. The area in that place always spans the dialog's whole width,
// so it asks for the height its bars need there.
int NoticeArea::heightForWidth(int width) const
{
    if (isAboveLayout())
        width = qMax(width, m_host->contentsRect().width());
    return QWidget::heightForWidth(width);
}

QSize NoticeArea::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    if (!isAboveLayout() && !isHidden() && parentWidget())
        least.setHeight(qMax(least.height(), QWidget::heightForWidth(parentWidget()->contentsRect().width())));
    return least;
}

// Qt makes room for the bars by raising the dialog to its least height, in
// which a word-wrapped label counts one line: a dialog shown at the height
// its labels need would give the bars lines of its labels instead. The
// dialog grows to the height its layout needs at its width, wrapped lines
// included. Above a main window's content, the area takes the height its
// bars need from the content (minimumSizeHint). Either way, where the
// screen is too low for the bars and the least height of the content, the
// content scrolls below the bars.
void NoticeArea::makeRoomInHost()
{
    QWidget *window = m_host ? m_host->window() : nullptr;
    if (!window || !window->isVisible())
        return; // a window not shown yet takes the size it needs as it shows
    int needed = 0;
    if (qobject_cast<QMainWindow *>(m_host)) {
        // The window's other parts, the bars and the least height of what
        // the bars sit above or below (little where it scrolls already).
        const QWidget *holder = parentWidget();
        const QLayout *column = holder->layout();
        const int at = column ? column->indexOf(const_cast<NoticeArea *>(this)) : -1;
        const QLayoutItem *beside = column && column->count() == 2 && at >= 0 ? column->itemAt(1 - at) : nullptr;
        const int content = beside && beside->widget() ? beside->widget()->minimumSizeHint().height() : 0;
        needed = window->height() - holder->height() + minimumSizeHint().height() + content;
    } else if (m_host->isWindow() && m_host->layout()) {
        const QLayout *layout = m_host->layout();
        needed = layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(m_host->width())
                                             : layout->totalMinimumSize().height();
    } else {
        return;
    }
    WindowGeometry::scrollWhereLarger(window, QSize(window->minimumWidth(), needed));
    WindowGeometry::growWithinScreen(window, needed);
}

bool NoticeArea::eventFilter(QObject *watched, QEvent *event)
{
    // The window's width changed: its least height follows the height the
    // bars need at the new width.
    if (watched == m_host && event->type() == QEvent::Resize && isVisible()
        && static_cast<QResizeEvent *>(event)->oldSize().width() != m_host->width()) {
        updateGeometry();
        makeRoomInHost();
    }
    // A window closed (hidden by the program, not minimized) ends the matters
    // of its notices: one shown again, for another item, starts with none.
    if (watched == m_host && event->type() == QEvent::Hide && !event->spontaneous() && m_host->isWindow()
        && !m_host->isMinimized()) {
        for (NoticeBar *bar : bars())
            remove(bar);
    }
    return false;
}

NoticeBar *NoticeArea::show(const Notices::Notice &notice)
{
    if (NoticeBar *same = bar(notice.key)) {
        same->setNotice(notice);
        makeRoomInHost(); // its new text may take more lines
        return same;
    }
    while (bars().size() >= kMaxBars)
        remove(bars().constLast());
    auto *bar = new NoticeBar(notice, this);
    connect(bar, &NoticeBar::closed, this, &NoticeArea::remove);
    m_layout->insertWidget(0, bar);
    setVisible(true);
    bar->show(); // now, not once the event loop runs: the room it needs counts it
    makeRoomInHost();
    return bar;
}

void NoticeArea::dismiss(const QString &key)
{
    if (NoticeBar *shown = bar(key))
        remove(shown);
}

NoticeBar *NoticeArea::bar(const QString &key) const
{
    const QList<NoticeBar *> shown = bars();
    for (NoticeBar *bar : shown) {
        if (bar->key() == key)
            return bar;
    }
    return nullptr;
}

QList<NoticeBar *> NoticeArea::bars() const
{
    QList<NoticeBar *> shown;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *bar = qobject_cast<NoticeBar *>(m_layout->itemAt(i)->widget()))
            shown << bar;
    }
    return shown;
}

void NoticeArea::remove(NoticeBar *bar)
{
    if (!bar || m_layout->indexOf(bar) < 0)
        return;
    // Out of the list at once, so that a notice of its key shows anew; the
    // bar itself goes once the event loop runs (a button of it may be
    // running its action now).
    m_layout->removeWidget(bar);
    bar->hide();
    bar->deleteLater();
    if (bars().isEmpty())
        hide();
}
