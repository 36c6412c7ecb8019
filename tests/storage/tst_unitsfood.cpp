// Units and unit sets through the cache, and the read-only food table with
// its nutrients, food categories and food tags.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvcategoryfood.h"
#include "model/kvtagfood.h"
#include "model/rcfood.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

namespace {

int rows(const QString &sql)
{
    return FreshCache::count(sql);
}

// Keeps the order of getUnits(), so comparing the result with a literal list checks the order of
// the units as well as which ones are there.
QStringList unitNames(RcMetaUnitGroup *group)
{
    QStringList names;
    for (const RcMetaUnit *unit : *group->getUnits())
        names.append(unit->getName());
    return names;
}

// The unit gets no id here. The tests that save one rely on saveRcMetaUnit() to assign it, and
// from then on the cache hands out this same object, so a caller must not delete it after saving.
RcMetaUnit *newUnit(const QString &name, int group, int weight)
{
    auto *unit = new RcMetaUnit;
    unit->setName(name);
    unit->setGroupId(group);
    unit->setDisplayWeight(weight);
    return unit;
}

// A template whose one number field measures in `group` with the default
// unit `unit`, and one record of it.
RcTemplateInstance *recordMeasuredIn(int group, int unit)
{
    auto *tmpl = new RcTemplate;
    auto *number = new RcMetaNumber;
    number->setUnitGroupId(group);
    number->setDefaultUnitId(unit);
    tmpl->addComponentAssociation(number);
    // The save has to come first: the record is created from the template's id, which the new
    // template only has once it is stored.
    if (gpBuf->saveRcTemplate(tmpl) != 1)
        return nullptr;
    RcTemplateInstance *record = gpBuf->createTemplateInstance(tmpl->getId());
    // A record without exactly one number value counts as a failure too. Callers check for nullptr
    // and can then use getNumberValues()->at(0) without testing the size.
    return record && record->getNumberValues()->size() == 1 ? record : nullptr;
}

} // namespace

