#pragma once
#include "model/rcforward.h"
#include "storage/kindstore.h"

// The cache's maps of the record-template family. Food rows and the food
// fields of templates share one class but never one map: a food is keyed by
// its food number, a food field by its own id.
struct RcStores
{
    explicit RcStores(EntityKeeper &keeper);
    ~RcStores();
    RcStores(const RcStores &) = delete;
    RcStores &operator=(const RcStores &) = delete;

    KindStore<RcTemplate> templates;
    KindStore<RcTemplateFolder> folders;
    KindStore<RcTemplateInstance> records;
    KindStore<RcMetaDate> metaDates;
    KindStore<RcMetaNumber> metaNumbers;
    KindStore<RcMetaReference> metaReferences;
    KindStore<RcMetaString> metaStrings;
    KindStore<RcValueDate> valueDates;
    KindStore<RcValueNumber> valueNumbers;
    KindStore<RcValueReference> valueReferences;
    KindStore<RcValueString> valueStrings;
    KindStore<RcMetaUnitGroup> unitGroups; // with the second index by name
    KindStore<RcMetaUnit> units;
    KindStore<RcMetaFood> foods;      // the food table, by food number
    KindStore<RcMetaFood> foodFields; // food fields of templates (rcmeta_food)
    KindStore<KvCategoryFood> foodCategories;
    KindStore<KvTagFood> foodTags;                   // with the second index by text
    KindStore<RcMetaNutrientDefinition> nutrients; // with the second index by description
    // Grows with every change of the cached records (KvDbBuffer::getRecordsVersion).
    quint64 recordsVersion = 0;

    // The map of a field or value kind, chosen by a typed null pointer.
    KindStore<RcMetaDate> &of(RcMetaDate *) { return metaDates; }
    KindStore<RcMetaNumber> &of(RcMetaNumber *) { return metaNumbers; }
    KindStore<RcMetaReference> &of(RcMetaReference *) { return metaReferences; }
    KindStore<RcMetaString> &of(RcMetaString *) { return metaStrings; }
    KindStore<RcValueDate> &of(RcValueDate *) { return valueDates; }
    KindStore<RcValueNumber> &of(RcValueNumber *) { return valueNumbers; }
    KindStore<RcValueReference> &of(RcValueReference *) { return valueReferences; }
    KindStore<RcValueString> &of(RcValueString *) { return valueStrings; }
};
