/*
 * Puts the record form into the to-do manager's Record tab and passes the window's requests on to
 * it. The form holds the shown record and its edits; this class keeps only pointers to the form
 * and the window.
 */
#include "todos/todorecordtab.h"

#include "base/owndialogs.h"
#include "records/dialogselecttemplate.h"

#include <QGridLayout>
#include <QTableWidget>
#include <QToolButton>

TodoRecordTab::TodoRecordTab(QWidget *window, QGridLayout *grid, QTableWidget *table)
    : m_window(window)
    , m_form(new TodoTabRecord(window))
{
    // If the grid does not hold the table, replaceWidget() returns null and the form gets a new
    // row across all columns.
    m_form->setObjectName(QStringLiteral("todoRecordForm"));
    m_form->saveButton()->hide();
    // The form brings its own table: it takes the place of the tab's one.
    if (grid && table && grid->replaceWidget(table, m_form))
        table->hide();
    else if (grid)
        grid->addWidget(m_form, grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
}

void TodoRecordTab::clearTable()
{
    m_form->clearTable();
}

RcTemplateInstance *TodoRecordTab::shownRecord() const
{
    return m_form->shownRecord();
}

void TodoRecordTab::displayWidgets(RcTemplateInstance *record)
{
    m_form->displayWidgets(record);
}

bool TodoRecordTab::recordsWereModified() const
{
    return m_form->hasChanges();
}

TodoTabRecord::Stored TodoRecordTab::storeChanges(RcTemplateInstance *record)
{
    return m_form->storeChanges(record, m_window, m_window ? m_window->windowTitle() : QString());
}

int TodoRecordTab::chooseTemplateId()
{
    // Closing the chooser in any way other than accepting it counts as cancelled.
    DialogSelectTemplate chooser(m_window);
    if (OwnDialogs::exec(chooser) != QDialog::Accepted)
        return -1;
    return chooser.getChosenTemplateId();
}
