#pragma once
#include "model/keptdatetext.h"
#include "model/rccodes.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <type_traits>

class RcMetaDate;
class RcMetaNumber;
class RcMetaReference;
class RcMetaString;
class RcMetaUnit;

// What a record holds for one field of its template. The id is the value's
// own key in the table of its kind (each kind counts its own ids), the field
// definition id names the field it fills; a record finds its values by their
// own ids, never by their fields'.
class RcValueComponent
{
public:
    RcValueComponent() = default; // a bare value of no kind (0)

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getMetaId() const { return m_metaId; }
    void setMetaId(int id) { m_metaId = id; }
    int getRecordId() const { return m_recordId; }
    void setRecordId(int id) { m_recordId = id; }
    RceComponentType getComponentType() const { return m_componentType; }
    void setComponentType(RceComponentType kind) { m_componentType = kind; }
    // The field label a value read from a records exchange file carries; the
    // record import matches it against the template's labels.
    QString getLabel() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

    // Sets the field definition id and the kind, and links the definition of
    // that kind from the cache; another kind links nothing.
    void setMetaComponent(int metaId, RceComponentType kind);

    // The field definition, fetched anew from the cache when the value is of
    // the getter's kind (null when the cache has none); for a value of
    // another kind the link as it is, which is null.
    RcMetaDate *getMetaDate();
    RcMetaNumber *getMetaNumber();
    RcMetaReference *getMetaReference();
    RcMetaString *getMetaString();
    template<class M>
    M *getMeta()
    {
        if constexpr (std::is_same_v<M, RcMetaDate>)
            return getMetaDate();
        else if constexpr (std::is_same_v<M, RcMetaNumber>)
            return getMetaNumber();
        else if constexpr (std::is_same_v<M, RcMetaReference>)
            return getMetaReference();
        else
            return getMetaString();
    }

protected:
    explicit RcValueComponent(RceComponentType kind)
        : m_componentType(kind)
    {
    }

private:
    int m_id = -1;
    int m_metaId = -1;
    int m_recordId = -1;
    RceComponentType m_componentType = RceComponentType(0);
    QString m_label;
    RcMetaDate *m_metaDate = nullptr;
    RcMetaNumber *m_metaNumber = nullptr;
    RcMetaString *m_metaString = nullptr;
    RcMetaReference *m_metaReference = nullptr;
};

// A date and time, held to the second; stored as "yyyy-MM-dd hh:mm:ss".
class RcValueDate : public RcValueComponent
{
public:
    static constexpr RceComponentType kKind = RCE_DATETIME;
    using FieldClass = RcMetaDate;

    RcValueDate(); // now
    // The timestamp text of the row is not kept.
    RcValueDate(int id, int metaId, const QString &text, const QString &timestamp);

    // A text not of the form "yyyy-MM-dd hh:mm:ss" leaves an invalid date-time.
    void setDatetimeValue(const QString &text);
    void setDateValue(const QString &text) { setDatetimeValue(text); }
    void setDatetimeValue(const QDateTime &when); // to the whole second
    void setDateValue(const QDate &date);         // at 12:00:00

    QDateTime getDateAsDatetime() const { return when(); }
    QDate getDateAsDate() const { return when().date(); }
    // Empty texts for an invalid date-time.
    QString getDatetimeAsString() const;
    // What a save stores: the date-time as "yyyy-MM-dd hh:mm:ss"; while the
    // value is as its row gave it, a stored text that gives no date-time (a
    // date alone, another program's shape, a time in the hour a clock change
    // skips) exactly as stored, so that saving the record never empties it.
    QString getStoredText() const;
    // Sets the value from a text given from elsewhere (a records exchange
    // file): like a row's, a text that gives no date-time is kept and
    // stored exactly as given.
    void setStoredText(const QString &text);
    QString getDateAsString() const;
    QString getDatetimeAsHumanString() const;
    QString getDateAsHumanString() const;

