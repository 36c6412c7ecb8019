// Units and unit sets: the "Measurement Units" dialog (two sets named alike
// each reachable), renaming sets and units (system ones refuse, a set's name
// must stay its own), and the number field page's choice of a unit set and
// default unit.
#include "modalanswer.h"
#include "recordfixture.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "writelock.h"

#include "model/rcunit.h"
#include "records/dialognumberunits.h"
#include "records/listrctemplates.h"
#include "records/listunits.h"
#include "records/rcfieldpages.h"
#include "records/treerctemplate.h"
#include "records/windowrctemplate.h"

#include <QLineEdit>
#include <QSettings>
#include <QTextEdit>
#include <QToolButton>

using namespace RecordFixture;

namespace {

// The texts come in row order, so comparing them checks the sorting as well as the content.
QStringList texts(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

// The whole text must match, including the "*" of a system set, as in "Weight*". Of several items
// with one text the first is taken. A failed check returns from this helper only: the failure is
// recorded, but the calling test runs on.
void selectText(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
}

// Two sets of the writer's own: "Pace" (min/km, sec/km) and "bags" (no units).
void addOwnSets()
{
    QVERIFY(run(QStringLiteral("INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) VALUES "
                               "(20, 'Pace', 'How fast <b>I</b> run', 'N'), (21, 'bags', '', 'N')")));
    // The weights run against the ids: unit 41 has weight 1 and unit 40 weight 2. A list sorted by
    // id or by order of insertion would therefore show "sec/km" first and fail the tests.
    QVERIFY(run(QStringLiteral("INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) "
                               "VALUES (40, 'sec/km', '', 20, 2), (41, 'min/km', '', 20, 1)")));
}

} // namespace

// Every test starts with nine sets: seven of the system and the two from addOwnSets(). Names are
// checked both in the dialog's lists and, after a change, in the database itself.
class TestRecordUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        // A new cache for each test keeps the renames and extra sets of one test out of the next.
        // It has to be ready before addOwnSets() can insert its rows.
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        addOwnSets();
    }

    void cleanup()
    {
        Seams::resetAll();
        // The dialogs and editors are local to the test functions, so they are already gone when
        // the cache is dropped.
        m_cache.reset();
    }

    void theDialogListsSetsByNameAndTheUnitsOfTheChosenOne()
    {
        DialogNumberUnits dialog(nullptr, true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Measurement Units"));
        // Character order (capitals first); system sets carry "*".
        QCOMPARE(texts(dialog.unitSetList()), QStringList({"Count*", "Energy*", "Length*", "Pace", "Temperature*",
                                                           "Time*", "Volume*", "Weight*", "bags"}));
        QCOMPARE(dialog.unitSetList()->currentRow(), 0);
        selectText(dialog.unitSetList(), QStringLiteral("Pace"));
        QCOMPARE(texts(dialog.unitList()), QStringList({"min/km", "sec/km"})); // by display weight
        QCOMPARE(dialog.unitList()->currentRow(), 0);
        QCOMPARE(dialog.getChosenUnitSet()->getId(), 20);
        // The chosen unit follows the current row: row 0 is "min/km", which has id 41.
        QCOMPARE(dialog.getChosenUnit()->getId(), 41);
        auto *description = dialog.findChild<QTextEdit *>(QStringLiteral("descriptionBox"));
        QVERIFY(description->isReadOnly());
        // The tags come back as typed characters, so the description is shown as plain text and
        // not read as markup.
        QCOMPARE(description->toPlainText(), QStringLiteral("How fast <b>I</b> run"));

        selectText(dialog.unitSetList(), QStringLiteral("bags"));
        // A set without units empties the list left by "Pace". The set is still returned as
        // chosen, but the unit is null, so callers have to check for that.
        QCOMPARE(dialog.unitList()->count(), 0);
        QCOMPARE(dialog.getChosenUnitSet()->getId(), 21);
        QVERIFY(!dialog.getChosenUnit());
    }

    // Two sets named alike (stored before names had to differ) are each
    // listed, in the order they were made, and each shows its own units
    // and comes back as itself.
    void setsOfOneNameAreEachListedWithTheirUnits()
    {
        // The second "Pace" goes in by SQL because renaming a set to a taken name is refused.
        QVERIFY(run(QStringLiteral("INSERT INTO rcmeta_unit_groups (group_id, group_name, group_desc, system_use) "
                                   "VALUES (22, 'Pace', 'On a bike', 'N')")));
        QVERIFY(run(QStringLiteral("INSERT INTO rcmeta_units (unit_id, unit_name, unit_desc, group_id, display_weight) "
                                   "VALUES (42, 'km/h', '', 22, 1)")));
        // The cache is reopened after the inserts and before the dialog is built, so that the
        // dialog has set 22 to list.
        m_cache->reopen();
        DialogNumberUnits dialog(nullptr, true);
        QCOMPARE(texts(dialog.unitSetList()), QStringList({"Count*", "Energy*", "Length*", "Pace", "Pace",
                                                           "Temperature*", "Time*", "Volume*", "Weight*", "bags"}));
        // selectText() would reach the first "Pace" both times, so the two items are fetched
        // together and selected by pointer.
        const QList<QListWidgetItem *> paces =
            dialog.unitSetList()->findItems(QStringLiteral("Pace"), Qt::MatchExactly);
        QCOMPARE(paces.size(), 2);
        // The rows follow the expected list order, set 20 before set 22. The unit is the one with
        // the lowest display weight, which is chosen along with its set: 41 for the first, 42 for
        // the second.
        const struct
        {
            int set;
            QStringList units;
            int unit;
            QString description;
        } expected[] = {{20, {"min/km", "sec/km"}, 41, "How fast <b>I</b> run"}, {22, {"km/h"}, 42, "On a bike"}};
        for (int i = 0; i < 2; ++i) {
            dialog.unitSetList()->setCurrentItem(paces.at(i));
            QCOMPARE(dialog.getChosenUnitSet()->getId(), expected[i].set);
            QCOMPARE(texts(dialog.unitList()), expected[i].units);
            QCOMPARE(dialog.getChosenUnit()->getId(), expected[i].unit);
            QCOMPARE(dialog.findChild<QTextEdit *>(QStringLiteral("descriptionBox"))->toPlainText(),
                     expected[i].description);
        }
    }

    void renamesAreRefusedForSystemSetsAndTakenNames_data()
    {
        // The set is named as the list shows it, with "*" for a system set.
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("unit"); // empty: rename the set
        QTest::addColumn<QString>("answer");
        // An empty refusal means that no message at all may appear.
        QTest::addColumn<QString>("refusal");
        // This is the name expected in the database after the attempt, without the "*": a refused
        // rename of "Weight*" leaves "Weight".
        QTest::addColumn<QString>("storedName");
        QTest::newRow("system set") << "Weight*" << "" << "Mass" << "This Unit Set is used by the system and cannot be renamed."
                                    << "Weight";
        QTest::newRow("unit of a system set") << "Weight*" << "Grams" << "g"
                                              << "This Unit is used by the system and cannot be renamed." << "Grams";
        QTest::newRow("name of another set") << "bags" << "" << "Pace"
                                             << "There is a Unit Set of that name already: each Unit Set needs a name "
                                                "of its own."
                                             << "bags";
        // Names are compared with regard to case, so "pace" is free although "Pace" exists.
        QTest::newRow("name in another case") << "bags" << "" << "pace" << "" << "pace";
        QTest::newRow("own set") << "Pace" << "" << "Speed" << "" << "Speed";
        QTest::newRow("own unit") << "Pace" << "sec/km" << "s/km" << "" << "s/km";
        // An empty answer leaves the name alone and raises no message.
        QTest::newRow("empty answer") << "Pace" << "" << "" << "" << "Pace";
    }

    void renamesAreRefusedForSystemSetsAndTakenNames()
    {
        QFETCH(QString, set);
        QFETCH(QString, unit);
        QFETCH(QString, answer);
        QFETCH(QString, refusal);
        QFETCH(QString, storedName);
        DialogNumberUnits dialog(nullptr, true);
        SeamRecorder seams;
        // The answer is queued beforehand because the name is asked for within the rename call.
        // For a system set it is never fetched.
        seams.textAnswers.enqueue(answer);
        selectText(dialog.unitSetList(), set);
        if (unit.isEmpty()) {
            // The id is read before the rename, so the row can be found under whatever name it has
            // afterwards and the list item is not needed again.
            const int id = dialog.unitSetList()->currentItem()->data(Qt::UserRole).toInt();
            dialog.unitSetList()->renameUnitSet();
            QCOMPARE(text(QStringLiteral("SELECT group_name FROM rcmeta_unit_groups WHERE group_id = ?"), {id}),
                     storedName);
        } else {
            selectText(dialog.unitList(), unit);
            const int id = dialog.unitList()->currentItem()->data(Qt::UserRole).toInt();
            dialog.unitList()->renameUnit();
            QCOMPARE(text(QStringLiteral("SELECT unit_name FROM rcmeta_units WHERE unit_id = ?"), {id}), storedName);
            // The list must agree with the database. Units carry no "*", even in a system set, so
            // "Grams" is found under its stored name.
            QVERIFY(texts(dialog.unitList()).contains(storedName));
        }
        if (refusal.isEmpty()) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            // Exactly one message is expected. Whether a name was asked for tells the two refusals
            // apart: "Weight*" must leave textRequests empty, while "bags" renamed to "Pace" must
            // have made a request.
            QCOMPARE(seams.messageTexts(), QStringList{"Cannot Rename"});
            QCOMPARE(seams.messages.first().informativeText, refusal);
            // The system refuses before asking; a taken name after it.
            QCOMPARE(seams.textRequests.isEmpty(), set.endsWith(QLatin1Char('*')));
        }
        // Every set is still listed once.
        QCOMPARE(dialog.unitSetList()->count(), 9);
    }

    // A rename the journal refuses (another program holds it) says so with
    // the journal's reason, and the name box comes back with what the
    // writer typed; once the journal is free, that name is stored.
    void aRefusedRenameSaysWhy_data()
    {
        QTest::addColumn<QString>("unit"); // empty: rename the set
        QTest::addColumn<QString>("refusal");
        // This column holds a whole query, not a name, so that one check serves both tables.
        QTest::addColumn<QString>("stored");
        // Set 20 is "Pace" and, in the row below, unit 40 is "sec/km", the ones the test selects.
        QTest::newRow("set") << ""
                             << "The Unit Set could not be renamed"
                             << "SELECT group_name FROM rcmeta_unit_groups WHERE group_id = 20";
        QTest::newRow("unit") << "sec/km"
                              << "The Unit could not be renamed"
                              << "SELECT unit_name FROM rcmeta_units WHERE unit_id = 40";
    }
    // The rename asks twice within one call. The first "Speed" meets the lock and is refused with
    // a message; the second is offered and given once the lock is released, and is stored.
    void aRefusedRenameSaysWhy()
    {
        QFETCH(QString, unit);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        DialogNumberUnits dialog(nullptr, true);
        selectText(dialog.unitSetList(), QStringLiteral("Pace"));
        if (!unit.isEmpty())
            selectText(dialog.unitList(), unit);
        // The lock is taken after the dialog is filled and the selection made, so the rename is
        // the step that meets it.
        WriteLock lock(m_cache->path());
        // Without the lock the first attempt would go through, and there would be no refusal to
        // look at.
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        QStringList offered;
        // The answers are arranged before the rename, which does not return until the asking is
        // over.
        answerNamesUntilReleased(lock, offered, QStringLiteral("Speed"));
        if (unit.isEmpty())
            dialog.unitSetList()->renameUnitSet();
        else
            dialog.unitList()->renameUnit();
        // The box first offers the present name, then the typed one: "Pace", "Speed" for the set
        // and "sec/km", "Speed" for the unit.
        QCOMPARE(offered, (QStringList{unit.isEmpty() ? QStringLiteral("Pace") : unit, "Speed"}));
        QCOMPARE(seams.messageTexts(), QStringList{refusal});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the change: database is locked. It keeps its "
                                "name; the name you typed is offered again."));
        QCOMPARE(text(stored), QStringLiteral("Speed"));
        // The two lists are of different classes, so the cast gives the conditional expression a
        // common type.
        const QListWidget *list = unit.isEmpty() ? static_cast<QListWidget *>(dialog.unitSetList()) : dialog.unitList();
        QVERIFY(texts(list).contains(QStringLiteral("Speed")));
    }

    void theNumberPageTakesTheChosenSetAndUnit()
    {
        // The last two numbers are the field's unit set and default unit: 2 and 5, which the page
        // shows as "Length" and "Kilometers".
        RcTemplate *tmpl = makeTemplate(QStringLiteral("Run"), {{RCE_NUMBER, QStringLiteral("Distance"),
                                                                 QStringLiteral("RCN_DOUBLE"), 2, 5}});
        QVERIFY(tmpl);
        // The owner is declared before the editor and so destroyed after it, which keeps the list,
        // its child, alive for as long as the editor exists.
        QWidget owner;
        auto *list = new ListRcTemplates(&owner);
        WindowRcTemplate editor(list, gpBuf->getRecordTemplateFolder(kMyTemplates), tmpl->getId());
        // Selecting the template's first field, "Distance", fills the number page.
        editor.fieldTree()->setCurrentItem(editor.fieldTree()->rootItem()->child(0));
        RcPageNumber *page = editor.numberPage();
        auto *setBox = page->findChild<QLineEdit *>(QStringLiteral("unitSetEdit"));
        auto *unitBox = page->findChild<QLineEdit *>(QStringLiteral("defaultUnitEdit"));
        QVERIFY(setBox->isReadOnly() && unitBox->isReadOnly());
        QCOMPARE(setBox->text(), QStringLiteral("Length"));
        QCOMPARE(unitBox->text(), QStringLiteral("Kilometers"));
        RcMetaNumber *distance = tmpl->getNumberComponentList()->first();

        // Builds the steps to be carried out in the open dialog. The inner lambda copies its
        // values because it runs after choose() has returned, when references to the arguments
        // would be stale. An empty unit means that none is selected.
        const auto choose = [](const QString &set, const QString &unit, bool accept) {
            return [=](QWidget *modal) {
                auto *dialog = qobject_cast<DialogNumberUnits *>(modal);
                QVERIFY(dialog);
                selectText(dialog->unitSetList(), set);
                if (unit.isEmpty())
                    dialog->unitList()->clearSelection();
                else
                    selectText(dialog->unitList(), unit);
                if (accept)
                    dialog->accept();
                else
                    dialog->closeDialog();
            };
        };
        {
            // The answer must be in place before selectUnits(), which waits for the dialog to
            // close. The braces end each answer before the next one is set up.
            ModalAnswer answer(choose(QStringLiteral("Pace"), QStringLiteral("sec/km"), false));
            page->selectUnits(); // cancelled: nothing changes
            // Unchanged boxes would also be the result if no dialog had opened, so this makes sure
            // that one did.
            QVERIFY(answer.seen());
        }
        QCOMPARE(setBox->text(), QStringLiteral("Length"));
        {
            ModalAnswer answer(choose(QStringLiteral("Pace"), QStringLiteral("sec/km"), true));
            page->selectUnits();
        }
        QCOMPARE(setBox->text(), QStringLiteral("Pace"));
        QCOMPARE(unitBox->text(), QStringLiteral("sec/km"));
        QCOMPARE(distance->getUnitGroupId(), 2); // the field takes them when the page is saved
        QVERIFY(editor.saveTemplate());
        // Joining both ids lets a single query check the pair: "20|40" is "Pace" with "sec/km".
        QCOMPARE(text(QStringLiteral("SELECT unit_group_id || '|' || unit_id_default FROM rcmeta_number WHERE mnid = ?"),
                      {distance->getId()}),
                 QStringLiteral("20|40"));

        // A set without a unit: no default unit of another set stays.
        {
            ModalAnswer answer(choose(QStringLiteral("bags"), QString(), true));
            page->selectUnits();
        }
        QCOMPARE(setBox->text(), QStringLiteral("bags"));
        // The page shows "None" and the save stores -1, so unit 40 of "Pace" does not stay behind
        // with set 21.
        QCOMPARE(unitBox->text(), QStringLiteral("None"));
        QVERIFY(editor.saveTemplate());
        QCOMPARE(text(QStringLiteral("SELECT unit_group_id || '|' || unit_id_default FROM rcmeta_number WHERE mnid = ?"),
                      {distance->getId()}),
                 QStringLiteral("21|-1"));
    }

    void aNewNumberFieldShowsNoUnits()
    {
        RcTemplate *tmpl = makeTemplate(QStringLiteral("Run"), {{RCE_NUMBER, QStringLiteral("Distance"),
                                                                 QStringLiteral("RCN_DOUBLE"), 2, 5}});
        QWidget owner;
        auto *list = new ListRcTemplates(&owner);
        WindowRcTemplate editor(list, gpBuf->getRecordTemplateFolder(kMyTemplates), tmpl->getId());
        editor.fieldTree()->setCurrentItem(editor.fieldTree()->rootItem()->child(0));
        // The new field must not take over the set of "Distance", which was on the page just
        // before.
        editor.fieldTree()->newNumberField();
        QCOMPARE(editor.numberPage()->findChild<QLineEdit *>(QStringLiteral("unitSetEdit"))->text(),
                 QStringLiteral("None"));
        // -1 is the id for no set at all, as opposed to an unknown id such as the 77 below, though
        // both show "None".
        QCOMPARE(editor.numberPage()->unitSetId(), -1);
        // Ids the cache does not know show "None" and are kept as they are.
        RcMetaNumber *distance = tmpl->getNumberComponentList()->first();
        // The id is set on the field itself, past the page, because the dialog offers only sets
        // that exist.
        distance->setUnitGroupId(77);
        // Going back from the new field to "Distance" fills the page again, now with the unknown
        // id.
        editor.fieldTree()->setCurrentItem(editor.fieldTree()->rootItem()->child(0));
        QCOMPARE(editor.numberPage()->findChild<QLineEdit *>(QStringLiteral("unitSetEdit"))->text(),
                 QStringLiteral("None"));
        // Moving to the root leaves the field. Had the page written its "None" back as -1, the 77
        // would be lost here.
        editor.fieldTree()->setCurrentItem(editor.fieldTree()->rootItem());
        QCOMPARE(distance->getUnitGroupId(), 77);
    }

private:
    // Held by pointer so that cleanup() can drop the cache and init() can build another for the
    // next test.
    std::unique_ptr<FreshCache> m_cache;
};

MERIDANE_TEST_MAIN(TestRecordUnits)
#include "tst_recordunits.moc"
