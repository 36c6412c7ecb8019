/*
 * Stores templates, their fields, the records filled in from them, units and template folders in
 * the SQL database, and deletes them with their dependent rows. Each field or value class is
 * reduced to a list of columns, which createField, saveField, createValue and saveValue turn into
 * statements on the tables that RcKinds names. Operations of several steps run in an
 * SqlTransaction, and these nest: an import saves a template inside its own transaction. Ids set
 * on a template or record before the commit are put back if its save fails. Deletes hand their
 * RcDeletion to the caller only after success.
 */
#include "model/rclabeltie.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbsql.h"
#include "storage/rcids.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "storage/treewalk.h"
#include "storage/writevalues.h"

#include <QSet>

// Statements are built from the program's own table and column names; every
// value is bound.
namespace {

// One column to write, with the value to bind for it. Because namesOf and valuesOf walk the same
// list, the nth placeholder of a statement gets the nth value.
struct Column
{
    // Only pointed at, never copied: it must be a string literal or a name from the RcKinds
    // tables, which outlive the list.
    const char *name;
    QVariant value;
};
using Columns = QList<Column>;

using WriteValues::text;
using WriteValues::Write;
using WriteValues::yesNo;

QStringList namesOf(const Columns &columns)
{
    QStringList names;
    for (const Column &c : columns)
        names.append(QLatin1String(c.name));
    return names;
}

// The key is the first column of the insert, so its value is bound ahead of valuesOf(columns).
QString insertSql(const char *table, const char *key, const Columns &columns)
{
    return WriteValues::insertSql(table, key, namesOf(columns));
}

// The key stands in the WHERE clause, so its value is bound last, after valuesOf(columns).
QString updateSql(const char *table, const char *key, const Columns &columns)
{
    return WriteValues::updateSql(table, key, namesOf(columns));
}

QVariantList valuesOf(const Columns &columns)
{
    QVariantList values;
    for (const Column &c : columns)
        values.append(c.value);
    return values;
}

bool exec(const char *sql, const QVariantList &values)
{
    return SqlExec::exec(QLatin1String(sql), values);
}

// The first column of every row of `sql`, read before anything else runs;
// false when the statement fails.
bool readIds(const QString &sql, const QVariantList &values, QList<int> *ids)
{
    // Ids are added to whatever the list already holds, and a failure partway can leave some
    // behind, so the list is for use only after a true result.
    RowReader row(sql, values);
    while (row.next())
        ids->append(row.intAt(0));
    return row.isOk();
}

// Link rows (id, kind) of `sql` in row order; a link text that names no kind is passed over.
bool readLinks(const char *sql, int ownerId, QList<QPair<int, int>> *links)
{
    RowReader row(QLatin1String(sql), {ownerId});
    while (row.next()) {
        const int kind = RcCodes::fromText(RcCodes::ComponentTypes, row.textAt(1), 0);
        // Because kinds without tables stop here, callers can use tablesOf() on a returned kind
        // without a null check.
        if (RcKinds::tablesOf(kind))
            links->append({row.intAt(0), kind});
    }
    return row.isOk();
}

// Table and column names become part of the statement text, so they must come from the code; only
// the name and the id are bound.
bool renameRow(const char *table, const char *nameColumn, const char *key, int id, const QString &name)
{
    return SqlExec::exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                             .arg(QLatin1String(table), QLatin1String(nameColumn), QLatin1String(key)),
                         {text(name), id});
}

// The column need not identify a single row: deleteRcMetaComponent passes the field column of a
// value table to delete all values of that field at once.
bool deleteById(const char *table, const char *key, int id)
{
    return SqlExec::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key)),
                         {id});
}

// ---- The columns each kind of field writes ----
// The inserts write everything a later update writes too, so that a new
// field keeps its default unit, required flag and help text. A stored kind
// text that names no kind goes back as it was (the field keeps it).

bool fieldColumns(const RcMetaDate *f, Write, Columns *out)
{
    *out = {{"md_label", text(f->getLabel())},
            {"md_description", text(f->getDescription())},
            {"md_help", text(f->getHelp())},
            {"md_guitype", f->getGuiTypeText()},
            {"md_datetype", f->getDateTypeText()},
            {"md_required", yesNo(f->getRequired())}};
    return true;
}

// Gives the range of a new number field in the form its number type stores: integers as they are,
// decimals as text, other numbers as shortened text. False means a decimal bound is not a decimal
// number, and the field is then not created.
bool numberBounds(const RcMetaNumber *f, QVariant *max, QVariant *min)
{
    switch (f->getNumberType()) {
    case RCN_INTEGER:
        *max = f->getMaxInt();
        *min = f->getMinInt();
        return true;
    case RCN_DECIMAL: {
        // An empty bound gets a default, so a decimal field with neither bound set stores
        // -1000000.00 to 1000000.00. Decimals stay text throughout and are not rounded through a
        // floating point number.
        const QString maxText = f->getMaxDecimal().isEmpty() ? QStringLiteral("1000000.00") : f->getMaxDecimal();
        const QString minText = f->getMinDecimal().isEmpty() ? QStringLiteral("-1000000.00") : f->getMinDecimal();
        if (!RcMetaNumber::isNumberText(maxText, RCN_DECIMAL) || !RcMetaNumber::isNumberText(minText, RCN_DECIMAL))
            return false;
        *max = maxText;
        *min = minText;
        return true;
    }
    // For example, 1234567 is stored as 1.23457e+06, while 0.5 stays 0.5.
    default: // at most six significant digits, fixed or with an exponent
        *max = QString::number(f->getMaxNum(), 'g', 6);
        *min = QString::number(f->getMinNum(), 'g', 6);
        return true;
    }
}

