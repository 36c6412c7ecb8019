#pragma once
// The label that names a field of a form, for showing both where the field
// gets the keyboard: the label whose buddy is the field (or a widget holding
// it), the label of its row in a form layout, or a label beside it in its
// row or right above it in a grid or a table (a table's cell widgets).
class QAbstractItemView;
class QWidget;

namespace FieldLabel {

// The label of the field, or null when it has none.
QWidget *of(const QWidget *field);

// From now on, where a widget in a cell of the view (a table of fields)
// gets the keyboard, the view scrolls to its row and shows the cell and
// the label left of it, the label first where both do not fit.
void followCellFields(QAbstractItemView *view);

} // namespace FieldLabel
