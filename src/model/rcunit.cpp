#include "model/rcunit.h"
#include "storage/kvdbbuffer.h"

RcMetaUnit::RcMetaUnit(int id, int groupId, int displayWeight, const QString &name, const QString &description)
    : m_displayWeight(displayWeight)
    , m_id(id)
    , m_groupId(groupId)
    , m_name(name)
    , m_description(description)
{
}

RcMetaUnitGroup::RcMetaUnitGroup(int id, const QString &name, const QString &description, bool systemUse)
    : m_systemUse(systemUse)
    , m_id(id)
    , m_name(name)
    , m_description(description)
{
}

QList<RcMetaUnit *> *RcMetaUnitGroup::getUnits()
{
    return m_units.get([this] { refreshUnits(); });
}

int RcMetaUnitGroup::refreshUnits()
{
    return gpBuf ? gpBuf->fillUnitsForUnitGroup(this) : 0;
}
