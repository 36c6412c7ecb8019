#include "base/scrolledform.h"

#include "base/fieldlabel.h"
#include "base/noticearea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QWizard>

namespace {

// The property of a window whose content scrolls (aroundWindowContent).
const char kContentScrolls[] = "meridaneContentScrolls";

// A scroll area for a form: as wide as its form needs, at least, whatever
// its form holds by the time it shows, and only its height gives way; or,
// around a window's whole content, one that gives way both ways. Either
// way the field that gets the keyboard shows with its label.
class FormScrollArea : public QScrollArea
{
public:
    // Scrolls up and down only, with the stretch the form has in its
    // splitter; or both ways.
    static FormScrollArea *madeFor(const QWidget *form, Qt::Orientations scrolling = Qt::Vertical)
    {
        auto *area = new FormScrollArea;
        area->setObjectName(QStringLiteral("formScrollArea"));
        area->setFocusPolicy(Qt::NoFocus); // no field: Tab goes on to the form's fields
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setScrolling(scrolling);
        QSizePolicy policy = area->sizePolicy();
        policy.setHorizontalStretch(form->sizePolicy().horizontalStretch());
        policy.setVerticalStretch(form->sizePolicy().verticalStretch());
        area->setSizePolicy(policy);
        return area;
    }

    void setScrolling(Qt::Orientations scrolling)
    {
        m_scrolling = scrolling;
        setHorizontalScrollBarPolicy(scrolling & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        updateGeometry();
    }

    QSize minimumSizeHint() const override
    {
        const QSize least = QScrollArea::minimumSizeHint();
        if (!widget() || (m_scrolling & Qt::Horizontal))
            return least;
        return {qMax(least.width(), widthAround(widget()->minimumSizeHint().width())), least.height()};
    }

    QSize sizeHint() const override
    {
        const QSize wanted = QScrollArea::sizeHint();
        if (!widget())
            return wanted;
        if (!(m_scrolling & Qt::Horizontal))
            return {widthAround(widget()->sizeHint().width()), wanted.height()};
        // Around a window's content: the size the content asks for.
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(2 * frameWidth(), 2 * frameWidth());
    }

protected:
    FormScrollArea()
    {
        // Wherever the keyboard goes in the form: by Tab, a click or the program.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showField(now); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The form's own needs changed: so do the area's.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    // Tab moves on as in any form; the move of the keyboard scrolls the form
    // (showField), with the field's label, which QScrollArea's own scroll to
    // the field alone would leave out of view.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    int widthAround(int formWidth) const
    {
        return formWidth + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }

    // Scrolls so that the field and its label show: both where the view has
    // room for both, otherwise from the label's side (the label, then as
    // much of the field as fits).
    void showField(QWidget *field)
    {
        QWidget *form = widget();
        if (!form || !field || !form->isAncestorOf(field) || !isVisible())
            return;
        QRect wanted(field->mapTo(form, QPoint(0, 0)), field->size());
        if (const QWidget *label = FieldLabel::of(field); label && form->isAncestorOf(label))
            wanted |= QRect(label->mapTo(form, QPoint(0, 0)), label->size());
        // A field inside a list or another scrolled form scrolls there
        // (which follows the keyboard first): this form shows what of it
        // shows there.
        for (QWidget *up = field->parentWidget(); up && up != form; up = up->parentWidget()) {
            if (const auto *inner = qobject_cast<QAbstractScrollArea *>(up))
                wanted &= QRect(inner->viewport()->mapTo(form, QPoint(0, 0)), inner->viewport()->size());
        }
        if (wanted.isEmpty())
            return;
        // What of the form shows now, in the form's own coordinates (a
        // right-to-left area's scroll bar counts from the right).
        const QRect shown(-form->x(), -form->y(), viewport()->width(), viewport()->height());
        const int left = revealed(shown.left(), shown.width(), wanted.left(), wanted.right() + 1, isRightToLeft());
        const int top = revealed(shown.top(), shown.height(), wanted.top(), wanted.bottom() + 1, false);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value()
                                        + (isRightToLeft() ? shown.left() - left : left - shown.left()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + top - shown.top());
    }

    // The scroll value along one axis that shows [start, end) in a page of
    // `page` pixels, moved as little as it can be from `value`; where it is
    // larger than the page, its start (its end from right to left, where
    // the label is on the right).
    static int revealed(int value, int page, int start, int end, bool fromEnd)
    {
        if (end - start > page)
            return fromEnd ? end - page : start;
        if (start < value)
            return start;
        if (end > value + page)
            return end - page;
        return value;
    }

    Qt::Orientations m_scrolling = Qt::Vertical;
};

// Whether a layout item is a row of buttons (a dialog's "Close", its button
// box), which stays in view below a scrolled content.
bool isButtonRow(QLayoutItem *item)
{
    if (item->spacerItem())
        return true;
    if (QWidget *widget = item->widget())
        return qobject_cast<QDialogButtonBox *>(widget) || qobject_cast<QPushButton *>(widget);
    const QLayout *row = item->layout();
    if (!row || row->count() == 0)
        return false;
    for (int i = 0; i < row->count(); ++i) {
        if (!isButtonRow(row->itemAt(i)))
            return false;
    }
    return true;
}

// Moves the items of a vertical box layout but its trailing button rows
// into `content`'s own layout; the box holds the scroll area in their place.
bool takeAllButButtons(QBoxLayout *box, QWidget *content, QScrollArea *area, bool keepButtons)
{
    int kept = box->count();
    while (keepButtons && kept > 0 && isButtonRow(box->itemAt(kept - 1)))
        --kept;
    if (kept == 0)
        return false;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(box->spacing());
    for (int i = 0; i < kept; ++i) {
        const int stretch = box->stretch(0);
        QLayoutItem *item = box->takeAt(0);
        if (QLayout *sub = item->layout()) {
            inner->addLayout(sub, stretch); // its widgets move with it
            continue;
        }
        if (QWidget *widget = item->widget())
            widget->setParent(content); // shown with the content, unless hidden before
        inner->addItem(item);
        inner->setStretch(i, stretch);
    }
    area->setWidget(content);
    box->insertWidget(0, area, 1);
    return true;
}

// Puts the content of a dialog's or a wizard page's layout into a scroll
// area; its menu bar place and (`keepButtons`) its buttons at the foot
// stay where they are.
bool aroundLayout(QWidget *host, bool keepButtons)
{
    QLayout *layout = host->layout();
    if (!layout || layout->isEmpty())
        return false;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrolledContent"));
    auto *area = FormScrollArea::madeFor(content, Qt::Horizontal | Qt::Vertical);
    area->setParent(host);
    auto *box = qobject_cast<QBoxLayout *>(layout);
    if (!box || (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop)
        || !takeAllButButtons(box, content, area, keepButtons)) {
        // Any other layout moves whole: the content takes it and its widgets
        // over, but for its menu bar place.
        QWidget *menu = layout->menuBar();
        layout->setMenuBar(nullptr);
        content->setLayout(layout);
        auto *outer = new QVBoxLayout(host);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setMenuBar(menu);
        area->setWidget(content);
        outer->addWidget(area);
    }
    if (host->isVisible())
        area->show();
    return true;
}

// A main window's central content (below its notice area) and its docks'
// widgets scroll both ways; a form that scrolled up and down only scrolls
// sideways too.
bool aroundMainWindowContent(QMainWindow *window)
{
    bool done = false;
    if (QWidget *central = window->centralWidget()) {
        QLayout *holder = central->layout();
        // The notice area sits above the content, or below it.
        const int notices = !holder || holder->count() != 2                           ? -1
                            : qobject_cast<NoticeArea *>(holder->itemAt(0)->widget()) ? 0
                            : qobject_cast<NoticeArea *>(holder->itemAt(1)->widget()) ? 1
                                                                                      : -1;
        const bool holdsNotices = notices >= 0;
        QWidget *content = holdsNotices ? holder->itemAt(1 - notices)->widget() : central;
        if (auto *scrolled = dynamic_cast<FormScrollArea *>(content)) {
            scrolled->setScrolling(Qt::Horizontal | Qt::Vertical);
        } else if (content) {
            auto *area = FormScrollArea::madeFor(content, Qt::Horizontal | Qt::Vertical);
            if (holdsNotices) {
                delete holder->replaceWidget(content, area);
            } else {
                window->takeCentralWidget();
                window->QMainWindow::setCentralWidget(area);
            }
            area->setWidget(content);
            if (window->isVisible())
                area->show();
        }
        done = content;
    }
    for (QDockWidget *dock : window->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        QWidget *form = dock->widget();
        if (auto *scrolled = dynamic_cast<FormScrollArea *>(form)) {
            scrolled->setScrolling(Qt::Horizontal | Qt::Vertical);
        } else if (form) {
            auto *area = FormScrollArea::madeFor(form, Qt::Horizontal | Qt::Vertical);
            dock->setWidget(area);
            area->setWidget(form);
            if (window->isVisible())
                area->show();
        }
        done = done || form;
    }
    return done;
}

} // namespace

namespace ScrolledForm {

QScrollArea *holding(QWidget *form)
{
    FormScrollArea *area = FormScrollArea::madeFor(form);
    area->setWidget(form);
    return area;
}

QScrollArea *inPlace(QWidget *form)
{
    QWidget *holder = form->parentWidget();
    FormScrollArea *area = FormScrollArea::madeFor(form);
    if (auto *splitter = qobject_cast<QSplitter *>(holder))
        splitter->replaceWidget(splitter->indexOf(form), area);
    else if (auto *dock = qobject_cast<QDockWidget *>(holder))
        dock->setWidget(area);
    else if (holder && holder->layout())
        delete holder->layout()->replaceWidget(form, area, Qt::FindChildrenRecursively);
    area->setWidget(form);
    return area;
}

bool aroundWindowContent(QWidget *window)
{
    if (!window || scrollsWindowContent(window))
        return false;
    // Moving a widget to another parent takes the keyboard from it: it goes back.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !window->isAncestorOf(focused))
        focused = nullptr;
    bool done = false;
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        done = aroundMainWindowContent(main);
    } else if (auto *wizard = qobject_cast<QWizard *>(window)) {
        for (int id : wizard->pageIds())
            done = aroundLayout(wizard->page(id), false) || done;
    } else {
        done = aroundLayout(window, true);
    }
    window->setProperty(kContentScrolls, true);
    if (focused && QApplication::focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
    return done;
}

bool scrollsWindowContent(const QWidget *window)
{
    return window && window->property(kContentScrolls).toBool();
}

} // namespace ScrolledForm