bool fieldColumns(const RcMetaNumber *f, Write write, Columns *out)
{
    *out = {{"mn_label", text(f->getLabel())},
            {"mn_description", text(f->getDescription())},
            {"mn_required", yesNo(f->getRequired())},
            {"mn_help", text(f->getHelp())},
            {"mn_weight", f->getWeight()},
            {"unit_group_id", f->getUnitGroupId()},
            {"unit_id_default", f->getDefaultUnitId()},
            {"mn_numtype", f->getNumberTypeText()},
            {"mn_display_timeline", f->getDisplayTimeline() ? 1 : 0}};
    // An update ends here, before the range is checked, so it has no way to fail; saveField relies
    // on that and ignores the result. The control type goes back as its text, so a text that names
    // no kind survives.
    if (write == Write::Update) {
        out->append({"mn_guitype", f->getGuiTypeText()});
        return true;
    }
    // Only a new field stores its range and record kind.
    QVariant max;
    QVariant min;
    if (!numberBounds(f, &max, &min))
        return false;
    // A new field has no stored text to keep, so both kinds are written from their codes, with
    // RCG_TEXT and RCE_SINGLE as the fallbacks.
    out->append({{"mn_guitype", RcCodes::toText(RcCodes::GuiTypes, f->getGuiType(), "RCG_TEXT")},
                 {"mn_maxnum", max},
                 {"mn_minnum", min},
                 {"mn_rectype", RcCodes::toText(RcCodes::RecordTypes, f->getRecordType(), "RCE_SINGLE")}});
    return true;
}

// The weight is among the common columns here, as it is for number fields, so a later save can
// change it.
bool fieldColumns(const RcMetaReference *f, Write, Columns *out)
{
    *out = {{"mr_label", text(f->getLabel())},
            {"mr_description", text(f->getDescription())},
            {"mr_reftype", f->getReferenceTypeText()},
            {"mr_weight", f->getWeight()},
            {"mr_help", text(f->getHelp())}};
    return true;
}

bool fieldColumns(const RcMetaString *f, Write, Columns *out)
{
    *out = {{"ms_label", text(f->getLabel())},
            {"ms_description", text(f->getDescription())},
            {"ms_display_timeline", f->getDisplayTimeline() ? 1 : 0}};
    return true;
}

// The weight of a date or text field is written when it is created only.
template<class M>
void addCreatedOnly(const M *, Columns *)
{
}
// This overload and the one for text fields are preferred to the empty template above, which
// serves the number and reference fields.
void addCreatedOnly(const RcMetaDate *f, Columns *out)
{
    out->append({"md_weight", f->getWeight()});
}
void addCreatedOnly(const RcMetaString *f, Columns *out)
{
    out->append({"ms_weight", f->getWeight()});
}

// ---- The columns each kind of value writes ----

bool valueText(RcValueDate *v, QVariant *out)
{
    *out = text(v->getStoredText()); // a stored text it cannot read goes back as it was
    return true;
}

bool valueText(RcValueNumber *v, QVariant *out)
{
    // The text is stored as typed; it must be a number the field's kind can
    // hold, unless it is the text its row already holds (written back as it is).
    const RcMetaNumber *field = v->getMetaNumber();
    // Without a field there is no number type to check against, so -1, which is none of the types
    // handled above, is passed instead.
    const auto kind = field ? field->getNumberType() : RceNumberType(-1);
    // The stored text is let through first: a record whose old text does not fit the field's type
    // can still be saved as long as that text was not changed.
    if (!v->isTextAsStored() && !RcMetaNumber::isNumberText(v->getValueAsString(), kind)) {
        qCWarning(lcStorage) << "Not a number:" << v->getValueAsString();
        return false;
    }
    *out = v->getValueAsString();
    return true;
}

bool valueText(RcValueReference *v, QVariant *out)
{
    *out = text(v->getStoredText()); // a stored text that is no id goes back as it was
    return true;
}

bool valueText(RcValueString *v, QVariant *out)
{
    *out = text(v->getStringValue());
    return true;
}

// Builds the columns of a value row: the id of its field, its text and, for numbers only, its
// unit. The table names come from the kind of the class V, not from the object, so callers that
// insert check that the two agree.
template<class V>
bool valueColumns(V *v, Columns *out)
{
    const RcKinds::Tables *t = RcKinds::tablesOf(V::kKind);
    QVariant value;
    if (!valueText(v, &value))
        return false;
    *out = {{t->valueField, v->getMetaId()}, {t->valueColumn, value}};
    if constexpr (std::is_same_v<V, RcValueNumber>)
        out->append({"muid", v->getUnitId()});
    return true;
}

// The restores of the records and of the values they hold now.
std::function<void()> restoreOf(const QList<RcTemplateInstance *> &records)
{
    // Each restore is taken when restoreOf is called, so the call has to come before the first
    // save that hands out ids. Null records are skipped.
    QList<std::function<void()>> restores;
    for (RcTemplateInstance *record : records) {
        if (record)
            restores.append(RcIds::of(record));
    }
    return [restores] {
        for (const auto &restore : restores)
            restore();
    };
}

} // namespace

// ---- Field definitions ----

