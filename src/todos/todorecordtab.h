#pragma once

class QGridLayout;
class QTableWidget;
class QWidget;
class RcTemplateInstance;

// The form of the to-do manager's "Record" tab: shows a to-do's record (its
// template, notes and values) in the tab's table and writes the edits back
// into the record, and the chooser of the template of a new record.
//
// The record windows bring the real form (TodoTabRecord) and chooser
// (DialogSelectTemplate). Until they land, this class stands in for them:
// the table stays empty, nothing counts as edited, and choosing a template
// says that it is not available yet. To connect them, replace the body of
// each function by the call named in its comment; the window needs nothing
// else.
class TodoRecordTab
{
public:
    TodoRecordTab(QWidget *window, QGridLayout *grid, QTableWidget *table);

    // Empties the table (no rows, the headers stay).
    // Connect: TodoTabRecord::clearTable().
    void clearTable();
    // Shows the record's rows; empties the table for null or a record whose
    // template is missing. Connect: TodoTabRecord::displayWidgets(record).
    void displayWidgets(RcTemplateInstance *record);
    // Whether the writer changed the form since it was shown. Connect: a
    // test that consults every editor of the form (notes, numbers, texts,
    // dates and references), so that no edit is dropped.
    bool recordsWereModified() const;
    // Copies the form into the record in memory; writes nothing.
    // Connect: TodoTabRecord::saveInstanceValues(record).
    void saveInstanceValues(RcTemplateInstance *record);
    // The template of a new record chosen by the writer; -1 when cancelled.
    // Connect: DialogSelectTemplate(window), exec(), getChosenTemplateId().
    int chooseTemplateId();

private:
    QWidget *m_window;
    QGridLayout *m_grid;
    QTableWidget *m_table;
};
