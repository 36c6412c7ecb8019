#include "model/rcmeta.h"
#include "base/tracelog.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// Whether a whole number fits the int its value is read into.
bool fitsInt(const QString &text)
{
    bool fits = false;
    text.toInt(&fits, 10);
    return fits;
}
} // namespace

RcMetaComponent::RcMetaComponent(RceComponentType kind, int id, const QString &label, const QString &description,
                                 int weight)
    : m_id(id)
    , m_weight(weight)
    , m_description(description)
    , m_label(label)
    , m_componentType(kind)
{
}

// ---- Dates ----

RcMetaDate::RcMetaDate()
    : RcMetaComponent(kKind)
{
    readGuiType(QStringLiteral(""));
}

RcMetaDate::RcMetaDate(int id, const QString &label, const QString &description, int weight, const QString &dateType)
    : RcMetaComponent(kKind, id, label, description, weight)
    , m_dateType(RcCodes::read(RcCodes::DateTypes, dateType, RCD_DATETIME))
{
    readGuiType(QStringLiteral(""));
}

// ---- Numbers ----

RcMetaNumber::RcMetaNumber()
    : RcMetaComponent(kKind)
{
}

RcMetaNumber::RcMetaNumber(int id, const QString &label, const QString &description, int weight,
                           const QString &recordType, const QString &numberType, const QString &guiType,
                           const QString &help, double minimum, double maximum, int unitGroupId, int defaultUnitId,
                           bool displayTimeline, bool required)
    : RcMetaComponent(kKind, id, label, description, weight)
    , m_unitGroupId(unitGroupId)
    , m_defaultUnitId(defaultUnitId)
    , m_recordType(RceRecordType(RcCodes::fromText(RcCodes::RecordTypes, recordType, RCE_SINGLE)))
    , m_numberType(RcCodes::read(RcCodes::NumberTypes, numberType, RCN_DOUBLE))
    , m_maxNum(maximum)
    , m_minNum(minimum)
{
    readGuiType(guiType);
    setHelp(help);
    setDisplayTimeline(displayTimeline);
    setRequired(required);
}

bool RcMetaNumber::isNumberText(const QString &text, RceNumberType kind)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    switch (kind) {
    case RCN_INTEGER:
        return whole.match(text).hasMatch() && fitsInt(text);
    case RCN_DECIMAL:
        return decimal.match(text).hasMatch();
    default:
        // An overflow reads as infinite.
        return real.match(text).hasMatch() && std::isfinite(text.toDouble());
    }
}

// ---- References ----

RcMetaReference::RcMetaReference()
    : RcMetaComponent(kKind)
{
}

RcMetaReference::RcMetaReference(int id, const QString &label, const QString &description, int weight,
                                 const QString &referenceType)
    : RcMetaComponent(kKind, id, label, description, weight)
    , m_referenceType(RcCodes::read(RcCodes::ReferenceTypes, referenceType, RCR_JOURNAL))
{
}

RceReferenceType RcMetaReference::getReferenceType() const
{
    qCDebug(lcModel) << "In RcMetaReference::getReferenceType... ";
    return RceReferenceType(m_referenceType.get());
}

// ---- Texts ----

RcMetaString::RcMetaString()
    : RcMetaComponent(kKind)
{
}

RcMetaString::RcMetaString(int id, const QString &label, const QString &description, int weight,
                           bool displayTimeline)
    : RcMetaComponent(kKind, id, label, description, weight)
{
    setDisplayTimeline(displayTimeline);
}