template<class M>
int KvDbSql::createField(M *field)
{
    // Inserts the field and sets its new id on the object. The result is that id, or -1 for a null
    // field, a field whose kind is not that of its class, or a number range that cannot be stored.
    // The link to a template is not made here but in saveFieldsOf.
    if (!field || field->getComponentType() != M::kKind)
        return -1;
    Columns columns;
    if (!fieldColumns(field, Write::Insert, &columns))
        return -1;
    addCreatedOnly(field, &columns);
    const RcKinds::Tables *t = RcKinds::tablesOf(M::kKind);
    // The values leave out the key, although the statement has a placeholder for it:
    // insertWithNextId supplies the new id as the first bound value.
    const int id = insertWithNextId(QLatin1String(t->fieldTable), QLatin1String(t->fieldKey),
                                    {{insertSql(t->fieldTable, t->fieldKey, columns), valuesOf(columns)}});
    if (id > 0)
        field->setId(id);
    return id;
}

// Updates the row of a field that already has an id. The weight of a date or text field, and the
// range and record kind of a number field, are not among the columns, so changes to them on the
// object do not reach the database.
template<class M>
bool KvDbSql::saveField(M *field)
{
    if (!field)
        return false;
    Columns columns;
    fieldColumns(field, Write::Update, &columns);
    const RcKinds::Tables *t = RcKinds::tablesOf(M::kKind);
    return SqlExec::exec(updateSql(t->fieldTable, t->fieldKey, columns), valuesOf(columns) << field->getId());
}

int KvDbSql::createRcMetaDate(RcMetaDate *field)
{
    qCDebug(lcStorage) << "In KvDbSql::createRcMetaDate...";
    return createField(field);
}

int KvDbSql::createRcMetaNumber(RcMetaNumber *field)
{
    qCDebug(lcStorage) << "In KvDbSql::createRcMetaNumber...";
    return createField(field);
}

int KvDbSql::createRcMetaReference(RcMetaReference *field)
{
    return createField(field);
}

int KvDbSql::createRcMetaString(RcMetaString *field)
{
    return createField(field);
}

bool KvDbSql::saveRcMetaDate(RcMetaDate *field)
{
    return saveField(field);
}

bool KvDbSql::saveRcMetaNumber(RcMetaNumber *field)
{
    return saveField(field);
}

bool KvDbSql::saveRcMetaReference(RcMetaReference *field)
{
    return saveField(field);
}

bool KvDbSql::saveRcMetaString(RcMetaString *field)
{
    return saveField(field);
}

// ---- Templates ----

template<class M>
bool KvDbSql::saveFieldsOf(RcTemplate *tmpl, bool isNew)
{
    // Saves the template's fields of one class. The template must have its id by now, because the
    // link rows name it. The loop runs over a copy of the list.
    const QList<M *> fields = *tmpl->componentList<M>();
    for (M *field : fields) {
        if (!field)
            continue;
        // In a stored template, a negative id marks a field added since the last save. In a new
        // template every field is inserted, even one that carries an id, as its id may come from
        // elsewhere.
        if (!isNew && field->getId() >= 0) {
            if (!saveField(field))
                return false;
            continue;
        }
        // createField would refuse such a field with -1 and so fail the whole template; the test
        // here passes over it instead.
        if (field->getComponentType() != M::kKind)
            continue;
        const int id = createField(field);
        if (id < 1)
            return false;
        field->setTemplateId(tmpl->getId());
        // The component type is stored beside the field id because the four kinds of field have
        // separate tables, where the same id can occur.
        if (!SqlExec::exec(
                QStringLiteral("INSERT INTO rc_template2component (tid, mcid, component_type) VALUES (?, ?, ?)"),
                {tmpl->getId(), id, RcCodes::linkText(M::kKind)}))
            return false;
    }
    return true;
}

// Inserts a template whose id is 0 or less, or updates one above 0, and then saves its fields in
// the same transaction. Returns the template's id, 0 for a null template and -1 on failure.
int KvDbSql::saveRcTemplate(RcTemplate *tmpl)
{
    qCDebug(lcStorage) << "In KvDbSql::saveRcTemplate... ";
    if (!tmpl)
        return 0;
    // Declared before the transaction and so destroyed after it: on an early return the
    // transaction ends first, then the ids on the objects go back to what they were.
    RestoreUnlessDone restore(RcIds::of(tmpl));
    SqlTransaction tx;
    if (!tx.isActive())
        return -1;
    const bool isNew = tmpl->getId() <= 0;
    // Shared by both statements, which differ only in where the id goes: first in the insert, last
    // in the update.
    const QVariantList texts{text(tmpl->getName()), text(tmpl->getDescription()), yesNo(tmpl->getSystemUse())};
    if (isNew) {
        const int id = nextId(QStringLiteral("rctemplate"), QStringLiteral("tid"));
        if (id < 1
            || !SqlExec::exec(QStringLiteral("INSERT INTO rctemplate (tid, mt_name, mt_description, system_use) "
                                             "VALUES (?, ?, ?, ?)"),
                              QVariantList{id} + texts))
            return -1;
        // Set before the fields are saved, since saveFieldsOf reads it for the link rows.
        tmpl->setId(id);
    } else if (!SqlExec::exec(QStringLiteral("UPDATE rctemplate SET mt_name = ?, mt_description = ?, system_use = ? "
                                             "WHERE tid = ?"),
                              texts + QVariantList{tmpl->getId()})) {
        return -1;
    }
    // Fields in the order number, date, text, reference.
    if (!saveFieldsOf<RcMetaNumber>(tmpl, isNew) || !saveFieldsOf<RcMetaDate>(tmpl, isNew)
        || !saveFieldsOf<RcMetaString>(tmpl, isNew) || !saveFieldsOf<RcMetaReference>(tmpl, isNew) || !tx.commit())
        return -1;
    restore.done();
    return tmpl->getId();
}

