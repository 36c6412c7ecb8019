#pragma once
#include "model/rccodes.h"

#include <QString>

class RcValueDate;
class RcValueNumber;
class RcValueReference;
class RcValueString;

// A field definition of a record template: its label, help text, kind and
// the settings of that kind. The id is the key in the table of its kind (each
// kind counts its own ids); a field made in the template editor carries a
// negative id until the template is saved, and -1 for a default-made one.
class RcMetaComponent
{
public:
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getTemplateId() const { return m_templateId; }
    void setTemplateId(int id) { m_templateId = id; }
    int getWeight() const { return m_weight; }
    void setWeight(int weight) { m_weight = weight; }
    QString getLabel() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getHelp() const { return m_help; }
    void setHelp(const QString &help) { m_help = help; }
    bool getDisplayTimeline() const { return m_displayTimeline; }
    void setDisplayTimeline(bool display) { m_displayTimeline = display; }
    bool getRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    RceComponentType getComponentType() const { return m_componentType; }
    void setComponentType(RceComponentType kind) { m_componentType = kind; }
    RceGuiType getGuiType() const { return RceGuiType(m_guiType.get()); }
    void setGuiType(RceGuiType type) { m_guiType.set(type); }
    // What a save stores for the input kind: its name, or a stored text that
    // names no kind exactly as stored, until another kind is set (KeptCode).
    QString getGuiTypeText() const { return RcCodes::storedText(RcCodes::GuiTypes, m_guiType); }

protected:
    explicit RcMetaComponent(RceComponentType kind)
        : m_componentType(kind)
    {
    }
    RcMetaComponent(RceComponentType kind, int id, const QString &label, const QString &description, int weight);
    void readGuiType(const QString &stored) { m_guiType = RcCodes::read(RcCodes::GuiTypes, stored, RCG_TEXT); }

private:
    bool m_displayTimeline = false;
    bool m_required = false;
    int m_id = -1;
    int m_templateId = -1;
    int m_weight = 0;
    QString m_description;
    QString m_help;
    QString m_label;
    RceComponentType m_componentType;
    KeptCode m_guiType{RCG_TEXT};
};

// A date field; its date kind says whether a time of day goes with the date.
// A date kind text that is neither code gives a date and time, as the
// template editor's new fields have, and is kept for the save. So are the
// other kind texts of the fields below: saving a template writes every field
// again, and never turns a stored kind it cannot read into its default.
class RcMetaDate : public RcMetaComponent
{
public:
    static constexpr RceComponentType kKind = RCE_DATETIME;
    using ValueClass = RcValueDate;

    // A new date field's input kind is stored as an empty text (a text
    // line to the program) until one is set.
    RcMetaDate();
    RcMetaDate(int id, const QString &label, const QString &description, int weight, const QString &dateType);

    // The input kind as stored (md_guitype), kept as it is if it names none.
    void readStoredGuiType(const QString &stored) { readGuiType(stored); }

    RceDateType getDateType() const { return RceDateType(m_dateType.get()); }
    void setDateType(RceDateType type) { m_dateType.set(type); }
    QString getDateTypeText() const { return RcCodes::storedText(RcCodes::DateTypes, m_dateType); }

private:
    KeptCode m_dateType{RCD_DATETIME};
};

// A number field measured in the units of a unit set. The range is kept in
// the form of each number kind: whole numbers, doubles and decimal texts.
class RcMetaNumber : public RcMetaComponent
{
public:
    static constexpr RceComponentType kKind = RCE_NUMBER;
    using ValueClass = RcValueNumber;

    RcMetaNumber();
    RcMetaNumber(int id, const QString &label, const QString &description, int weight, const QString &recordType,
                 const QString &numberType, const QString &guiType, const QString &help, double minimum,
                 double maximum, int unitGroupId, int defaultUnitId, bool displayTimeline, bool required);

    // Whether `text` is a number literal of the kind that the kind can hold:
    // a whole number within the range of an int (the form it is read into)
    // for an integer field, a plain decimal of any length for a decimal
    // field (it is held as its text), a decimal with an optional exponent
    // that stays finite as a double for a double field and for a kind
    // outside the three ("1e309" overflows; "1e-400" is held as 0, as any
    // double is held as the nearest one). "inf" and "nan" are no literals.
    static bool isNumberText(const QString &text, RceNumberType kind);

    int getUnitGroupId() const { return m_unitGroupId; }
    void setUnitGroupId(int id) { m_unitGroupId = id; }
    int getDefaultUnitId() const { return m_defaultUnitId; }
    void setDefaultUnitId(int id) { m_defaultUnitId = id; }
    int getMaxInt() const { return m_maxInt; }
    void setMaxInt(int value) { m_maxInt = value; }
    int getMinInt() const { return m_minInt; }
    void setMinInt(int value) { m_minInt = value; }
    QString getMaxDecimal() const { return m_maxDecimal; }
    void setMaxDecimal(const QString &value) { m_maxDecimal = value; }
    QString getMinDecimal() const { return m_minDecimal; }
    void setMinDecimal(const QString &value) { m_minDecimal = value; }
    RceRecordType getRecordType() const { return m_recordType; }
    void setRecordType(RceRecordType type) { m_recordType = type; }
    RceNumberType getNumberType() const { return RceNumberType(m_numberType.get()); }
    void setNumberType(RceNumberType type) { m_numberType.set(type); }
    QString getNumberTypeText() const { return RcCodes::storedText(RcCodes::NumberTypes, m_numberType); }
    double getMaxNum() const { return m_maxNum; }
    void setMaxNum(double value) { m_maxNum = value; }
    double getMinNum() const { return m_minNum; }
    void setMinNum(double value) { m_minNum = value; }

private:
    int m_unitGroupId = -1;
    int m_defaultUnitId = -1;
    // No constructor sets the whole-number range: it starts as wide as the
    // decimal range that is stored for an empty decimal bound.
    int m_maxInt = 1000000;
    int m_minInt = -1000000;
    QString m_maxDecimal;
    QString m_minDecimal;
    RceRecordType m_recordType = RCE_SINGLE;
    KeptCode m_numberType{RCN_DOUBLE};
    double m_maxNum = 10000000.0;
    double m_minNum = -10000000.0;
};

// A link to a bookmark, a journal entry or another record.
class RcMetaReference : public RcMetaComponent
{
public:
    static constexpr RceComponentType kKind = RCE_REFERENCE;
    using ValueClass = RcValueReference;

    RcMetaReference();
    RcMetaReference(int id, const QString &label, const QString &description, int weight,
                    const QString &referenceType);

    RceReferenceType getReferenceType() const;
    void setReferenceType(RceReferenceType type) { m_referenceType.set(type); }
    QString getReferenceTypeText() const { return RcCodes::storedText(RcCodes::ReferenceTypes, m_referenceType); }

private:
    KeptCode m_referenceType{RCR_JOURNAL};
};

// A free text.
class RcMetaString : public RcMetaComponent
{
public:
    static constexpr RceComponentType kKind = RCE_STRING;
    using ValueClass = RcValueString;

    RcMetaString();
    RcMetaString(int id, const QString &label, const QString &description, int weight, bool displayTimeline);
};
