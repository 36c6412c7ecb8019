/*
 * Fills templates, folders, records, units and foods, either a whole table into a map or one
 * owner's linked rows into that owner. Links that are a bare id go through SqlExec::forEachId,
 * those with more columns through forEachRow. Whole tables go through RowReader::readInto with a
 * function that makes an object from a row, except nutrient definitions, where some rows are
 * skipped. Subfolders, units and nutrient values depend on objects looked up in the shared gpBuf,
 * and an id it cannot resolve is left out. A null owner ends a call early with 0 or -1, depending
 * on the method.
 */
#include "model/kvcategoryfood.h"
#include "model/kvtagfood.h"
#include "model/rcfood.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbfillsql.h"
#include "storage/rcrows.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

namespace {
// Hands each row of `sql` to `each`; returns the number of rows read.
template<class Each>
int forEachRow(const QString &sql, const QVariantList &values, Each each)
{
    // The callback gets the reader itself, standing on the current row, so it has to take its
    // values before it returns. Rows the callback chooses to ignore are counted as well.
    RowReader row(sql, values);
    int rows = 0;
    for (; row.next(); ++rows)
        each(row);
    return rows;
}
}

// ---- Templates, folders and fields ----

int KvDbFillSql::fillComponentsForTemplate(RcTemplate *tmpl) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillComponentsForTemplate...";
    if (!tmpl)
        return -1;
    // The arguments are swapped against the SELECT: the type comes from column 1 and the id from
    // column 0. fillComponentsForTemplateInstance does the same with its own table.
    return forEachRow(QStringLiteral("SELECT mcid, component_type FROM rc_template2component WHERE tid = ?"),
                      {tmpl->getId()},
                      [tmpl](const RowReader &row) { tmpl->addComponentAssociation(row.textAt(1), row.intAt(0)); });
}

int KvDbFillSql::fillTemplatesForTemplateGroup(RcTemplateFolder *folder) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillTemplatesForTemplateGroup...";
    if (!folder)
        return -1;
    return SqlExec::forEachId(QStringLiteral("SELECT tid FROM rc_template2group WHERE group_id = ?"),
                              {folder->getId()}, [folder](int id) { folder->addTemplateAssociation(id); });
}

int KvDbFillSql::fillTemplateFolderSubFolders(RcTemplateFolder *folder) const
{
    if (!folder)
        return 0;
    return SqlExec::forEachId(QStringLiteral("SELECT coll_id FROM collection_rctemplate WHERE parent_id = ?"),
                              {folder->getId()}, [folder](int id) {
                                  // A missing buffer is treated like an unknown folder: the id is
                                  // passed over and no null pointer reaches the folder. The
                                  // subfolder comes from the buffer and is not created here.
                                  if (RcTemplateFolder *sub = gpBuf ? gpBuf->getRecordTemplateFolder(id) : nullptr)
                                      folder->addSubFolder(sub);
                              });
}

int KvDbFillSql::fillAllTemplateGroups(QMap<int, RcTemplateFolder *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllTemplateGroups...";
    // kFolderColumns and folderFromRow belong together; a change to the order of one has to be
    // made in the other.
    return RowReader::readInto(
        map, QStringLiteral("SELECT %1 FROM collection_rctemplate").arg(QLatin1String(RcRows::kFolderColumns)),
        RcRows::folderFromRow);
}

// ---- Records and units ----

int KvDbFillSql::fillComponentsForTemplateInstance(RcTemplateInstance *record) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillComponentsForTemplateInstance...";
    if (!record)
        return 0;
    return forEachRow(
        QStringLiteral("SELECT vcid, component_type FROM rc_templateinstance2component WHERE tiid = ?"),
        {record->getId()},
        [record](const RowReader &row) { record->addComponentAssociation(row.textAt(1), row.intAt(0)); });
}

int KvDbFillSql::fillCategoriesForTemplateInstance(RcTemplateInstance *record) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForTemplateInstance...";
    if (!record)
        return 0;
    return SqlExec::forEachId(QStringLiteral("SELECT cat_id FROM rc_templateinstance2cat WHERE tiid = ?"),
                              {record->getId()}, [record](int id) { record->addCategoryAssociation(id); });
}