// Moves the records to the given template and saves them as imported, skipping null entries.
// Returns how many were stored, or -1 at the first failure. It opens no transaction of its own:
// the two import methods hold one, so that a failure on the third record also undoes the first
// two.
int KvDbSql::storeImportedRecords(int templateId, QList<RcTemplateInstance *> *records)
{
    int stored = 0;
    for (RcTemplateInstance *record : *records) {
        if (!record)
            continue;
        record->setTemplateId(templateId);
        if (saveRcTemplateInstance(record, true) < 1)
            return -1;
        ++stored;
    }
    return stored;
}

// Stores a template, files it in a folder and, if asked, stores its records, all or nothing.
// Returns the number of records stored, 0 if the template or folder is null or no records are
// wanted, and -1 on failure.
int KvDbSql::importRcTemplate(RcTemplate *tmpl, RcTemplateFolder *folder, bool withRecords,
                              QList<RcTemplateInstance *> *records)
{
    if (!tmpl || !folder)
        return 0;
    // The inner saves keep their new ids once they have finished, even if a later step fails. The
    // import therefore takes its own restores of the template and all the records before anything
    // is saved.
    const auto restoreTemplate = RcIds::of(tmpl);
    const auto restoreRecords = restoreOf(records ? *records : QList<RcTemplateInstance *>());
    RestoreUnlessDone restore([=] {
        restoreTemplate();
        restoreRecords();
    });
    SqlTransaction tx;
    bool inserted = false;
    // The template is saved first because the folder link needs its id. A link that is already
    // there is no failure, so inserted is not looked at.
    if (!tx.isActive() || saveRcTemplate(tmpl) < 1 || !fileTemplateInFolder(tmpl->getId(), folder->getId(), &inserted))
        return -1;
    const int stored = withRecords && records ? storeImportedRecords(tmpl->getId(), records) : 0;
    if (stored < 0 || !tx.commit())
        return -1;
    restore.done();
    return stored;
}

// Adds records to a template that is already stored and stays unchanged. The records are stored
// together or not at all, and the result is their number, or -1 on failure.
int KvDbSql::importIntoExistingRcTemplate(RcTemplate *tmpl, QList<RcTemplateInstance *> *records)
{
    if (!tmpl || !records)
        return 0;
    RestoreUnlessDone restore(restoreOf(*records));
    SqlTransaction tx;
    const int stored = tx.isActive() ? storeImportedRecords(tmpl->getId(), records) : -1;
    if (stored < 0 || !tx.commit())
        return -1;
    restore.done();
    return stored;
}

// Deletes a template with its folder links, bookmarks, fields and records. It also runs as a step
// of deleteTemplateFolder, inside that method's transaction. The caller's list is added to only
// after the commit, so a failure leaves it as it was; a null list is allowed.
bool KvDbSql::deleteRcTemplate(int id, RcDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteRcTemplate...";
    SqlTransaction tx;
    if (!tx.isActive() || !exec("DELETE FROM rctemplate WHERE tid = ?", {id})
        || !exec("DELETE FROM rc_template2group WHERE tid = ?", {id})
        || !exec("DELETE FROM rc_template2bookmark WHERE tid = ?", {id}))
        return false;
    // Collected apart from the caller's list. The record deletes below add to it too, so that a
    // single add() at the end reports everything.
    RcDeletion gone;
    // Every link is read before the first field goes.
    QList<QPair<int, int>> links;
    if (!readLinks("SELECT mcid, component_type FROM rc_template2component WHERE tid = ?", id, &links))
        return false;
    for (const auto &link : std::as_const(links)) {
        const RcKinds::Tables *t = RcKinds::tablesOf(link.second);
        if (!deleteById(t->fieldTable, t->fieldKey, link.first))
            return false;
        gone.fields[link.second].append(link.first);
    }
    QList<int> records;
    if (!exec("DELETE FROM rc_template2component WHERE tid = ?", {id})
        || !readIds(QStringLiteral("SELECT tiid FROM rctemplate_instance WHERE tid = ?"), {id}, &records))
        return false;
    // The ids were all read beforehand, so deleting a record does not disturb a query still being
    // read.
    for (int record : std::as_const(records)) {
        if (!deleteRcTemplateInstance(record, &gone))
            return false;
    }
    if (!tx.commit())
        return false;
    gone.templates.append(id);
    if (deleted)
        deleted->add(gone);
    return true;
}

// Deletes a field everywhere: its row, the values that records hold for it, the links to those
// values and the links to templates. For a kind without tables only the template links are
// deleted.
bool KvDbSql::deleteRcMetaComponent(RceComponentType kind, int id, RcDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteRcMetaComponent...";
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    RcDeletion gone;
    if (const RcKinds::Tables *t = RcKinds::tablesOf(kind)) {
        // The values records hold for the field go with it, with their links.
        QList<int> values;
        const QString valuesOfField =
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(QLatin1String(t->valueKey), QLatin1String(t->valueTable), QLatin1String(t->valueField));
        // The order matters. The value ids are read for the report, and the link delete finds its
        // rows through a subquery on the value table, so the values themselves must go last. The
        // kind is bound before the id because its placeholder comes first, ahead of the subquery.
        if (!deleteById(t->fieldTable, t->fieldKey, id) || !readIds(valuesOfField, {id}, &values)
            || !SqlExec::exec(QStringLiteral("DELETE FROM rc_templateinstance2component "
                                             "WHERE component_type = ? AND vcid IN (%1)")
                                  .arg(valuesOfField),
                              {RcCodes::linkText(kind), id})
            || !deleteById(t->valueTable, t->valueField, id))
            return false;
        gone.fields[kind].append(id);
        gone.values[kind] = values;
    }
    if (!exec("DELETE FROM rc_template2component WHERE mcid = ? AND component_type = ?", {id, RcCodes::linkText(kind)})
        || !tx.commit())
        return false;
    if (deleted)
        deleted->add(gone);
    return true;
}

