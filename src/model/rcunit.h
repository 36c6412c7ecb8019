#pragma once
#include "model/kvlists.h"

#include <QString>

// A unit of measurement (row of rcmeta_units), in exactly one unit set;
// a set lists its units in ascending display weight.
class RcMetaUnit
{
public:
    RcMetaUnit() = default;
    RcMetaUnit(int id, int groupId, int displayWeight, const QString &name, const QString &description);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getGroupId() const { return m_groupId; }
    void setGroupId(int id) { m_groupId = id; }
    int getDisplayWeight() const { return m_displayWeight; }
    void setDisplayWeight(int weight) { m_displayWeight = weight; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

private:
    int m_displayWeight = 0;
    int m_id = -1;
    int m_groupId = -1;
    QString m_name;
    QString m_description;
};

// A unit set (row of rcmeta_unit_groups) with its units, filled through the
// cache on first use. A system set comes with the installation ("Y").
class RcMetaUnitGroup
{
public:
    RcMetaUnitGroup() = default;
    RcMetaUnitGroup(int id, const QString &name, const QString &description, bool systemUse);

    // The set's own list; filled once.
    QList<RcMetaUnit *> *getUnits();
    // Fills the list again from the database, whatever the flag says.
    int refreshUnits();
    void addUnit(RcMetaUnit *unit) { m_units.items()->append(unit); }
    void clearUnits() { m_units.clear(); }
    bool unitsRetrieved() const { return m_units.retrieved(); }
    void substituteUnits(const QHash<RcMetaUnit *, RcMetaUnit *> &by) { m_units.substitute(by); }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    bool getSystemUse() const { return m_systemUse; }
    void setSystemUse(bool systemUse) { m_systemUse = systemUse; }

private:
    bool m_systemUse = false;
    int m_id = -1;
    QString m_name;
    QString m_description;
    KvLazyList<RcMetaUnit> m_units;
};