int KvDbFillSql::fillUnitsForUnitGroup(RcMetaUnitGroup *group) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillUnitsForUnitGroup...";
    if (!group)
        return -1;
    // Empties the group before reading, so filling it twice does not list its units twice, and a
    // group whose units are all gone ends up empty.
    group->clearUnits();
    // The weight fixes the order of the addUnit calls: units with weights 30, 10 and 20 are added
    // as 10, 20, 30. Units of equal weight have no promised order.
    return SqlExec::forEachId(
        QStringLiteral("SELECT unit_id FROM rcmeta_units WHERE group_id = ? ORDER BY display_weight ASC"),
        {group->getId()}, [group](int id) {
            if (RcMetaUnit *unit = gpBuf ? gpBuf->getMetaUnit(id) : nullptr)
                group->addUnit(unit);
        });
}

int KvDbFillSql::fillAllTemplateInstances(QMap<int, RcTemplateInstance *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllTemplateInstances...";
    // Clearing a QMap of raw pointers drops the entries but does not delete the records, so
    // whoever has to free them needs pointers of their own before this call.
    map.clear();
    return RowReader::readInto(map,
                               QStringLiteral("SELECT %1 FROM rctemplate_instance ORDER BY timestamp")
                                   .arg(QLatin1String(RcRows::kRecordColumns)),
                               RcRows::recordFromRow);
}

int KvDbFillSql::fillAllMetaUnits(QMap<int, RcMetaUnit *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllMetaUnits...";
    return RowReader::readInto(
        map, QStringLiteral("SELECT unit_id, group_id, display_weight, unit_name, unit_desc FROM rcmeta_units"),
        [](const RowReader &row) {
            // The constructor takes the values in the order of the SELECT, and the first three are
            // all integers, so swapped columns would still compile.
            return new RcMetaUnit(row.intAt(0), row.intAt(1), row.intAt(2), row.textAt(3), row.textAt(4));
        });
}

int KvDbFillSql::fillAllMetaUnitGroups(QMap<int, RcMetaUnitGroup *> &byId,
                                       QMap<QString, RcMetaUnitGroup *> &byName) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllMetaUnitGroups...";
    // readInto files the group by id and the callback files the same pointer by name, so the
    // object must be deleted through one map only.
    return RowReader::readInto(byId,
                               QStringLiteral("SELECT group_id, group_name, group_desc, system_use "
                                              "FROM rcmeta_unit_groups ORDER BY group_name"),
                               [&byName](const RowReader &row) {
                                   // Only a capital "Y" counts as system use; other text, a small
                                   // "y" included, gives false.
                                   auto *group = new RcMetaUnitGroup(row.intAt(0), row.textAt(1), row.textAt(2),
                                                                     row.textAt(3) == QLatin1String("Y"));
                                   // insert() replaces an existing entry: if groups 3 and 8 have
                                   // the same name, byId holds both while byName keeps the one
                                   // read last.
                                   byName.insert(group->getName(), group);
                                   return group;
                               });
}

// ---- Food ----

int KvDbFillSql::fillNutrientsForFood(RcMetaFood *food) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillNutrientsForFood...";
    if (!food)
        return 0;
    // Matched as text: the food number keeps its leading zeros.
    return forEachRow(QStringLiteral("SELECT Nutr_Val, Nutr_No FROM rcfood_nut_data WHERE NDB_No = ?"),
                      {food->getNumberText()}, [food](const RowReader &row) {
                          // The definition is looked up before the value is allocated, so leaving
                          // early for an unknown nutrient has nothing to free.
                          RcMetaNutrientDefinition *definition =
                              gpBuf ? gpBuf->getMetaFoodNutrient(row.intAt(1)) : nullptr;
                          // The skipped row still counts in the result: three rows with one
                          // unknown nutrient add 2 values and return 3.
                          if (!definition)
                              return;
                          auto *amount = new RcValueFoodNutrient;
                          amount->setDefinition(definition);
                          amount->setAmount(row.doubleAt(0));
                          food->addNutrientValue(amount);
                      });
}

