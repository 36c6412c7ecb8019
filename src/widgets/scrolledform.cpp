#include "widgets/scrolledform.h"

#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>

namespace {

// A scroll area as wide as its form needs, at least, whatever its form holds
// by the time it shows; only its height gives way.
class FormScrollArea : public QScrollArea
{
public:
    // Scrolls up and down only, with the stretch the form has in its splitter.
    static FormScrollArea *madeFor(const QWidget *form)
    {
        auto *area = new FormScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QSizePolicy policy = area->sizePolicy();
        policy.setHorizontalStretch(form->sizePolicy().horizontalStretch());
        policy.setVerticalStretch(form->sizePolicy().verticalStretch());
        area->setSizePolicy(policy);
        return area;
    }

    QSize minimumSizeHint() const override
    {
        const QSize least = QScrollArea::minimumSizeHint();
        return {widget() ? qMax(least.width(), widthAround(widget()->minimumSizeHint().width())) : least.width(),
                least.height()};
    }

    QSize sizeHint() const override
    {
        const QSize wanted = QScrollArea::sizeHint();
        return {widget() ? widthAround(widget()->sizeHint().width()) : wanted.width(), wanted.height()};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The form's own needs changed: so do the area's.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int widthAround(int formWidth) const
    {
        return formWidth + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
};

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

} // namespace ScrolledForm
