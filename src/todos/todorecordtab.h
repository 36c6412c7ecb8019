#pragma once
#include "records/todotabrecord.h"

class QGridLayout;
class QTableWidget;
class QWidget;
class RcTemplateInstance;

// The to-do manager's "Record" tab: the record form of the record windows
// (TodoTabRecord), put in place of the tab's table, shows a to-do's record
// (its template, notes and values) and copies the writer's edits back into
// the record when the window stores it; the template chooser of the record
// windows picks the template of a new record. The window's own "Save"
// stores the to-do and its record, so the form's "Save Record" button is
// hidden.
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
    // Stores the writer's changes to the record shown (TodoTabRecord::
    // storeChanges, questions over `window`): what the writer changed here,
    // and for every other value what the record holds then.
    TodoTabRecord::Stored storeChanges(RcTemplateInstance *record);
    // The template of a new record chosen by the writer; -1 when cancelled.
    int chooseTemplateId();

    TodoTabRecord *form() const { return m_form; }

private:
    QWidget *m_window;
    TodoTabRecord *m_form; // a child of the window, which outlives this tab
};
