// The record template editor: a new and a locked template, the field tree
// (temporary ids, one date field at most, deleting), the field pages, and
// saving: the fields get their stored ids and every tree item leads to its
// own field again, the folder link is made once, and the close question's
// Save saves as "Save Template" does; a template (or a new template's
// folder) deleted in another window is not saved, and the editor says why;
// two editors of one template: a field one of them deleted is not acted on
// in the other, and a change made to it there is not stored, with a word;
// descriptions that look like markup and names longer than a line field
// holds are kept as stored; Discard leaves the template as stored and frees
// the fields added in the editor; records made after the editor opened lock
// its stored fields; a save stores what the writer changed in its editor and
// nothing older: a part changed and changed back, two editors of one
// template each saving after the other, a refused save, changes another
// editor holds and has not saved.
#include "writelock.h"
#include "markupliketexts.h"
#include "modalanswer.h"
#include "recordfixture.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testmain.h"
#include "viewfocus.h"

#include "records/dialognumberunits.h"
#include "records/listrctemplates.h"
#include "records/listunits.h"
#include "records/rcfieldpages.h"
#include "records/rcpage.h"
#include "records/treerctemplate.h"
#include "records/windowrctemplate.h"
#include "widgets/deletedelsewhere.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>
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

// A part of "Day" the writer edits: on the template's page ("" field) or on
// the page of the field; its merge label, and how the journal stores it.
struct Part
{
    QString name;
    QString field;
    QString label;
    QString sql; // one value, the template's or the field's id bound
};

