#pragma once
// A writer's edits of a record form's rows, made with real keys, and the
// row values as the form and the journal hold them, for the record windows'
// tests. The form must be shown (its window exposed).
#include "recordfixture.h"

#include "records/recordeditors.h"
#include "records/todotabrecord.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace RecordWriter {

// The form's row whose caption (column 1) is `caption`; -1 when none.
inline int rowOf(TodoTabRecord *form, const QString &caption)
{
    for (int row = 0; row < form->table()->rowCount(); ++row) {
        const auto *label = qobject_cast<QLabel *>(form->table()->cellWidget(row, 1));
        if (label && label->text() == caption)
            return row;
    }
    return -1;
}

template<class W>
W *cellOf(TodoTabRecord *form, const QString &caption, int column = 2)
{
    const int row = rowOf(form, caption);
    return row < 0 ? nullptr : qobject_cast<W *>(form->table()->cellWidget(row, column));
}

// The row in view and the cell's editor with the keyboard focus, as after a click on it.
inline void focus(TodoTabRecord *form, const QString &caption, QWidget *cell)
{
    form->table()->scrollTo(form->table()->model()->index(rowOf(form, caption), 2));
    cell->activateWindow();
    cell->setFocus(Qt::MouseFocusReason);
}

inline void press(QWidget *cell, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(cell, key, modifiers);
}

// Edits the row as a writer does: `times` keys one way (> 0), or back the
// other way (< 0). A text gets "+" typed at its end (Backspace takes them
// back); a number gets "1" typed at its end and its unit chooser, when it
// has one, goes down the list; a date's day goes up. References are chosen
// in a chooser, not typed: see choose().
inline void edit(TodoTabRecord *form, const QString &caption, int times)
{
    const int n = qAbs(times);
    if (auto *text = cellOf<QcTextEdit>(form, caption)) {
        focus(form, caption, text);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        if (times > 0)
            QTest::keyClicks(text, QString(n, QLatin1Char('+')));
        else
            press(text, Qt::Key_Backspace, n);
        return;
    }
    if (auto *date = cellOf<QcDateTimeEdit>(form, caption)) {
        focus(form, caption, date);
        date->setCurrentSection(QDateTimeEdit::DaySection);
        press(date, times > 0 ? Qt::Key_Up : Qt::Key_Down, n);
        return;
    }
    if (auto *number = cellOf<QcLineEdit>(form, caption); number && number->getFieldKind() == RCE_NUMBER) {
        focus(form, caption, number);
        QTest::keyClick(number, Qt::Key_End);
        if (times > 0)
            QTest::keyClicks(number, QString(n, QLatin1Char('1')));
        else
            press(number, Qt::Key_Backspace, n);
        if (auto *units = cellOf<QcComboBox>(form, caption, 3)) {
            units->setFocus(Qt::TabFocusReason);
            press(units, times > 0 ? Qt::Key_Down : Qt::Key_Up, n);
        }
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no editor to type into in the row ") + caption));
}

// The row's value as the form would store it now: a text, a number and
// its unit ("12|1"), a date text, a referenced id.
inline QString formValue(TodoTabRecord *form, const QString &caption)
{
    if (auto *text = cellOf<QcTextEdit>(form, caption))
        return text->value();
    if (auto *date = cellOf<QcDateTimeEdit>(form, caption))
        return date->valueText();
    auto *line = cellOf<QcLineEdit>(form, caption);
    if (!line)
        return QStringLiteral("<no row %1>").arg(caption);
    if (line->getFieldKind() == RCE_REFERENCE)
        return QString::number(line->referenceValue());
    auto *units = cellOf<QcComboBox>(form, caption, 3);
    return line->numberText() + QLatin1Char('|') + QString::number(units ? units->unitId() : -1);
}

// The value of the record's row as the journal stores it, in formValue's shape.
inline QString storedValue(RcTemplateInstance *record, const QString &caption)
{
    using namespace RecordFixture;
    if (caption == QLatin1String("Record Notes"))
        return text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {record->getId()});
    if (auto *value = valueOf<RcValueString>(record, caption))
        return RecordFixture::storedValue(RCE_STRING, value->getId());
    if (auto *value = valueOf<RcValueNumber>(record, caption))
        return RecordFixture::storedValue(RCE_NUMBER, value->getId());
    if (auto *value = valueOf<RcValueDate>(record, caption))
        return RecordFixture::storedValue(RCE_DATETIME, value->getId());
    if (auto *value = valueOf<RcValueReference>(record, caption))
        return RecordFixture::storedValue(RCE_REFERENCE, value->getId());
    return QStringLiteral("<no field %1>").arg(caption);
}

} // namespace RecordWriter