    // Whether the value places its record in time (the last such value of a record does).
    bool getCountsForTimeOrder() const { return m_countsForTimeOrder; }
    void setCountsForTimeOrder(bool counts) { m_countsForTimeOrder = counts; }

private:
    // The stored text is read when the date-time is first asked for: a list
    // of many records reads its values without reading every date.
    const QDateTime &when() const;

    bool m_countsForTimeOrder = true;
    KeptDateText<QDateTime> m_when;
};

// A number as the writer typed it, with its unit. The text is what is stored
// ("10.50" stays "10.50"); the whole-number and double forms come from it.
class RcValueNumber : public RcValueComponent
{
public:
    static constexpr RceComponentType kKind = RCE_NUMBER;
    using FieldClass = RcMetaNumber;

    RcValueNumber(); // "0", no unit
    // The unit is linked from the cache; the timestamp text is not kept.
    RcValueNumber(int id, int metaId, int unitId, const QString &text, const QString &timestamp);

    // Keeps the text; a form it cannot be read as is 0 (a whole number
    // beyond an int, and a double that overflows or is "inf" or "nan",
    // included).
    void setNumberValue(const QString &text);
    int getValueAsInt() const { return m_int; }
    double getValueAsDouble() const { return m_double; }
    QString getValueAsString() const { return m_text; }
    // By the field's number kind: the whole number, the double (%g) or the
    // text itself; empty without a field or for another kind. A text the
    // kind cannot hold (RcMetaNumber::isNumberText), as another program or
    // an older build may have stored it, is shown as it is, never as 0.
    QString getDisplayValue();
    // Whether the text is still the one its stored row gave: the store
    // writes such a text back as it is, so that a record holding a number
    // stored out of its kind's range can still be saved.
    bool isTextAsStored() const { return m_textAsStored; }

    int getUnitId() const { return m_unitId; }
    void setUnitId(int id) { m_unitId = id; } // the unit link stays as it was
    RcMetaUnit *getUnit() const { return m_unit; }
    void substituteUnit(const QHash<RcMetaUnit *, RcMetaUnit *> &by);

private:
    bool m_textAsStored = false;
    int m_int = 0;
    int m_unitId = -1;
    double m_double = 0.0;
    QString m_text = QStringLiteral("0");
    RcMetaUnit *m_unit = nullptr;
};

// A link to a bookmark, journal entry or record, by the field's reference kind.
class RcValueReference : public RcValueComponent
{
public:
    static constexpr RceComponentType kKind = RCE_REFERENCE;
    using FieldClass = RcMetaReference;

    RcValueReference(); // refers to nothing (-1)
    RcValueReference(int id, int metaId, const QString &text, const QString &timestamp);

    int getReferenceId() const { return m_referenceId.get(); }
    void setReferenceId(int id) { m_referenceId.set(id); }
    // A text that is no whole number gives 0. The text is kept for the save
    // when it is not the id in decimal (an empty one, another program's),
    // until another id is set.
    void setReferenceId(const QString &text);
    // What a save stores: the id in decimal, or the kept text.
    QString getStoredText() const { return m_referenceId.storedText(QString::number(m_referenceId.get())); }
    // The reference kind of the field; 0 without one.
    int getReferenceType();
    // The referenced bookmark's name, entry's title or record's notes;
    // empty when the field or the item is not found.
    QString getDisplayValue();

private:
    KeptCode m_referenceId{-1};
};

// A free text.
class RcValueString : public RcValueComponent
{
public:
    static constexpr RceComponentType kKind = RCE_STRING;
    using FieldClass = RcMetaString;

    RcValueString();
    RcValueString(int id, int metaId, const QString &text, const QString &timestamp);

    QString getStringValue() const { return m_text; }
    QString getDisplayValue() const { return m_text; }
    void setStringValue(const QString &text) { m_text = text; }

private:
    QString m_text;
};
