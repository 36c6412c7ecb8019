#pragma once
// The links and reference texts of a record form's table, for the record
// windows' tests.
#include "records/todotabrecord.h"
#include "records/recordeditors.h"

#include <QTableWidget>
#include <QTest>

namespace RecordFormLinks {

// The link item of the kind in the record form's table.
inline QTableWidgetItem *linkOf(TodoTabRecord *form, int type)
{
    for (int row = 0; row < form->table()->rowCount(); ++row) {
        for (int column : {0, 3}) {
            QTableWidgetItem *item = form->table()->item(row, column);
            if (item && item->type() == type)
                return item;
        }
    }
    return nullptr;
}

// The text of the reference row whose "Select" link is of the kind.
inline QString referenceText(TodoTabRecord *form, int selectType)
{
    QTableWidgetItem *select = linkOf(form, selectType);
    auto *line = select ? qobject_cast<QcLineEdit *>(form->table()->cellWidget(select->row(), 2)) : nullptr;
    return line ? line->text() : QString();
}

} // namespace RecordFormLinks
