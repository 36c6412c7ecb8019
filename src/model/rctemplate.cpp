#include "model/rctemplate.h"
#include "model/kvlists.h"
#include "model/rcmeta.h"
#include "base/sqlexec.h"
#include "storage/kvdbbuffer.h"

namespace {
template<class M>
M *firstWithId(const QList<M *> &list, int id)
{
    for (M *field : list) {
        if (field && field->getId() == id)
            return field;
    }
    return nullptr;
}

template<class M>
void removeFirstWithId(QList<M *> &list, int id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i) && list.at(i)->getId() == id) {
            list.removeAt(i);
            return;
        }
    }
}
}

RcTemplate::RcTemplate(int id, const QString &name, const QString &description, const QString &timestamp,
                       bool systemUse)
    : m_systemUse(systemUse)
    , m_id(id)
    , m_name(name)
    , m_description(description)
    , m_timestamp(timestamp)
{
}

void RcTemplate::loadFields()
{
    if (m_fieldsLoaded)
        return;
    if (m_fieldsReadFailed) {
        // What a failed read left is no part of the stored fields.
        m_dates.clear();
        m_numbers.clear();
        m_references.clear();
        m_strings.clear();
    }
    // A read that failed is read again next time, never taken for no fields.
    const SqlExec::FailureWatch watch;
    if (gpBuf)
        gpBuf->fillComponentsForTemplate(this);
    m_fieldsLoaded = watch.clean();
    m_fieldsReadFailed = !m_fieldsLoaded;
}

void RcTemplate::setFieldsLoaded(bool loaded)
{
    m_fieldsLoaded = loaded;
    if (loaded)
        m_fieldsReadFailed = false;
}

template<class M>
void RcTemplate::take(M *field)
{
    field->setTemplateId(m_id);
    lists(field).append(field);
}

void RcTemplate::addComponentAssociation(RcMetaDate *field)
{
    take(field);
}

void RcTemplate::addComponentAssociation(RcMetaNumber *field)
{
    take(field);
}

void RcTemplate::addComponentAssociation(RcMetaReference *field)
{
    take(field);
}

void RcTemplate::addComponentAssociation(RcMetaString *field)
{
    take(field);
}

void RcTemplate::addComponentAssociation(const QString &linkText, int fieldId)
{
    if (!gpBuf)
        return;
    // Exact texts, in the order number, date, reference, text.
    if (linkText == QLatin1String("RCE_NUMBER")) {
        if (RcMetaNumber *field = gpBuf->getMetaNumber(fieldId))
            take(field);
    } else if (linkText == QLatin1String("RCE_DATETIME")) {
        if (RcMetaDate *field = gpBuf->getMetaDate(fieldId))
            take(field);
    } else if (linkText == QLatin1String("RCE_REFERENCE")) {
        if (RcMetaReference *field = gpBuf->getMetaReference(fieldId))
            take(field);
    } else if (linkText == QLatin1String("RCE_STRING")) {
        if (RcMetaString *field = gpBuf->getMetaString(fieldId))
            take(field);
    }
}

RcMetaDate *RcTemplate::getDateComponent(int id) const
{
    return firstWithId(m_dates, id);
}

RcMetaNumber *RcTemplate::getNumberComponent(int id) const
{
    return firstWithId(m_numbers, id);
}

RcMetaReference *RcTemplate::getReferenceComponent(int id) const
{
    return firstWithId(m_references, id);
}

RcMetaString *RcTemplate::getStringComponent(int id) const
{
    return firstWithId(m_strings, id);
}

void RcTemplate::deleteComponentAssociation(RceComponentType kind, int id)
{
    switch (kind) {
    case RCE_DATETIME:
        removeFirstWithId(m_dates, id);
        break;
    case RCE_NUMBER:
        removeFirstWithId(m_numbers, id);
        break;
    case RCE_REFERENCE:
        removeFirstWithId(m_references, id);
        break;
    case RCE_STRING:
        removeFirstWithId(m_strings, id);
        break;
    }
}

bool RcTemplate::matchesFingerPrint(RcTemplate *other)
{
    if (!other)
        return false;
    return other->getDateComponentCount() == getDateComponentCount()
           && other->getNumberComponentCount() == getNumberComponentCount()
           && other->getReferenceComponentCount() == getReferenceComponentCount()
           && other->getStringComponentCount() == getStringComponentCount();
}

bool RcTemplate::isTimelineable()
{
    return getDateComponentCount() > 0;
}

bool RcTemplate::isTimeplotGraphable()
{
    return getDateComponentCount() > 0 && getNumberComponentCount() > 0;
}

void RcTemplate::substituteDates(const QHash<RcMetaDate *, RcMetaDate *> &by)
{
    KvLists::substitute(m_dates, by);
}

void RcTemplate::substituteNumbers(const QHash<RcMetaNumber *, RcMetaNumber *> &by)
{
    KvLists::substitute(m_numbers, by);
}

void RcTemplate::substituteReferences(const QHash<RcMetaReference *, RcMetaReference *> &by)
{
    KvLists::substitute(m_references, by);
}

void RcTemplate::substituteStrings(const QHash<RcMetaString *, RcMetaString *> &by)
{
    KvLists::substitute(m_strings, by);
}
