#include "input/wheelrule.h"

#include "base/widgetkinds.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

bool hasKeyboard(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

} // namespace

void WheelRule::start()
{
    static QPointer<WheelRule> rule;
    if (!rule)
        rule = new WheelRule(QCoreApplication::instance());
}

WheelRule::WheelRule(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool WheelRule::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (watched->isWidgetType()) {
            // Qt gives the keyboard to a widget whose policy holds the wheel
            // before the wheel reaches any filter.
            auto *widget = static_cast<QWidget *>(watched);
            if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~(Qt::WheelFocus & ~Qt::StrongFocus)));
        }
        return false;
    case QEvent::Wheel: {
        const QWidget *value =
            watched->isWidgetType() ? WidgetKinds::wheelValue(static_cast<QWidget *>(watched)) : nullptr;
        if (!value || hasKeyboard(value))
            return false;
        // Filtered but not accepted: QApplication hands the wheel on to the
        // parent, its position mapped, as from a widget that ignores it.
        event->ignore();
        return true;
    }
    default:
        return false;
    }
}
