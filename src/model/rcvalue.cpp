#include "model/rcvalue.h"
#include "model/kvbookmark.h"
#include "model/kvjournal.h"
#include "model/rcmeta.h"
#include "model/rctemplateinstance.h"
#include "base/clock.h"
#include "model/storedtime.h"
#include "storage/kvdbbuffer.h"

#include <QLocale>

#include <cmath>

namespace {
const QString kStoredFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The link of `kind` fetched anew from the cache when the value is of that kind.
template<class M>
M *fetched(M *&link, RceComponentType own, RceComponentType kind, int metaId, M *(KvDbBuffer::*lookup)(int))
{
    if (own == kind)
        link = gpBuf ? (gpBuf->*lookup)(metaId) : nullptr;
    return link;
}
}

// ---- Base ----

void RcValueComponent::setMetaComponent(int metaId, RceComponentType kind)
{
    m_metaId = metaId;
    m_componentType = kind;
    switch (kind) {
    case RCE_DATETIME:
        getMetaDate();
        break;
    case RCE_NUMBER:
        getMetaNumber();
        break;
    case RCE_REFERENCE:
        getMetaReference();
        break;
    case RCE_STRING:
        getMetaString();
        break;
    }
}

RcMetaDate *RcValueComponent::getMetaDate()
{
    return fetched(m_metaDate, m_componentType, RCE_DATETIME, m_metaId, &KvDbBuffer::getMetaDate);
}

RcMetaNumber *RcValueComponent::getMetaNumber()
{
    return fetched(m_metaNumber, m_componentType, RCE_NUMBER, m_metaId, &KvDbBuffer::getMetaNumber);
}

RcMetaReference *RcValueComponent::getMetaReference()
{
    return fetched(m_metaReference, m_componentType, RCE_REFERENCE, m_metaId, &KvDbBuffer::getMetaReference);
}

RcMetaString *RcValueComponent::getMetaString()
{
    return fetched(m_metaString, m_componentType, RCE_STRING, m_metaId, &KvDbBuffer::getMetaString);
}

// ---- Dates ----

RcValueDate::RcValueDate()
    : RcValueComponent(kKind)
{
    setDatetimeValue(Clock::now());
}

RcValueDate::RcValueDate(int id, int metaId, const QString &text, const QString &timestamp)
    : RcValueComponent(kKind)
{
    Q_UNUSED(timestamp)
    setId(id);
    setMetaComponent(metaId, kKind);
    setStoredText(text);
}

void RcValueDate::setDatetimeValue(const QString &text)
{
    m_when.setText(text, false);
}

const QDateTime &RcValueDate::when() const
{
    return m_when.get(StoredTime::fromText);
}

QString RcValueDate::getStoredText() const
{
    return m_when.storedText(StoredTime::fromText, [](const QDateTime &when) { return when.toString(kStoredFormat); });
}

void RcValueDate::setStoredText(const QString &text)
{
    m_when.setText(text, true);
}

void RcValueDate::setDatetimeValue(const QDateTime &when)
{
    setDatetimeValue(when.isValid() ? when.toString(kStoredFormat) : QString());
}

void RcValueDate::setDateValue(const QDate &date)
{
    setDatetimeValue(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 12:00:00")
                                    : QString());
}

QString RcValueDate::getDatetimeAsString() const
{
    return when().isValid() ? when().toString(kStoredFormat) : QString();
}

QString RcValueDate::getDateAsString() const
{
    return when().isValid() ? when().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString RcValueDate::getDatetimeAsHumanString() const
{
    return when().isValid() ? QLocale::c().toString(when(), QStringLiteral("yyyy-MMM-dd hh:mm AP")) : QString();
}

QString RcValueDate::getDateAsHumanString() const
{
    return when().isValid() ? QLocale::c().toString(when(), QStringLiteral("yyyy-MMM-dd")) : QString();
}

// ---- Numbers ----

RcValueNumber::RcValueNumber()
    : RcValueComponent(kKind)
{
}

RcValueNumber::RcValueNumber(int id, int metaId, int unitId, const QString &text, const QString &timestamp)
    : RcValueComponent(kKind)
    , m_unitId(unitId)
{
    Q_UNUSED(timestamp)
    setId(id);
    setMetaComponent(metaId, kKind);
    setNumberValue(text);
    m_textAsStored = true;
    m_unit = gpBuf ? gpBuf->getMetaUnit(unitId) : nullptr;
}

void RcValueNumber::setNumberValue(const QString &text)
{
    if (text != m_text)
        m_textAsStored = false;
    bool ok = false;
    m_int = text.toInt(&ok, 10);
    if (!ok)
        m_int = 0;
    m_double = text.toDouble(&ok);
    if (!ok || !std::isfinite(m_double)) // "inf" and "nan" read, but are no numbers here
        m_double = 0.0;
    m_text = text;
}

QString RcValueNumber::getDisplayValue()
{
    const RcMetaNumber *field = getMetaNumber();
    if (!field)
        return QString();
    // A text the kind cannot hold is shown as it is: its int or double form
    // would show another number.
    const RceNumberType kind = field->getNumberType();
    switch (kind) {
    case RCN_INTEGER:
        return RcMetaNumber::isNumberText(m_text, kind) ? QString::number(m_int) : m_text;
    case RCN_DOUBLE:
        return RcMetaNumber::isNumberText(m_text, kind) ? QString::number(m_double, 'g', 6) : m_text;
    case RCN_DECIMAL:
        return m_text;
    }
    return QString();
}

void RcValueNumber::substituteUnit(const QHash<RcMetaUnit *, RcMetaUnit *> &by)
{
    const auto found = by.constFind(m_unit);
    if (found != by.cend())
        m_unit = found.value();
}

// ---- References ----

RcValueReference::RcValueReference()
    : RcValueComponent(kKind)
{
}

RcValueReference::RcValueReference(int id, int metaId, const QString &text, const QString &timestamp)
    : RcValueComponent(kKind)
{
    Q_UNUSED(timestamp)
    setId(id);
    setMetaComponent(metaId, kKind);
    setReferenceId(text);
}

void RcValueReference::setReferenceId(const QString &text)
{
    bool ok = false;
    int id = text.toInt(&ok, 10);
    if (!ok)
        id = 0;
    m_referenceId = KeptCode(id, text, QString::number(id));
}

int RcValueReference::getReferenceType()
{
    const RcMetaReference *field = getMetaReference();
    return field ? field->getReferenceType() : 0;
}

QString RcValueReference::getDisplayValue()
{
    if (!gpBuf)
        return QString();
    switch (getReferenceType()) {
    case RCR_BOOKMARK:
        if (const KvBookmark *bookmark = gpBuf->getBookmark(getReferenceId()))
            return bookmark->getName();
        break;
    case RCR_JOURNAL:
        if (const KvJournal *entry = gpBuf->getJournal(getReferenceId()))
            return entry->getTitle();
        break;
    case RCR_RECORD:
        if (const RcTemplateInstance *record = gpBuf->getRecordTemplateInstance(getReferenceId()))
            return record->getNotes();
        break;
    }
    return QString();
}

// ---- Texts ----

RcValueString::RcValueString()
    : RcValueComponent(kKind)
{
}

RcValueString::RcValueString(int id, int metaId, const QString &text, const QString &timestamp)
    : RcValueComponent(kKind)
    , m_text(text)
{
    Q_UNUSED(timestamp)
    setId(id);
    setMetaComponent(metaId, kKind);
}
