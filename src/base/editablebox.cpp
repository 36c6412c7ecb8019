/*
 * Maps an event's target to the multi-line text box it belongs to, either directly or through the
 * box's viewport. Both lookups first make sure the object is a widget, then ask takesEdits(),
 * which reads the box's present interaction flags, so a box turned read-only stops matching at
 * once.
 */
#include "base/editablebox.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool takesEdits(const QWidget *box)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(box))
        return text->textInteractionFlags() & Qt::TextEditable;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->textInteractionFlags() & Qt::TextEditable;
    return false;
}

} // namespace

namespace EditableBox {

QWidget *itself(QObject *target)
{
    if (!target || !target->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(target);
    return takesEdits(widget) ? widget : nullptr;
}

QWidget *ofViewport(QObject *target)
{
    if (!target || !target->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(target);
    auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
    // Being a child of the scroll area is not enough: its scroll bars and corner widgets must not
    // pass for the viewport.
    return area && area->viewport() == widget && takesEdits(area) ? area : nullptr;
}

} // namespace EditableBox
