#pragma once
#include "model/rccodes.h"

#include <QHash>
#include <QList>
#include <QString>

class RcMetaDate;
class RcMetaNumber;
class RcMetaReference;
class RcMetaString;

// A record template: a named form with date, number, reference and text
// fields, linked in rc_template2component. The four field lists are filled
// together through the cache on first use and point to the field
// definitions the cache holds. A new template carries id -1 until saved.
class RcTemplate
{
public:
    RcTemplate() = default;
    RcTemplate(int id, const QString &name, const QString &description, const QString &timestamp, bool systemUse);

    // The lists themselves; each loads all four on first use.
    QList<RcMetaDate *> *getDateComponentList() { return componentList<RcMetaDate>(); }
    QList<RcMetaNumber *> *getNumberComponentList() { return componentList<RcMetaNumber>(); }
    QList<RcMetaReference *> *getReferenceComponentList() { return componentList<RcMetaReference>(); }
    QList<RcMetaString *> *getStringComponentList() { return componentList<RcMetaString>(); }
    int getDateComponentCount() { return int(getDateComponentList()->size()); }
    int getNumberComponentCount() { return int(getNumberComponentList()->size()); }
    int getReferenceComponentCount() { return int(getReferenceComponentList()->size()); }
    int getStringComponentCount() { return int(getStringComponentList()->size()); }
    template<class M>
    QList<M *> *componentList()
    {
        loadFields();
        return &lists(static_cast<M *>(nullptr));
    }
    // The list of the kind as it stands, without loading.
    template<class M>
    QList<M *> &componentsAsLoaded()
    {
        return lists(static_cast<M *>(nullptr));
    }

    // Take a field in: it gets this template's id and goes to the end of its
    // list (no test for doubles; the loaded flag is left alone).
    void addComponentAssociation(RcMetaDate *field);
    void addComponentAssociation(RcMetaNumber *field);
    void addComponentAssociation(RcMetaReference *field);
    void addComponentAssociation(RcMetaString *field);
    // The link loader: fetches the field of the kind the link text names
    // from the cache and takes it in; another text or a missing field adds nothing.
    void addComponentAssociation(const QString &linkText, int fieldId);

    // -1, -2, -3 ... : temporary ids of the fields made in the editor.
    int getNextNewComponentId() { return --m_nextNewComponentId; }

    // The first field of the list with the id, searched as the list stands
    // (never loaded here); null when none.
    RcMetaDate *getDateComponent(int id) const;
    RcMetaNumber *getNumberComponent(int id) const;
    RcMetaReference *getReferenceComponent(int id) const;
    RcMetaString *getStringComponent(int id) const;
    // Removes the first field with the id from the list of the kind; never loads.
    void deleteComponentAssociation(RceComponentType kind, int id);

    // As many fields of each kind as the other template (labels and order not compared).
    bool matchesFingerPrint(RcTemplate *other);
    bool isTimelineable();      // at least one date field
    bool isTimeplotGraphable(); // at least one date field and one number field

    bool fieldsLoaded() const { return m_fieldsLoaded; }
    void setFieldsLoaded(bool loaded);
    // Whether the last read of the fields failed: the lists hold none or
    // some of the stored fields, and are read again (from empty lists) when
    // next asked for, so fields added meanwhile go too. A save refuses to
    // write such a template.
    bool fieldsReadFailed() const { return m_fieldsReadFailed; }
    // Fields that leave the cache leave the lists.
    void substituteDates(const QHash<RcMetaDate *, RcMetaDate *> &by);
    void substituteNumbers(const QHash<RcMetaNumber *, RcMetaNumber *> &by);
    void substituteReferences(const QHash<RcMetaReference *, RcMetaReference *> &by);
    void substituteStrings(const QHash<RcMetaString *, RcMetaString *> &by);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getTimestamp() const { return m_timestamp; }
    void setTimestamp(const QString &timestamp) { m_timestamp = timestamp; }
    bool getSystemUse() const { return m_systemUse; }
    void setSystemUse(bool systemUse) { m_systemUse = systemUse; }

private:
    void loadFields();
    template<class M>
    void take(M *field);
    QList<RcMetaDate *> &lists(RcMetaDate *) { return m_dates; }
    QList<RcMetaNumber *> &lists(RcMetaNumber *) { return m_numbers; }
    QList<RcMetaReference *> &lists(RcMetaReference *) { return m_references; }
    QList<RcMetaString *> &lists(RcMetaString *) { return m_strings; }

    bool m_fieldsLoaded = false;
    bool m_fieldsReadFailed = false;
    bool m_systemUse = false;
    int m_id = -1;
    int m_nextNewComponentId = 0;
    QString m_name;
    QString m_description;
    QString m_timestamp;
    QList<RcMetaDate *> m_dates;
    QList<RcMetaNumber *> m_numbers;
    QList<RcMetaReference *> m_references;
    QList<RcMetaString *> m_strings;
};
