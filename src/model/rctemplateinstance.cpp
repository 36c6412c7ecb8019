#include "model/rctemplateinstance.h"
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "model/rcvalue.h"
#include "base/clock.h"
#include "base/sqlexec.h"
#include "model/storedtime.h"
#include "storage/kvdbbuffer.h"

namespace {
// The first value of the list with the id, or null.
template<class V>
V *withId(const QList<V *> &list, int valueId)
{
    for (V *value : list) {
        if (value && value->getId() == valueId)
            return value;
    }
    return nullptr;
}
}

RcTemplateInstance::RcTemplateInstance()
    : m_timestamp(Clock::now())
{
}

RcTemplateInstance::RcTemplateInstance(int id, int templateId, const QString &notes, const QString &timestamp)
    : m_id(id)
    , m_templateId(templateId)
    , m_notes(notes)
    , m_unreadTimestamp(timestamp)
    , m_timestampRead(false)
{
}

QDateTime RcTemplateInstance::getTimestamp() const
{
    if (!m_timestampRead) {
        m_timestamp = StoredTime::fromText(m_unreadTimestamp);
        m_unreadTimestamp.clear();
        m_timestampRead = true;
    }
    return m_timestamp;
}

void RcTemplateInstance::setTimestamp(const QDateTime &timestamp)
{
    m_timestamp = timestamp;
    m_unreadTimestamp.clear();
    m_timestampRead = true;
}

void RcTemplateInstance::loadValues()
{
    if (m_valuesLoaded)
        return;
    discardFailedRead();
    // A read that failed is read again next time, never taken for no values.
    const SqlExec::FailureWatch watch;
    if (gpBuf)
        gpBuf->fillComponentsForTemplateInstance(this);
    m_valuesLoaded = watch.clean();
    m_valuesReadFailed = !m_valuesLoaded;
}

void RcTemplateInstance::setValuesLoaded(bool loaded)
{
    m_valuesLoaded = loaded;
    if (loaded)
        m_valuesReadFailed = false;
}

void RcTemplateInstance::discardFailedRead()
{
    if (!m_valuesReadFailed)
        return;
    m_dates.clear();
    m_numbers.clear();
    m_references.clear();
    m_strings.clear();
}

template<class V>
void RcTemplateInstance::take(V *value)
{
    if (!value)
        return;
    value->setRecordId(m_id);
    lists(value).append(value);
}

void RcTemplateInstance::addComponentAssociation(const QString &linkText, int valueId)
{
    if (!gpBuf)
        return;
    // Exact texts, in the order number, date, text, reference.
    if (linkText == QLatin1String("RCE_NUMBER"))
        take(gpBuf->getNumberValue(valueId));
    else if (linkText == QLatin1String("RCE_DATETIME"))
        take(gpBuf->getDateValue(valueId));
    else if (linkText == QLatin1String("RCE_STRING"))
        take(gpBuf->getStringValue(valueId));
    else if (linkText == QLatin1String("RCE_REFERENCE"))
        take(gpBuf->getReferenceValue(valueId));
}

void RcTemplateInstance::addDateAssociation(RcValueDate *value)
{
    take(value);
}

void RcTemplateInstance::addNumberAssociation(RcValueNumber *value)
{
    take(value);
}

void RcTemplateInstance::addStringAssociation(RcValueString *value)
{
    take(value);
}

void RcTemplateInstance::setStringComponentValue(int valueId, const QString &text)
{
    if (RcValueString *value = withId(m_strings, valueId))
        value->setStringValue(text);
}

void RcTemplateInstance::setNumberComponentValue(int valueId, const QString &text, int unitId)
{
    if (RcValueNumber *value = withId(m_numbers, valueId)) {
        value->setNumberValue(text);
        value->setUnitId(unitId);
    }
}

void RcTemplateInstance::setDatetimeComponentValue(int valueId, const QDateTime &when)
{
    if (RcValueDate *value = withId(m_dates, valueId))
        value->setDatetimeValue(when);
}

void RcTemplateInstance::setReferenceComponentValue(RceReferenceType kind, int valueId, int referencedId)
{
    for (RcValueReference *value : std::as_const(m_references)) {
        if (value && value->getId() == valueId && value->getReferenceType() == kind) {
            value->setReferenceId(referencedId);
            return;
        }
    }
}

QList<KvCategory *> *RcTemplateInstance::getCategoryList()
{
    return m_categories.get([this] {
        if (gpBuf)
            gpBuf->fillCategoriesForTemplateInstance(this);
    });
}

void RcTemplateInstance::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getCategory(categoryId));
}

void RcTemplateInstance::addTagAssociation(int tagId)
{
    if (gpBuf)
        addTagAssociation(gpBuf->getTag(tagId));
}

void RcTemplateInstance::addTagAssociation(KvTag *tag)
{
    if (tag)
        m_tags.append(tag);
}

void RcTemplateInstance::substituteDateValues(const QHash<RcValueDate *, RcValueDate *> &by)
{
    KvLists::substitute(m_dates, by);
}

void RcTemplateInstance::substituteNumberValues(const QHash<RcValueNumber *, RcValueNumber *> &by)
{
    KvLists::substitute(m_numbers, by);
}

void RcTemplateInstance::substituteReferenceValues(const QHash<RcValueReference *, RcValueReference *> &by)
{
    KvLists::substitute(m_references, by);
}

void RcTemplateInstance::substituteStringValues(const QHash<RcValueString *, RcValueString *> &by)
{
    KvLists::substitute(m_strings, by);
}
