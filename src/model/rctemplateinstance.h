#pragma once
#include "model/kvlists.h"
#include "model/rccodes.h"

#include <QDateTime>
#include <QString>

class KvCategory;
class KvTag;
class RcValueDate;
class RcValueNumber;
class RcValueReference;
class RcValueString;

// A record: one filled-in copy of a record template, with the writer's
// notes, the time it was made and one value per field of the template. The
// four value lists are filled together through the cache on first use
// (rc_templateinstance2component); the categories on first use too. A new
// record carries id -1 until stored.
class RcTemplateInstance
{
public:
    RcTemplateInstance(); // made now
    // The timestamp text is read as "yyyy-MM-dd hh:mm:ss"; another form gives
    // an invalid date-time.
    RcTemplateInstance(int id, int templateId, const QString &notes, const QString &timestamp);

    // The lists themselves; each loads all four on first use.
    QList<RcValueDate *> *getDateValues() { return valueList<RcValueDate>(); }
    QList<RcValueNumber *> *getNumberValues() { return valueList<RcValueNumber>(); }
    QList<RcValueReference *> *getReferenceValues() { return valueList<RcValueReference>(); }
    QList<RcValueString *> *getStringValues() { return valueList<RcValueString>(); }
    template<class V>
    QList<V *> *valueList()
    {
        loadValues();
        return &lists(static_cast<V *>(nullptr));
    }
    // The list of the kind as it stands, without loading.
    template<class V>
    QList<V *> &valuesAsLoaded()
    {
        return lists(static_cast<V *>(nullptr));
    }

    // The link loader: fetches the value of the kind the link text names
    // from the cache; it takes this record's id and goes to the end of its list.
    void addComponentAssociation(const QString &linkText, int valueId);
    // A null value adds nothing; the loaded flag is left alone.
    void addDateAssociation(RcValueDate *value);
    void addNumberAssociation(RcValueNumber *value);
    void addStringAssociation(RcValueString *value);

    // Change the value with this value id (not its field's id), searched in
    // the list as it stands (never loaded here); the first match only.
    void setStringComponentValue(int valueId, const QString &text);
    void setNumberComponentValue(int valueId, const QString &text, int unitId);
    void setDatetimeComponentValue(int valueId, const QDateTime &when);
    // Matches only a value whose field has the given reference kind.
    void setReferenceComponentValue(RceReferenceType kind, int valueId, int referencedId);

    QList<KvCategory *> *getCategoryList();
    void addCategoryAssociation(int categoryId);
    void addCategoryAssociation(KvCategory *category) { m_categories.add(category); }
    // No loader reads a record's tags: they come only through these.
    QList<KvTag *> *getTagList() { return &m_tags; }
    void addTagAssociation(int tagId);
    void addTagAssociation(KvTag *tag);

    bool valuesLoaded() const { return m_valuesLoaded; }
    // Set by a read of many records' values and by a record built from a file.
    void setValuesLoaded(bool loaded);
    // Whether the last read of the values failed: the lists hold none or
    // some of the stored values, and are read again when next asked for (a
    // save refuses to write such a record).
    bool valuesReadFailed() const { return m_valuesReadFailed; }
    // Empties the lists a failed read left, before they are read again.
    void discardFailedRead();
    bool categoriesLoaded() const { return m_categories.retrieved(); }
    // Entities that leave the cache leave the lists.
    void substituteDateValues(const QHash<RcValueDate *, RcValueDate *> &by);
    void substituteNumberValues(const QHash<RcValueNumber *, RcValueNumber *> &by);
    void substituteReferenceValues(const QHash<RcValueReference *, RcValueReference *> &by);
    void substituteStringValues(const QHash<RcValueString *, RcValueString *> &by);
    void substituteCategories(const QHash<KvCategory *, KvCategory *> &by) { m_categories.substitute(by); }
    void substituteTags(const QHash<KvTag *, KvTag *> &by) { KvLists::substitute(m_tags, by); }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getTemplateId() const { return m_templateId; }
    void setTemplateId(int id) { m_templateId = id; }
    QString getNotes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    QDateTime getTimestamp() const;
    void setTimestamp(const QDateTime &timestamp);

private:
    void loadValues();
    template<class V>
    void take(V *value);
    QList<RcValueDate *> &lists(RcValueDate *) { return m_dates; }
    QList<RcValueNumber *> &lists(RcValueNumber *) { return m_numbers; }
    QList<RcValueReference *> &lists(RcValueReference *) { return m_references; }
    QList<RcValueString *> &lists(RcValueString *) { return m_strings; }

    int m_id = -1;
    int m_templateId = -1;
    bool m_valuesLoaded = false;
    bool m_valuesReadFailed = false;
    QString m_notes;
    // The stored text is read when the time is first asked for: the record
    // list reads every record without needing their times.
    mutable QDateTime m_timestamp;
    mutable QString m_unreadTimestamp;
    mutable bool m_timestampRead = true;
    QList<RcValueDate *> m_dates;
    QList<RcValueNumber *> m_numbers;
    QList<RcValueReference *> m_references;
    QList<RcValueString *> m_strings;
    KvLazyList<KvCategory> m_categories;
    QList<KvTag *> m_tags;
};
