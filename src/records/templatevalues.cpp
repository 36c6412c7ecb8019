#include "records/templatevalues.h"

#include "base/quotedtext.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rcunit.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>

namespace {
// A reference kind as the field page's kind box names it.
QString referenceKindName(int kind)
{
    switch (kind) {
    case RCR_JOURNAL:
        return QCoreApplication::translate("RcPageReference", "Journal Entry");
    case RCR_RECORD:
        return QCoreApplication::translate("RcPageReference", "Template Record");
    case RCR_BOOKMARK:
        return QCoreApplication::translate("RcPageReference", "Bookmark");
    }
    return QCoreApplication::translate("RcFieldPage", "None");
}

// A unit set and its default unit as the field page shows them: "Weight: Kilograms".
QString unitsText(const TemplateValues &values)
{
    const RcMetaUnitGroup *set = gpBuf ? gpBuf->getMetaUnitGroup(values.unitSet) : nullptr;
    const RcMetaUnit *unit = gpBuf ? gpBuf->getMetaUnit(values.defaultUnit) : nullptr;
    const QString none = QCoreApplication::translate("RcFieldPage", "None");
    return (set ? QuotedText::isolated(set->getName()) : none) + QStringLiteral(": ")
           + (unit ? QuotedText::isolated(unit->getName()) : none);
}
} // namespace

bool TemplateValues::operator==(const TemplateValues &other) const
{
    return name == other.name && description == other.description && timeline == other.timeline
           && referenceKind == other.referenceKind && unitSet == other.unitSet && defaultUnit == other.defaultUnit;
}

TemplateValues TemplateValues::of(const RcTemplate *tmpl)
{
    TemplateValues values;
    if (tmpl) {
        values.name = tmpl->getName();
        values.description = tmpl->getDescription();
    }
    return values;
}

TemplateValues TemplateValues::of(const RcMetaComponent *field)
{
    TemplateValues values;
    if (!field)
        return values;
    values.name = field->getLabel();
    values.description = field->getDescription();
    values.timeline = field->getDisplayTimeline();
    if (field->getComponentType() == RCE_REFERENCE)
        values.referenceKind = static_cast<const RcMetaReference *>(field)->getReferenceType();
    if (field->getComponentType() == RCE_NUMBER) {
        values.unitSet = static_cast<const RcMetaNumber *>(field)->getUnitGroupId();
        values.defaultUnit = static_cast<const RcMetaNumber *>(field)->getDefaultUnitId();
    }
    return values;
}

void TemplateValues::applyTo(RcTemplate *tmpl) const
{
    if (!tmpl)
        return;
    if (tmpl->getName() != name)
        tmpl->setName(name);
    if (tmpl->getDescription() != description)
        tmpl->setDescription(description);
}

void TemplateValues::applyTo(RcMetaComponent *field) const
{
    if (!field)
        return;
    if (field->getLabel() != name)
        field->setLabel(name);
    if (field->getDescription() != description)
        field->setDescription(description);
    if (field->getDisplayTimeline() != timeline)
        field->setDisplayTimeline(timeline);
    if (field->getComponentType() == RCE_REFERENCE) {
        auto *reference = static_cast<RcMetaReference *>(field);
        if (reference->getReferenceType() != referenceKind)
            reference->setReferenceType(RceReferenceType(referenceKind));
    }
    if (field->getComponentType() == RCE_NUMBER) {
        auto *number = static_cast<RcMetaNumber *>(field);
        if (number->getUnitGroupId() != unitSet)
            number->setUnitGroupId(unitSet);
        if (number->getDefaultUnitId() != defaultUnit)
            number->setDefaultUnitId(defaultUnit);
    }
}

QList<MergedField<TemplateValues>> TemplateValues::templateParts()
{
    return {mergedMember(QCoreApplication::translate("RcPageGeneral", "Record Template Name"), &TemplateValues::name),
            mergedMember(QCoreApplication::translate("RcPageGeneral", "Record Template Description"),
                         &TemplateValues::description)};
}

QList<MergedField<TemplateValues>> TemplateValues::fieldParts(int kind)
{
    QList<MergedField<TemplateValues>> parts{
        mergedMember(QCoreApplication::translate("RcFieldPage", "Name"), &TemplateValues::name),
        mergedMember(QCoreApplication::translate("RcFieldPage", "Description"), &TemplateValues::description)};
    if (kind == RCE_STRING || kind == RCE_NUMBER)
        parts << mergedMember(QCoreApplication::translate("RcFieldPage", "Display in Timeline"),
                              &TemplateValues::timeline);
    if (kind == RCE_REFERENCE) {
        MergedField<TemplateValues> reference = mergedMember(
            QCoreApplication::translate("RcFieldPage", "Type of Reference"), &TemplateValues::referenceKind);
        reference.text = [](const TemplateValues &v) { return referenceKindName(v.referenceKind); };
        parts << reference;
    }
    if (kind == RCE_NUMBER) {
        // The unit set and its default unit are chosen together.
        parts << MergedField<TemplateValues>{QCoreApplication::translate("RcFieldPage", "Units of Measurement"),
                                             [](const TemplateValues &a, const TemplateValues &b) {
                                                 return a.unitSet == b.unitSet && a.defaultUnit == b.defaultUnit;
                                             },
                                             [](const TemplateValues &from, TemplateValues *to) {
                                                 to->unitSet = from.unitSet;
                                                 to->defaultUnit = from.defaultUnit;
                                             },
                                             unitsText};
    }
    return parts;
}

namespace {
template<class M>
std::function<void()> restorerAs(RcMetaComponent *field)
{
    auto *typed = static_cast<M *>(field);
    return [typed, before = *typed] { *typed = before; };
}
} // namespace

std::function<void()> restorerOf(RcMetaComponent *field)
{
    switch (field ? field->getComponentType() : RceComponentType(0)) {
    case RCE_DATETIME:
        return restorerAs<RcMetaDate>(field);
    case RCE_NUMBER:
        return restorerAs<RcMetaNumber>(field);
    case RCE_REFERENCE:
        return restorerAs<RcMetaReference>(field);
    case RCE_STRING:
        return restorerAs<RcMetaString>(field);
    }
    return [] {};
}
