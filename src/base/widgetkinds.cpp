#include "base/widgetkinds.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

namespace {

bool boxTakesEdits(const QWidget *box)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(box))
        return text->textInteractionFlags() & Qt::TextEditable;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->textInteractionFlags() & Qt::TextEditable;
    return false;
}

bool turnsByWheel(const QWidget *widget)
{
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QTabBar *>(widget)
           || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

} // namespace

namespace WidgetKinds {

QWidget *typingField(QWidget *widget)
{
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
        || qobject_cast<QPlainTextEdit *>(widget))
        return widget;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit(); // null unless the writer can type into it
    return nullptr;
}

const QWidget *typingField(const QWidget *widget)
{
    return typingField(const_cast<QWidget *>(widget));
}

QWidget *editableBox(QObject *target)
{
    if (!target || !target->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(target);
    return boxTakesEdits(widget) ? widget : nullptr;
}

QWidget *editableBoxOfViewport(QObject *target)
{
    if (!target || !target->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(target);
    auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget && boxTakesEdits(area) ? area : nullptr;
}

QWidget *wheelValue(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (turnsByWheel(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool isButtonBox(const QWidget *window)
{
    return qobject_cast<const QMessageBox *>(window) != nullptr;
}

} // namespace WidgetKinds
