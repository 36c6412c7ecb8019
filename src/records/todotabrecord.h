#pragma once
#include "widgets/choicerequest.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class KvBookmark;
class KvJournal;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QcComboBox;
class QcDateTimeEdit;
class QcLineEdit;
class QcTextEdit;
class RcTemplateInstance;
class SaveMerge;
class WindowMgrArchives;
namespace Ui {
class TodoTabRecord;
}

// The record form: one record (RcTemplateInstance) shown as an editable table
// of four columns ("Select", "Label", "Value", "Units/Links") under a "Save
// Record" button. Rows, top to bottom: the template's name, its description,
// the record's notes, then one row per value of the record, grouped by kind
// in the order date and time, text, number, reference; each value is shown
// under the field whose id it names. A number row has a unit chooser when its
// unit belongs to a unit set; a reference row has a "Select" link (choose
// another target) and an "Open" link (open the bookmark, journal entry or
// record it names). Only the editors in the cells take typing: a cell of
// the table itself holds nothing that is stored, so it is not editable.
// Tab goes from the table through its editors, row by row, and on out of
// it; no editor takes Tab as a character.
//
// The form changes the cached record object only when it stores it, and
// only the values whose editors the writer changed: showing a record and
// saving it untouched leaves it as stored, and a value another window
// stored meanwhile stays unless the writer changed it here too (and then
// the writer is asked). The notes and the text values are the writer's
// text: shown and read back as plain text exactly as stored, whatever they
// look like ("a < b", "<b>bold</b>"). A number row's unit chooser shows the
// value's own unit (by id: two units may share a name). A stored date the
// program cannot read is shown as no date and kept unless the writer sets
// one. A number that is not a number its field's kind can hold ("12.5" or
// "99999999999" for a whole number, "1e309" for a double) is refused, told
// in a bar of the form's window (never a box: the store may be one the
// window made as the writer moved on), and nothing is copied then; the bar
// goes once the numbers are numbers. A number stored so is shown as its
// text.
//
// Two uses:
// - Embedded in the record manager (the manager's constructor): the manager
//   connects "Save Record" and stores the record; every "Select" link opens
//   its chooser, which hands the choice back through the manager.
// - On its own, for instance in the to-do manager's "Record" tab
//   (TodoTabRecord(QWidget*)): show a record with displayWidgets() or
//   showRecord(), ask hasChanges() before showing another one, and store it
//   with storeChanges() or saveRecord() (which "Save Record" also runs; it
//   emits recordSaved on success). Of the "Select" links only the bookmark
//   one works: it opens the bookmark picker, which hands the chosen bookmark
//   back to this form's slot addBookmarkAssociation(KvBookmark*, int).
class TodoTabRecord : public QWidget, public ChoiceAsker
{
    Q_OBJECT
    Q_INTERFACES(ChoiceAsker)
public:
    // The kinds of the link items (QTableWidgetItem::type()); their data
    // under Qt::UserRole is the referenced id ("Open") or the value id of the
    // row ("Select").
    enum LinkType {
        OpenBookmark = 1000,
        OpenJournal = 1001,
        OpenRecord = 1002,
        SelectBookmark = 1003,
        SelectJournal = 1004,
        SelectRecord = 1005
    };

    // A form of its own (the to-do manager's).
    explicit TodoTabRecord(QWidget *parent = nullptr);
    // The record manager's form.
    TodoTabRecord(WindowMgrArchives *manager, QWidget *parent);
    ~TodoTabRecord() override;

    // Builds the rows for the record; a null record changes nothing, a
    // record whose template the cache does not know leaves the table empty.
    void displayWidgets(RcTemplateInstance *record);
    // The record with this id from the cache; false (nothing changes) when
    // the cache has none.
    bool showRecord(int recordId);
    // The record shown, or null.
    RcTemplateInstance *shownRecord() const;
    // The record shown, for the choosers its "Select" links open: each hands
    // its choice back only while this record is shown.
    Target choiceTarget() const override;