// Removes only the link: the field's own row and the values that records hold for it stay.
// deleteRcMetaComponent is the one that deletes those.
bool KvDbSql::deleteFieldFromTemplate(RceComponentType kind, int fieldId, int templateId)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteFieldFromTemplate...";
    // An id names a field only together with its kind.
    return exec("DELETE FROM rc_template2component WHERE tid = ? AND mcid = ? AND component_type = ?",
                {templateId, fieldId, RcCodes::linkText(kind)});
}

// ---- Template folders ----

bool KvDbSql::fileTemplateInFolder(int templateId, int folderId, bool *inserted)
{
    *inserted = false;
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    // COUNT gives 0 or more, so the fallback of -1 tells a failed query from a template that is
    // not in the folder yet.
    const int links = SqlExec::scalar(QStringLiteral("SELECT COUNT(*) FROM rc_template2group "
                                                     "WHERE group_id = ? AND tid = ?"),
                                      {folderId, templateId}, -1)
                          .toInt();
    if (links < 0)
        return false;
    // Filing a template twice adds no second row: with one link present, nothing is inserted,
    // inserted stays false and the result is still true.
    if (links == 0) {
        if (!exec("INSERT INTO rc_template2group (tid, group_id) VALUES (?, ?)", {templateId, folderId}))
            return false;
        *inserted = true;
    }
    return tx.commit();
}

bool KvDbSql::saveRcTemplateToFolder(RcTemplate *tmpl, RcTemplateFolder *folder)
{
    // A template or folder not stored yet has no id to link.
    if (!tmpl || !folder || tmpl->getId() < 1 || folder->getId() < 1)
        return false;
    bool inserted = false;
    // Unlike an import, this reports false for a template that was already in the folder, so true
    // means that a new link was made.
    return fileTemplateInFolder(tmpl->getId(), folder->getId(), &inserted) && inserted;
}

bool KvDbSql::deleteRcTemplateFromFolder(RcTemplate *tmpl, RcTemplateFolder *folder)
{
    if (!tmpl || !folder)
        return false;
    qCDebug(lcStorage) << "In KvDbSql::deleteRcTemplateFromFolder...";
    return exec("DELETE FROM rc_template2group WHERE tid = ? AND group_id = ?", {tmpl->getId(), folder->getId()});
}

int KvDbSql::createTemplateFolder(int parentId, const QString &name, const QString &description, const QString &image)
{
    qCDebug(lcStorage) << "In KvDbSql::createTemplateFolder...";
    return insertWithNextId(QStringLiteral("collection_rctemplate"), QStringLiteral("coll_id"),
                            {{QStringLiteral("INSERT INTO collection_rctemplate (coll_id, coll_name, coll_description, "
                                             "coll_image, parent_id) VALUES (?, ?, ?, ?, ?)"),
                              {text(name), text(description), text(image), parentId}}});
}

bool KvDbSql::renameTemplateFolder(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbSql::renameTemplateFolder... ";
    return renameRow("collection_rctemplate", "coll_name", "coll_id", id, name);
}

// Deletes a folder, the folders below it and all templates filed in them, in one transaction.
// Returns false if the folder does not exist. Folders are reported in the order the walk gives
// them, children before parents.
bool KvDbSql::deleteTemplateFolder(int id, RcDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteTemplateFolder...";
    SqlTransaction tx;
    if (!tx.isActive()
        || SqlExec::scalar(QStringLiteral("SELECT COUNT(*) FROM collection_rctemplate WHERE coll_id = ?"), {id}, 0)
                   .toInt()
               < 1)
        return false;
    // The folder and the folders below it, found by query, each once (a
    // folder filed below itself in damaged data ends the walk).
    QList<int> folders;
    if (!TreeWalk::childrenFirst(
            QStringLiteral("SELECT coll_id FROM collection_rctemplate WHERE parent_id = ? ORDER BY coll_id"), id,
            &folders))
        return false;
    RcDeletion gone;
    // The templates are read folder by folder, not all in advance. If template 7 is filed in
    // folders 3 and 5, deleting it with folder 3 also removes its link to folder 5, so it is not
    // met again there.
    for (int folder : std::as_const(folders)) {
        QList<int> templates;
        if (!exec("DELETE FROM collection_rctemplate WHERE coll_id = ?", {folder})
            || !readIds(QStringLiteral("SELECT tid FROM rc_template2group WHERE group_id = ?"), {folder}, &templates))
            return false;
        for (int tmpl : std::as_const(templates)) {
            if (!deleteRcTemplate(tmpl, &gone))
                return false;
        }
        if (!exec("DELETE FROM rc_template2group WHERE group_id = ?", {folder}))
            return false;
        gone.folders.append(folder);
    }
    if (!tx.commit())
        return false;
    if (deleted)
        deleted->add(gone);
    return true;
}