int KvDbFillSql::fillFoodTagsForFood(RcMetaFood *food) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillFoodTagsForFood...";
    if (!food)
        return -1;
    // The old tags go first, so tags removed from the table do not survive a second fill.
    food->clearTagAssociations();
    return SqlExec::forEachId(QStringLiteral("SELECT tag_id FROM rc_metafood2tag WHERE mfid = ?"), {food->getId()},
                              [food](int id) { food->addTagAssociation(id); });
}

int KvDbFillSql::fillCategoriesForFood(RcMetaFood *food) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForFood...";
    if (!food)
        return 0;
    return SqlExec::forEachId(QStringLiteral("SELECT cat_id FROM metafood2catfood WHERE mfid = ?"), {food->getId()},
                              [food](int id) { food->addCategoryAssociation(id); });
}

int KvDbFillSql::fillAllMetaFoods(QMap<int, RcMetaFood *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllMetaFoods...";
    return RowReader::readInto(
        map,
        QStringLiteral("SELECT NDB_No, FdGrp_Cd, Long_Desc, Shrt_Desc, ComName, ManufacName, Survey, Ref_Desc, "
                       "Refuse, SciName, N_Factor, Pro_Factor, Fat_Factor, CHO_Factor FROM rcfood_food_des"),
        [](const RowReader &row) {
            // NDB_No is passed twice, as a number for the id and as text with its leading zeros,
            // which fillNutrientsForFood later matches on. From there on the column numbers run
            // one behind the constructor's argument positions.
            return new RcMetaFood(row.intAt(0), row.textAt(0), row.intAt(1), row.textAt(2), row.textAt(3),
                                  row.textAt(4), row.textAt(5), row.textAt(6), row.textAt(7), row.intAt(8),
                                  row.textAt(9), row.doubleAt(10), row.doubleAt(11), row.doubleAt(12),
                                  row.doubleAt(13));
        });
}

int KvDbFillSql::fillAllFoodTags(QMap<int, KvTagFood *> &byId, QMap<QString, KvTagFood *> &byText) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllFoodTags...";
    return RowReader::readInto(
        byId, QStringLiteral("SELECT tag_id, tag_content, tag_count FROM tag_food ORDER BY tag_content"),
        [&byText](const RowReader &row) {
            auto *tag = new KvTagFood(row.intAt(0), row.textAt(1), row.intAt(2));
            // Both maps share the tag. Should two tags have the same text, byText keeps the later
            // one and byId both.
            byText.insert(tag->getText(), tag);
            return tag;
        });
}

int KvDbFillSql::fillAllNutrientDefinitions(QMap<int, RcMetaNutrientDefinition *> &byNumber,
                                            QMap<QString, RcMetaNutrientDefinition *> &byDescription) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllNutrientDefinitions...";
    // Counted separately because forEachRow would also count the rows skipped below.
    int filed = 0;
    forEachRow(QStringLiteral("SELECT Nutr_No, NutrDesc, Units FROM rcfood_nutr_def ORDER BY Nutr_No"), {},
               [&](const RowReader &row) {
                   const QString description = row.textAt(1);
                   // Descriptions that begin with a digit are left out, so "16:0" is skipped and
                   // "Protein" kept. The empty test must come first, as at(0) is not allowed on an
                   // empty string; an empty description is filed.
                   if (!description.isEmpty() && description.at(0).isDigit())
                       return;
                   auto *definition = new RcMetaNutrientDefinition(row.intAt(0), description, row.textAt(2));
                   byNumber.insert(definition->getNumber(), definition);
                   // When two numbers share a description, the later in Nutr_No order takes this
                   // entry, while byNumber keeps both and both are counted.
                   byDescription.insert(description, definition);
                   ++filed;
               });
    return filed;
}

int KvDbFillSql::fillAllFoodCategories(QMap<int, KvCategoryFood *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllFoodCategories...";
    // The names order the reading only; a walk over the map goes by its integer keys.
    return RowReader::readInto(
        map, QStringLiteral("SELECT %1 FROM cats_food ORDER BY cat_name").arg(QLatin1String(RcRows::kFoodCategoryColumns)),
        RcRows::foodCategoryFromRow);
}