QList<Part> parts()
{
    return {{QStringLiteral("template name"), QString(), QStringLiteral("Record Template Name"),
             QStringLiteral("SELECT mt_name FROM rctemplate WHERE tid = ?")},
            {QStringLiteral("template description"), QString(), QStringLiteral("Record Template Description"),
             QStringLiteral("SELECT mt_description FROM rctemplate WHERE tid = ?")},
            {QStringLiteral("field name"), QStringLiteral("Note"), QStringLiteral("Name"),
             QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?")},
            {QStringLiteral("field description"), QStringLiteral("Note"), QStringLiteral("Description"),
             QStringLiteral("SELECT ms_description FROM rcmeta_string WHERE msid = ?")},
            {QStringLiteral("timeline"), QStringLiteral("Note"), QStringLiteral("Display in Timeline"),
             QStringLiteral("SELECT ms_display_timeline FROM rcmeta_string WHERE msid = ?")},
            {QStringLiteral("reference kind"), QStringLiteral("Entry"), QStringLiteral("Type of Reference"),
             QStringLiteral("SELECT mr_reftype FROM rcmeta_reference WHERE mrid = ?")},
            {QStringLiteral("units"), QStringLiteral("Weight"), QStringLiteral("Units of Measurement"),
             QStringLiteral("SELECT unit_group_id || '|' || unit_id_default FROM rcmeta_number WHERE mnid = ?")}};
}

Part partNamed(const QString &name)
{
    for (const Part &part : parts()) {
        if (part.name == name)
            return part;
    }
    return {};
}

// The field of "Day" with the label, whatever its kind; null for none.
RcMetaComponent *dayField(RcTemplate *day, const QString &label)
{
    if (label.isEmpty())
        return nullptr;
    if (RcMetaComponent *field = fieldOf<RcMetaString>(day, label))
        return field;
    if (RcMetaComponent *field = fieldOf<RcMetaReference>(day, label))
        return field;
    if (RcMetaComponent *field = fieldOf<RcMetaNumber>(day, label))
        return field;
    return fieldOf<RcMetaDate>(day, label);
}

// The part as stored; `field` is the part's field, null for the template's parts.
QString storedPart(RcTemplate *day, RcMetaComponent *field, const Part &part)
{
    return text(part.sql, {field ? field->getId() : day->getId()});
}

// A click on the item of the field (null: "Template Values"), found by the
// field it shows, whatever name it shows.
void clickItemOf(TreeRcTemplate *tree, RcMetaComponent *field)
{
    QTreeWidgetItem *item = field ? nullptr : tree->rootItem();
    for (int i = 0; field && i < tree->rootItem()->childCount(); ++i) {
        if (TreeRcTemplate::fieldOf(tree->rootItem()->child(i)) == field)
            item = tree->rootItem()->child(i);
    }
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

QWidget *pageOf(WindowRcTemplate *editor, const Part &part)
{
    if (part.field.isEmpty())
        return editor->generalPage();
    if (part.name == QLatin1String("reference kind"))
        return editor->referencePage();
    if (part.name == QLatin1String("units"))
        return editor->numberPage();
    return editor->stringPage();
}

void pressKeys(QWidget *widget, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(widget, key, modifiers);
}

// The writer's edit of the part on its page (shown), with real keys and
// clicks: `times` > 0 one way, < 0 back. A name or description gets "+"
// typed at its end (Backspace takes them back; a name is finished with
// Return), the timeline box is clicked, the reference kind goes down the
// list, the units dialog chooses "Length" with its unit `times` (1
// Kilometers, 2 Meters), or "Weight" and "Kilograms" back.
void editPart(WindowRcTemplate *editor, const Part &part, int times)
{
    QWidget *page = pageOf(editor, part);
    editor->activateWindow();
    const int n = qAbs(times);
    if (part.name.endsWith(QLatin1String("name"))) {
        auto *box = pageChild<QLineEdit>(page, "nameEdit");
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_End);
        if (times > 0)
            QTest::keyClicks(box, QString(n, QLatin1Char('+')));
        else
            pressKeys(box, Qt::Key_Backspace, n);
        QTest::keyClick(box, Qt::Key_Return);
    } else if (part.name.endsWith(QLatin1String("description"))) {
        auto *box = pageChild<QTextEdit>(page, "descriptionEdit");
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        if (times > 0)
            QTest::keyClicks(box, QString(n, QLatin1Char('+')));
        else
            pressKeys(box, Qt::Key_Backspace, n);
    } else if (part.name == QLatin1String("timeline")) {
        auto *box = pageChild<QCheckBox>(page, "timelineCheck");
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
    } else if (part.name == QLatin1String("reference kind")) {
        auto *kinds = pageChild<QComboBox>(page, "referenceKindCombo");
        kinds->setFocus(Qt::TabFocusReason);
        pressKeys(kinds, times > 0 ? Qt::Key_Down : Qt::Key_Up, n);
    } else {
        const QString set = times > 0 ? QStringLiteral("Length*") : QStringLiteral("Weight*"); // system sets
        const QString unit = times > 1   ? QStringLiteral("Meters")
                             : times > 0 ? QStringLiteral("Kilometers")
                                         : QStringLiteral("Kilograms");
        ModalAnswer answer([set, unit](QWidget *modal) {
            auto *dialog = qobject_cast<DialogNumberUnits *>(modal);
            QVERIFY(dialog);
            const auto choose = [](QListWidget *list, const QString &name) {
                const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
                QVERIFY2(!found.isEmpty(), qPrintable(name));
                list->setCurrentItem(found.first());
            };
            choose(dialog->unitSetList(), set);
            choose(dialog->unitList(), unit);
            dialog->accept();
        });
        QTest::mouseClick(pageChild<QToolButton>(page, "selectUnitsButton"), Qt::LeftButton);
        QVERIFY(answer.seen());
    }
}

// What the part stores after the writer's edit of `times` from `before`.
QString editedPart(const Part &part, const QString &before, int times)
{
    if (part.name == QLatin1String("timeline"))
        return before == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    if (part.name == QLatin1String("reference kind"))
        return times > 1 ? QStringLiteral("RCR_BOOKMARK") : QStringLiteral("RCR_RECORD");
    if (part.name == QLatin1String("units"))
        return times > 1 ? QStringLiteral("2|6") : QStringLiteral("2|5");
    return before + QString(times, QLatin1Char('+'));
}

// How a save's question reads the part as stored: a reference kind and
// the units by name, the rest as stored.
QString questionText(const Part &part, const QString &stored)
{
    if (part.name == QLatin1String("reference kind"))
        return stored == QLatin1String("RCR_BOOKMARK") ? QStringLiteral("Bookmark") : QStringLiteral("Template Record");
    if (part.name == QLatin1String("units"))
        return stored == QLatin1String("2|6") ? QStringLiteral("Length: Meters") : QStringLiteral("Length: Kilometers");
    return stored;
}

// The template and its fields as stored: one text to compare.
QString storedTemplate(RcTemplate *day)
{
    return QStringList{
        text(QStringLiteral("SELECT mt_name || '|' || mt_description FROM rctemplate WHERE tid = ?"), {day->getId()}),
        text(QStringLiteral("SELECT group_concat(ms_label || '|' || ms_description || '|' || "
                            "ms_display_timeline, ';') FROM rcmeta_string")),
        text(QStringLiteral("SELECT group_concat(mr_label || '|' || mr_reftype, ';') FROM "
                            "rcmeta_reference")),
        text(QStringLiteral("SELECT group_concat(mn_label || '|' || unit_group_id || '|' || "
                            "unit_id_default, ';') FROM rcmeta_number"))}
        .join(QLatin1Char('#'));
}

void pressSaveTemplate(WindowRcTemplate *editor)
{
    QTest::mouseClick(editor->findChild<QToolButton *>(QStringLiteral("saveTemplateButton")), Qt::LeftButton);
}

// The entry of the editor's "&Edit" menu with this text (its letter's "&"
// aside), triggered.
void chooseFromEditMenu(WindowRcTemplate *editor, const QString &entry)
{
    for (QAction *menu : editor->menuBar()->actions()) {
        if (menu->text() != QLatin1String("&Edit") || !menu->menu())
            continue;
        for (QAction *action : menu->menu()->actions()) {
            if (QString(action->text()).remove(QLatin1Char('&')) == entry) {
                action->trigger();
                return;
            }
        }
    }
    QFAIL(qPrintable(QStringLiteral("no Edit menu entry ") + entry));
}

// The writer types a name into the page's Name box over what it holds, and Return.
void typeName(WindowRcTemplate *editor, QWidget *page, const QString &name)
{
    editor->activateWindow();
    auto *box = pageChild<QLineEdit>(page, "nameEdit");
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
}

// The labels of the template's date and time fields as stored.
QString storedDates(int templateId)
{
    return text(QStringLiteral("SELECT group_concat(d.md_label, ',') FROM rcmeta_date d JOIN rc_template2component l "
                               "ON l.mcid = d.mdid AND l.component_type = 'RCE_DATETIME' WHERE l.tid = ?"),
                {templateId});
}

// A text field that counts how often it is freed.
class CountedField : public RcMetaString
{
public:
    explicit CountedField(int *freed)
        : m_freed(freed)
    {
    }
    ~CountedField() { ++*m_freed; }
    CountedField(const CountedField &) = delete;
    CountedField &operator=(const CountedField &) = delete;

private:
    int *m_freed;
};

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

    // The Edit menu adds every kind of field the gear adds, a reference too.
    void theEditMenuAddsEveryKindOfField()
    {
        WindowRcTemplate *editor = openEditor(-1);
        for (const char *entry : {"New Number Component...", "New Text Component...", "New Datetime Component...",
                                  "New Reference Component..."})
            chooseFromEditMenu(editor, QLatin1String(entry));
        QCOMPARE(fieldItems(editor->fieldTree()), QStringList({"New Number Field -1 3", "New Text Field -2 5",
                                                               "New Datetime Field -3 1", "New Reference Field -4 4"}));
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
        // The window holds the rename until it saves.
        QCOMPARE(tmpl->getStringComponentList()->first()->getLabel(), QStringLiteral("Weather"));
        QCOMPARE(tmpl->getNumberComponentList()->first()->getLabel(), QStringLiteral("Rain"));
        QVERIFY(editor->saveTemplate());
        QCOMPARE(tmpl->getStringComponentList()->first()->getLabel(), QStringLiteral("Sky"));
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

    // The close question offers Cancel: it (or Escape, on the box as the
    // writer sees it) keeps the editor open with its changes, and stores
    // nothing.
    void theCloseQuestionCanBeCancelled_data()
    {
        QTest::addColumn<bool>("escapeOnTheBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void theCloseQuestionCanBeCancelled()
    {
        QFETCH(bool, escapeOnTheBox);
        const int before = number(QStringLiteral("SELECT COUNT(*) FROM rctemplate"));
        WindowRcTemplate *editor = openEditor(-1);
        editor->fieldTree()->newStringField();
        SeamRecorder seams;
        std::unique_ptr<ModalAnswer> escape;
        if (escapeOnTheBox) {
            Seams::setMessageBox({}); // the box as the writer sees it
            escape = std::make_unique<ModalAnswer>([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
        } else {
            seams.messageAnswers.enqueue(QMessageBox::Cancel);
        }
        QVERIFY(!editor->close());
        QVERIFY(editor->isVisible());
        QVERIFY(!escape || escape->seen());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), before);
        // Its changes are still there: a Save on the next close stores them.
        SeamRecorder answers;
        answers.messageAnswers.enqueue(QMessageBox::Save);
        QVERIFY(editor->close());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate")), before + 1);
    }

    // The editor holds the writer's changes across its pages until a save;
    // a save on closing that the journal refuses (another program holds it
    // for its write) says why and keeps the editor open with them, and the
    // next save stores them.
    void aRefusedSaveOnClosingKeepsTheEditorOpen()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaComponent *note = fieldOf<RcMetaString>(day, QStringLiteral("Note"));
        WindowRcTemplate *editor = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        clickItemOf(editor->fieldTree(), note);
        rename(editor->stringPage(), QStringLiteral("Diary"));
        clickItemOf(editor->fieldTree(), fieldOf<RcMetaString>(day, QStringLiteral("Mood")));
        clickItemOf(editor->fieldTree(), nullptr);

        WriteLock lock(m_cache->path());
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Save);
        QVERIFY(!editor->close());
        QCOMPARE(seams.messageTexts(),
                 QStringList({"The template has been modified.\nDo you want to save your changes?",
                              "The template could not be saved"}));
        QCOMPARE(seams.messages.last().informativeText,
                 QStringLiteral("The journal database did not accept the changes: database is locked. Your changes "
                                "are still shown; try saving again."));
        QVERIFY(editor->isVisible());
        QVERIFY(editor->templateWasModified());
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {note->getId()}),
                 QStringLiteral("Note"));
        clickItemOf(editor->fieldTree(), note);
        QCOMPARE(editor->stringPage()->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text(),
                 QStringLiteral("Diary"));

        lock.release();
        seams.messageAnswers.enqueue(QMessageBox::Save);
        QVERIFY(editor->close());
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {note->getId()}),
                 QStringLiteral("Diary"));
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
        // The list that opened the editor shows, as in the record manager.
        auto *listed = new QVBoxLayout(m_owner.get());
        listed->addWidget(m_list);
        m_owner->show();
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
        // The editor closes: the window the writer is left with, the one
        // of the list that opened it, says why in a bar.
        QVERIFY(seams.isNotice(0));
        QCOMPARE(seams.noticeWindows.first().data(), m_owner.get());
        QVERIFY(NoticeBars::find(m_owner.get(), QLatin1String(Notices::kSaveRefused)));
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
        // A command is answered in a box; a save, which the window may make
        // by itself, and a click on an item, in a bar of the editor (the
        // window the writer is left with), which takes no key.
        if (command != QLatin1String("delete")) {
            QVERIFY(seams.isNotice(0));
            QCOMPARE(seams.noticeWindows.first().data(), static_cast<QWidget *>(first));
        } else {
            QCOMPARE(seams.messages.first().title, QStringLiteral("Record Template Editor"));
        }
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

    // The writer types into a description and presses Tab, then Ctrl+Tab,
    // to move on, as from every field of a form: each key moves on to the
    // next field and the stored description holds no tab (one read
    // "...\t \t").
    void tabMovesOnFromADescription_data()
    {
        QTest::addColumn<bool>("ofTemplate"); // else of the text field "Note"
        QTest::newRow("template") << true;
        QTest::newRow("field") << false;
    }
    void tabMovesOnFromADescription()
    {
        QFETCH(bool, ofTemplate);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        const int noteId = fieldOf<RcMetaString>(day, QStringLiteral("Note"))->getId();
        WindowRcTemplate *editor = openEditor(day->getId());
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        if (!ofTemplate)
            clickField(editor->fieldTree(), QStringLiteral("Note"));
        QWidget *page = ofTemplate ? static_cast<QWidget *>(editor->generalPage()) : editor->stringPage();
        auto *box = pageChild<QTextEdit>(page, "descriptionEdit");
        QVERIFY(box->isVisible());
        const QString before = box->toPlainText();
        QWidget *next = nullptr;
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QTest::keyClick(editor->windowHandle(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(editor->windowHandle(), Qt::Key_X);
            QTest::keyClick(editor->windowHandle(), Qt::Key_Tab, modifiers);
            QVERIFY(QApplication::focusWidget() != box);
            QVERIFY(editor->isAncestorOf(QApplication::focusWidget()));
            if (next)
                QCOMPARE(QApplication::focusWidget(), next); // Ctrl+Tab goes where Tab went
            next = QApplication::focusWidget();
        }
        QCOMPARE(box->toPlainText(), before + QStringLiteral("xx"));
        QTest::mouseClick(editor->findChild<QToolButton *>(QStringLiteral("saveTemplateButton")), Qt::LeftButton);
        const QString stored =
            ofTemplate ? text(QStringLiteral("SELECT mt_description FROM rctemplate WHERE tid = ?"), {day->getId()})
                       : text(QStringLiteral("SELECT ms_description FROM rcmeta_string WHERE msid = ?"), {noteId});
        QCOMPARE(stored, before + QStringLiteral("xx"));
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
        // The window holds its changes: the cached template is as stored.
        QCOMPARE(day->getName(), QStringLiteral("Day"));
        QCOMPARE(note->getLabel(), QStringLiteral("Note"));
        QCOMPARE(day->getNumberComponentCount(), 3);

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

    // ---- A save writes what the writer changed, nothing older ----

    // A part changed and saved, then changed back and saved, is stored as it was.
    void aPartChangedBackIsStored_data()
    {
        QTest::addColumn<QString>("part");
        for (const Part &part : parts())
            QTest::newRow(qPrintable(part.name)) << part.name;
    }
    void aPartChangedBackIsStored()
    {
        QFETCH(QString, part);
        const Part edited = partNamed(part);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaComponent *field = dayField(day, edited.field);
        const QString before = storedPart(day, field, edited);
        WindowRcTemplate *editor = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        clickItemOf(editor->fieldTree(), field);

        editPart(editor, edited, 1);
        pressSaveTemplate(editor);
        const QString changed = editedPart(edited, before, 1);
        QCOMPARE(storedPart(day, field, edited), changed);
        QVERIFY(!editor->templateWasModified());
        editPart(editor, edited, -1);
        QVERIFY(editor->templateWasModified());
        pressSaveTemplate(editor);
        QCOMPARE(storedPart(day, field, edited), before);
        QVERIFY(!editor->templateWasModified());
    }

    // Two editors of "Day" show the part's page. The first changes the part
    // and saves; the second then saves untouched, or with another part
    // changed, or with the same part changed too: then it asks, naming the
    // template or field and the part; Yes stores the second's value, No
    // keeps the first's. The second then shows what is stored and holds no
    // change, and the first's next save changes nothing.
    void twoEditorsOfOneTemplate_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("second"); // "untouched", "same", or the other part it changes
        QTest::addColumn<int>("answer");
        for (const Part &part : parts()) {
            QTest::addRow("%s, the second untouched", qPrintable(part.name))
                << part.name << "untouched" << int(QMessageBox::NoButton);
            if (part.name == QLatin1String("timeline")) // a box ticked in both is a change alike
                continue;
            QTest::addRow("%s in both, Yes", qPrintable(part.name)) << part.name << "same" << int(QMessageBox::Yes);
            QTest::addRow("%s in both, No", qPrintable(part.name)) << part.name << "same" << int(QMessageBox::No);
        }
        QTest::newRow("field name, the second changes its description")
            << "field name"
            << "field description" << int(QMessageBox::NoButton);
        QTest::newRow("template name, the second changes a field's name") << "template name"
                                                                          << "field name" << int(QMessageBox::NoButton);
        QTest::newRow("timeline in both") << "timeline"
                                          << "same" << int(QMessageBox::NoButton);
    }
    void twoEditorsOfOneTemplate()
    {
        QFETCH(QString, part);
        QFETCH(QString, second);
        QFETCH(int, answer);
        const Part edited = partNamed(part);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaComponent *field = dayField(day, edited.field);
        const QString before = storedPart(day, field, edited);
        const bool same = second == QLatin1String("same");
        const Part other = same || second == QLatin1String("untouched") ? Part() : partNamed(second);
        RcMetaComponent *otherField = dayField(day, other.field);
        const QString otherBefore = other.name.isEmpty() ? QString() : storedPart(day, otherField, other);
        WindowRcTemplate *one = openEditor(day->getId());
        WindowRcTemplate *two = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(one) && QTest::qWaitForWindowExposed(two));
        clickItemOf(one->fieldTree(), field);
        clickItemOf(two->fieldTree(), field);
        SeamRecorder seams;

        editPart(one, edited, 1);
        pressSaveTemplate(one);
        const QString firsts = editedPart(edited, before, 1);
        QCOMPARE(storedPart(day, field, edited), firsts);

        if (same) {
            editPart(two, edited, 2);
        } else if (!other.name.isEmpty()) {
            clickItemOf(two->fieldTree(), otherField);
            editPart(two, other, 1);
        }
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        pressSaveTemplate(two);

        const bool asked = answer != QMessageBox::NoButton;
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
        if (asked) {
            const QString question = seams.messages.first().text;
            QVERIFY2(question.contains(QLatin1Char('"') + edited.label + QLatin1Char('"')), qPrintable(question));
            QVERIFY2(question.contains(edited.field.isEmpty() ? QStringLiteral("template 'Day'")
                                                              : QStringLiteral("field '%1'").arg(edited.field)),
                     qPrintable(question));
            // Both values, as the writer reads them.
            QVERIFY2(
                question.contains(QStringLiteral("The other window stored: %1\n").arg(questionText(edited, firsts))),
                qPrintable(question));
            QVERIFY2(
                question.contains(
                    QStringLiteral("This window holds: %1\n").arg(questionText(edited, editedPart(edited, before, 2)))),
                qPrintable(question));
        }
        const QString stored = asked && answer == QMessageBox::Yes ? editedPart(edited, before, 2) : firsts;
        QCOMPARE(storedPart(day, field, edited), stored);
        if (!other.name.isEmpty())
            QCOMPARE(storedPart(day, otherField, other), editedPart(other, otherBefore, 1));
        // The second shows what is stored and holds nothing more to store.
        QVERIFY(!two->templateWasModified());
        clickItemOf(two->fieldTree(), field);
        if (edited.name.endsWith(QLatin1String("name")))
            QCOMPARE(pageChild<QLineEdit>(pageOf(two, edited), "nameEdit")->text(), stored);
        if (edited.name.endsWith(QLatin1String("description")))
            QCOMPARE(pageChild<QTextEdit>(pageOf(two, edited), "descriptionEdit")->toPlainText(), stored);

        const QString all = storedTemplate(day);
        pressSaveTemplate(one);
        QCOMPARE(storedTemplate(day), all);
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
    }

    // One date and time field per template, also when two editors of it
    // each add one ("New Datetime Component..."): the first save stores its
    // own; the second's save refuses its own with the field tree's message,
    // naming both, keeps the template's date field as stored and stores the
    // rest of what the second editor holds (a renamed field, a new number
    // field), by "Save Template" or by Save in the close question.
    void oneDateFieldAlsoWithTwoEditors_data()
    {
        QTest::addColumn<QString>("how");    // "button" or "close"
        QTest::addColumn<bool>("dateShown"); // the second shows its date page when it saves
        QTest::newRow("Save Template, the date page shown") << "button" << true;
        QTest::newRow("Save Template, another page shown") << "button" << false;
        QTest::newRow("Save in the close question") << "close" << true;
    }
    void oneDateFieldAlsoWithTwoEditors()
    {
        QFETCH(QString, how);
        QFETCH(bool, dateShown);
        RcTemplate *trip = makeTemplate(QStringLiteral("Trip"), {{RCE_STRING, QStringLiteral("Note"), QString()}});
        QVERIFY(trip);
        const int tripId = trip->getId();
        const int noteId = fieldOf<RcMetaString>(trip, QStringLiteral("Note"))->getId();
        WindowRcTemplate *one = openEditor(tripId);
        WindowRcTemplate *two = openEditor(tripId);
        QVERIFY(QTest::qWaitForWindowExposed(one) && QTest::qWaitForWindowExposed(two));
        SeamRecorder seams;
        chooseFromEditMenu(one, QStringLiteral("New Datetime Component..."));
        typeName(one, one->datePage(), QStringLiteral("DateA"));
        chooseFromEditMenu(two, QStringLiteral("New Datetime Component..."));
        typeName(two, two->datePage(), QStringLiteral("DateB"));
        chooseFromEditMenu(two, QStringLiteral("New Number Component..."));
        typeName(two, two->numberPage(), QStringLiteral("Rain"));
        clickField(two->fieldTree(), QStringLiteral("Note"));
        typeName(two, two->stringPage(), QStringLiteral("Notes"));
        if (dateShown)
            clickField(two->fieldTree(), QStringLiteral("DateB"));
        QCOMPARE(seams.messages.size(), 0); // each editor holds one date field
        pressSaveTemplate(one);
        QCOMPARE(storedDates(tripId), QStringLiteral("DateA"));

        if (how == QLatin1String("close")) {
            seams.messageAnswers.enqueue(QMessageBox::Save);
            two->close();
        } else {
            pressSaveTemplate(two);
        }
        QCOMPARE(seams.messages.size(), how == QLatin1String("close") ? 2 : 1);
        const Seams::MessageRequest &told = seams.messages.last();
        QCOMPARE(told.text, QStringLiteral("There can be only one Date & Time Component field for a given Record "
                                           "Template. "));
        QCOMPARE(told.informativeText,
                 QStringLiteral("The field \"DateB\" was not stored: the template has \"DateA\" already, saved in "
                                "another window. Your other changes were saved."));
        QCOMPARE(storedDates(tripId), QStringLiteral("DateA"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_date WHERE md_label = 'DateB'")), 0);
        QCOMPARE(trip->getDateComponentCount(), 1);
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {noteId}),
                 QStringLiteral("Notes"));
        QCOMPARE(
            text(QStringLiteral("SELECT group_concat(n.mn_label) FROM rcmeta_number n JOIN rc_template2component l "
                                "ON l.mcid = n.mnid AND l.component_type = 'RCE_NUMBER' WHERE l.tid = ?"),
                 {tripId}),
            QStringLiteral("Rain"));
        if (how == QLatin1String("close")) {
            QVERIFY(!two->isVisible());
        } else {
            // The second shows the template as stored, and holds nothing more.
            QCOMPARE(labels(two->fieldTree()), QStringList({"Rain", "DateA", "Notes"}));
            QVERIFY(!two->templateWasModified());
            pressSaveTemplate(two);
            pressSaveTemplate(one);
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(storedDates(tripId), QStringLiteral("DateA"));
        }
        // A record of it has one date value.
        RcTemplateInstance *record = newRecord(trip, QStringLiteral("Monday"));
        QVERIFY(record);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_templateinstance2component WHERE tiid = ? AND "
                                       "component_type = 'RCE_DATETIME'"),
                        {record->getId()}),
                 1);
    }

    // A save of one editor renames the template in the title of every other
    // editor of it, which keeps its lock word until its own first save.
    void anotherEditorsTitleTakesTheStoredName_data()
    {
        QTest::addColumn<bool>("secondSavedBefore");
        QTest::newRow("the second not saved yet") << false;
        QTest::newRow("the second saved before") << true;
    }
    void anotherEditorsTitleTakesTheStoredName()
    {
        QFETCH(bool, secondSavedBefore);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        WindowRcTemplate *one = openEditor(day->getId());
        WindowRcTemplate *two = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(one) && QTest::qWaitForWindowExposed(two));
        if (secondSavedBefore)
            pressSaveTemplate(two);
        const QString suffix = secondSavedBefore ? QString() : QStringLiteral(" (Unlocked)");
        QCOMPARE(two->windowTitle(), QStringLiteral("Record Template Editor - Day") + suffix);

        clickItemOf(one->fieldTree(), nullptr);
        typeName(one, one->generalPage(), QStringLiteral("Week"));
        pressSaveTemplate(one);
        QCOMPARE(one->windowTitle(), QStringLiteral("Record Template Editor - Week"));
        QCOMPARE(two->windowTitle(), QStringLiteral("Record Template Editor - Week") + suffix);
        pressSaveTemplate(two);
        QCOMPARE(two->windowTitle(), QStringLiteral("Record Template Editor - Week"));
        QCOMPARE(text(QStringLiteral("SELECT mt_name FROM rctemplate WHERE tid = ?"), {day->getId()}),
                 QStringLiteral("Week"));
    }

    // A save the journal refuses leaves the cached template and fields as
    // stored, and a field added in the editor out of the template: another
    // editor's next save stores none of it, and the first keeps it all to
    // save again.
    void aRefusedSaveLeavesTheTemplateAsStored()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaString *note = fieldOf<RcMetaString>(day, QStringLiteral("Note"));
        WindowRcTemplate *one = openEditor(day->getId());
        WindowRcTemplate *two = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(one) && QTest::qWaitForWindowExposed(two));
        SeamRecorder seams;
        clickItemOf(one->fieldTree(), note);
        editPart(one, partNamed(QStringLiteral("field name")), 1);
        one->fieldTree()->newStringField();
        rename(one->stringPage(), QStringLiteral("Energy"));
        QVERIFY(run(QStringLiteral("PRAGMA query_only = ON")));
        pressSaveTemplate(one);
        QVERIFY(run(QStringLiteral("PRAGMA query_only = OFF")));
        QCOMPARE(seams.messageTexts(), QStringList{"The template could not be saved"});
        QVERIFY(!seams.messages.first().informativeText.isEmpty());
        QCOMPARE(note->getLabel(), QStringLiteral("Note"));
        QCOMPARE(day->getStringComponentCount(), 2);
        QVERIFY(one->templateWasModified());
        QVERIFY(labels(one->fieldTree()).contains(QStringLiteral("Energy")));

        clickItemOf(two->fieldTree(), fieldOf<RcMetaString>(day, QStringLiteral("Mood")));
        editPart(two, partNamed(QStringLiteral("field description")), 1);
        pressSaveTemplate(two);
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {note->getId()}),
                 QStringLiteral("Note"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string WHERE ms_label = 'Energy'")), 0);

        pressSaveTemplate(one);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {note->getId()}),
                 QStringLiteral("Note+"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_string WHERE ms_label = 'Energy'")), 1);
        QCOMPARE(text(QStringLiteral("SELECT ms_description FROM rcmeta_string WHERE ms_label = 'Mood'")),
                 QStringLiteral("+"));
    }

    // What one editor holds and has not saved (a rename, a new field)
    // reaches neither the cache nor another editor's save, and goes with a
    // Discard.
    void unsavedChangesStayInTheirEditor()
    {
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        RcMetaString *note = fieldOf<RcMetaString>(day, QStringLiteral("Note"));
        WindowRcTemplate *one = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(one));
        clickItemOf(one->fieldTree(), note);
        rename(one->stringPage(), QStringLiteral("Remark"));
        one->fieldTree()->newNumberField();
        rename(one->numberPage(), QStringLiteral("Rain"));
        QCOMPARE(note->getLabel(), QStringLiteral("Note"));
        QCOMPARE(day->getNumberComponentCount(), 3);

        WindowRcTemplate *two = openEditor(day->getId());
        QVERIFY(QTest::qWaitForWindowExposed(two));
        QCOMPARE(labels(two->fieldTree()),
                 QStringList({"Weight", "Steps", "Pace", "When", "Note", "Mood", "Entry", "Site", "About"}));
        clickItemOf(two->fieldTree(), fieldOf<RcMetaString>(day, QStringLiteral("Mood")));
        editPart(two, partNamed(QStringLiteral("field description")), 1);
        pressSaveTemplate(two);
        QCOMPARE(text(QStringLiteral("SELECT ms_label FROM rcmeta_string WHERE msid = ?"), {note->getId()}),
                 QStringLiteral("Note"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE tid = ?"), {day->getId()}), 9);

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Discard);
        one->close();
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(note->getLabel(), QStringLiteral("Note"));
        QCOMPARE(day->getNumberComponentCount(), 3);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcmeta_number WHERE mn_label = 'Rain'")), 0);
    }

    // A field added in the editor is the editor's until a save hands it to
    // the template: Discard, deleting it, or a template deleted elsewhere
    // frees it once; no other editor ever lists it; a saved one belongs to
    // the template and outlives the editor.
    void theFieldsAddedInAnEditorAreItsOwn_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Discard") << "discard";
        QTest::newRow("deleted in the editor") << "delete";
        QTest::newRow("the template deleted in another window") << "gone";
        QTest::newRow("saved") << "save";
    }
    void theFieldsAddedInAnEditorAreItsOwn()
    {
        QFETCH(QString, end);
        RcTemplate *day = dayTemplate();
        QVERIFY(day);
        const int dayId = day->getId();
        const QStringList stored{"Weight", "Steps", "Pace", "When", "Note", "Mood", "Entry", "Site", "About"};
        WindowRcTemplate *one = openEditor(dayId);
        WindowRcTemplate *two = openEditor(dayId);
        int freed = 0;
        RcMetaComponent *added = nullptr;
        if (end == QLatin1String("save")) {
            one->fieldTree()->newStringField(); // the cache may free it as the text field it is
            added = TreeRcTemplate::fieldOf(one->fieldTree()->currentItem());
        } else {
            one->fieldTree()->addField(WindowRcTemplate::own(std::make_unique<CountedField>(&freed)),
                                       QStringLiteral("Counted"), RCE_STRING);
            added = TreeRcTemplate::fieldOf(one->fieldTree()->currentItem());
        }
        QVERIFY(added && one->isNewField(added));
        QVERIFY(!day->getStringComponentList()->contains(static_cast<RcMetaString *>(added)));
        two->fieldTree()->rebuild();
        QCOMPARE(labels(two->fieldTree()), stored);

        SeamRecorder seams;
        if (end == QLatin1String("discard")) {
            seams.messageAnswers.enqueue(QMessageBox::Discard);
            one->close();
        } else if (end == QLatin1String("delete")) {
            seams.messageAnswers.enqueue(QMessageBox::Yes);
            one->fieldTree()->deleteField();
            QCOMPARE(labels(one->fieldTree()), stored);
        } else if (end == QLatin1String("gone")) {
            QVERIFY(gpBuf->deleteRcTemplate(dayId));
            QVERIFY(!one->saveTemplate());
        } else {
            QVERIFY(one->saveTemplate());
        }
        QCOMPARE(freed, end == QLatin1String("save") ? 0 : 1);
        QVERIFY(!one->isNewField(added));
        if (end == QLatin1String("gone"))
            return;
        // The other editor's save stores none of it, and every item it has leads to a field it holds.
        QVERIFY(two->saveTemplate());
        for (int i = 0; i < two->fieldTree()->rootItem()->childCount(); ++i)
            QVERIFY(two->holdsField(TreeRcTemplate::fieldOf(two->fieldTree()->rootItem()->child(i))));
        const bool kept = end == QLatin1String("save");
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2component WHERE tid = ?"), {dayId}),
                 kept ? 10 : 9);
        m_windows.removeOne(one);
        delete one; // frees nothing the template holds
        QCOMPARE(freed, kept ? 0 : 1);
        if (kept) {
            QVERIFY(day->getStringComponentList()->contains(static_cast<RcMetaString *>(added)));
            QCOMPARE(added->getLabel(), QStringLiteral("New Text Field"));
        }
    }

private:
    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<QWidget> m_owner;
    ListRcTemplates *m_list = nullptr;
    QList<QWidget *> m_windows;
};

MERIDANE_TEST_MAIN(TestTemplateEditor)
#include "tst_templateeditor.moc"