// ---- Records and values ----

bool KvDbSql::linkValue(int recordId, int valueId, RceComponentType kind)
{
    // The kind is stored with the link because a value id only has meaning within the table of its
    // kind.
    return exec("INSERT INTO rc_templateinstance2component (tiid, vcid, component_type) VALUES (?, ?, ?)",
                {recordId, valueId, RcCodes::linkText(kind)});
}

template<class V>
int KvDbSql::createValue(V *value)
{
    // Inserts a value and sets its id on the object. The link to a record is left to the caller.
    // Returns -1 for a null value, a kind that is not that of the class, or a text that valueText
    // refuses.
    if (!value || value->getComponentType() != V::kKind)
        return -1;
    Columns columns;
    if (!valueColumns(value, &columns))
        return -1;
    const RcKinds::Tables *t = RcKinds::tablesOf(V::kKind);
    const QString sql = insertSql(t->valueTable, t->valueKey, columns);
    int id = value->getId();
    // A value that already has an id above 0 is inserted under that id; otherwise the next free
    // one is taken. The statement is the same, with the id bound first in both cases.
    if (id > 0) {
        if (!SqlExec::exec(sql, QVariantList{id} + valuesOf(columns)))
            return -1;
    } else {
        id = insertWithNextId(QLatin1String(t->valueTable), QLatin1String(t->valueKey), {{sql, valuesOf(columns)}});
        if (id < 1)
            return -1;
    }
    value->setId(id);
    return id;
}

// Updates the row of a value by its id. A number text that does not fit its field makes this fail
// before any statement runs.
template<class V>
bool KvDbSql::saveValue(V *value)
{
    Columns columns;
    if (!value || !valueColumns(value, &columns))
        return false;
    const RcKinds::Tables *t = RcKinds::tablesOf(V::kKind);
    return SqlExec::exec(updateSql(t->valueTable, t->valueKey, columns), valuesOf(columns) << value->getId());
}

// Gives the value the id of the field that has its label. If the tie yields no field, the value is
// left unchanged and the result is false. This only changes the object; nothing is written.
template<class V>
bool KvDbSql::matchValue(V *value, RcLabelTie<typename V::FieldClass> &tie)
{
    if (!value)
        return false;
    auto *field = tie.take(value->getLabel());
    if (field)
        value->setMetaComponent(field->getId(), V::kKind);
    return field;
}

template<class V>
bool KvDbSql::saveValuesOf(RcTemplateInstance *record, bool matchFields, RcTemplate *tmpl)
{
    using Fields = QList<typename V::FieldClass *>;
    // The same tie by label as the reader checked the file with.
    RcLabelTie<typename V::FieldClass> tie(matchFields && tmpl ? *tmpl->componentList<typename V::FieldClass>()
                                                               : Fields());
    // Saves the record's values of one class. The record must already have its id, since the links
    // name it. One tie serves the whole list, and the values are offered to it in list order.
    const QList<V *> values = *record->valueList<V>();
    for (V *value : values) {
        if (!value)
            continue;
        // As with fields, a negative id marks a value still to be inserted and linked. Imported
        // values are inserted whatever their id, since they have no row for this record yet.
        if (!matchFields && value->getId() >= 0) {
            if (!saveValue(value))
                return false;
            continue;
        }
        // Matching comes before the kind test and the insert, because it sets the field id that
        // goes into the row. A value without a match is not an error here.
        if (matchFields)
            matchValue(value, tie);
        // Passed over here, since createValue would answer -1 and so fail the whole record.
        if (value->getComponentType() != V::kKind)
            continue;
        const int id = createValue(value);
        if (id < 1 || !linkValue(record->getId(), id, V::kKind))
            return false;
        value->setRecordId(record->getId());
    }
    return true;
}

// Gives a new record one value for each field of one class in its template. The values are locals,
// so only their rows and links remain: the record object itself gets no value objects from this.
template<class M>
bool KvDbSql::createFreshValues(RcTemplate *tmpl, int recordId)
{
    for (M *field : *tmpl->componentList<M>()) {
        if (!field)
            continue;
        typename M::ValueClass value; // empty text, "0", now, no item
        value.setMetaComponent(field->getId(), M::kKind);
        // Only numbers have a unit. Starting from the field's default saves the user from choosing
        // it in each new record.
        if constexpr (std::is_same_v<M, RcMetaNumber>)
            value.setUnitId(field->getDefaultUnitId());
        const int id = createValue(&value);
        if (id < 1 || !linkValue(recordId, id, M::kKind))
            return false;
    }
    return true;
}

int KvDbSql::createRcValueDate(RcValueDate *value)
{
    return createValue(value);
}

int KvDbSql::createRcValueNumber(RcValueNumber *value)
{
    return createValue(value);
}

int KvDbSql::createRcValueReference(RcValueReference *value)
{
    return createValue(value);
}

int KvDbSql::createRcValueString(RcValueString *value)
{
    return createValue(value);
}

bool KvDbSql::saveRcValueDate(RcValueDate *value)
{
    return saveValue(value);
}

bool KvDbSql::saveRcValueNumber(RcValueNumber *value)
{
    return saveValue(value);
}

bool KvDbSql::saveRcValueReference(RcValueReference *value)
{
    return saveValue(value);
}

bool KvDbSql::saveRcValueString(RcValueString *value)
{
    return saveValue(value);
}

