#pragma once
#include "widgets/kepttext.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTextEdit>

// The editors of the record form. Each carries the kind of the field it
// edits (1 date and time, 3 number, 4 reference, 5 text; 0 for the record's
// notes) and the own id of the record value it edits, so that the form
// writes it back to that value. Each also remembers what it showed when it
// was filled (markClean) and tells whether the writer changed it since
// (isChanged): the form writes back only what changed, so showing a record
// never alters it.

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

    // Shows the stored text, the cursor after it.
    void showStored(const QString &text);
    // The stored text until the writer changes what the editor shows, then
    // the editor's text.
    QString value() const { return m_kept.text(this); }

    void markClean() { m_clean = value(); }
    bool isChanged() const { return value() != m_clean; }

private:
    int m_fieldKind = 0;
    int m_valueId = -1;
    KeptText m_kept;
    QString m_clean;
};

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

    void markClean() { m_clean = dateTime(); }
    bool isChanged() const { return dateTime() != m_clean; }

private:
    int m_fieldKind = 0;
    int m_valueId = -1;
    QDateTime m_clean;
};

// The unit chooser of a number row.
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

    void markClean() { m_clean = currentIndex(); }
    bool isChanged() const { return currentIndex() != m_clean; }

private:
    int m_fieldKind = 0;
    int m_valueId = -1;
    int m_clean = -1;
};

// The editor of a number row, or the read-only line of a reference row. A
// reference row keeps its table row and, once a target has been chosen in
// the form, the target's reference kind (1 bookmark, 2 journal entry, 3
// record) and id; both stay 0 and -1 until then.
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

    // A chosen target counts as a change, as typed text does.
    void markClean()
    {
        m_clean = text();
        m_referenceKind = 0;
        m_referencedId = -1;
    }
    bool isChanged() const { return text() != m_clean || m_referenceKind != 0; }
    bool textChanged() const { return text() != m_clean; }

private:
    int m_fieldKind = 0;
    int m_referenceKind = 0;
    int m_row = -1;
    int m_referencedId = -1;
    int m_valueId = -1;
    QString m_clean;
};
