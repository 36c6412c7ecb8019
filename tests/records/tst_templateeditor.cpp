// The record template editor: a new and a locked template, the field tree
// (temporary ids, one date field at most, deleting), the field pages, and
// saving: the fields get their stored ids and every tree item leads to its
// own field again, the folder link is made once, and the close question's
// Save saves as "Save Template" does; a template (or a new template's
// folder) deleted in another window is not saved, and the editor says why.
#include "recordfixture.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"

#include "records/listrctemplates.h"
#include "records/rcfieldpages.h"
#include "records/rcpage.h"
#include "records/treerctemplate.h"
#include "records/windowrctemplate.h"
#include "widgets/deletedelsewhere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace RecordFixture;

namespace {

QStringList menuTitles(QMainWindow *window)
{
    QStringList titles;
    for (QAction *action : window->menuBar()->actions()) {
        if (!action->isSeparator())
            titles << action->text();
    }
    return titles;
}

// The items under "Template Values": label, id and kind.
QStringList fieldItems(TreeRcTemplate *tree)
{
    QStringList items;
    QTreeWidgetItem *root = tree->rootItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        items << QStringLiteral("%1 %2 %3").arg(root->child(i)->text(0), root->child(i)->text(3), root->child(i)->text(5));
    return items;
}

template<class W>
W *pageChild(QWidget *page, const char *name)
{
    return page->findChild<W *>(QLatin1String(name));
}

void select(TreeRcTemplate *tree, const QString &label)
{
    QTreeWidgetItem *root = tree->rootItem();
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == label) {
            tree->setCurrentItem(root->child(i));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no field item ") + label));
}

// Types a name into the shown page's Name box and finishes it with Return.
void rename(QWidget *page, const QString &name)
{
    auto *box = pageChild<QLineEdit>(page, "nameEdit");
    box->setText(name);
    emit box->editingFinished();
}

} // namespace

class TestTemplateEditor : public QObject
{
    Q_OBJECT