// Matches a single value against all fields of its class in the template. The tie is built anew
// for each call, whereas saveValuesOf shares one between the values of a record.
template<class V>
bool KvDbSql::matchLoneValue(V *value, RcTemplate *tmpl)
{
    if (!value || !tmpl)
        return false;
    RcLabelTie<typename V::FieldClass> tie(*tmpl->componentList<typename V::FieldClass>());
    return matchValue(value, tie);
}

// Sets the field on the object without touching the database; a save has to follow to store it.
// The result tells whether a field with the value's label was found.
bool KvDbSql::utilSetMetaId(RcValueDate *value, RcTemplate *tmpl)
{
    return matchLoneValue(value, tmpl);
}

bool KvDbSql::utilSetMetaId(RcValueNumber *value, RcTemplate *tmpl)
{
    return matchLoneValue(value, tmpl);
}

bool KvDbSql::utilSetMetaId(RcValueReference *value, RcTemplate *tmpl)
{
    return matchLoneValue(value, tmpl);
}

bool KvDbSql::utilSetMetaId(RcValueString *value, RcTemplate *tmpl)
{
    return matchLoneValue(value, tmpl);
}

// Saves a record together with its values. One with an id above 0 is updated; a new one gets
// either its own values, if imported, or a fresh value for each field of its template. Returns the
// record's id, 0 for a null record and -1 on failure.
int KvDbSql::saveRcTemplateInstance(RcTemplateInstance *record, bool imported)
{
    qCDebug(lcStorage) << "In KvDbSql::saveRcTemplateInstance... ";
    if (!record)
        return 0;
    RestoreUnlessDone restore(RcIds::of(record));
    SqlTransaction tx;
    if (!tx.isActive())
        return -1;
    // The imported flag plays no part here: a record that already has an id is updated in either
    // case, and its values are not matched by label.
    if (record->getId() > 0) {
        if (!exec("UPDATE rctemplate_instance SET notes = ?, tid = ? WHERE tiid = ?",
                  {text(record->getNotes()), record->getTemplateId(), record->getId()})
            || !saveValuesOf<RcValueNumber>(record, false, nullptr)
            || !saveValuesOf<RcValueDate>(record, false, nullptr)
            || !saveValuesOf<RcValueString>(record, false, nullptr)
            || !saveValuesOf<RcValueReference>(record, false, nullptr))
            return -1;
    } else {
        const int id = nextId(QStringLiteral("rctemplate_instance"), QStringLiteral("tiid"));
        if (id < 1
            || !exec("INSERT INTO rctemplate_instance (tiid, notes, tid) VALUES (?, ?, ?)",
                     {id, text(record->getNotes()), record->getTemplateId()}))
            return -1;
        record->setId(id);
        // The template comes from the buffer, not from the database. An imported record can do
        // without it, and its values then go unmatched, but a fresh record cannot, because its
        // values are made from the template's fields.
        RcTemplate *tmpl = gpBuf ? gpBuf->getRecordTemplate(record->getTemplateId()) : nullptr;
        if (imported) {
            // The record's own values, each matched to its field by label.
            if (!saveValuesOf<RcValueDate>(record, true, tmpl) || !saveValuesOf<RcValueNumber>(record, true, tmpl)
                || !saveValuesOf<RcValueReference>(record, true, tmpl)
                || !saveValuesOf<RcValueString>(record, true, tmpl))
                return -1;
        } else if (!tmpl || !createFreshValues<RcMetaNumber>(tmpl, id) || !createFreshValues<RcMetaString>(tmpl, id)
                   || !createFreshValues<RcMetaDate>(tmpl, id) || !createFreshValues<RcMetaReference>(tmpl, id)) {
            // A record of an unknown template is not stored.
            return -1;
        }
    }
    if (!tx.commit())
        return -1;
    restore.done();
    return record->getId();
}

// Deletes a record with its category links, its values and their links, and detaches the to-dos
// and references that name it. It runs alone or as a step of deleteRcTemplate. The links are read
// before they are deleted, as they are the only way to find the values.
bool KvDbSql::deleteRcTemplateInstance(int id, RcDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteRcTemplateInstance...";
    SqlTransaction tx;
    QList<QPair<int, int>> links;
    if (!tx.isActive() || !exec("DELETE FROM rctemplate_instance WHERE tiid = ?", {id})
        || !exec("DELETE FROM rc_templateinstance2cat WHERE tiid = ?", {id})
        || !readLinks("SELECT vcid, component_type FROM rc_templateinstance2component WHERE tiid = ?", id, &links))
        return false;
    RcDeletion gone;
    for (int kind : {RCE_DATETIME, RCE_NUMBER, RCE_REFERENCE, RCE_STRING}) {
        const RcKinds::Tables *t = RcKinds::tablesOf(kind);
        for (const auto &link : std::as_const(links)) {
            // Ids are compared within one kind only: a number value 5 and a text value 5 are
            // different rows in different tables.
            if (link.second != kind)
                continue;
            if (!deleteById(t->valueTable, t->valueKey, link.first))
                return false;
            gone.values[kind].append(link.first);
        }
    }
    // Whatever named the record names none now: its id may be given again.
    if (!exec("DELETE FROM rc_templateinstance2component WHERE tiid = ?", {id})
        || !exec("UPDATE todos SET tiid = -1 WHERE tiid = ?", {id}) || !clearReferences(RCR_RECORD, id) || !tx.commit())
        return false;
    gone.records.append(id);
    if (deleted)
        deleted->add(gone);
    return true;
}

// ---- Units and unit sets ----

