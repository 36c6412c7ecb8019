#pragma once

class QGridLayout;
class QTableWidget;
class QWidget;
class RcTemplateInstance;
class TodoTabRecord;

// The to-do manager's "Record" tab: the record form of the record windows
// (TodoTabRecord), put in place of the tab's table, shows a to-do's record
// (its template, notes and values) and copies the writer's edits back into
// the record; the template chooser of the record windows picks the template
// of a new record. The window's own "Save" stores the to-do and its record,
// so the form's "Save Record" button is hidden.
class TodoRecordTab
{
public:
    TodoRecordTab(QWidget *window, QGridLayout *grid, QTableWidget *table);

    // Empties the form (no record shown).
    void clearTable();
    // The record the form shows, or null.
    RcTemplateInstance *shownRecord() const;
    // Shows the record's rows; an empty form for a record whose template is
    // missing; nothing changes for null.
    void displayWidgets(RcTemplateInstance *record);
    // Whether the writer changed an editor of the form since it was shown or
    // stored (notes, numbers, texts, dates and references).
    bool recordsWereModified() const;
    // Copies the changed editors into the record in memory; writes nothing.
    // False, after telling the writer, when a changed number is not a number
    // of its field's kind: nothing is copied then.
    bool saveInstanceValues(RcTemplateInstance *record);
    // The form's edits count as stored from now on.
    void markStored();
    // The template of a new record chosen by the writer; -1 when cancelled.
    int chooseTemplateId();

    TodoTabRecord *form() const { return m_form; }

private:
    QWidget *m_window;
    TodoTabRecord *m_form; // a child of the window, which outlives this tab
};
