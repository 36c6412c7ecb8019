// The record template editor: a new and a locked template, the field tree
// (temporary ids, one date field at most, deleting), the field pages, and
// saving: the fields get their stored ids and every tree item leads to its
// own field again, the folder link is made once, and the close question's
// Save saves as "Save Template" does; a template (or a new template's
// folder) deleted in another window is not saved, and the editor says why;
// two editors of one template: a field one of them deleted is not acted on
// in the other, and a change made to it there is not stored, with a word;
// descriptions that look like markup and names longer than a line field
// holds are kept as stored; Discard leaves the template as stored; records
// made after the editor opened lock its stored fields.
#include "markupliketexts.h"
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

// A click on the field's item, as the writer chooses it.
void clickField(TreeRcTemplate *tree, const QString &label)
{
    QTreeWidgetItem *root = tree->rootItem();
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == label) {
            tree->scrollToItem(root->child(i));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(root->child(i)).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no field item ") + label));
}

QStringList labels(TreeRcTemplate *tree)
{
    QStringList items;
    for (const QString &item : fieldItems(tree))
        items << item.section(QLatin1Char(' '), 0, 0);
    return items;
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
        // Hidden first: a name box that had the focus finishes its editing into a window that still stands.
        for (QWidget *w : std::as_const(m_windows))
            w->hide();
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

    // A new template that its save could not file in its folder would be
    // listed nowhere: the writer is told, and the next save files it.
    void aNewTemplateThatCouldNotBeFiledSaysSo()
    {
        SeamRecorder seams;
        WindowRcTemplate *editor = openEditor(-1);
        pageChild<QLineEdit>(editor->generalPage(), "nameEdit")->setText(QStringLiteral("Garden"));
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_filing BEFORE INSERT ON rc_template2group "
                                                "BEGIN SELECT RAISE(ABORT, 'filing refused'); END")));
        QVERIFY(editor->saveTemplate());
        const int id = editor->rcTemplate()->getId();
        QVERIFY(id > 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2group WHERE tid = ?"), {id}), 0);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY2(seams.messages.first().text.startsWith(QStringLiteral("The template \"Garden\" was saved, but it "
                                                                       "could not be filed")),
                 qPrintable(seams.messages.first().text));
        QVERIFY(seams.messages.first().informativeText.contains(QStringLiteral("filing refused")));

        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse_filing")));
        QVERIFY(editor->saveTemplate());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2group WHERE tid = ?"), {id}), 1);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(editor->saveTemplate());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2group WHERE tid = ?"), {id}), 1);
        QCOMPARE(seams.messages.size(), 1);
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
        QTest::addColumn<bool>("newerFolder"); // another window makes one after the delete
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("why");
        const QString trip = QStringLiteral("The template \"Trip\" could not be saved.");
        const QString fresh = QStringLiteral("The template \"New Template\" could not be saved.");
        const QString folderGone =
            QStringLiteral("Its template folder was deleted in another window, so the template was not stored.");
        QTest::newRow("the template, Save Template") << false << false << false << trip << DeletedElsewhere::reason();
        QTest::newRow("the template, the editor closed")
            << false << true << false << trip << DeletedElsewhere::reason();
        QTest::newRow("a new template's folder, Save Template") << true << false << false << fresh << folderGone;
        QTest::newRow("a new template's folder, the editor closed") << true << true << false << fresh << folderGone;
        QTest::newRow("a new template's folder, a newer folder made, Save Template")
            << true << false << true << fresh << folderGone;
        QTest::newRow("a new template's folder, a newer folder made, the editor closed")
            << true << true << true << fresh << folderGone;
    }
    void aTemplateDeletedElsewhereIsNotSaved()
    {
        QFETCH(bool, newTemplate);
        QFETCH(bool, byClosing);
        QFETCH(bool, newerFolder);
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
        if (newerFolder)
            QVERIFY(gpBuf->createTemplateFolder(0, QStringLiteral("Garden"), QString(), QString()) > 0);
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

    // Two editors of "Day"; the first has "Mood" chosen (or "Note", or has
    // renamed "Mood" to "Feeling"). The second deletes "Mood", adds a text
    // field "Energy" and saves; or the template list deletes the template
    // and a newer one with a field "Mood" is made. The first's Delete Field,
    // a click on "Mood", or its Save Template says that the field (or the
    // template) went, asks nothing, deletes, changes or brings back nothing,
    // stores the rest, and the tree shows what remains (the editor of a
    // template that went closes).
    void aFieldDeletedInAnotherWindowIsNotActedOn_data()
    {
        QTest::addColumn<QString>("deletedBy");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("remaining");
        const QStringList remaining{"Weight", "Steps", "Pace", "When", "Note", "Energy", "Entry", "Site", "About"};
        QStringList renamed = remaining;
        renamed[4] = QStringLiteral("Notes");
        QTest::newRow("Delete Field") << "editor"
                                      << "delete"
                                      << "The field \"Mood\" could not be deleted." << DeletedElsewhere::commandReason()
                                      << remaining;
        QTest::newRow("Delete Field, its template deleted")
            << "manager"
            << "delete"
            << "The template \"Day\" could not be changed." << DeletedElsewhere::commandReason() << QStringList();
        QTest::newRow("a click on its item, its template deleted")
            << "manager"
            << "click"
            << "The template \"Day\" could not be shown." << DeletedElsewhere::commandReason() << QStringList();
        QTest::newRow("a click on its item")
            << "editor"
            << "click"
            << "The field \"Mood\" could not be shown." << DeletedElsewhere::commandReason() << remaining;
        QTest::newRow("Save Template after renaming it")
            << "editor"
            << "save"
            << "The field \"Mood\" could not be saved." << DeletedElsewhere::reason() << renamed;
    }
    void aFieldDeletedInAnotherWindowIsNotActedOn()
    {
        QFETCH(QString, deletedBy);
        QFETCH(QString, command);
        QFETCH(QString, message);
        QFETCH(QString, why);
        QFETCH(QStringList, remaining);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        const int dayId = day->getId();
        WindowRcTemplate *first = openEditor(dayId);
        WindowRcTemplate *second = openEditor(dayId);
        QVERIFY(QTest::qWaitForWindowExposed(first) && QTest::qWaitForWindowExposed(second));
        clickField(first->fieldTree(),
                   command == QLatin1String("click") ? QStringLiteral("Note") : QStringLiteral("Mood"));
        if (command == QLatin1String("save"))
            rename(first->stringPage(), QStringLiteral("Feeling"));

        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Yes;
        int energy = -1;
        if (deletedBy == QLatin1String("editor")) {
            clickField(second->fieldTree(), QStringLiteral("Mood"));
            second->fieldTree()->deleteField();
            second->fieldTree()->newStringField();
            rename(second->stringPage(), QStringLiteral("Energy"));
            QVERIFY(second->saveTemplate());
            energy = fieldOf<RcMetaString>(day, QStringLiteral("Energy"))->getId();
        } else {
            m_list->refreshView();
            m_list->setCurrentItem(m_list->item(0));
            m_list->deleteTemplate();
            QVERIFY(makeTemplate(QStringLiteral("Trip"), {{RCE_STRING, QStringLiteral("Mood"), QString()}}));
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE tid = ?"), {dayId}),
                 deletedBy == QLatin1String("editor") ? 9 : 0);
        if (command == QLatin1String("save")) {
            clickField(first->fieldTree(), QStringLiteral("Note"));
            rename(first->stringPage(), QStringLiteral("Notes"));
        }
        const int stringFields = number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string"));
        seams.messages.clear();

        seams.messageAnswers << QMessageBox::Yes; // were anything asked
        if (command == QLatin1String("delete")) {
            first->fieldTree()->deleteField();
        } else if (command == QLatin1String("click")) {
            clickField(first->fieldTree(), QStringLiteral("Mood"));
            rename(first->stringPage(), QStringLiteral("Feeling")); // typed where the page was
        } else {
            QVERIFY(first->saveTemplate());
        }
        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(seams.messages.first().informativeText, why);
        QCOMPARE(seams.messages.first().title, QStringLiteral("Record Template Editor"));
        QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
        if (deletedBy == QLatin1String("editor"))
            QTRY_COMPARE(labels(first->fieldTree()), remaining);
        else
            QVERIFY(!first->isVisible());
        if (command == QLatin1String("click")) { // what was typed then went nowhere
            QCOMPARE(first->saveTemplate(), deletedBy == QLatin1String("editor"));
            QCOMPARE(seams.messages.size(), 1);
        }

        // Nothing deleted, changed or brought back.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string")), stringFields);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string WHERE ms_label IN ('Mood', 'Feeling')")),
                 deletedBy == QLatin1String("editor") ? 0 : 1);
        if (deletedBy == QLatin1String("editor")) {
            QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {energy}),
                     QStringLiteral("Energy"));
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2component "
                                           "WHERE tid = ? AND mcid = ? AND component_type = 'RCE_STRING'"),
                            {dayId, energy}),
                     1);
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string WHERE ms_label = ?"), {remaining.at(4)}),
                     1);
        }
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

    // Descriptions are the writer's text, whatever they look like: the
    // general page and the field pages show them as stored, and after a key
    // typed at the end and "Save Template" they are stored as they were plus
    // that key.
    void descriptionsAreShownAndStoredAsTyped_data()
    {
        QTest::addColumn<bool>("ofTemplate"); // else of the text field "Note"
        QTest::addColumn<QString>("stored");
        const QList<QPair<const char *, QString>> texts = MarkupLikeTexts::all();
        for (const bool ofTemplate : {true, false}) {
            for (const auto &text : texts)
                QTest::addRow("%s: %s", ofTemplate ? "template" : "field", text.first) << ofTemplate << text.second;
        }
    }
    void descriptionsAreShownAndStoredAsTyped()
    {
        QFETCH(bool, ofTemplate);
        QFETCH(QString, stored);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaString *note = fieldOf<RcMetaString>(day, QStringLiteral("Note"));
        if (ofTemplate)
            day->setDescription(stored);
        else
            note->setDescription(stored);
        QVERIFY(gpBuf->saveRcTemplate(day));
        const auto storedText = [&] {
            return ofTemplate
                       ? text(QStringLiteral("SELECT mt_description FROM rctemplate WHERE tid = ?"), {day->getId()})
                       : text(QStringLiteral("SELECT ms_description FROM rcmeta_string WHERE msid = ?"),
                              {note->getId()});
        };
        QCOMPARE(storedText(), stored);

        WindowRcTemplate *editor = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        if (!ofTemplate)
            clickField(editor->fieldTree(), QStringLiteral("Note"));
        QWidget *page = ofTemplate ? static_cast<QWidget *>(editor->generalPage()) : editor->stringPage();
        auto *box = pageChild<QTextEdit>(page, "descriptionEdit");
        QVERIFY(box->isVisible());
        QCOMPARE(box->toPlainText(), stored);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_X);
        QTest::mouseClick(editor->findChild<QToolButton *>(QStringLiteral("saveTemplateButton")), Qt::LeftButton);
        QCOMPARE(storedText(), stored + QLatin1Char('x'));
    }

    // A name or label longer than a line field holds (32,767 characters; a
    // file from elsewhere may bring one) is stored whole when the writer
    // saves the template without touching it, as when another field was edited.
    void longNamesAreKeptWhenNotTouched()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        const QString longName = QStringLiteral("Name ") + QString(40000, QLatin1Char('n'));
        const QString longLabel = QStringLiteral("Label ") + QString(40000, QLatin1Char('l'));
        RcMetaString *mood = fieldOf<RcMetaString>(day, QStringLiteral("Mood"));
        day->setName(longName);
        mood->setLabel(longLabel);
        QVERIFY(gpBuf->saveRcTemplate(day));
        WindowRcTemplate *editor = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // Every page shown and left; one change elsewhere.
        clickField(editor->fieldTree(), longLabel);
        clickField(editor->fieldTree(), QStringLiteral("Note"));
        rename(editor->stringPage(), QStringLiteral("Note, renamed"));
        editor->fieldTree()->setCurrentItem(editor->fieldTree()->rootItem());
        QVERIFY(editor->saveTemplate());
        QCOMPARE(text(QStringLiteral("SELECT mt_name FROM rctemplate WHERE tid = ?"), {day->getId()}), longName);
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {mood->getId()}), longLabel);
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE ms_label LIKE 'Note%'")),
                 QStringLiteral("Note, renamed"));
        // What the writer types into such a name is stored as the box holds it.
        clickField(editor->fieldTree(), longLabel);
        auto *box = pageChild<QLineEdit>(editor->stringPage(), "nameEdit");
        QCOMPARE(box->text(), longLabel);
        box->end(false);
        QTest::keyClick(box, Qt::Key_X);
        QVERIFY(editor->saveTemplate());
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {mood->getId()}),
                 longLabel + QLatin1Char('x'));
    }

    // Discarding the changes when the editor closes leaves the template as
    // stored, in memory too: the list and another editor show it as stored,
    // and a later save of the template stores nothing of what was discarded.
    void discardedChangesLeaveTheTemplateAsStored()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        const QString stored = QStringLiteral("SELECT mt_name || '|' || mt_description FROM rctemplate WHERE tid = ?");
        const QString before = text(stored, {day->getId()});
        RcMetaString *note = fieldOf<RcMetaString>(day, QStringLiteral("Note"));
        RcMetaReference *entry = fieldOf<RcMetaReference>(day, QStringLiteral("Entry"));
        WindowRcTemplate *editor = openEditor(day->getId());
        pageChild<QLineEdit>(editor->generalPage(), "nameEdit")->setText(QStringLiteral("Night"));
        pageChild<QTextEdit>(editor->generalPage(), "descriptionEdit")->setPlainText(QStringLiteral("About nights"));
        select(editor->fieldTree(), QStringLiteral("Note"));
        pageChild<QCheckBox>(editor->stringPage(), "timelineCheck")->setChecked(true);
        pageChild<QTextEdit>(editor->stringPage(), "descriptionEdit")->setPlainText(QStringLiteral("what I noted"));
        rename(editor->stringPage(), QStringLiteral("Remark"));
        select(editor->fieldTree(), QStringLiteral("Entry"));
        pageChild<QComboBox>(editor->referencePage(), "referenceKindCombo")->setCurrentText(QStringLiteral("Bookmark"));
        editor->fieldTree()->newNumberField();
        QCOMPARE(day->getName(), QStringLiteral("Night")); // the pages wrote into the template

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Discard);
        editor->close();
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(day->getName(), QStringLiteral("Day"));
        QCOMPARE(day->getDescription(), QStringLiteral("About Day"));
        QCOMPARE(note->getLabel(), QStringLiteral("Note"));
        QCOMPARE(note->getDescription(), QString());
        QVERIFY(!note->getDisplayTimeline());
        QCOMPARE(entry->getReferenceType(), RCR_JOURNAL);
        QCOMPARE(day->getNumberComponentCount(), 3);
        m_list->refreshView();
        QCOMPARE(m_list->item(m_list->count() - 1)->text(), QStringLiteral("Day"));

        WindowRcTemplate *again = openEditor(day->getId());
        QCOMPARE(again->windowTitle(), QStringLiteral("Record Template Editor - Day (Unlocked)"));
        QCOMPARE(labels(again->fieldTree()),
                 QStringList({"Weight", "Steps", "Pace", "When", "Note", "Mood", "Entry", "Site", "About"}));
        QVERIFY(again->saveTemplate());
        QCOMPARE(text(stored, {day->getId()}), before);
        QCOMPARE(text(QStringLiteral("SELECT ms_label || '|' || ms_description || '|' || ms_display_timeline "
                                     "FROM rcmeta_string WHERE msid = ?"),
                      {note->getId()}),
                 QStringLiteral("Note||0"));
        QCOMPARE(text(QStringLiteral("SELECT mr_reftype FROM rcmeta_reference WHERE mrid = ?"), {entry->getId()}),
                 QStringLiteral("RCR_JOURNAL"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE tid = ? AND component_type = "
                                       "'RCE_NUMBER'"),
                        {day->getId()}),
                 3);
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

    // Records made with the template after its editor opened lock its stored
    // fields as well: deleting one would take the values they hold for it.
    // The delete is refused with a word; a field added since the last save
    // (no record holds a value for it) still goes.
    void recordsMadeMeanwhileKeepTheirFields()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaString *mood = fieldOf<RcMetaString>(day, QStringLiteral("Mood"));
        WindowRcTemplate *editor = openEditor(day->getId());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Record Template Editor - Day (Unlocked)"));
        RcTemplateInstance *record = newRecord(day, QStringLiteral("made in the record manager"));
        QVERIFY(record);
        const QString before = storedRecord(record->getId());
        TreeRcTemplate *tree = editor->fieldTree();
        SeamRecorder seams;
        select(tree, QStringLiteral("Mood"));
        seams.messageAnswers.enqueue(QMessageBox::Yes); // were anything asked
        tree->deleteField();
        QCOMPARE(seams.messageTexts(), QStringList{"Field Cannot Be Deleted \n\n"});
        QCOMPARE(seams.messages.first().icon, QMessageBox::Information);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string WHERE msid = ?"), {mood->getId()}), 1);
        QCOMPARE(storedRecord(record->getId()), before);
        QCOMPARE(fieldItems(tree).size(), 9);

        tree->newStringField();
        seams.messages.clear();
        seams.messageAnswers.clear();
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        tree->deleteField();
        QCOMPARE(seams.messages.size(), 1); // the question
        QCOMPARE(fieldItems(tree).size(), 9);
        QCOMPARE(day->getStringComponentList()->size(), 2);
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
