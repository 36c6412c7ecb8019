/*
 * Reads one template, folder, field definition, record, stored value or food category by id. The
 * methods go through readRow, which puts together the query and passes the row to a builder. Some
 * builders are lambdas that capture the id and read the other columns by position, so the column
 * text and the indexes must be kept in step. Others are functions of RcRows, paired with a column
 * list from the same place.
 */
#include "model/kvcategoryfood.h"
#include "model/rcfood.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbgetsql.h"
#include "storage/rcrows.h"
#include "storage/rowreader.h"
#include "base/tracelog.h"

namespace {
// The row of `columns` from `table` whose `key` is `id`, built by make, or null.
template<class Make>
auto readRow(const char *columns, const char *table, const char *key, int id, Make make)
{
    // For a food field this gives "SELECT md_label, md_description, md_weight FROM rcmeta_food
    // WHERE mdid = ?". Names cannot be bound in SQL, so they are put into the text and must be
    // constants of the program; only the id is bound.
    return RowReader::readOne(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(QLatin1String(columns), QLatin1String(table), QLatin1String(key)),
                              {id}, make);
}
}

// ---- Templates, folders and fields ----

RcTemplate *KvDbGetSql::getRecordTemplate(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getRecordTemplate..." << id;
    // Only the rctemplate row is queried here, not the tables of its fields.
    return readRow("mt_name, mt_description, system_use, timestamp", "rctemplate", "tid", id,
                   [id](const RowReader &row) {
                       // The timestamp (3) is passed before the system flag (2), which is set only
                       // by exactly "Y".
                       return new RcTemplate(id, row.textAt(0), row.textAt(1), row.textAt(3),
                                             row.textAt(2) == QLatin1String("Y"));
                   });
}

RcTemplateFolder *KvDbGetSql::getRecordTemplateFolder(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getRecordTemplateFolder..." << id;
    // The builder gets the row alone, without the id argument, so whatever it needs must be among
    // kFolderColumns.
    return readRow(RcRows::kFolderColumns, "collection_rctemplate", "coll_id", id, RcRows::folderFromRow);
}

RcMetaDate *KvDbGetSql::getMetaDate(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMetaDate..." << id;
    // The help text, the required flag and the input kind are read too: a
    // save writes them back.
    return readRow("md_label, md_description, md_datetype, md_weight, md_help, md_required, md_guitype", "rcmeta_date",
                   "mdid", id, [id](const RowReader &row) {
                       // The weight, column 3, is passed before the date type, column 2.
                       auto *field = new RcMetaDate(id, row.textAt(0), row.textAt(1), RcRows::weightAt(row, 3),
                                                    row.textAt(2));
                       field->setHelp(row.textAt(4));
                       // Any text but "Y" means not required, whereas a number field is required
                       // by any text but "N"; an empty text thus gives opposite results for the
                       // two kinds.
                       field->setRequired(row.textAt(5) == QLatin1String("Y"));
                       field->readStoredGuiType(row.textAt(6));
                       return field;
                   });
}

RcMetaNumber *KvDbGetSql::getMetaNumber(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMetaNumber..." << id;
    // The thirteen columns, 0 to 12, are not passed in query order: the weight (11) comes fourth
    // and the record type (3) before the number type (2). The timeline flag is stored as the
    // number 1, the required flag as a text.
    return readRow("mn_label, mn_description, mn_numtype, mn_rectype, mn_guitype, mn_help, mn_minnum, mn_maxnum, "
                   "mn_required, unit_group_id, unit_id_default, mn_weight, mn_display_timeline",
                   "rcmeta_number", "mnid", id, [id](const RowReader &row) {
                       // Required unless stored as exactly "N".
                       return new RcMetaNumber(id, row.textAt(0), row.textAt(1), RcRows::weightAt(row, 11),
                                               row.textAt(3), row.textAt(2), row.textAt(4), row.textAt(5),
                                               row.doubleAt(6), row.doubleAt(7), row.intAt(9), row.intAt(10),
                                               row.intAt(12) == 1, row.textAt(8) != QLatin1String("N"));
                   });
}

