#pragma once
#include "model/rcforward.h"

#include <QHash>
#include <QList>

// The four kinds of field definitions and values, and where each is stored.
// Each definition table and each value table counts its own ids, so an id in
// a link row names a row only together with the kind's link text.
namespace RcKinds {

struct Tables
{
    const char *fieldTable;
    const char *fieldKey;
    const char *valueTable;
    const char *valueKey;
    const char *valueField; // the value's field definition id
    const char *valueColumn;
};

// The tables of a kind; null for a code that is no kind.
const Tables *tablesOf(int kind);

// Calls f with a typed null pointer of the field class of each kind
// (RcMetaDate*, ...), in the order date, number, reference, text.
template<class F>
void forEachField(F f)
{
    f(static_cast<RcMetaDate *>(nullptr));
    f(static_cast<RcMetaNumber *>(nullptr));
    f(static_cast<RcMetaReference *>(nullptr));
    f(static_cast<RcMetaString *>(nullptr));
}

// The same with the value class of each kind.
template<class F>
void forEachValue(F f)
{
    f(static_cast<RcValueDate *>(nullptr));
    f(static_cast<RcValueNumber *>(nullptr));
    f(static_cast<RcValueReference *>(nullptr));
    f(static_cast<RcValueString *>(nullptr));
}

// Calls f with a typed null pointer of the field class of `kind`; false
// for a code that is no kind.
template<class F>
bool withField(int kind, F f)
{
    switch (kind) {
    case RCE_DATETIME:
        f(static_cast<RcMetaDate *>(nullptr));
        return true;
    case RCE_NUMBER:
        f(static_cast<RcMetaNumber *>(nullptr));
        return true;
    case RCE_REFERENCE:
        f(static_cast<RcMetaReference *>(nullptr));
        return true;
    case RCE_STRING:
        f(static_cast<RcMetaString *>(nullptr));
        return true;
    }
    return false;
}

// The same with the value class of `kind`.
template<class F>
bool withValue(int kind, F f)
{
    switch (kind) {
    case RCE_DATETIME:
        f(static_cast<RcValueDate *>(nullptr));
        return true;
    case RCE_NUMBER:
        f(static_cast<RcValueNumber *>(nullptr));
        return true;
    case RCE_REFERENCE:
        f(static_cast<RcValueReference *>(nullptr));
        return true;
    case RCE_STRING:
        f(static_cast<RcValueString *>(nullptr));
        return true;
    }
    return false;
}

} // namespace RcKinds

// One link row of a record to a value, with the value made from its row
// (null when the link names no stored value). `value` points to an object of
// the value class of `kind`.
struct RcValueLink
{
    int recordId = -1;
    int kind = 0;
    int valueId = -1;
    void *value = nullptr;
};

// What a cascading delete removed, for the cache to let go of.
struct RcDeletion
{
    QList<int> folders;
    QList<int> templates;
    QList<int> records;
    QList<int> unitGroups;
    QList<int> units;
    QHash<int, QList<int>> fields; // by kind
    QHash<int, QList<int>> values; // by kind

    void add(const RcDeletion &other)
    {
        folders += other.folders;
        templates += other.templates;
        records += other.records;
        unitGroups += other.unitGroups;
        units += other.units;
        for (auto it = other.fields.cbegin(); it != other.fields.cend(); ++it)
            fields[it.key()] += it.value();
        for (auto it = other.values.cbegin(); it != other.values.cend(); ++it)
            values[it.key()] += it.value();
    }
};