    // Whether an editor was changed (or a target chosen) since the record
    // was shown or last stored.
    bool hasChanges() const;
    bool recordsWereModified() const { return hasChanges(); }

    // What storeChanges did.
    enum class Stored {
        Nothing, // no change to store (the form then shows the record as it is
                 // now), or `record` is not the one shown
        Done,    // stored (or nothing was left to store once merged)
        Refused, // a changed number is not of its field's kind: said so, nothing changed
        Failed   // the store failed: the record is as stored, the form keeps the changes
    };
    // Stores the writer's changes to the record shown. Each value the
    // writer changed in this form is stored, each other one is left as the
    // record holds it now (a newer value from another window included);
    // where another window stored a different value for a field changed
    // here too, the writer is asked whether to replace it (SaveMerge, over
    // `parent` with `title`, naming the record by the notes this form
    // shows). A number and its unit are one value: a new unit alone is a
    // change to it, and the answer keeps or replaces both. The record changes only for the store: a
    // failed one puts it back as it was, and the caller tells why. After a
    // store the editors stand for what was stored, and a field the form
    // did not give that value shows it.
    Stored storeChanges(RcTemplateInstance *record, QWidget *parent, const QString &title);
    // Stores the shown record's changes through the cache (storeChanges); a
    // failed store is reported. True when nothing needed storing. A record
    // deleted in another window is not stored: a message says so and the
    // form empties.
    bool saveRecord();

    // Lets go of the editors (the rows and links stay, and do nothing).
    void clearWidgets();
    // Empties the table.
    void clearTable();

    // Put a chosen target into the reference row that edits the value with
    // this id; the record changes when the form is saved. False when no row
    // edits the value (the target is not taken).
    bool setRecord(RcTemplateInstance *record, int valueId);
    bool setJournal(KvJournal *journal, int valueId);
    bool setBookmark(KvBookmark *bookmark, int valueId);

    QTableWidget *table() const;
    QToolButton *saveButton() const;

public Q_SLOTS:
    void clickedTableItem(QTableWidgetItem *item);
    // The bookmark picker's hand-back for a form of its own: the bookmark
    // goes to the row of `valueId` (the picker's "recordRow", which the
    // form sets when it opens the picker); false when no row edits it.
    bool addBookmarkAssociation(KvBookmark *bookmark, int valueId);

Q_SIGNALS:
    void recordSaved(int recordId);

private:
    void finishConstructor();
    int appendRow();
    QLabel *addLabel(int row, int column, const QString &text, bool wordWrap, Qt::TextFormat format);
    void addFieldRows(RcTemplateInstance *record);
    // Puts the cells' editors right after the table in the Tab order.
    void orderEditorsForTab();
    void addReferenceRow(int kind, const QString &label, int valueId, int referencedId, const QString &text);
    void setLinkItem(int row, int column, LinkType type, int itemData);
    QcLineEdit *lineEditOfValue(int valueId) const;
    bool putTarget(int valueId, int kind, int targetId, const QString &text);
    void connectTable();
    bool numbersAreValid(RcTemplateInstance *record);
    QcComboBox *unitChooserOf(int valueId) const;
    // Puts the merged values into the record; `undo` learns how to put each back.
    void takeChanges(RcTemplateInstance *record, SaveMerge &merge, QList<std::function<void()>> *undo);
    // The editors stand for the record's values as stored now.
    void renewEditors(RcTemplateInstance *record);
    void openBookmarkPicker(int valueId);
    QWidget *chooserAsker();

    std::unique_ptr<Ui::TodoTabRecord> ui;
    QPointer<WindowMgrArchives> m_recordManager;
    bool m_ownForm = false; // not a record manager's
    RcTemplateInstance *m_record = nullptr;
    int m_connectionCount = 0;
    QList<QcComboBox *> m_unitChoosers;
    QList<QcDateTimeEdit *> m_dateEditors;
    QList<QLabel *> m_labels;
    QList<QcLineEdit *> m_lineEditors;
    QList<QcTextEdit *> m_textEditors;
    QcTextEdit *m_notesEditor = nullptr;
};