int KvDbSql::insertUnit(RcMetaUnit *unit)
{
    // The four values follow the columns after unit_id, whose value insertWithNextId supplies. The
    // unit object is not changed, so a caller that keeps it has to set the id itself.
    return insertWithNextId(
        QStringLiteral("rcmeta_units"), QStringLiteral("unit_id"),
        {{QStringLiteral("INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, "
                         "display_weight) VALUES (?, ?, ?, ?, ?)"),
          {text(unit->getName()), text(unit->getDescription()), unit->getGroupId(), unit->getDisplayWeight()}}});
}

// Returns the new id, or -1 for a null unit, without setting it on the object; saveRcMetaUnit does
// set it.
int KvDbSql::createRcMetaUnit(RcMetaUnit *unit)
{
    return unit ? insertUnit(unit) : -1;
}

bool KvDbSql::saveRcMetaUnit(RcMetaUnit *unit)
{
    qCDebug(lcStorage) << "In KvDbSql::saveRcMetaUnit...";
    if (!unit)
        return false;
    // An id of 0 or less means the unit is not stored yet and is inserted below.
    if (unit->getId() > 0)
        return exec("UPDATE rcmeta_units SET unit_name = ?, unit_desc = ?, group_id = ?, display_weight = ? "
                    "WHERE unit_id = ?",
                    {text(unit->getName()), text(unit->getDescription()), unit->getGroupId(), unit->getDisplayWeight(),
                     unit->getId()});
    const int id = insertUnit(unit);
    if (id < 1)
        return false;
    unit->setId(id);
    return true;
}

bool KvDbSql::saveRcMetaUnitGroup(RcMetaUnitGroup *group)
{
    qCDebug(lcStorage) << "In KvDbSql::saveRcMetaUnitGroup...";
    if (!group)
        return false;
    // In the order both statements use, so the update only adds the id at the end and the insert
    // gets it in front.
    const QVariantList values{text(group->getName()), text(group->getDescription()), yesNo(group->getSystemUse())};
    if (group->getId() > 0)
        return SqlExec::exec(QStringLiteral("UPDATE rcmeta_unit_groups SET group_name = ?, group_desc = ?, "
                                            "system_use = ? WHERE group_id = ?"),
                             values + QVariantList{group->getId()});
    const int id = insertWithNextId(QStringLiteral("rcmeta_unit_groups"), QStringLiteral("group_id"),
                                    {{QStringLiteral("INSERT INTO rcmeta_unit_groups (group_id, group_name, "
                                                     "group_desc, system_use) VALUES (?, ?, ?, ?)"),
                                      values}});
    if (id < 1)
        return false;
    group->setId(id);
    return true;
}

bool KvDbSql::renameMetaUnitGroup(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbSql::renameMetaUnitGroup... ";
    return renameRow("rcmeta_unit_groups", "group_name", "group_id", id, name);
}

bool KvDbSql::renameMetaUnit(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbSql::renameMetaUnit... ";
    return renameRow("rcmeta_units", "unit_name", "unit_id", id, name);
}

// Deletes a unit set with its units, unless it belongs to the system. Number fields and values
// that used one of the units are kept and get -1 as their unit.
bool KvDbSql::deleteRcMetaUnitGroup(int id, RcDeletion *deleted)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteRcMetaUnitGroup...";
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    // COALESCE turns a NULL flag into text, so a set without a flag still counts as found and can
    // be deleted.
    const QVariant system = SqlExec::scalar(
        QStringLiteral("SELECT COALESCE(system_use, '') FROM rcmeta_unit_groups WHERE group_id = ?"), {id});
    if (!system.isValid() || system.toString() == QLatin1String("Y"))
        return false; // no such set, or one of the system's
    // Its units go with it; fields and values that named them name none.
    QList<int> units;
    // The two updates find the affected units through rcmeta_units, so the units are deleted last.
    // If they went first, the subqueries would find nothing and fields and values would keep ids
    // of units that are gone.
    if (!readIds(QStringLiteral("SELECT unit_id FROM rcmeta_units WHERE group_id = ?"), {id}, &units)
        || !exec("DELETE FROM rcmeta_unit_groups WHERE group_id = ?", {id})
        || !exec("UPDATE rcmeta_number SET unit_group_id = -1 WHERE unit_group_id = ?", {id})
        || !exec("UPDATE rcmeta_number SET unit_id_default = -1 "
                 "WHERE unit_id_default IN (SELECT unit_id FROM rcmeta_units WHERE group_id = ?)",
                 {id})
        || !exec(
            "UPDATE rcvalue_number SET muid = -1 WHERE muid IN (SELECT unit_id FROM rcmeta_units WHERE group_id = ?)",
            {id})
        || !exec("DELETE FROM rcmeta_units WHERE group_id = ?", {id}) || !tx.commit())
        return false;
    if (deleted) {
        deleted->unitGroups.append(id);
        deleted->units += units;
    }
    return true;
}

// Deletes one unit and sets the fields and values that named it to -1. The steps are chained so
// that the first failure skips the rest, the commit included.
bool KvDbSql::deleteRcMetaUnit(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::deleteRcMetaUnit...";
    SqlTransaction tx;
    return tx.isActive() && exec("DELETE FROM rcmeta_units WHERE unit_id = ?", {id})
           && exec("UPDATE rcmeta_number SET unit_id_default = -1 WHERE unit_id_default = ?", {id})
           && exec("UPDATE rcvalue_number SET muid = -1 WHERE muid = ?", {id}) && tx.commit();
}