RcMetaReference *KvDbGetSql::getMetaReference(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMetaReference..." << id;
    // The help text is read too: a save writes it back.
    return readRow("mr_label, mr_description, mr_reftype, mr_weight, mr_help", "rcmeta_reference", "mrid", id,
                   [id](const RowReader &row) {
                       // As for a date field, the weight (3) goes before the type (2).
                       auto *field = new RcMetaReference(id, row.textAt(0), row.textAt(1),
                                                         RcRows::weightAt(row, 3), row.textAt(2));
                       field->setHelp(row.textAt(4));
                       return field;
                   });
}

RcMetaString *KvDbGetSql::getMetaString(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMetaString..." << id;
    return readRow("ms_label, ms_description, ms_weight, ms_display_timeline", "rcmeta_string", "msid", id,
                   [id](const RowReader &row) {
                       // The timeline flag is on for exactly 1; a stored 0 or 2 both read as off.
                       return new RcMetaString(id, row.textAt(0), row.textAt(1), row.intAt(2), row.intAt(3) == 1);
                   });
}

// ---- Records and values ----

RcTemplateInstance *KvDbGetSql::getRecordTemplateInstance(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getRecordTemplateInstance..." << id;
    // Built from the row alone, as a folder is, so kRecordColumns and recordFromRow must be
    // changed together.
    return readRow(RcRows::kRecordColumns, "rctemplate_instance", "tiid", id, RcRows::recordFromRow);
}

RcValueDate *KvDbGetSql::getDateValue(int id) const
{
    qCDebug(lcStorage).nospace() << "In KvDbGetSql::getDateValue...idDate=" << id;
    // The key vdid is the value's own id; mdid is the id of the date field it belongs to.
    return readRow("mdid, vd_rcvalue, timestamp", "rcvalue_date", "vdid", id, [id](const RowReader &row) {
        return new RcValueDate(id, row.intAt(0), row.textAt(1), row.textAt(2));
    });
}

RcValueNumber *KvDbGetSql::getNumberValue(int id) const
{
    qCDebug(lcStorage).nospace() << "In KvDbGetSql::getNumberValue...idNumber=" << id;
    return readRow("rcvalue, mnid, muid, timestamp", "rcvalue_number", "vnid", id, [id](const RowReader &row) {
        // The value is selected first but passed after the field id (1) and the unit id (2). It is
        // handed over as text, and nothing here tests that it is a number.
        return new RcValueNumber(id, row.intAt(1), row.intAt(2), row.textAt(0), row.textAt(3));
    });
}

RcValueReference *KvDbGetSql::getReferenceValue(int id) const
{
    qCDebug(lcStorage).nospace() << "In KvDbGetSql::getReferenceValue...idReference=" << id;
    return readRow("mrid, vr_rcvalue, timestamp", "rcvalue_reference", "vrid", id, [id](const RowReader &row) {
        // The reference is a text: the id of the item it names, or "-1" once
        // KvDbSql::clearReferencesIn has made it name none.
        return new RcValueReference(id, row.intAt(0), row.textAt(1), row.textAt(2));
    });
}

RcValueString *KvDbGetSql::getStringValue(int id) const
{
    qCDebug(lcStorage).nospace() << "In KvDbGetSql::getStringValue...idString=" << id;
    return readRow("vs_rcvalue, msid, timestamp", "rcvalue_string", "vsid", id, [id](const RowReader &row) {
        // The text is column 0 and the field id column 1, the other way round from date and
        // reference values.
        return new RcValueString(id, row.intAt(1), row.textAt(0), row.textAt(2));
    });
}

// ---- Food ----

RcMetaFood *KvDbGetSql::getMetaFood(int id) const
{
    qCDebug(lcStorage) << "In KvDbGetSql::getMetaFood..." << id;
    // Date and food fields share the key name mdid and the md_ column names, so the table name
    // alone decides which kind is read.
    return readRow("md_label, md_description, md_weight", "rcmeta_food", "mdid", id, [id](const RowReader &row) {
        return new RcMetaFood(id, row.textAt(0), row.textAt(1), RcRows::weightAt(row, 2));
    });
}

KvCategoryFood *KvDbGetSql::getFoodCategory(int id) const
{
    qCDebug(lcStorage).nospace() << "In KvDbGetSql::getFoodCategory...idCat=" << id;
    return readRow(RcRows::kFoodCategoryColumns, "cats_food", "cat_id", id, RcRows::foodCategoryFromRow);
}