// Each test that touches the database begins with its own FreshCache, so ids written as literals
// (8 for a new unit set, 41 for a new unit) do not depend on which tests ran before. Results are
// checked in two places: through the cached objects, and by plain SQL where the stored row itself
// matters.
class TestUnitsFood : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Units and unit sets ----

    void unitSetsAndUnitsInTheirOrders()
    {
        FreshCache cache;
        // The keys come back sorted by name, not by id: Weight has id 1 but stands last.
        QCOMPARE(cache->getUnitGroupsByName().keys(),
                 QStringList({"Count", "Energy", "Length", "Temperature", "Time", "Volume", "Weight"}));
        RcMetaUnitGroup *weight = cache->getMetaUnitGroup(1);
        QVERIFY(weight->getSystemUse());
        QCOMPARE(cache->getUnitGroupsByName().value(QStringLiteral("Weight")), weight);
        // This is the display order, not the alphabetical one, which would put Grams first.
        QCOMPARE(unitNames(weight), QStringList({"Kilograms", "Grams", "Pounds", "Ounces"}));
        QCOMPARE(weight->getUnits()->at(0), cache->getMetaUnit(1));
        QCOMPARE(cache->getMetaUnit(2)->getDescription(), QStringLiteral("g"));
        QCOMPARE(cache->getMetaUnitGroup(99), nullptr);

        // A switch of database reads the kind again.
        cache->utilResetRetrievedFlags();
        // Only the address of the earlier object is compared. The name is then read through a new
        // lookup, not through `weight`.
        QVERIFY(cache->getMetaUnitGroup(1) != weight);
        QCOMPARE(cache->getMetaUnitGroup(1)->getName(), QStringLiteral("Weight"));
    }

    void systemFlagIsExactlyY_data()
    {
        // The column names are the link to the test below: QFETCH reads "stored" and QTEST
        // compares with "system".
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("system");
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("lower case") << "y" << false;
        QTest::newRow("digit") << "1" << false;
        QTest::newRow("N") << "N" << false;
    }
    void systemFlagIsExactlyY()
    {
        QFETCH(QString, stored);
        FreshCache cache;
        QSqlQuery q;
        // The row is written before the cache is first asked for a unit set, so the lookup below
        // finds it.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO rcmeta_unit_groups (group_id, group_name, system_use) "
                                         "VALUES (20, 'Mine', ?)")));
        q.addBindValue(stored);
        QVERIFY(q.exec());
        QTEST(cache->getMetaUnitGroup(20)->getSystemUse(), "system");
        // A set without units gives an empty list, not a null pointer.
        QVERIFY(cache->getMetaUnitGroup(20)->getUnits()->isEmpty());
    }

    void unitListsAreReadOnceAndRefreshed()
    {
        FreshCache cache;
        RcMetaUnitGroup *weight = cache->getMetaUnitGroup(1);
        // This first call fills the list before the row is added behind the cache's back, so the
        // refresh below works on a list that was already read.
        QCOMPARE(weight->getUnits()->size(), 4);
        // A row the cache does not know is left out.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rcmeta_units (unit_id, unit_name, group_id, "
                                                "display_weight) VALUES (40, 'Stone', 1, 9)")));
        weight->refreshUnits();
        QCOMPARE(weight->getUnits()->size(), 4);

        RcMetaUnit *tonne = newUnit(QStringLiteral("Tonnes"), 1, 0);
        QCOMPARE(cache->saveRcMetaUnit(tonne), 1);
        // The row inserted by SQL took id 40, so the next unit gets 41, although the cache does
        // not know unit 40.
        QCOMPARE(tonne->getId(), 41);
        QCOMPARE(cache->getMetaUnit(41), tonne);
        // Saving only appends the new unit to the list already read. Its display weight of 0 has
        // no effect until refreshUnits() sorts again and puts it ahead of Kilograms.
        QCOMPARE(weight->getUnits()->last(), tonne);
        weight->refreshUnits();
        QCOMPARE(unitNames(weight), QStringList({"Tonnes", "Kilograms", "Grams", "Pounds", "Ounces"}));

        // Moving a unit is saving it with a new weight.
        tonne->setDisplayWeight(5);
        QCOMPARE(cache->saveRcMetaUnit(tonne), 1);
        weight->refreshUnits();
        QCOMPARE(unitNames(weight), QStringList({"Kilograms", "Grams", "Pounds", "Ounces", "Tonnes"}));
    }

    void newUnitSetsAndUnits()
    {
        FreshCache cache;
        // An id of 0 marks the set as not yet stored, and the save replaces it with 8. Another
        // test passes -1 and gets 8 in the same way. The double quotes in the name check that it
        // comes through the save unchanged.
        auto *mine = new RcMetaUnitGroup(0, QStringLiteral("Money \"cash\""), QStringLiteral("d"), true);
        QCOMPARE(cache->saveRcMetaUnitGroup(mine), 1);
        QCOMPARE(mine->getId(), 8);
        QCOMPARE(cache->getMetaUnitGroup(8), mine);
        QCOMPARE(cache->getUnitGroupsByName().value(QStringLiteral("Money \"cash\"")), mine);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT system_use FROM rcmeta_unit_groups WHERE group_id = 8"))
                     .toString(),
                 QStringLiteral("Y"));
        mine->setSystemUse(false);
        mine->setName(QStringLiteral("Money"));
        QCOMPARE(cache->saveRcMetaUnitGroup(mine), 1);
        // Joining the two columns lets one comparison cover both: 'N' and 'Money' give "NMoney".
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT system_use || group_name FROM rcmeta_unit_groups "
                                                   "WHERE group_id = 8"))
                     .toString(),
                 QStringLiteral("NMoney"));
        // Saving under a changed name must also move the entry in the name map. Without that, the
        // set would still be found under its old name.
        QCOMPARE(cache->getUnitGroupsByName().value(QStringLiteral("Money")), mine);
        QVERIFY(!cache->getUnitGroupsByName().contains(QStringLiteral("Money \"cash\"")));

        RcMetaUnit *euro = newUnit(QStringLiteral("Euro"), 8, 1);
        QCOMPARE(cache->saveRcMetaUnit(euro), 1);
        // The set's list shows the new unit right after the save, with no refreshUnits() call.
        QCOMPARE(unitNames(mine), QStringList{QStringLiteral("Euro")});
        cache.reopen();
        QCOMPARE(unitNames(cache->getMetaUnitGroup(8)), QStringList{QStringLiteral("Euro")});
        // Saving a null pointer is answered with 0, the result for nothing saved.
        QCOMPARE(cache->saveRcMetaUnit(nullptr), 0);
    }

    void renamingASetMovesItsName()
    {
        FreshCache cache;
        RcMetaUnitGroup *time = cache->getMetaUnitGroup(3);
        QCOMPARE(cache->renameMetaUnitGroup(3, QStringLiteral("Duration")), 1);
        QCOMPARE(time->getName(), QStringLiteral("Duration"));
        QCOMPARE(cache->getUnitGroupsByName().value(QStringLiteral("Duration")), time);
        QVERIFY(!cache->getUnitGroupsByName().contains(QStringLiteral("Time")));
        // The map is in order under the new name: Count, Duration, Energy. Time had been fifth.
        QCOMPARE(cache->getUnitGroupsByName().keys().at(1), QStringLiteral("Duration"));
        QCOMPARE(cache->renameMetaUnit(11, QStringLiteral("Secs")), 1);
        QCOMPARE(cache->getMetaUnit(11)->getName(), QStringLiteral("Secs"));
        // The checks above could pass on the cached objects alone. Reading again after reopening
        // shows that both renames reached the database.
        cache.reopen();
        QCOMPARE(cache->getMetaUnitGroup(3)->getName(), QStringLiteral("Duration"));
        QCOMPARE(cache->getMetaUnit(11)->getName(), QStringLiteral("Secs"));
    }

    void systemSetsStay()
    {
        FreshCache cache;
        RcMetaUnitGroup *weight = cache->getMetaUnitGroup(1);
        // 0 is the answer both for a system set and for an id that does not exist. The checks
        // below make sure that the refused delete left the object, its name entry and its four
        // unit rows in place.
        QCOMPARE(cache->deleteRcMetaUnitGroup(1), 0);
        QCOMPARE(cache->deleteRcMetaUnitGroup(99), 0);
        QCOMPARE(cache->getMetaUnitGroup(1), weight);
        QCOMPARE(cache->getUnitGroupsByName().value(QStringLiteral("Weight")), weight);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_units WHERE group_id = 1")), 4);
    }

    void deletingASetTakesItsUnits()
    {
        FreshCache cache;
        auto *mine = new RcMetaUnitGroup(-1, QStringLiteral("Money"), QString(), false);
        QCOMPARE(cache->saveRcMetaUnitGroup(mine), 1);
        // The 8 here and below is the id the set was given by the save just above.
        RcMetaUnit *euro = newUnit(QStringLiteral("Euro"), 8, 1);
        QCOMPARE(cache->saveRcMetaUnit(euro), 1);
        QCOMPARE(cache->saveRcMetaUnit(newUnit(QStringLiteral("Cent"), 8, 2)), 1);
        // The record gives the deletion something to reach: a field that measures in the set, and
        // a value that holds one of its units.
        RcTemplateInstance *record = recordMeasuredIn(8, euro->getId());
        QVERIFY(record);
        RcValueNumber *value = record->getNumberValues()->at(0);
        QCOMPARE(value->getUnit(), euro);
        // Kept so that the checks after the deletion look at the same field object the record was
        // using, not at one read afresh.
        RcMetaNumber *field = value->getMetaNumber();

        QCOMPARE(cache->deleteRcMetaUnitGroup(8), 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_unit_groups WHERE group_id = 8")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_units WHERE group_id = 8")), 0);
        // Both references are reset to -1 in the same row; the field itself stays. The value row
        // checked next is kept as well and only loses its unit.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_number WHERE unit_group_id = -1 AND "
                                     "unit_id_default = -1")),
                 1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcvalue_number WHERE muid = -1")), 1);
        // The field and value objects already in memory must follow the stored rows, or a later
        // save could write the deleted ids back.
        QCOMPARE(field->getUnitGroupId(), -1);
        QCOMPARE(field->getDefaultUnitId(), -1);
        QCOMPARE(value->getUnitId(), -1);
        QCOMPARE(value->getUnit(), nullptr);
        QCOMPARE(cache->getMetaUnitGroup(8), nullptr);
        QCOMPARE(cache->getMetaUnit(euro->getId()), nullptr);
        QVERIFY(!cache->getUnitGroupsByName().contains(QStringLiteral("Money")));

        // A new set under the same id (in the next run) starts with no units.
        cache.reopen();
        auto *again = new RcMetaUnitGroup(-1, QStringLiteral("Again"), QString(), false);
        QCOMPARE(cache->saveRcMetaUnitGroup(again), 1);
        QCOMPARE(again->getId(), 8);
        QVERIFY(again->getUnits()->isEmpty());
    }

    void deletingAUnit()
    {
        FreshCache cache;
        RcMetaUnitGroup *weight = cache->getMetaUnitGroup(1);
        // Unit 2 is Grams, used here as the field's default unit.
        RcTemplateInstance *record = recordMeasuredIn(1, 2);
        QVERIFY(record);
        RcValueNumber *value = record->getNumberValues()->at(0);
        QCOMPARE(cache->deleteRcMetaUnit(2), 1);
        // The unit leaves the list at once. Checking again after refreshUnits() shows that
        // rebuilding the list does not bring it back.
        QCOMPARE(unitNames(weight), QStringList({"Kilograms", "Pounds", "Ounces"}));
        weight->refreshUnits();
        QCOMPARE(unitNames(weight), QStringList({"Kilograms", "Pounds", "Ounces"}));
        QCOMPARE(value->getUnit(), nullptr);
        QCOMPARE(value->getUnitId(), -1);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM rcmeta_number WHERE unit_id_default = -1")), 1);
        // Deleting an unknown unit returns 1, unlike an unknown unit set, which returns 0.
        QCOMPARE(cache->deleteRcMetaUnit(99), 1);
    }

    // ---- Food ----

    void theSampleFoodsWithTheirNutrients()
    {
        FreshCache cache;
        QCOMPARE(cache->getAllMetaFoods().size(), 14);
        RcMetaFood *butter = cache->getMetaFood(1001);
        // The number text keeps a leading zero that the numeric id 1001 cannot hold. Nutrients are
        // looked up by this text.
        QCOMPARE(butter->getNumberText(), QStringLiteral("01001"));
        QCOMPARE(butter->getLongDescription(), QStringLiteral("Butter, salted"));
        QCOMPARE(butter->getShortDescription(), QStringLiteral("BUTTER,WITH SALT"));
        QCOMPARE(butter->getFoodGroup(), 100);
        QCOMPARE(butter->getSurvey(), QStringLiteral("Y"));
        QCOMPARE(butter->getFatFactor(), 8.79);
        QCOMPARE(cache->getMetaFood(1123)->getRefuse(), 12);
        QCOMPARE(cache->getMetaFood(9003)->getScientificName(), QStringLiteral("Malus domestica"));
        const QMap<QString, RcValueFoodNutrient *> *nutrients = butter->getFoodNutrients();
        QCOMPARE(nutrients->size(), 11);
        // The map is keyed by the nutrient's description, so the strings must match exactly, as in
        // "Sodium, Na".
        QCOMPARE(nutrients->value(QStringLiteral("Energy"))->getAmount(), 717.0);
        QCOMPARE(nutrients->value(QStringLiteral("Protein"))->getAmount(), 0.85);
        QCOMPARE(nutrients->value(QStringLiteral("Sodium, Na"))->getDefinition()->getUnits(), QStringLiteral("mg"));
        QCOMPARE(cache->getMetaFoodNutrient(208)->getDescription(), QStringLiteral("Energy"));
        QCOMPARE(cache->getMetaFoodNutrient(1), nullptr);
    }

    void nutrientsAreMatchedByTheNumberText()
    {
        FreshCache cache;
        // The id is that of the butter, which has 11 nutrients, but the text lacks the leading
        // zero. An empty result shows that the id plays no part in the match.
        RcMetaFood withoutZero(1001, QStringLiteral("1001"), 0, QString(), QString(), QString(), QString(), QString(),
                               QString(), 0, QString(), 0, 0, 0, 0);
        QVERIFY(withoutZero.getFoodNutrients()->isEmpty());
        RcMetaFood field(3, QStringLiteral("Lunch"), QString(), 1);
        QVERIFY(field.getFoodNutrients()->isEmpty());
    }

    void nutrientDefinitions()
    {
        FreshCache cache;
        // Three edge cases: a description that starts with a digit, an empty one, and one that
        // repeats the description of nutrient 203.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO rcfood_nutr_def (Nutr_No, Units, NutrDesc) VALUES (900, 'g', '18:1 fatty acids'), "
            "(901, 'g', ''), (902, 'mg', 'Protein')")));
        // Number 950 has no definition at all, so its amount has nothing to belong to.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO rcfood_nut_data (NDB_No, Nutr_No, Nutr_Val) VALUES ('01001', 902, 99), "
            "('01001', 900, 5), ('01001', 950, 1)")));
        QCOMPARE(cache->getMetaFoodNutrient(900), nullptr); // its description starts with a digit
        QCOMPARE(cache->getMetaFoodNutrient(901)->getDescription(), QString());
        QCOMPARE(cache->getMetaFoodNutrient(203)->getDescription(), QStringLiteral("Protein"));
        const QMap<QString, RcValueFoodNutrient *> *nutrients = cache->getMetaFood(1001)->getFoodNutrients();
        // Still 11, as without the added rows: 900 and 950 contribute nothing, and 902 shares the
        // key "Protein" with 203, so it replaces that entry instead of adding one.
        QCOMPARE(nutrients->size(), 11);
        QCOMPARE(nutrients->value(QStringLiteral("Protein"))->getAmount(), 99.0); // the row read last
    }

    void foodTagsAndCategories()
    {
        FreshCache cache;
        RcMetaFood *orange = cache->getMetaFood(9200);
        QStringList tags;
        for (const KvTagFood *tag : *orange->getTags())
            tags.append(tag->getText());
        QCOMPARE(tags, QStringList({"snack", "raw", "vitamin C"}));
        QVERIFY(orange->containsTagId(6));
        QVERIFY(!orange->containsTagId(1));
        // An id that belongs to no tag gives false, just like a known tag the food does not carry.
        QVERIFY(!orange->containsTagId(99));
        QCOMPARE(cache->getFoodTag(QStringLiteral("snack"))->getCount(), 7);
        // Tag lookup is case-sensitive, and a miss gives a null pointer.
        QCOMPARE(cache->getFoodTag(QStringLiteral("Snack")), nullptr);
        QCOMPARE(cache->getAllFoodTags().size(), 6);

        KvCategoryFood *citrus = cache->getFoodCategory(6);
        // The lists hold pointers, so this checks that the food, the parent category and the
        // lookup by id share one object.
        QCOMPARE(*orange->getCats(), QList<KvCategoryFood *>{citrus});
        QCOMPARE(*cache->getFoodCategory(2)->getChildren(), QList<KvCategoryFood *>{citrus});
        QVERIFY(citrus->getChildren()->isEmpty());
        QCOMPARE(citrus->getFullString(), QStringLiteral("Fruits::Citrus"));

        // The links are removed before the test first asks for this food, so its tags must be read
        // no earlier than that. A food without tags gives an empty list.
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM rc_metafood2tag WHERE mfid = 20044")));
        RcMetaFood *rice = cache->getMetaFood(20044);
        QVERIFY(rice->getTags()->isEmpty());
        QVERIFY(!rice->containsTagId(1));
    }

    void foodFieldsAreKeptApartFromFoods()
    {
        FreshCache cache;
        // Id 1001 is also the id of the butter, while 5 belongs to no food. The two weights show
        // how fractions are handled.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO rcmeta_food (mdid, md_label, md_weight) VALUES "
                                                "(1001, 'Breakfast', 2.9), (5, 'Lunch', -2.9)")));
        QCOMPARE(cache->getMetaFood(1001)->getLongDescription(), QStringLiteral("Butter, salted"));
        RcMetaFood *breakfast = cache->getMetaFoodField(1001);
        QCOMPARE(breakfast->getLabel(), QStringLiteral("Breakfast"));
        // Fractions are cut off towards zero: 2.9 becomes 2 and -2.9 becomes -2, where rounding
        // would give 3 and -3.
        QCOMPARE(breakfast->getWeight(), 2);
        QCOMPARE(cache->getMetaFoodField(5)->getWeight(), -2);
        QCOMPARE(cache->getMetaFood(5), nullptr);
        QCOMPARE(cache->getMetaFoodField(6), nullptr);
        QCOMPARE(cache->getAllMetaFoods().size(), 14);
    }
};

// The moc include below is needed because the class with Q_OBJECT is declared in this source file
// and not in a header.
MERIDANE_TEST_MAIN(TestUnitsFood)
#include "tst_unitsfood.moc"
