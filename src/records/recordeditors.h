#pragma once
#include "model/rccodes.h"
#include "widgets/keptvalue.h"
#include "widgets/kepttext.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTextEdit>

#include <functional>

class SaveMerge;

// The editors of the record form. Each carries the kind of the field it
// edits (1 date and time, 3 number, 4 reference, 5 text; 0 for the record's
// notes), the own id of the record value it edits, so that the form writes
// it back to that value, and the field's label, which a question about it
// names. Each also remembers the stored value it stands for (what it was
// shown with, or what a save stored since: renew) and tells whether the
// writer changed it since (isChanged): a save writes only what the writer
// changed, and for every other field keeps what the record holds then (a
// newer value another window stored included), so showing a record never
// alters it.

// The editor of the record's notes or of a text value. The text is the
// writer's, shown and read back as plain text exactly as stored, whatever
// it looks like ("a < b", "<b>bold</b>", "x &lt; y"); rich text pasted into
// it arrives as its plain text.
class QcTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    QcTextEdit();
    ~QcTextEdit() override;

    int getFieldKind() const { return m_fieldKind; }
    void setFieldKind(int kind) { m_fieldKind = kind; }
    int getValueId() const { return m_valueId; }
    void setValueId(int id) { m_valueId = id; }
    QString fieldLabel() const { return m_label; }
    // Also the editor's accessible name: a table's cell has no label of its own.
    void setFieldLabel(const QString &label)
    {
        m_label = label;
        setAccessibleName(label);
    }

    // Shows the stored text, the cursor after it.
    void showStored(const QString &text);
    // The stored text until the writer changes what the editor shows, then
    // the editor's text.
    QString value() const { return m_kept.text(this); }
    // The stored text the editor stands for: as shown, or as last stored.
    const QString &storedText() const { return m_kept.stored(); }
    bool isChanged() const { return m_kept.edited(this); }
    // What a save stores while the record holds `now` (SaveMerge).
    QString merged(const QString &now, SaveMerge &merge) const { return m_kept.merged(this, now, merge, m_label); }
    // Stands for `stored` from now on; the writer's cursor and undo stay
    // where the editor gives that text back already.
    void renew(const QString &stored) { m_kept.renew(this, stored); }

private:
    int m_fieldKind = 0;
    int m_valueId = -1;
    QString m_label;
    KeptText m_kept;
};

// The editor of a date and time value. A stored text that gives no date
// and time is shown as no date ("No date that can be read") and stays as
// stored until the writer sets a date.
class QcDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    QcDateTimeEdit();
    ~QcDateTimeEdit() override;

    int getFieldKind() const { return m_fieldKind; }
    void setFieldKind(int kind) { m_fieldKind = kind; }
    int getValueId() const { return m_valueId; }
    void setValueId(int id) { m_valueId = id; }
    QString fieldLabel() const { return m_label; }
    void setFieldLabel(const QString &label) { m_label = label; }

    // Shows the value's stored text as the date and time it gives.
    void showStored(const QString &storedText) { m_kept.show(storedText); }
    // The stored text until the writer changes the date shown, then that
    // date as a stored text ("yyyy-MM-dd hh:mm:ss").
    QString valueText() const { return m_kept.value(); }
    bool isChanged() const { return m_kept.edited(); }
    QString merged(const QString &now, SaveMerge &merge) const { return m_kept.merged(now, merge, m_label); }
    // Stands for the stored text from now on; shown anew unless the
    // editor gives that value back already.
    void renew(const QString &storedText) { m_kept.renew(storedText); }

private:
    void showText(const QString &storedText);

    int m_fieldKind = 0;
    int m_valueId = -1;
    QString m_label;
    KeptValue<QString, QDateTime> m_kept;
};

// The unit chooser of a number row: the units of a set, each with its id as
// item data (two units of a set may share a name).
class QcComboBox : public QComboBox
{
    Q_OBJECT
public:
    QcComboBox();
    ~QcComboBox() override;

    int getFieldKind() const { return m_fieldKind; }
    void setFieldKind(int kind) { m_fieldKind = kind; }
    int getValueId() const { return m_valueId; }
    void setValueId(int id) { m_valueId = id; }

    // Chooses the unit with this id (none when the set does not hold it).
    void showStored(int unitId) { m_kept.show(unitId); }
    // The stored unit until the writer chooses another one.
    int unitId() const { return m_kept.value(); }
    int storedUnit() const { return m_kept.stored(); }
    bool isChanged() const { return m_kept.edited(); }
    void renew(int unitId) { m_kept.renew(unitId); }

private:
    int m_fieldKind = 0;
    int m_valueId = -1;
    KeptValue<int, int> m_kept;
};

// The editor of a number row, or the read-only line of a reference row.
// A number row shows the stored text as its field's kind edits it (a double
// at full precision: the form says how, setShownAs) and gives back the
// stored text exactly until the writer changes it. A reference row keeps
// its table row and the referenced id it stands for and, once a target has
// been chosen in the form, the target's reference kind (1 bookmark, 2
// journal entry, 3 record) and id; the kind stays 0 until then.
class QcLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    QcLineEdit();
    ~QcLineEdit() override;

    int getFieldKind() const { return m_fieldKind; }
    void setFieldKind(int kind) { m_fieldKind = kind; }
    int getReferenceKind() const { return m_referenceKind; }
    void setReferenceKind(int kind) { m_referenceKind = kind; }
    int getRow() const { return m_row; }
    void setRow(int row) { m_row = row; }
    int getReferencedId() const { return m_referencedId; }
    void setReferencedId(int id) { m_referencedId = id; }
    int getValueId() const { return m_valueId; }
    void setValueId(int id) { m_valueId = id; }
    QString fieldLabel() const { return m_label; }
    // Also the editor's accessible name, as for a text.
    void setFieldLabel(const QString &label)
    {
        m_label = label;
        setAccessibleName(label);
    }

    // A number: how a stored text is shown (set before showNumber), and the
    // stored text shown so.
    void setShownAs(std::function<QString(const QString &)> shownAs) { m_shownAs = std::move(shownAs); }
    void showNumber(const QString &storedText) { m_number.show(storedText); }
    QString storedText() const { return m_number.stored(); }
    // The stored text until the writer changes what the line shows.
    QString numberText() const { return m_number.value(); }
    bool textChanged() const { return m_number.edited(); }
    void renewNumber(const QString &storedText) { m_number.renew(storedText); }

    // A reference: the stored referenced id, its line showing `shownText`.
    void showReference(int storedId, const QString &shownText);
    int storedReference() const { return m_reference.stored(); }
    // The chosen target's id, else the stored one.
    int referenceValue() const { return m_reference.value(); }

    // A number row: whether the writer changed its text. A reference row:
    // whether a target other than the stored one was chosen.
    bool isChanged() const { return m_fieldKind == RCE_REFERENCE ? m_reference.edited() : m_number.edited(); }

private:
    int m_fieldKind = 0;
    int m_referenceKind = 0;
    int m_row = -1;
    int m_referencedId = -1;
    int m_valueId = -1;
    QString m_label;
    std::function<QString(const QString &)> m_shownAs;
    KeptValue<QString, QString> m_number;
    KeptValue<int, int> m_reference;
};
