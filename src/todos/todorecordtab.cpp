#include "todos/todorecordtab.h"
#include "base/seams.h"

#include <QCoreApplication>
#include <QTableWidget>

TodoRecordTab::TodoRecordTab(QWidget *window, QGridLayout *grid, QTableWidget *table)
    : m_window(window)
    , m_grid(grid)
    , m_table(table)
{
}

void TodoRecordTab::clearTable()
{
    m_table->clearContents();
    m_table->setRowCount(0);
}

void TodoRecordTab::displayWidgets(RcTemplateInstance *record)
{
    if (record)
        clearTable();
}

bool TodoRecordTab::recordsWereModified() const
{
    return false;
}

void TodoRecordTab::saveInstanceValues(RcTemplateInstance *)
{
}

int TodoRecordTab::chooseTemplateId()
{
    Seams::information(m_window, QCoreApplication::translate("WindowMgrTodos", "Select Record Template"),
                       QCoreApplication::translate("WindowMgrTodos", "Records of To-Dos are not available yet."),
                       QCoreApplication::translate("WindowMgrTodos",
                                                   "The record form arrives with the record windows; the To-Do "
                                                   "keeps the record it has."));
    return -1;
}