    WindowRcTemplate *openEditor(int templateId)
    {
        auto *editor = new WindowRcTemplate(m_list, gpBuf->getRecordTemplateFolder(kMyTemplates), templateId);
        m_windows << editor;
        editor->show();
        return editor;
    }

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_owner = std::make_unique<QWidget>();
        m_list = new ListRcTemplates(m_owner.get());
        gpBuf->loadRecordTemplates(m_list, kMyTemplates, false, false);
    }

    void cleanup()
    {
        qDeleteAll(m_windows);
        m_windows.clear();
        m_owner.reset();
        Seams::resetAll();
        m_cache.reset();
    }

    void aNewTemplateOpensUnlocked()
    {
        WindowRcTemplate *editor = openEditor(-1);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Record Template Editor - New Template (Unlocked)"));
        QCOMPARE(menuTitles(editor), QStringList({"&File", "&Edit", "&Tools", "&Help"}));
        QVERIFY(editor->findChild<QToolBar *>()->isEnabled());
        QVERIFY(fieldItems(editor->fieldTree()).isEmpty());
        QCOMPARE(editor->currentPage(), 6);
        QCOMPARE(editor->statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(editor->pos(), QPoint(100, 100));
        QVERIFY(!editor->templateWasModified());
    }

    void newFieldsGetTemporaryIdsAndOneDateAtMost()
    {
        WindowRcTemplate *editor = openEditor(-1);
        TreeRcTemplate *tree = editor->fieldTree();
        SeamRecorder seams;
        tree->newNumberField();
        tree->newStringField();
        tree->newDatetimeField();
        tree->newDatetimeField();
        tree->newReferenceField();
        QCOMPARE(fieldItems(tree), QStringList({"New Number Field -1 3", "New Text Field -2 5",
                                                "New Datetime Field -3 1", "New Reference Field -4 4"}));
        QCOMPARE(seams.messageTexts(),
                 QStringList{"There can be only one Date & Time Component field for a given Record Template. "});
        // The new field's page shows with its name selected for typing.
        QCOMPARE(editor->currentPage(), 4);
        QCOMPARE(pageChild<QLineEdit>(editor->referencePage(), "nameEdit")->selectedText(),
                 QStringLiteral("New Reference Field"));
        QCOMPARE(pageChild<QComboBox>(editor->referencePage(), "referenceKindCombo")->currentText(),
                 QStringLiteral("Journal Entry"));
        QVERIFY(editor->templateWasModified());
    }

    void savingGivesEveryItemItsOwnStoredField()
    {
        WindowRcTemplate *editor = openEditor(-1);
        TreeRcTemplate *tree = editor->fieldTree();
        tree->setCurrentItem(tree->rootItem());
        pageChild<QLineEdit>(editor->generalPage(), "nameEdit")->setText(QStringLiteral("Garden"));
        tree->newNumberField();
        rename(editor->numberPage(), QStringLiteral("Rain"));
        tree->newStringField();
        rename(editor->stringPage(), QStringLiteral("Weather"));
        tree->newReferenceField();
        rename(editor->referencePage(), QStringLiteral("Photo"));
        pageChild<QComboBox>(editor->referencePage(), "referenceKindCombo")->setCurrentText(QStringLiteral("Bookmark"));
        QVERIFY(editor->saveTemplate());

        RcTemplate *tmpl = editor->rcTemplate();
        QVERIFY(tmpl->getId() > 0);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Record Template Editor - Garden"));
        QCOMPARE(m_list->count(), 1);
        QCOMPARE(m_list->item(0)->text(), QStringLiteral("Garden"));
        const int rain = tmpl->getNumberComponentList()->first()->getId();
        const int weather = tmpl->getStringComponentList()->first()->getId();
        const int photo = tmpl->getReferenceComponentList()->first()->getId();
        QVERIFY(rain > 0 && weather > 0 && photo > 0);
        QCOMPARE(fieldItems(tree), QStringList({QStringLiteral("Rain %1 3").arg(rain),
                                                QStringLiteral("Weather %1 5").arg(weather),
                                                QStringLiteral("Photo %1 4").arg(photo)}));
        QCOMPARE(text(QStringLiteral("SELECT mn_numtype FROM rcmeta_number WHERE mnid = ?"), {rain}),
                 QStringLiteral("RCN_INTEGER"));
        QCOMPARE(text(QStringLiteral("SELECT mr_reftype FROM rcmeta_reference WHERE mrid = ?"), {photo}),
                 QStringLiteral("RCR_BOOKMARK"));
        QVERIFY(!editor->templateWasModified());

        // Each item shows its own field, and a rename reaches that field.
        select(tree, QStringLiteral("Weather"));
        QCOMPARE(pageChild<QLineEdit>(editor->stringPage(), "nameEdit")->text(), QStringLiteral("Weather"));
        rename(editor->stringPage(), QStringLiteral("Sky"));
        select(tree, QStringLiteral("Rain"));
        QCOMPARE(pageChild<QLineEdit>(editor->numberPage(), "nameEdit")->text(), QStringLiteral("Rain"));
        QCOMPARE(tmpl->getStringComponentList()->first()->getLabel(), QStringLiteral("Sky"));
        QCOMPARE(tmpl->getNumberComponentList()->first()->getLabel(), QStringLiteral("Rain"));
        QVERIFY(editor->saveTemplate());
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {weather}),
                 QStringLiteral("Sky"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2group WHERE tid = ?"), {tmpl->getId()}), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE tid = ?"), {tmpl->getId()}),
                 3);
    }

    void aSavedTemplateStoresItsFieldsKindByKind()
    {
        WindowRcTemplate *editor = openEditor(-1);
        TreeRcTemplate *tree = editor->fieldTree();
        tree->newStringField();
        tree->newReferenceField();
        tree->newDatetimeField();
        tree->newNumberField();
        QVERIFY(editor->saveTemplate());
        QSqlQuery links;
        links.prepare(QStringLiteral("SELECT component_type FROM rc_template2component WHERE tid = ? ORDER BY rowid"));
        links.addBindValue(editor->rcTemplate()->getId());
        QVERIFY(links.exec());
        QStringList kinds;
        while (links.next())
            kinds << links.value(0).toString();
        QCOMPARE(kinds, QStringList({"RCE_NUMBER", "RCE_DATETIME", "RCE_STRING", "RCE_REFERENCE"}));
    }

    void theCloseQuestionsSaveSavesAsTheSaveCommandDoes()
    {
        WindowRcTemplate *editor = openEditor(-1);
        editor->fieldTree()->newStringField();
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Save);
        editor->close();
        QCOMPARE(seams.messageTexts(), QStringList{"The template has been modified.\nDo you want to save your changes?"});
        QCOMPARE(seams.messages.first().title, QStringLiteral("Record Template Editor"));
        const int id = editor->rcTemplate()->getId();
        QVERIFY(id > 0);
        QCOMPARE(number(QStringLiteral("SELECT group_id FROM rc_template2group WHERE tid = ?"), {id}), kMyTemplates);
        QCOMPARE(m_list->count(), 1);

        // Discarding a new template leaves nothing stored.
        WindowRcTemplate *second = openEditor(-1);
        second->fieldTree()->newNumberField();
        seams.messageAnswers.enqueue(QMessageBox::Discard);
        second->close();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 1);
        // Closing without a change asks nothing.
        WindowRcTemplate *third = openEditor(id);
        const int asked = int(seams.messages.size());
        third->close();
        QCOMPARE(seams.messages.size(), asked);
    }

    // Another window deletes the template an editor has open, with a change
    // made in the editor (or the folder a new template was to be filed in).
    // "Save Template", or closing the changed editor, stores nothing, says
    // why (no "try again": it could never work) and closes the editor.
    void aTemplateDeletedElsewhereIsNotSaved_data()
    {
        QTest::addColumn<bool>("newTemplate");
        QTest::addColumn<bool>("byClosing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("why");
        const QString trip = QStringLiteral("The template \"Trip\" could not be saved.");
        const QString fresh = QStringLiteral("The template \"New Template\" could not be saved.");
        const QString folderGone =
            QStringLiteral("Its template folder was deleted in another window, so the template was not stored.");
        QTest::newRow("the template, Save Template") << false << false << trip << DeletedElsewhere::reason();
        QTest::newRow("the template, the editor closed") << false << true << trip << DeletedElsewhere::reason();
        QTest::newRow("a new template's folder, Save Template") << true << false << fresh << folderGone;
        QTest::newRow("a new template's folder, the editor closed") << true << true << fresh << folderGone;
    }
    void aTemplateDeletedElsewhereIsNotSaved()
    {
        QFETCH(bool, newTemplate);
        QFETCH(bool, byClosing);
        QFETCH(QString, message);
        QFETCH(QString, why);
        const int folder = gpBuf->createTemplateFolder(0, QStringLiteral("Trips"), QString(), QString());
        RcTemplate *trip = newTemplate ? nullptr
                                       : makeTemplate(QStringLiteral("Trip"),
                                                      {{RCE_STRING, QStringLiteral("Where"), QString()}}, folder);
        QVERIFY(folder > 0 && (newTemplate || trip));
        auto *editor = new WindowRcTemplate(m_list, gpBuf->getRecordTemplateFolder(folder), trip ? trip->getId() : -1);
        m_windows << editor;
        editor->show();
        editor->fieldTree()->newNumberField();
        rename(editor->numberPage(), QStringLiteral("Distance"));

        QVERIFY(newTemplate ? gpBuf->deleteTemplateFolder(folder) : gpBuf->deleteRcTemplate(trip->getId()));
        SeamRecorder seams;
        if (byClosing)
            editor->close();
        else
            QVERIFY(!editor->saveTemplate());
        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(seams.messages.first().informativeText, why);
        QCOMPARE(seams.messages.first().title, QStringLiteral("Record Template Editor"));
        QVERIFY(!editor->isVisible());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_number WHERE mn_label = 'Distance'")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2group")), 0);
    }

    void aLockedTemplateKeepsItsFieldsAndKinds()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        QVERIFY(newRecord(day, QStringLiteral("one")));
        RcMetaReference *entry = fieldOf<RcMetaReference>(day, QStringLiteral("Entry"));
        WindowRcTemplate *editor = openEditor(day->getId());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Record Template Editor - Day (Locked)"));
        QCOMPARE(menuTitles(editor), QStringList({"&File", "&Tools", "&Help"}));
        QVERIFY(!editor->findChild<QToolBar *>()->isEnabled());
        QCOMPARE(editor->fieldTree()->contextMenuPolicy(), Qt::DefaultContextMenu);
        QVERIFY(!pageChild<QToolButton>(editor->numberPage(), "selectUnitsButton")->isVisibleTo(editor->numberPage()));

        select(editor->fieldTree(), QStringLiteral("Entry"));
        auto *kinds = pageChild<QComboBox>(editor->referencePage(), "referenceKindCombo");
        QCOMPARE(kinds->currentText(), QStringLiteral("Journal Entry"));
        QVERIFY(!kinds->isEnabled());
        kinds->setCurrentText(QStringLiteral("Bookmark")); // even when forced: the kind stays
        rename(editor->referencePage(), QStringLiteral("Journal"));
        QVERIFY(editor->saveTemplate());
        QCOMPARE(entry->getReferenceType(), RCR_JOURNAL);
        QCOMPARE(text(QStringLiteral("SELECT mr_reftype || '|' || mr_label FROM rcmeta_reference WHERE mrid = ?"),
                      {entry->getId()}),
                 QStringLiteral("RCR_JOURNAL|Journal"));
    }

    void pagesKeepWhatTheyDoNotShow()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        WindowRcTemplate *editor = openEditor(day->getId());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Record Template Editor - Day (Unlocked)"));
        // The editor's tree: numbers, the date, texts, references.
        QStringList labels;
        for (const QString &item : fieldItems(editor->fieldTree()))
            labels << item.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(labels, QStringList({"Weight", "Steps", "Pace", "When", "Note", "Mood", "Entry", "Site", "About"}));

        RcMetaDate *when = fieldOf<RcMetaDate>(day, QStringLiteral("When"));
        RcMetaNumber *weight = fieldOf<RcMetaNumber>(day, QStringLiteral("Weight"));
        for (int i = 0; i < 3; ++i) {
            select(editor->fieldTree(), QStringLiteral("When"));
            select(editor->fieldTree(), QStringLiteral("Weight"));
        }
        QCOMPARE(when->getDateType(), RCD_DATE);
        QCOMPARE(pageChild<QLineEdit>(editor->numberPage(), "unitSetEdit")->text(), QStringLiteral("Weight"));
        QCOMPARE(pageChild<QLineEdit>(editor->numberPage(), "defaultUnitEdit")->text(), QStringLiteral("Kilograms"));
        select(editor->fieldTree(), QStringLiteral("Steps"));
        QCOMPARE(pageChild<QLineEdit>(editor->numberPage(), "unitSetEdit")->text(), QStringLiteral("None"));
        QCOMPARE(weight->getUnitGroupId(), 1);
        QCOMPARE(weight->getDefaultUnitId(), 1);
        QVERIFY(!editor->templateWasModified()); // looking changes nothing
    }

    void deletingFieldsRebuildsTheTree()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaString *mood = fieldOf<RcMetaString>(day, QStringLiteral("Mood"));
        WindowRcTemplate *editor = openEditor(day->getId());
        TreeRcTemplate *tree = editor->fieldTree();
        SeamRecorder seams;

        tree->setCurrentItem(tree->rootItem());
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        tree->deleteField(); // "Template Values" is no field
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the field of : \n\n'Template Values' \n"));
        QCOMPARE(fieldItems(tree).size(), 9);
        QCOMPARE(editor->currentPage(), 6);

        select(tree, QStringLiteral("Mood"));
        seams.messageAnswers.enqueue(QMessageBox::No);
        tree->deleteField();
        QCOMPARE(fieldItems(tree).size(), 9);

        seams.messageAnswers.enqueue(QMessageBox::Yes);
        tree->deleteField();
        QCOMPARE(fieldItems(tree).size(), 8);
        QCOMPARE(editor->currentPage(), 6);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string WHERE msid = ?"), {mood->getId()}), 0);

        // A field added since the last save goes from the template only.
        tree->newStringField();
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        tree->deleteField();
        QCOMPARE(fieldItems(tree).size(), 8);
        QCOMPARE(day->getStringComponentList()->size(), 1);
    }

    // A field clicked and unselected again with Ctrl stays current but is
    // not chosen: "Delete Field..." leaves it. (The tree opens with its
    // root current, so its focus makes no field current.)
    void deletingLeavesAFieldNobodyChose()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        WindowRcTemplate *editor = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        TreeRcTemplate *tree = editor->fieldTree();
        select(tree, QStringLiteral("Mood"));
        clickThenControlClick(tree, tree->currentIndex());
        QVERIFY(hasUnchosenCurrentRow(tree));
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        tree->deleteField();
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(fieldItems(tree).size(), 9);
    }

    void aFieldsIdIsOnlyUniqueWithItsKind()
    {
        // A number field and a text field may share an id: renaming one renames only its item.
        RcTemplate *tmpl = makeTemplate(QStringLiteral("Pair"), {{RCE_NUMBER, QStringLiteral("Count"),
                                                                  QStringLiteral("RCN_INTEGER")},
                                                                 {RCE_STRING, QStringLiteral("Comment"), QString()}});
        QVERIFY(tmpl);
        QCOMPARE(tmpl->getNumberComponentList()->first()->getId(), tmpl->getStringComponentList()->first()->getId());
        WindowRcTemplate *editor = openEditor(tmpl->getId());
        select(editor->fieldTree(), QStringLiteral("Comment"));
        rename(editor->stringPage(), QStringLiteral("Remark"));
        QStringList labels;
        for (const QString &item : fieldItems(editor->fieldTree()))
            labels << item.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(labels, QStringList({"Count", "Remark"}));
    }

private:
    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<QWidget> m_owner;
    ListRcTemplates *m_list = nullptr;
    QList<QWidget *> m_windows;
};

MERIDANE_TEST_MAIN(TestTemplateEditor)
#include "tst_templateeditor.moc"
