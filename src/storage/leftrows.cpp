#include "storage/leftrows.h"
#include "base/sqlexec.h"

#include <QHash>
#include <QList>
#include <QVariantList>

#include <climits>

namespace {

// A column of `table` that holds keys of another table, in the rows that
// `where` (with `values` bound) selects; the values of a text column are
// read as whole numbers.
struct Naming
{
    const char *table;
    const char *column;
    const char *where = nullptr;
    QVariantList values = {};
    bool text = false;
};

// Reference values of records, by the kind of their field: a field of
// another or no kind counts as one of entries, as an entry's delete takes it.
Naming references(const char *kind)
{
    if (!kind)
        return {"rcvalue_reference",
                "vr_rcvalue",
                "mrid IN (SELECT mrid FROM rcmeta_reference WHERE mr_reftype IS NULL OR mr_reftype NOT IN (?, ?))",
                {QStringLiteral("RCR_BOOKMARK"), QStringLiteral("RCR_RECORD")},
                true};
    return {"rcvalue_reference",
            "vr_rcvalue",
            "mrid IN (SELECT mrid FROM rcmeta_reference WHERE mr_reftype = ?)",
            {QLatin1String(kind)},
            true};
}

Naming ownedBy(const char *table, const char *source)
{
    return {table, "source_id", "source = ?", {QLatin1String(source)}};
}

// For each table whose items an older version's deletes left rows about,
// the columns of those rows.
const QHash<QString, QList<Naming>> &namings()
{
    static const QHash<QString, QList<Naming>> all{
        {QStringLiteral("jnls"), {references(nullptr)}},
        {QStringLiteral("rctemplate_instance"), {{"todos", "tiid"}, references("RCR_RECORD")}},
        {QStringLiteral("bookmarks"),
         {{"place2bookmark", "bookmark_id"},
          {"contact2bookmark", "bookmark_id"},
          {"rc_template2bookmark", "bookmark_id"},
          references("RCR_BOOKMARK")}},
        {QStringLiteral("cats"), {{"place2cat", "cat_id"}, {"contact2cat", "cat_id"}}},
        {QStringLiteral("contacts"),
         {{"contact2cat", "contact_id"},
          {"contact2bookmark", "contact_id"},
          {"contact2address", "contact_id"},
          ownedBy("phone", "contact"),
          ownedBy("email", "contact")}},
        {QStringLiteral("places"),
         {{"place2cat", "place_id"},
          {"place2bookmark", "place_id"},
          {"place2address", "place_id"},
          ownedBy("phone", "place"),
          ownedBy("email", "place")}},
        {QStringLiteral("collection_prompt"),
         {{"prompt2collection", "collection_id"}, {"collection_prompt", "parent_id"}}},
        {QStringLiteral("collection_place"), {{"collection2placelibrary", "coll_id"}}},
        {QStringLiteral("rcmeta_number"), {{"rcvalue_number", "mnid"}}},
        {QStringLiteral("rcmeta_date"), {{"rcvalue_date", "mdid"}}},
        {QStringLiteral("rcmeta_string"), {{"rcvalue_string", "msid"}}},
        {QStringLiteral("rcmeta_reference"), {{"rcvalue_reference", "mrid"}}},
        {QStringLiteral("rcmeta_units"), {{"rcmeta_number", "unit_id_default"}, {"rcvalue_number", "muid"}}},
        {QStringLiteral("rcmeta_unit_groups"), {{"rcmeta_units", "group_id"}, {"rcmeta_number", "unit_group_id"}}},
    };
    return all;
}

// Whether the open journal has the column; -1 when that cannot be read.
int hasColumn(const Naming &n)
{
    bool ok = false;
    const int found = SqlExec::scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"),
                                      {QLatin1String(n.table), QLatin1String(n.column)}, 0, &ok)
                          .toInt();
    return ok ? found : -1;
}

} // namespace

namespace LeftRows {

int largestKeyNamed(const QString &table)
{
    qint64 largest = 0;
    for (const Naming &n : namings().value(table)) {
        const int has = hasColumn(n);
        if (has < 0)
            return -1;
        if (has == 0)
            continue;
        // Table and column names are the program's own; the values are bound.
        const QString column =
            n.text ? QStringLiteral("CAST(%1 AS INTEGER)").arg(QLatin1String(n.column)) : QLatin1String(n.column);
        QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, QLatin1String(n.table));
        if (n.where)
            sql += QStringLiteral(" WHERE ") + QLatin1String(n.where);
        bool ok = false;
        const QVariant named = SqlExec::scalar(sql, n.values, QVariant(), &ok);
        if (!ok)
            return -1;
        // A key past the largest a key can be is no key the program hands out.
        const qint64 key = named.toLongLong();
        if (key < INT_MAX && key > largest)
            largest = key;
    }
    return int(largest);
}

} // namespace LeftRows
