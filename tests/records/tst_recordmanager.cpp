// The record manager: opening, choosing a folder, a template and a record,
// the records table (columns by kind, cells by field id), saving only what
// changed, creating, deleting (a failed delete changes nothing on screen),
// the Up and Down keys, moving a template and the select mode; two managers
// on one template: each lists what the other added or deleted, and a save of
// what the other deleted stores nothing and says why; notes and texts that
// look like markup are shown and stored as typed; closing with changes asks;
// a save stores what the writer changed in its window and nothing older: a
// value changed and changed back, two managers (or a manager and a to-do's
// "Record" tab) on one record each saving after the other, a refused save;
// Ctrl+S saves; the small tool bars under the lists show; the form's values
// keep their room from one record to the next, and bars come where they
// move nothing the writer aims at.
#include "writelock.h"
#include "markupliketexts.h"
#include "modalanswer.h"
#include "longvalues.h"
#include "noticebars.h"
#include "recordfixture.h"
#include "recordwriter.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "testmain.h"
#include "viewfocus.h"

#include "base/quotedtext.h"
#include "base/savemerge.h"
#include "model/kvjournal.h"
#include "model/kvtodo.h"
#include "model/rcunit.h"
#include "records/controllerinstances.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "records/listrctemplates.h"
#include "records/recordeditors.h"
#include "records/recordparts.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "todos/todolistmodel.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/deletedelsewhere.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

using namespace RecordFixture;

namespace {

QTreeWidgetItem *folderItem(TreeFoldersTemplates *tree, int id)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if (TreeFoldersTemplates::folderIdOf(*it) == id)
            return *it;
    }
    return nullptr;
}

QListWidgetItem *templateItem(ListRcTemplates *list, int id)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == id)
            return list->item(row);
    }
    return nullptr;
}

// The shown rows' texts of a column.
QStringList column(WindowMgrArchives *manager, int c = 0)
{
    QStringList texts;
    const QAbstractItemModel *proxy = manager->recordsProxy();
    for (int row = 0; row < proxy->rowCount(); ++row)
        texts << proxy->index(row, c).data().toString();
    return texts;
}

QStringList headers(WindowMgrArchives *manager)
{
    QStringList texts;
    const QAbstractItemModel *proxy = manager->recordsProxy();
    for (int c = 0; c < proxy->columnCount(); ++c)
        texts << proxy->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// A click on the record's row, as the view takes it.
void clickRecord(WindowMgrArchives *manager, int recordId)
{
    const QModelIndex row = manager->recordsProxy()->findIndexByInstanceId(recordId);
    QVERIFY(row.isValid());
    manager->recordsView()->setCurrentIndex(row);
    emit manager->recordsView()->clicked(row);
}

// Whether the whole of the widget lies inside each widget it sits in, up to
// its window: nothing of it is cut off or out of sight.
bool wholeInView(const QWidget *widget)
{
    QRect rect = widget->rect();
    if (rect.isEmpty())
        return false;
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        rect.translate(w->pos());
        if (!w->parentWidget()->rect().contains(rect))
            return false;
    }
    return true;
}

// The tool tips of a small tool bar's actions, and of its gear button's menu.
QStringList barCommands(const QToolBar *bar)
{
    QStringList commands;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            continue;
        if (auto *gear = qobject_cast<QToolButton *>(bar->widgetForAction(action)); gear && gear->menu()) {
            for (const QAction *entry : gear->menu()->actions())
                commands << entry->text();
        } else {
            commands << action->toolTip();
        }
    }
    return commands;
}

QString hint(WindowMgrArchives *manager, const char *name)
{
    auto *label = manager->findChild<QLabel *>(QLatin1String(name));
    return label ? QuotedText::withoutIsolates(label->text()) : QStringLiteral("<none>");
}

QcTextEdit *textEditor(WindowMgrArchives *manager, int fieldKind)
{
    for (QcTextEdit *edit : manager->recordForm()->findChildren<QcTextEdit *>()) {
        if (edit->getFieldKind() == fieldKind)
            return edit;
    }
    return nullptr;
}

// The editor of the form's row with this caption (column 2).
template<class W>
W *rowEditor(WindowMgrArchives *manager, const QString &caption)
{
    QTableWidget *table = manager->recordForm()->table();
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto *label = qobject_cast<QLabel *>(table->cellWidget(row, 1));
        if (label && label->text() == caption)
            return qobject_cast<W *>(table->cellWidget(row, 2));
    }
    return nullptr;
}

// How a save's question reads a value of the row, given as formValue() and
// storedValue() give it: a number with its unit's name, a date as the
// windows show one, a reference by the title of the entry it names.
QString questionText(const QString &caption, const QString &value)
{
    if (caption == QLatin1String("Steps"))
        return value.section(QLatin1Char('|'), 0, 0);
    if (caption == QLatin1String("Weight")) {
        const RcMetaUnit *unit = gpBuf->getMetaUnit(value.section(QLatin1Char('|'), 1, 1).toInt());
        return value.section(QLatin1Char('|'), 0, 0) + QLatin1Char(' ') + (unit ? unit->getName() : QString());
    }
    if (caption == QLatin1String("When")) {
        RcValueDate read;
        read.setStoredText(value);
        return MergeText::of(read.getDateAsDatetime());
    }
    if (caption == QLatin1String("Entry")) {
        const KvJournal *entry = gpBuf->getJournal(value.toInt());
        return entry ? entry->getTitle() : QString();
    }
    return value;
}

// The window takes the keyboard, as after a click on it.
void activateWindowOf(QWidget *window)
{
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

// The template editor shown (the last one, if several).
WindowRcTemplate *shownTemplateEditor()
{
    WindowRcTemplate *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<WindowRcTemplate *>(w); found && found->isVisible())
            editor = found;
    }
    return editor;
}

} // namespace

class TestRecordManager : public QObject
{
    Q_OBJECT

    WindowMgrArchives *openManager()
    {
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        m_windows << manager;
        manager->show();
        return manager;
    }

    // A manager showing the records of the template.
    WindowMgrArchives *openOn(RcTemplate *tmpl, int folderId = kMyTemplates)
    {
        WindowMgrArchives *manager = openManager();
        manager->folderTree()->setCurrentItem(folderItem(manager->folderTree(), folderId));
        manager->templateList()->setCurrentItem(templateItem(manager->templateList(), tmpl->getId()));
        return manager;
    }

    // A manager at a size that shows the record form, showing the record
    // after a click on its row.
    WindowMgrArchives *openShowing(RcTemplateInstance *record)
    {
        WindowMgrArchives *manager = openOn(m_day);
        manager->resize(1000, 800);
        if (!QTest::qWaitForWindowExposed(manager))
            return nullptr;
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(record->getId()));
        return manager->shownInstanceId() == record->getId() ? manager : nullptr;
    }

    // A to-do manager at a size that shows its details, listing all to-dos.
    WindowMgrTodos *openTodosOnAll()
    {
        auto *todos = new WindowMgrTodos();
        m_windows << todos;
        todos->resize(1000, 800);
        todos->show();
        if (!QTest::qWaitForWindowExposed(todos))
            return nullptr;
        todos->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
        return todos;
    }

    // A stored record of "Day" with a value the writer can change in each
    // kind of row: Note "note", Mood "calm", Steps 5, Weight 70.5
    // Kilograms, When 2021-03-04 10:00:00, Entry the entry 1.
    RcTemplateInstance *storedDay(const QString &notes)
    {
        RcTemplateInstance *record = newRecord(m_day, notes);
        if (!record)
            return nullptr;
        valueOf<RcValueString>(record, QStringLiteral("Note"))->setStringValue(QStringLiteral("note"));
        valueOf<RcValueString>(record, QStringLiteral("Mood"))->setStringValue(QStringLiteral("calm"));
        valueOf<RcValueNumber>(record, QStringLiteral("Steps"))->setNumberValue(QStringLiteral("5"));
        valueOf<RcValueNumber>(record, QStringLiteral("Weight"))->setNumberValue(QStringLiteral("70.5"));
        valueOf<RcValueDate>(record, QStringLiteral("When"))->setDatetimeValue(QStringLiteral("2021-03-04 10:00:00"));
        valueOf<RcValueReference>(record, QStringLiteral("Entry"))->setReferenceId(1);
        return gpBuf->saveRcTemplateInstance(record) ? record : nullptr;
    }

    // The writer's change of the row in the form (RecordWriter::edit); a
    // reference row takes the entry 1 + times from its chooser, or the entry
    // 1 back for times below 0.
    static void change(WindowMgrArchives *manager, const QString &caption, int times)
    {
        TodoTabRecord *form = manager->recordForm();
        if (caption != QLatin1String("Entry")) {
            RecordWriter::edit(form, caption, times);
            return;
        }
        auto *line = RecordWriter::cellOf<QcLineEdit>(form, caption);
        QVERIFY(line);
        // As the journal chooser hands its choice back to the manager that opened it.
        QVERIFY(manager->addJournalAssociation(gpBuf->getJournal(times > 0 ? 1 + times : 1), line->getValueId()));
    }

    // A record of the day template whose notes (`caption` "Record Notes") or
    // text value "Note" hold `stored`; `storedText` reads that text back from
    // the journal.
    RcTemplateInstance *recordHolding(const QString &caption, const QString &stored,
                                      std::function<QString()> *storedText)
    {
        const bool notes = caption == QLatin1String("Record Notes");
        RcTemplateInstance *record = newRecord(m_day, notes ? stored : QStringLiteral("Monday"));
        if (!record)
            return nullptr;
        const int id = record->getId();
        RcValueString *note = valueOf<RcValueString>(record, QStringLiteral("Note"));
        const int noteId = note->getId();
        if (!notes) {
            note->setStringValue(stored);
            if (!gpBuf->saveRcTemplateInstance(record))
                return nullptr;
        }
        *storedText = [notes, id, noteId] {
            return notes ? text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {id})
                         : storedValue(RCE_STRING, noteId);
        };
        return record;
    }

    static void pressSave(WindowMgrArchives *manager)
    {
        QTest::mouseClick(manager->recordForm()->saveButton(), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addEntry(1, QStringLiteral("A walk")));
        QVERIFY(addEntry(2, QStringLiteral("A swim")));
        QVERIFY(addEntry(3, QStringLiteral("A climb")));
        m_day = dayTemplate();
        QVERIFY(m_day);
    }

    void cleanup()
    {
        qDeleteAll(m_windows);
        m_windows.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        Seams::resetAll();
        m_cache.reset();
    }

    void opensEmptyAndKeepsItsGeometry()
    {
        WindowMgrArchives *manager = openManager();
        QCOMPARE(manager->windowTitle(), QStringLiteral("Record and To-Do Archives Manager"));
        // At least 600 x 400, grown to what its forms need, within the screen.
        QVERIFY(manager->width() >= 600 && manager->height() >= 400);
        QVERIFY(manager->screen()->availableGeometry().contains(QRect(manager->pos(), manager->size())));
        QCOMPARE(manager->statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(hint(manager, "templatesHint"),
                 QStringLiteral("<font size='small'>Select a template folder to see the templates</font>"));
        QCOMPARE(hint(manager, "recordsHint"),
                 QStringLiteral("<font size='small'>Select a template to see records</font>"));
        QCOMPARE(manager->templateList()->count(), 0);
        QCOMPARE(manager->recordsProxy()->rowCount(), 0);
        QVERIFY(!manager->findChild<QWidget *>(QStringLiteral("selectBar"))->isVisibleTo(manager));
        QCOMPARE(manager->folderTree()->topLevelItem(0)->text(0), QStringLiteral("My Templates"));

        manager->resize(700, 500); // above its least size, which keeps three rows of the record form
        manager->move(140, 120);
        manager->close();
        WindowMgrArchives *again = openManager();
        QCOMPARE(again->size(), QSize(700, 500));

        auto *chooser = new WindowMgrArchives(again);
        m_windows << chooser;
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Select a Record"));
        QVERIFY(chooser->findChild<QWidget *>(QStringLiteral("selectBar"))->isVisibleTo(chooser));
    }

    // The small tool bars under the folder tree, the template list and the
    // records view show whole inside the window, in both modes, at the
    // window's first size and at a larger one.
    void theSmallToolBarsShow_data()
    {
        QTest::addColumn<bool>("selectMode");
        QTest::addColumn<QSize>("size"); // empty: as the window opens
        QTest::newRow("manage mode") << false << QSize();
        QTest::newRow("select mode") << true << QSize();
        QTest::newRow("manage mode, larger") << false << QSize(1000, 750);
        QTest::newRow("select mode, larger") << true << QSize(1000, 750);
    }
    void theSmallToolBarsShow()
    {
        QFETCH(bool, selectMode);
        QFETCH(QSize, size);
        WindowMgrArchives *manager = openManager();
        if (selectMode) {
            manager = new WindowMgrArchives(manager);
            m_windows << manager;
            manager->show();
        }
        if (!size.isEmpty())
            manager->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        if (!size.isEmpty())
            QCOMPARE(manager->size(), size);
        const struct
        {
            const char *name;
            QString title;
            QStringList commands;
        } bars[] = {
            {"folderToolBar",
             "Template ToolBar",
             {"Create a child folder of the selected template folder", "Delete the selected folder",
              "Add a root folder", "Rename the selected folder"}},
            {"templateToolBar",
             "Template ToolBar",
             {"Create a new template", "Delete the selected template and all of its records",
              "Edit the selected template", "Move selected template to a different folder"}},
            {"recordsToolBar", "Instances ToolBar", {"Create a new record", "Delete the selected record"}},
        };
        for (const auto &b : bars) {
            auto *bar = manager->findChild<QToolBar *>(QLatin1String(b.name));
            QVERIFY2(bar, b.name);
            QVERIFY2(bar->isVisible(), b.name);
            QVERIFY2(wholeInView(bar), b.name);
            QCOMPARE(bar->windowTitle(), b.title);
            QCOMPARE(bar->iconSize(), QSize(10, 10));
            QCOMPARE(barCommands(bar), b.commands);
        }
    }

    void theRecordsTableShowsEachValueUnderItsField()
    {
        RcTemplateInstance *first = newRecord(m_day, QStringLiteral("first"));
        QVERIFY(first);
        valueOf<RcValueString>(first, QStringLiteral("Note"))->setStringValue(QStringLiteral("note 1"));
        valueOf<RcValueString>(first, QStringLiteral("Mood"))->setStringValue(QStringLiteral("mood 1"));
        valueOf<RcValueDate>(first, QStringLiteral("When"))->setDateValue(QDate(2021, 5, 6));
        valueOf<RcValueNumber>(first, QStringLiteral("Pace"))->setNumberValue(QStringLiteral("1.23456789"));
        valueOf<RcValueReference>(first, QStringLiteral("Entry"))->setReferenceId(1);
        QVERIFY(gpBuf->saveRcTemplateInstance(first));
        // Its text links stored in the other order: the cells still follow the fields.
        const int note = valueOf<RcValueString>(first, QStringLiteral("Note"))->getId();
        const int mood = valueOf<RcValueString>(first, QStringLiteral("Mood"))->getId();
        QVERIFY(run(QStringLiteral("DELETE FROM rc_templateinstance2component WHERE tiid = ? AND component_type = "
                                   "'RCE_STRING'"),
                    {first->getId()}));
        QVERIFY(run(QStringLiteral("INSERT INTO rc_templateinstance2component (tiid, vcid, component_type) VALUES "
                                   "(?, ?, 'RCE_STRING'), (?, ?, 'RCE_STRING')"),
                    {first->getId(), mood, first->getId(), note}));
        const int dayId = m_day->getId();
        m_cache->reopen(); // the objects above are gone with the cache
        RcTemplate *day = gpBuf->getRecordTemplate(dayId);

        WindowMgrArchives *manager = openOn(day);
        QCOMPARE(manager->currentTemplateId(), day->getId());
        QCOMPARE(hint(manager, "recordsHint"), QStringLiteral("<font size='small'>Records for <b>Day</b> </font>"));
        QCOMPARE(headers(manager),
                 QStringList({"Notes", "When", "Note", "Mood", "Weight", "Steps", "Pace", "Entry", "Site", "About"}));
        QCOMPARE(column(manager, 0), QStringList{"first"});
        QCOMPARE(column(manager, 1), QStringList{"2021-05-06 12:00:00"}); // a date only, with its time
        QCOMPARE(column(manager, 2), QStringList{"note 1"});
        QCOMPARE(column(manager, 3), QStringList{"mood 1"});
        QCOMPARE(column(manager, 6), QStringList{"1.23457"});
        QCOMPARE(column(manager, 7), QStringList{"A walk"});
        QCOMPARE(column(manager, 8), QStringList{"## No bookmark yet selected ##"});
        QCOMPARE(column(manager, 9), QStringList{"## No record yet selected ##"});

        // A template without fields has the notes only.
        RcTemplate *bare = makeTemplate(QStringLiteral("Bare"), {});
        manager->folderTree()->setCurrentItem(nullptr);
        manager->displayTemplates(kMyTemplates);
        manager->templateList()->setCurrentItem(templateItem(manager->templateList(), bare->getId()));
        QCOMPARE(headers(manager), QStringList{"Notes"});
    }

    void sortingByAValueOrdersRecordsWhoseValuesWereNotReadYet()
    {
        const char *const rows[][2] = {{"first", "b"}, {"second", "c"}, {"third", "a"}};
        for (const auto &row : rows) {
            RcTemplateInstance *record = newRecord(m_day, QLatin1String(row[0]));
            QVERIFY(record);
            valueOf<RcValueString>(record, QStringLiteral("Note"))->setStringValue(QLatin1String(row[1]));
            QVERIFY(gpBuf->saveRcTemplateInstance(record));
        }
        const int dayId = m_day->getId();
        m_cache->reopen(); // a fresh cache: no record has read its values
        WindowMgrArchives *manager = openOn(gpBuf->getRecordTemplate(dayId));
        manager->recordsView()->sortByColumn(2, Qt::AscendingOrder); // before any cell was shown
        for (RcTemplateInstance *record : gpBuf->getAllTemplateInstances())
            QVERIFY(record->valuesLoaded());
        QCOMPARE(column(manager, 2), QStringList({"a", "b", "c"}));
        QCOMPARE(column(manager), QStringList({"third", "first", "second"}));
        ViewInstances *view = manager->recordsView();
        view->setCurrentIndex(manager->recordsProxy()->index(0, 0));
        view->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(column(manager), QStringList({"first", "second", "third"}));
        QCOMPARE(column(manager, 2), QStringList({"b", "c", "a"}));
        QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("third")); // the current row follows
        QCOMPARE(view->currentIndex().row(), 2);
        view->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(column(manager), QStringList({"second", "first", "third"}));
        QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("third"));
    }

    void showingAnotherRecordStoresOnlyAChangedOne()
    {
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        RcTemplateInstance *b = newRecord(m_day, QStringLiteral("B"));
        QVERIFY(a && b);
        WindowMgrArchives *manager = openOn(m_day);
        QCOMPARE(column(manager), QStringList({"A", "B"}));

        // "Save Record" before anything is shown writes nothing.
        const QString storedA = storedRecord(a->getId());
        manager->saveInstance();
        QCOMPARE(storedRecord(a->getId()), storedA);

        clickRecord(manager, a->getId());
        QCOMPARE(manager->shownInstanceId(), a->getId());
        clickRecord(manager, b->getId()); // A untouched: nothing written
        QCOMPARE(storedRecord(a->getId()), storedA);

        clickRecord(manager, a->getId());
        textEditor(manager, RCE_STRING)->setPlainText(QStringLiteral("written when B is shown"));
        manager->findChild<QTextEdit *>(QStringLiteral("recordNotes"))->setPlainText(QStringLiteral("A2"));
        clickRecord(manager, b->getId());
        QCOMPARE(manager->shownInstanceId(), b->getId());
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {a->getId()}),
                 QStringLiteral("A2"));
        QVERIFY(storedRecord(a->getId()).contains(QStringLiteral("written when B is shown")));
        QCOMPARE(column(manager), QStringList({"A2", "B"}));
        QCOMPARE(manager->recordsView()->currentIndex().data().toString(), QStringLiteral("B"));

        // "Save Record" stores the shown record and its row shows the change.
        manager->findChild<QTextEdit *>(QStringLiteral("recordNotes"))->setPlainText(QStringLiteral("0 first now"));
        manager->saveInstance();
        QCOMPARE(column(manager), QStringList({"0 first now", "A2"}));
        QCOMPARE(manager->recordsView()->currentIndex().data().toString(), QStringLiteral("0 first now"));
    }

    // The record's notes and its text values are the writer's text, whatever
    // they look like: shown as stored, and after a key typed at the end and
    // "Save Record", stored as they were plus that key.
    void notesAndTextsAreShownAndStoredAsTyped_data()
    {
        QTest::addColumn<QString>("caption"); // the row: "Record Notes" or the text field's
        QTest::addColumn<QString>("stored");
        const QList<QPair<const char *, QString>> texts = MarkupLikeTexts::all();
        for (const QString &caption : {QStringLiteral("Record Notes"), QStringLiteral("Note")}) {
            for (const auto &text : texts)
                QTest::addRow("%s: %s", qPrintable(caption), text.first) << caption << text.second;
        }
    }
    void notesAndTextsAreShownAndStoredAsTyped()
    {
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        std::function<QString()> storedText;
        RcTemplateInstance *record = recordHolding(caption, stored, &storedText);
        QVERIFY(record);
        const int id = record->getId();
        QCOMPARE(storedText(), stored);

        WindowMgrArchives *manager = openOn(m_day);
        manager->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(id));
        QCOMPARE(manager->shownInstanceId(), id);
        auto *editor = rowEditor<QcTextEdit>(manager, caption);
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), stored);

        QTableWidget *table = manager->recordForm()->table();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->cellWidget(row, 2) == editor)
                table->scrollTo(table->model()->index(row, 2));
        }
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_X);
        QTest::mouseClick(manager->recordForm()->saveButton(), Qt::LeftButton);
        QCOMPARE(storedText(), stored + QLatin1Char('x'));
        QCOMPARE(editor->toPlainText(), stored + QLatin1Char('x'));
    }

    void aLongStoredTextShowsInPart_data()
    {
        QTest::addColumn<QString>("caption"); // the row: "Record Notes" or the text field's
        QTest::addColumn<int>("column");      // its column in the records table
        QTest::newRow("notes") << "Record Notes" << 0;
        QTest::newRow("text value") << "Note" << 2;
    }
    // Notes or a text value of megabytes (from an import, another program)
    // show at once: the records table lays out a screenful of them, the
    // form's box its part, read-only, and says so; "Save Record" of another
    // change stores them whole.
    void aLongStoredTextShowsInPart()
    {
        QFETCH(QString, caption);
        QFETCH(int, column);
        const bool notes = caption == QLatin1String("Record Notes");
        const QString stored = LongValues::text(caption + QStringLiteral(": "));
        std::function<QString()> storedText;
        RcTemplateInstance *record = recordHolding(caption, stored, &storedText);
        QVERIFY(record);
        const int id = record->getId();
        WindowMgrArchives *manager = openOn(m_day);
        manager->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        const QModelIndex row = manager->recordsProxy()->findIndexByInstanceId(id);
        LongValues::checkCellCut(manager->recordsView(), row.siblingAtColumn(column), stored);
        clickRow(manager->recordsView(), row);
        QCOMPARE(manager->shownInstanceId(), id);
        LongValues::checkShownInPart(rowEditor<QcTextEdit>(manager, caption), stored, caption);

        change(manager, QStringLiteral("Steps"), 1);
        pressSave(manager);
        QCOMPARE(storedText(), stored);
        QCOMPARE(manager->recordForm()->shownRecord()->getNotes(), notes ? stored : QStringLiteral("Monday"));
    }

    // Closing the manager with changes typed into the shown record asks
    // first: Save stores them, Discard drops them, Cancel keeps the window
    // open with them. Without changes nothing is asked.
    void closingWithChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Save") << int(QMessageBox::Save);
        QTest::newRow("Discard") << int(QMessageBox::Discard);
        QTest::newRow("Cancel") << int(QMessageBox::Cancel);
    }
    void closingWithChangesAsks()
    {
        QFETCH(int, answer);
        RcTemplateInstance *record = newRecord(m_day, QStringLiteral("Monday"));
        QVERIFY(record);
        const int id = record->getId();
        const auto notes = [id] {
            return text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {id});
        };
        WindowMgrArchives *manager = openOn(m_day);
        clickRecord(manager, id);
        SeamRecorder seams;
        manager->close(); // nothing changed: nothing asked
        QVERIFY(seams.messages.isEmpty());

        manager->show();
        clickRecord(manager, id);
        rowEditor<QcTextEdit>(manager, QStringLiteral("Record Notes"))->setPlainText(QStringLiteral("Tuesday"));
        seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        QCOMPARE(manager->close(), answer != QMessageBox::Cancel);
        QCOMPARE(seams.messageTexts(), QStringList{"The record has been modified.\nDo you want to save your changes?"});
        QCOMPARE(seams.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(notes(), answer == QMessageBox::Save ? QStringLiteral("Tuesday") : QStringLiteral("Monday"));
        QCOMPARE(manager->isVisible(), answer == QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(rowEditor<QcTextEdit>(manager, QStringLiteral("Record Notes"))->toPlainText(),
                     QStringLiteral("Tuesday"));
            QVERIFY(manager->recordForm()->hasChanges());
        }
    }

    // A number that is none, left by a click on another record: told in a
    // bar of the manager (never a box, which would take the keys typed
    // next), the record stays shown with what was typed, and once the number
    // is mended the click moves on and the bar goes.
    void aRefusedChangeKeepsTheRecordShown()
    {
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        RcTemplateInstance *b = newRecord(m_day, QStringLiteral("B"));
        QVERIFY(a && b);
        WindowMgrArchives *manager = openOn(m_day);
        clickRecord(manager, a->getId());
        QList<QcLineEdit *> numbers;
        for (QcLineEdit *edit : manager->recordForm()->findChildren<QcLineEdit *>()) {
            if (edit->getFieldKind() == RCE_NUMBER)
                numbers << edit;
        }
        QVERIFY(!numbers.isEmpty());
        for (QcLineEdit *edit : std::as_const(numbers))
            edit->setText(QStringLiteral("not a number"));
        SeamRecorder seams;
        clickRecord(manager, b->getId());
        QCOMPARE(seams.messageTexts(), QStringList{"Not a Number: the record was not saved."});
        QVERIFY(seams.isNotice(0)); // a bar: the store may be one made as the writer moved on
        QVERIFY(NoticeBars::find(manager, QStringLiteral("numberRefused")));
        QCOMPARE(manager->shownInstanceId(), a->getId());
        QCOMPARE(manager->recordsView()->currentIndex().data().toString(), QStringLiteral("A"));
        QCOMPARE(numbers.first()->text(), QStringLiteral("not a number"));

        for (QcLineEdit *edit : std::as_const(numbers))
            edit->setText(QStringLiteral("7"));
        clickRecord(manager, b->getId());
        QCOMPARE(manager->shownInstanceId(), b->getId());
        QVERIFY(!NoticeBars::find(manager, QStringLiteral("numberRefused")));
    }

    void newRecordsNeedATemplateAndBecomeCurrent()
    {
        WindowMgrArchives *manager = openManager();
        SeamRecorder seams;
        manager->createNewTemplateInstance();
        QCOMPARE(seams.messageTexts(), QStringList{"No Template has been selected\n\n"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);

        manager->folderTree()->setCurrentItem(folderItem(manager->folderTree(), kMyTemplates));
        manager->templateList()->setCurrentItem(templateItem(manager->templateList(), m_day->getId()));
        manager->createNewTemplateInstance();
        QCOMPARE(column(manager), QStringList{"Day"}); // a new record's notes are its template's name
        const int id = number(QStringLiteral("SELECT MAX(tiid) FROM rctemplate_instance"));
        QCOMPARE(manager->shownInstanceId(), id);
        QCOMPARE(manager->recordsView()->currentIndex().data(ModelSortedList::ListIdRole).toInt(), id);
        QVERIFY(manager->recordForm()->shownRecord());
        // One fresh value per field, stored numbers first, then texts, the date and references.
        QSqlQuery links;
        links.prepare(QStringLiteral("SELECT component_type FROM rc_templateinstance2component WHERE tiid = ? "
                                     "ORDER BY rowid"));
        links.addBindValue(id);
        QVERIFY(links.exec());
        QStringList kinds;
        while (links.next())
            kinds << links.value(0).toString();
        QCOMPARE(kinds, QStringList({"RCE_NUMBER", "RCE_NUMBER", "RCE_NUMBER", "RCE_STRING", "RCE_STRING",
                                     "RCE_DATETIME", "RCE_REFERENCE", "RCE_REFERENCE", "RCE_REFERENCE"}));
    }

    void deletingARecordAsksAndAFailureChangesNothing()
    {
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        RcTemplateInstance *b = newRecord(m_day, QStringLiteral("B"));
        QVERIFY(a && b);
        WindowMgrArchives *manager = openOn(m_day);
        SeamRecorder seams;
        manager->deleteInstance();
        QCOMPARE(seams.messageTexts(), QStringList{"No record has been selected"});
        QCOMPARE(seams.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Close));

        clickRecord(manager, a->getId());
        seams.messageAnswers.enqueue(QMessageBox::No);
        manager->deleteInstance();
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the record of : \n\n'A' \n\n"));
        QCOMPARE(column(manager), QStringList({"A", "B"}));

        // A journal that refuses to be written: the record, its row and the form stay.
        QVERIFY(run(QStringLiteral("PRAGMA query_only = ON")));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteInstance();
        QVERIFY(run(QStringLiteral("PRAGMA query_only = OFF")));
        QCOMPARE(seams.messages.last().text, QStringLiteral("The record could not be deleted"));
        QCOMPARE(column(manager), QStringList({"A", "B"}));
        QCOMPARE(manager->recordForm()->shownRecord(), gpBuf->getRecordTemplateInstance(a->getId()));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 2);

        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteInstance();
        QCOMPARE(column(manager), QStringList{"B"});
        QVERIFY(!manager->recordForm()->shownRecord());
        QCOMPARE(manager->recordForm()->table()->rowCount(), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 1);
    }

    // The table's focus makes its first row current; nobody chose that
    // record, so deleting asks for a choice and deletes nothing.
    void deletingLeavesARecordNobodyChose()
    {
        QVERIFY(newRecord(m_day, QStringLiteral("A")));
        WindowMgrArchives *manager = openOn(m_day);
        focusWithoutChoosing(manager->recordsView());
        QVERIFY(hasUnchosenCurrentRow(manager->recordsView()));
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteInstance();
        QCOMPARE(seams.messageTexts(), QStringList{"No record has been selected"});
        QCOMPARE(column(manager), QStringList{"A"});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 1);
    }

    // After a delete the form is empty and no row stays chosen: the row that
    // takes the deleted one's place is not highlighted, and Delete Record
    // asks for a choice rather than deleting a record the form never showed.
    void aDeletedRecordLeavesNoRowChosen_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::newRow("first row") << "A";
        QTest::newRow("middle row") << "B";
        QTest::newRow("last row") << "C";
    }
    void aDeletedRecordLeavesNoRowChosen()
    {
        QFETCH(QString, deleted);
        QStringList left{"A", "B", "C"};
        RcTemplateInstance *chosen = nullptr;
        for (const QString &notes : left) {
            RcTemplateInstance *record = newRecord(m_day, notes);
            QVERIFY(record);
            if (notes == deleted)
                chosen = record;
        }
        WindowMgrArchives *manager = openShowing(chosen);
        QVERIFY(manager);
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteInstance();
        left.removeOne(deleted);
        QCOMPARE(column(manager), left);
        QVERIFY(!manager->recordForm()->shownRecord());
        QCOMPARE(manager->shownInstanceId(), -1);
        QCOMPARE(manager->recordsView()->selectionModel()->selectedIndexes(), QModelIndexList());

        seams.messages.clear();
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager->deleteInstance();
        QCOMPARE(seams.messageTexts(), QStringList{"No record has been selected"});
        QCOMPARE(column(manager), left);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 2);
    }

    void upAndDownWalkThroughTheRecords()
    {
        for (const char *notes : {"A", "B", "C"})
            QVERIFY(newRecord(m_day, QLatin1String(notes)));
        WindowMgrArchives *manager = openOn(m_day);
        ViewInstances *view = manager->recordsView();
        clickRecord(manager, view->recordIdAt(manager->recordsProxy()->index(0, 0)));
        const auto shownNotes = [manager] {
            return manager->recordForm()->shownRecord() ? manager->recordForm()->shownRecord()->getNotes() : QString();
        };
        QTest::keyClick(view, Qt::Key_Up); // the first row: nothing
        QCOMPARE(shownNotes(), QStringLiteral("A"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(shownNotes(), QStringLiteral("B"));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down); // the last row: nothing
        QCOMPARE(shownNotes(), QStringLiteral("C"));
        QTest::keyClick(view, Qt::Key_Home); // no other key acts
        QCOMPARE(shownNotes(), QStringLiteral("C"));
        QCOMPARE(view->currentIndex().row(), 2);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(shownNotes(), QStringLiteral("B"));
    }

    void templatesMoveBetweenFoldersButNotSystemFolders()
    {
        const int other = gpBuf->createTemplateFolder(0, QStringLiteral("Other"), QString(), QString());
        const int system = gpBuf->createTemplateFolder(0, QStringLiteral("Delivered"), QString(), QString());
        QVERIFY(run(QStringLiteral("UPDATE collection_rctemplate SET system_use = 1 WHERE coll_id = ?"), {system}));
        const int day = m_day->getId();
        m_cache->reopen();
        WindowMgrArchives *manager = openManager();
        SeamRecorder seams;
        manager->moveTemplate(); // no folder chosen: nothing at all
        QVERIFY(seams.messages.isEmpty());

        manager->folderTree()->setCurrentItem(folderItem(manager->folderTree(), kMyTemplates));
        manager->templateList()->setCurrentItem(templateItem(manager->templateList(), day));
        const auto chooseFolder = [](int id) {
            return [id](QWidget *modal) {
                auto *chooser = qobject_cast<DialogSelectTemplateFolder *>(modal);
                QVERIFY(chooser);
                chooser->folderTree()->setCurrentItem(folderItem(chooser->folderTree(), id));
                chooser->accept();
            };
        };
        {
            ModalAnswer answer(chooseFolder(system));
            manager->moveTemplate();
            QVERIFY(answer.seen());
        }
        QCOMPARE(seams.messageTexts(), QStringList{"Destination Folder is a System Folder\n\n"});
        {
            ModalAnswer answer(chooseFolder(other));
            manager->moveTemplate();
            QVERIFY(answer.seen());
        }
        QCOMPARE(manager->templateList()->count(), 0);
        QCOMPARE(number(QStringLiteral("SELECT group_id FROM rc_template2group WHERE tid = ?"), {day}), other);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rc_template2group WHERE tid = ?"), {day}), 1);

        manager->folderTree()->setCurrentItem(folderItem(manager->folderTree(), system));
        manager->moveTemplate();
        QCOMPARE(seams.messageTexts().last(), QStringLiteral("Current Folder is a System Folder\n\n"));
    }

    void theSelectModeHandsTheShownRecordBack()
    {
        RcTemplateInstance *asking = newRecord(m_day, QStringLiteral("asking"));
        RcTemplateInstance *target = newRecord(m_day, QStringLiteral("target"));
        QVERIFY(asking && target);
        RcValueReference *about = valueOf<RcValueReference>(asking, QStringLiteral("About"));
        WindowMgrArchives *manager = openOn(m_day);
        clickRecord(manager, asking->getId());

        // The record form's "Select" of a record reference opens the chooser.
        TodoTabRecord *form = manager->recordForm();
        QTableWidgetItem *select = nullptr;
        for (int row = 0; row < form->table()->rowCount(); ++row) {
            QTableWidgetItem *item = form->table()->item(row, 0);
            if (item && item->type() == TodoTabRecord::SelectRecord)
                select = item;
        }
        QVERIFY(select);
        emit form->table()->itemClicked(select);
        WindowMgrArchives *chooser = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *candidate = qobject_cast<WindowMgrArchives *>(w);
            if (candidate && candidate->isSelectMode() && candidate->isVisible())
                chooser = candidate;
        }
        QVERIFY(chooser);
        m_windows << chooser;
        QCOMPARE(chooser->targetValueId, about->getId());
        auto *add = chooser->findChild<QPushButton *>(QStringLiteral("addReferenceButton"));
        add->click(); // nothing shown yet: nothing happens
        QVERIFY(chooser->isVisible());

        chooser->folderTree()->setCurrentItem(folderItem(chooser->folderTree(), kMyTemplates));
        chooser->templateList()->setCurrentItem(templateItem(chooser->templateList(), m_day->getId()));
        clickRecord(chooser, target->getId());
        QCOMPARE(chooser->findChild<QLineEdit *>(QStringLiteral("selectedRecordLine"))->text(),
                 QStringLiteral("target"));
        add->click();
        QVERIFY(!chooser->isVisible());
        QVERIFY(form->hasChanges());
        manager->saveInstance();
        QCOMPARE(storedValue(RCE_REFERENCE, about->getId()), QString::number(target->getId()));
        QCOMPARE(column(manager, 9), QStringList({"target", "## No record yet selected ##"}));
    }

    // Two managers on one template. The second makes a record, deletes one
    // and renames one; the first lists all of it as soon as it shows or saves
    // a record (a click on the deleted record's row included), and the
    // record it shows stays the current row.
    void theRecordsTableShowsWhatAnotherManagerChanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("current");
        QTest::newRow("a click on another record")
            << "click C" << QStringList({"0 C first now", "A", "Day"}) << "0 C first now";
        QTest::newRow("a click on the deleted record")
            << "click B" << QStringList({"0 C first now", "A", "Day"}) << "A";
        QTest::newRow("Save Record") << "save" << QStringList({"0 C first now", "A2", "Day"}) << "A2";
    }
    void theRecordsTableShowsWhatAnotherManagerChanged()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, listed);
        QFETCH(QString, current);
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        RcTemplateInstance *b = newRecord(m_day, QStringLiteral("B"));
        RcTemplateInstance *c = newRecord(m_day, QStringLiteral("C"));
        QVERIFY(a && b && c);
        const int bId = b->getId();
        WindowMgrArchives *first = openOn(m_day);
        WindowMgrArchives *second = openOn(m_day);
        clickRecord(first, a->getId());

        SeamRecorder seams;
        second->createNewTemplateInstance(); // its notes: "Day"
        clickRecord(second, bId);
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        second->deleteInstance();
        clickRecord(second, c->getId());
        second->findChild<QTextEdit *>(QStringLiteral("recordNotes"))->setPlainText(QStringLiteral("0 C first now"));
        second->saveInstance();
        QCOMPARE(column(second), QStringList({"0 C first now", "A", "Day"}));

        if (action == QLatin1String("save")) {
            first->findChild<QTextEdit *>(QStringLiteral("recordNotes"))->setPlainText(QStringLiteral("A2"));
            first->saveInstance();
        } else {
            clickRecord(first, action == QLatin1String("click B") ? bId : c->getId());
        }
        QCOMPARE(column(first), listed);
        QCOMPARE(first->recordsView()->currentIndex().data().toString(), current);
        QCOMPARE(first->recordForm()->shownRecord()->getNotes(), current);
        QCOMPARE(seams.messages.size(), 1); // the second's delete question alone
    }

    // A record made in a to-do's "Record" tab while a record manager shows
    // its template is listed there as soon as the writer comes back to the
    // manager; the record the manager shows stays the current row.
    void aRecordMadeInAToDosRecordTabIsListed()
    {
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        QVERIFY(a);
        KvTodo *todo = gpBuf->createTodo();
        QVERIFY(todo);
        todo->setTitle(QStringLiteral("Weigh in"));
        QVERIFY(gpBuf->saveTodo(todo));
        WindowMgrArchives *manager = openOn(m_day);
        manager->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        clickRecord(manager, a->getId());
        WindowMgrTodos *todos = openTodosOnAll();
        QVERIFY(todos);
        activateWindowOf(todos);
        clickRow(todos->todoList(), todos->proxy()->findIndexByTodoId(todo->getId()));
        todos->findChild<QTabWidget *>(QStringLiteral("tabs"))
            ->setCurrentWidget(todos->findChild<QWidget *>(QStringLiteral("recordGroup")));
        {
            const int dayId = m_day->getId();
            ModalAnswer answer([dayId](QWidget *modal) {
                auto *chooser = qobject_cast<DialogSelectTemplate *>(modal);
                QVERIFY(chooser);
                chooser->folderTree()->setCurrentItem(folderItem(chooser->folderTree(), kMyTemplates));
                chooser->templateList()->setCurrentItem(templateItem(chooser->templateList(), dayId));
                chooser->accept();
            });
            QTest::mouseClick(todos->findChild<QToolButton *>(QStringLiteral("selectTemplateButton")), Qt::LeftButton);
            QVERIFY(answer.seen());
        }
        QVERIFY(todo->getRecord());
        QCOMPARE(todo->getRecord()->getTemplateId(), m_day->getId());

        activateWindowOf(manager);
        QTRY_COMPARE(column(manager), QStringList({"A", "Day"}));
        QCOMPARE(manager->recordsView()->currentIndex().data().toString(), QStringLiteral("A"));
        QCOMPARE(manager->recordForm()->shownRecord(), a);
    }

    // The template list reloads while a folder is chosen (a template editor
    // saved, a template moved away) and the writer comes back to the
    // manager: the hint names the folder; the template chosen stays current,
    // highlighted, with its records; one that left the folder leaves none
    // chosen and its records unshown.
    void theTemplateListReloadsUnderItsFolder_data()
    {
        QTest::addColumn<QString>("reload"); // "editor" or "move"
        QTest::newRow("a template editor saved") << "editor";
        QTest::newRow("the template moved to another folder") << "move";
    }
    void theTemplateListReloadsUnderItsFolder()
    {
        QFETCH(QString, reload);
        const int other = gpBuf->createTemplateFolder(0, QStringLiteral("Other"), QString(), QString());
        QVERIFY(other > 0);
        RcTemplate *alpha = makeTemplate(QStringLiteral("Alpha"), {{RCE_STRING, QStringLiteral("Note"), QString()}});
        QVERIFY(alpha);
        QVERIFY(newRecord(alpha, QStringLiteral("Monday")));
        WindowMgrArchives *manager = openManager();
        manager->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        activateWindowOf(manager);
        manager->folderTree()->setCurrentItem(folderItem(manager->folderTree(), kMyTemplates));
        ListRcTemplates *list = manager->templateList();
        QCOMPARE(list->count(), 2);
        QListWidgetItem *chosen = templateItem(list, alpha->getId());
        QVERIFY(chosen && list->row(chosen) == 1); // "Day" comes first
        list->scrollToItem(chosen);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
        QCOMPARE(manager->currentTemplateId(), alpha->getId());
        const QString folderHint = QStringLiteral("<font size='small'><b>My Templates</b> Templates</font>");
        QCOMPARE(hint(manager, "templatesHint"), folderHint);

        SeamRecorder seams;
        if (reload == QLatin1String("editor")) {
            manager->editRcTemplate();
            WindowRcTemplate *editor = shownTemplateEditor();
            QVERIFY(editor);
            m_windows << editor;
            activateWindowOf(editor);
            QVERIFY(editor->saveTemplate());
        } else {
            ModalAnswer answer([other](QWidget *modal) {
                auto *chooser = qobject_cast<DialogSelectTemplateFolder *>(modal);
                QVERIFY(chooser);
                chooser->folderTree()->setCurrentItem(folderItem(chooser->folderTree(), other));
                chooser->accept();
            });
            manager->moveTemplate();
            QVERIFY(answer.seen());
        }
        activateWindowOf(manager); // the writer comes back; the list has the keyboard
        QApplication::processEvents();
        QCOMPARE(hint(manager, "templatesHint"), folderHint);
        QCOMPARE(seams.messages.size(), 0);
        if (reload == QLatin1String("editor")) {
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->currentItem(), templateItem(list, alpha->getId()));
            QVERIFY(list->currentItem()->isSelected());
            QCOMPARE(manager->currentTemplateId(), alpha->getId());
            QCOMPARE(column(manager), QStringList{"Monday"});
            QCOMPARE(hint(manager, "recordsHint"),
                     QStringLiteral("<font size='small'>Records for <b>Alpha</b> </font>"));
        } else {
            // The template chosen went with its records; none is chosen now.
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), QStringLiteral("Day"));
            QVERIFY(list->selectedItems().isEmpty());
            QVERIFY(manager->currentTemplateId() != alpha->getId());
            QVERIFY(!column(manager).contains(QStringLiteral("Monday")));
        }
    }

    // A reload of the template list while the record shown holds a change
    // it refuses to store (a number that is none) says so once, and keeps
    // the record shown with what was typed, under its template, chosen.
    void aReloadWhileTheRecordShownRefusesToBeLeft()
    {
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        QVERIFY(a);
        WindowMgrArchives *manager = openOn(m_day);
        clickRecord(manager, a->getId());
        for (QcLineEdit *edit : manager->recordForm()->findChildren<QcLineEdit *>()) {
            if (edit->getFieldKind() == RCE_NUMBER)
                edit->setText(QStringLiteral("not a number"));
        }
        SeamRecorder seams;
        manager->editRcTemplate();
        WindowRcTemplate *editor = shownTemplateEditor();
        QVERIFY(editor);
        m_windows << editor;
        QVERIFY(editor->saveTemplate());
        QCOMPARE(seams.messageTexts(), QStringList{"Not a Number: the record was not saved."});
        QVERIFY(seams.isNotice(0)); // a bar: the store may be one made as the writer moved on
        QCOMPARE(manager->shownInstanceId(), a->getId());
        QCOMPARE(manager->recordForm()->shownRecord(), a);
        QVERIFY(manager->recordForm()->hasChanges());
        ListRcTemplates *list = manager->templateList();
        QCOMPARE(list->currentItem(), templateItem(list, m_day->getId()));
        QVERIFY(list->currentItem()->isSelected());
        QCOMPARE(manager->currentTemplateId(), m_day->getId());
        QCOMPARE(column(manager), QStringList{"A"});
    }

    // Many records made elsewhere at once (as by an import) are listed by
    // the next click too, and the clicked record stays the current row.
    void manyRecordsMadeElsewhereAreListedAfterAClick()
    {
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        QVERIFY(a);
        WindowMgrArchives *first = openOn(m_day);
        clickRecord(first, a->getId());
        for (int i = 0; i < 100; ++i)
            QVERIFY(gpBuf->createTemplateInstance(m_day->getId()));
        clickRecord(first, a->getId());
        QCOMPARE(first->recordsProxy()->rowCount(), 101);
        QCOMPARE(first->recordsView()->currentIndex().data().toString(), QStringLiteral("A"));
    }

    // Two managers on one template; the first shows record A with a change
    // typed in, the second deletes A (and perhaps makes a newer record) or
    // the template. Saving A in the first, or showing another record there,
    // stores nothing, brings nothing back and says why; the first then lets
    // go of what is gone.
    void aSaveOfWhatAnotherManagerDeletedSaysSo_data()
    {
        QTest::addColumn<bool>("templateDeleted");
        QTest::addColumn<bool>("newerMade");
        QTest::addColumn<bool>("byClick"); // a click on B rather than "Save Record"
        QTest::addColumn<QString>("message");
        const QString record = QStringLiteral("The record \"A\" could not be saved.");
        const QString tmpl = QStringLiteral("The template \"Day\" could not be saved.");
        QTest::newRow("the record, Save Record") << false << false << false << record;
        QTest::newRow("the record, a newer record made, Save Record") << false << true << false << record;
        QTest::newRow("the record, another record shown") << false << false << true << record;
        QTest::newRow("its template, Save Record") << true << false << false << tmpl;
        QTest::newRow("its template, another record clicked") << true << false << true << tmpl;
    }
    void aSaveOfWhatAnotherManagerDeletedSaysSo()
    {
        QFETCH(bool, templateDeleted);
        QFETCH(bool, newerMade);
        QFETCH(bool, byClick);
        QFETCH(QString, message);
        RcTemplateInstance *b = newRecord(m_day, QStringLiteral("B"));
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        QVERIFY(a && b);
        const int aId = a->getId();
        const int bId = b->getId();
        const int dayId = m_day->getId();
        const QString storedB = storedRecord(bId);
        WindowMgrArchives *first = openOn(m_day);
        WindowMgrArchives *second = openOn(m_day);
        clickRecord(first, aId);
        textEditor(first, RCE_STRING)->setPlainText(QStringLiteral("typed in the first"));

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        if (templateDeleted) {
            second->deleteTemplate();
        } else {
            clickRecord(second, aId);
            second->deleteInstance();
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance WHERE tiid = ?"), {aId}), 0);
        int newerId = -1;
        QString newer;
        if (newerMade) {
            second->createNewTemplateInstance();
            newerId = second->shownInstanceId();
            QVERIFY(newerId > 0 && newerId != bId);
            newer = storedRecord(newerId);
        }
        seams.messages.clear();

        if (byClick)
            clickRecord(first, bId);
        else
            first->recordForm()->saveButton()->click();
        QCOMPARE(seams.messageTexts(), QStringList{message});
        const Seams::MessageRequest said = seams.messages.first();
        QCOMPARE(said.informativeText, DeletedElsewhere::reason());
        QVERIFY(seams.isNotice(0)); // a bar in the manager
        QCOMPARE(said.parent, static_cast<QWidget *>(first));
        QCOMPARE(said.icon, QMessageBox::Warning);

        // Nothing stored, nothing brought back.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rcvalue_string WHERE vs_rcvalue = ?"),
                        {QStringLiteral("typed in the first")}),
                 0);
        if (newerMade)
            QCOMPARE(storedRecord(newerId), newer);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance WHERE tiid = ?"), {aId}), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate WHERE tid = ?"), {dayId}),
                 templateDeleted ? 0 : 1);
        if (!templateDeleted)
            QCOMPARE(storedRecord(bId), storedB);

        // The first window lets go of what is gone.
        if (templateDeleted) {
            QVERIFY(!templateItem(first->templateList(), dayId));
            QCOMPARE(first->recordsProxy()->rowCount(), 0);
            QVERIFY(!first->recordForm()->shownRecord());
            QCOMPARE(first->shownInstanceId(), -1);
        } else if (byClick) {
            QCOMPARE(column(first), QStringList{"B"});
            QCOMPARE(first->shownInstanceId(), bId);
        } else {
            QCOMPARE(column(first), newerMade ? QStringList({"B", "Day"}) : QStringList{"B"});
            QVERIFY(!first->recordForm()->shownRecord());
            QCOMPARE(first->shownInstanceId(), -1);
        }
        seams.messages.clear();
        first->saveInstance(); // nothing shown: nothing more to say or store
        QVERIFY(seams.messages.isEmpty());
    }

    // Two managers on one template, each showing record A; the second
    // deletes A and makes a newer record. Delete Record in the first asks
    // nothing, deletes nothing, says that A went and lists what remains.
    void deletingARecordAnotherManagerDeletedSaysSo()
    {
        RcTemplateInstance *b = newRecord(m_day, QStringLiteral("B"));
        RcTemplateInstance *a = newRecord(m_day, QStringLiteral("A"));
        QVERIFY(a && b);
        const int aId = a->getId();
        WindowMgrArchives *first = openOn(m_day);
        WindowMgrArchives *second = openOn(m_day);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        clickRow(first->recordsView(), first->recordsProxy()->findIndexByInstanceId(aId));
        QCOMPARE(first->shownInstanceId(), aId);

        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        clickRecord(second, aId);
        second->deleteInstance();
        second->createNewTemplateInstance();
        const int newerId = second->shownInstanceId();
        QVERIFY(newerId > 0);
        const QString newer = storedRecord(newerId);
        const QString storedB = storedRecord(b->getId());
        seams.messages.clear();

        seams.messageAnswers.enqueue(QMessageBox::Yes); // were anything asked
        first->deleteInstance();
        QCOMPARE(seams.messageTexts(), QStringList{"The record \"A\" could not be deleted."});
        QCOMPARE(seams.messages.first().informativeText, DeletedElsewhere::commandReason());
        QCOMPARE(storedRecord(newerId), newer);
        QCOMPARE(storedRecord(b->getId()), storedB);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 2);
        QCOMPARE(column(first), QStringList({"B", "Day"}));
        QVERIFY(!first->recordForm()->shownRecord());
        QCOMPARE(first->shownInstanceId(), -1);
    }

    // ---- A save writes what the writer changed, nothing older ----

    // A value changed and saved, then changed back and saved, is stored as
    // it was, whether "Save Record" stores it or showing another record does.
    void aValueChangedBackIsStored_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("byLeaving");
        for (const char *caption : {"Record Notes", "Note", "Steps", "Weight", "When", "Entry"}) {
            QTest::addRow("%s, Save Record", caption) << QString::fromLatin1(caption) << false;
            QTest::addRow("%s, another record shown", caption) << QString::fromLatin1(caption) << true;
        }
    }
    void aValueChangedBackIsStored()
    {
        QFETCH(QString, caption);
        QFETCH(bool, byLeaving);
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday"));
        RcTemplateInstance *other = newRecord(m_day, QStringLiteral("Tuesday"));
        QVERIFY(record && other);
        const QString before = RecordWriter::storedValue(record, caption);
        WindowMgrArchives *manager = openShowing(record);
        QVERIFY(manager);
        const auto save = [&] {
            if (!byLeaving) {
                pressSave(manager);
                return;
            }
            clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(other->getId()));
            clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(record->getId()));
        };

        change(manager, caption, 1);
        const QString changed = RecordWriter::formValue(manager->recordForm(), caption);
        QVERIFY2(changed != before, qPrintable(changed));
        save();
        QCOMPARE(RecordWriter::storedValue(record, caption), changed);
        change(manager, caption, -1);
        QCOMPARE(RecordWriter::formValue(manager->recordForm(), caption), before);
        save();
        QCOMPARE(RecordWriter::storedValue(record, caption), before);
        QVERIFY(!manager->recordForm()->hasChanges());
    }

    // Two managers show one record. The first changes a row and saves; the
    // second then saves untouched, or with another row changed, or with the
    // same row changed too: then it asks, naming the record and the row, and
    // Yes stores the second's value, No keeps the first's and stores the
    // second's other changes. Each form then shows what is stored, and the
    // first's next save, untouched, changes nothing.
    void twoManagersOnOneRecord_data()
    {
        QTest::addColumn<QString>("caption");       // changed in the first
        QTest::addColumn<QString>("secondCaption"); // changed in the second; empty: none
        QTest::addColumn<int>("answer");            // to the question, where one comes
        QTest::newRow("the second untouched") << "Note"
                                              << "" << int(QMessageBox::NoButton);
        QTest::newRow("the second changes another row") << "Note"
                                                        << "Mood" << int(QMessageBox::NoButton);
        for (const char *caption : {"Record Notes", "Note", "Steps", "Weight", "When", "Entry"}) {
            QTest::addRow("both change %s, Yes", caption)
                << QString::fromLatin1(caption) << QString::fromLatin1(caption) << int(QMessageBox::Yes);
            QTest::addRow("both change %s, No", caption)
                << QString::fromLatin1(caption) << QString::fromLatin1(caption) << int(QMessageBox::No);
        }
    }
    void twoManagersOnOneRecord()
    {
        QFETCH(QString, caption);
        QFETCH(QString, secondCaption);
        QFETCH(int, answer);
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday"));
        QVERIFY(record);
        WindowMgrArchives *first = openShowing(record);
        WindowMgrArchives *second = openShowing(record);
        QVERIFY(first && second);
        const QString before = RecordWriter::storedValue(record, caption);
        SeamRecorder seams;

        change(first, caption, 1);
        pressSave(first);
        const QString firsts = RecordWriter::storedValue(record, caption);
        QVERIFY(firsts != before);
        QString seconds;
        QString otherBefore;
        if (!secondCaption.isEmpty()) {
            otherBefore = RecordWriter::storedValue(record, secondCaption);
            activateWindowOf(second);
            change(second, secondCaption, 2);
            seconds = RecordWriter::formValue(second->recordForm(), secondCaption);
        }
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        pressSave(second);

        const bool asked = secondCaption == caption;
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
        if (asked) {
            const Seams::MessageRequest &question = seams.messages.first();
            QCOMPARE(question.icon, QMessageBox::Question);
            QVERIFY2(question.text.contains(QLatin1Char('"') + caption + QLatin1Char('"')), qPrintable(question.text));
            QVERIFY2(question.text.contains(QStringLiteral("record 'Monday")), qPrintable(question.text));
            // Both values, as the writer reads them.
            QVERIFY2(question.text.contains(
                         QStringLiteral("The other window stored: %1\n").arg(questionText(caption, firsts))),
                     qPrintable(question.text));
            QVERIFY2(
                question.text.contains(QStringLiteral("This window holds: %1\n").arg(questionText(caption, seconds))),
                qPrintable(question.text));
        }
        const QString stored = asked && answer == QMessageBox::Yes ? seconds : firsts;
        QCOMPARE(RecordWriter::storedValue(record, caption), stored);
        if (!secondCaption.isEmpty() && !asked)
            QCOMPARE(RecordWriter::storedValue(record, secondCaption), seconds);
        // The second shows what is stored, and holds nothing more to store.
        QCOMPARE(RecordWriter::formValue(second->recordForm(), caption), stored);
        QVERIFY(!second->recordForm()->hasChanges());

        // The first's next save, untouched, leaves it all as stored.
        const QString all = storedRecord(record->getId());
        pressSave(first);
        QCOMPARE(storedRecord(record->getId()), all);
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
    }

    // A number and its unit are one value: the first manager stores a new
    // unit alone, the second a new number alone. The second is asked once,
    // seeing both values; No keeps the first's whole value, Yes stores the
    // second's, never the number of one with the unit of the other.
    void aNumberAndItsUnitAreOneValue_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("No") << false << "70.5|2";
        QTest::newRow("Yes") << true << "70.51|1";
    }
    void aNumberAndItsUnitAreOneValue()
    {
        QFETCH(bool, yes);
        QFETCH(QString, stored);
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday")); // Weight 70.5 Kilograms
        QVERIFY(record);
        WindowMgrArchives *first = openShowing(record);
        WindowMgrArchives *second = openShowing(record);
        QVERIFY(first && second);
        SeamRecorder seams;

        activateWindowOf(first);
        auto *units = RecordWriter::cellOf<QcComboBox>(first->recordForm(), QStringLiteral("Weight"), 3);
        QVERIFY(units);
        units->setFocus(Qt::TabFocusReason);
        QTest::keyClick(units, Qt::Key_Down);
        pressSave(first);
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Weight")), QStringLiteral("70.5|2"));

        activateWindowOf(second);
        auto *number = RecordWriter::cellOf<QcLineEdit>(second->recordForm(), QStringLiteral("Weight"));
        QVERIFY(number);
        RecordWriter::focus(second->recordForm(), QStringLiteral("Weight"), number);
        QTest::keyClick(number, Qt::Key_End);
        QTest::keyClicks(number, QStringLiteral("1"));
        seams.messageAnswers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        pressSave(second);

        QCOMPARE(seams.messages.size(), 1);
        const QString question = seams.messages.first().text;
        QVERIFY2(question.contains(QStringLiteral("\"Weight\" of the record 'Monday'")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("The other window stored: 70.5 Grams\n")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("This window holds: 70.51 Kilograms\n")), qPrintable(question));
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Weight")), stored);
        QCOMPARE(RecordWriter::formValue(second->recordForm(), QStringLiteral("Weight")), stored);
        QVERIFY(!second->recordForm()->hasChanges());
    }

    // A store the journal refuses while the writer moves on (another
    // program holds the journal for its write) keeps the record shown with
    // the writer's changes, and its row, template and folder current: for
    // another record, another template, another folder, and closing
    // (answered Save). The box names the cause; once the journal takes
    // writes again, "Save Record" stores the changes.
    void aRefusedAutomaticSaveKeepsTheRecordShown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another record") << "record";
        QTest::newRow("another template") << "template";
        QTest::newRow("another folder") << "folder";
        QTest::newRow("closing, Save") << "close";
    }
    void aRefusedAutomaticSaveKeepsTheRecordShown()
    {
        QFETCH(QString, how);
        RcTemplateInstance *a = storedDay(QStringLiteral("A"));
        RcTemplateInstance *b = storedDay(QStringLiteral("B"));
        RcTemplate *week = makeTemplate(QStringLiteral("Week"), {{RCE_STRING, QStringLiteral("Plan"), QString()}});
        const int otherFolder = gpBuf->createTemplateFolder(0, QStringLiteral("Other"), QString(), QString());
        QVERIFY(a && b && week && otherFolder > 0);
        QVERIFY(makeTemplate(QStringLiteral("Month"), {{RCE_STRING, QStringLiteral("Plan"), QString()}}, otherFolder));
        WindowMgrArchives *manager = openOn(m_day);
        manager->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        clickRow(manager->folderTree(),
                 manager->folderTree()->indexFromItem(folderItem(manager->folderTree(), kMyTemplates)));
        clickRow(manager->templateList(),
                 manager->templateList()->indexFromItem(templateItem(manager->templateList(), m_day->getId())));
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(a->getId()));
        QCOMPARE(manager->shownInstanceId(), a->getId());
        RecordWriter::edit(manager->recordForm(), QStringLiteral("Record Notes"), 1);
        const auto notes = [a] {
            return text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {a->getId()});
        };

        WriteLock lock(m_cache->path());
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        if (how == QLatin1String("record")) {
            clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(b->getId()));
        } else if (how == QLatin1String("template")) {
            clickRow(manager->templateList(),
                     manager->templateList()->indexFromItem(templateItem(manager->templateList(), week->getId())));
        } else if (how == QLatin1String("folder")) {
            clickRow(manager->folderTree(),
                     manager->folderTree()->indexFromItem(folderItem(manager->folderTree(), otherFolder)));
        } else {
            seams.messageAnswers.enqueue(QMessageBox::Save);
            QVERIFY(!manager->close());
        }

        const QString refused = QStringLiteral("The record could not be saved");
        QCOMPARE(seams.messageTexts(),
                 how == QLatin1String("close")
                     ? QStringList({"The record has been modified.\nDo you want to save your changes?", refused})
                     : QStringList{refused});
        QCOMPARE(seams.messages.last().informativeText,
                 QStringLiteral("The journal database did not accept the changes: database is locked. Your changes "
                                "are still shown; try saving again."));
        QCOMPARE(notes(), QStringLiteral("A"));
        QVERIFY(manager->isVisible());
        QCOMPARE(manager->shownInstanceId(), a->getId());
        QCOMPARE(RecordWriter::formValue(manager->recordForm(), QStringLiteral("Record Notes")), QStringLiteral("A+"));
        QCOMPARE(manager->recordsView()->currentIndex().data().toString(), QStringLiteral("A"));
        QCOMPARE(manager->currentTemplateId(), m_day->getId());
        QCOMPARE(manager->templateList()->currentItem()->data(Qt::UserRole).toInt(), m_day->getId());
        QCOMPARE(manager->currentFolderId(), kMyTemplates);
        QCOMPARE(TreeFoldersTemplates::folderIdOf(manager->folderTree()->currentItem()), kMyTemplates);

        lock.release();
        pressSave(manager);
        QCOMPARE(notes(), QStringLiteral("A+"));
        QVERIFY(!manager->recordForm()->hasChanges());
        QCOMPARE(seams.messages.size(), how == QLatin1String("close") ? 2 : 1);
    }

    // A save the journal refuses leaves the cached record as stored: the
    // other manager's next save does not store the refused change, and the
    // first keeps it to save again.
    void aRefusedSaveLeavesTheRecordAsStored()
    {
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday"));
        QVERIFY(record);
        WindowMgrArchives *first = openShowing(record);
        WindowMgrArchives *second = openShowing(record);
        QVERIFY(first && second);
        SeamRecorder seams;
        activateWindowOf(first);
        RecordWriter::edit(first->recordForm(), QStringLiteral("Note"), 1);
        QVERIFY(run(QStringLiteral("PRAGMA query_only = ON")));
        pressSave(first);
        QVERIFY(run(QStringLiteral("PRAGMA query_only = OFF")));
        QCOMPARE(seams.messageTexts(), QStringList{"The record could not be saved"});
        QVERIFY(!seams.messages.first().informativeText.isEmpty());
        QCOMPARE(valueOf<RcValueString>(record, QStringLiteral("Note"))->getStringValue(), QStringLiteral("note"));
        QCOMPARE(RecordWriter::formValue(first->recordForm(), QStringLiteral("Note")), QStringLiteral("note+"));
        QVERIFY(first->recordForm()->hasChanges());

        activateWindowOf(second);
        RecordWriter::edit(second->recordForm(), QStringLiteral("Mood"), 1);
        pressSave(second);
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Note")), QStringLiteral("note"));
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Mood")), QStringLiteral("calm+"));

        pressSave(first);
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Note")), QStringLiteral("note+"));
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Mood")), QStringLiteral("calm+"));
        QCOMPARE(seams.messages.size(), 1);
    }

    // A record manager and a to-do manager whose to-do has the record show
    // it at once; each saves after the other, as two managers do.
    void aRecordManagerAndAToDosRecordTab_data()
    {
        QTest::addColumn<bool>("todoFirst");
        QTest::addColumn<QString>("secondCaption"); // empty: saved untouched
        QTest::addColumn<int>("answer");
        QTest::newRow("the manager, then the to-do untouched") << false << "" << int(QMessageBox::NoButton);
        QTest::newRow("the manager, then the to-do with another row") << false << "Mood" << int(QMessageBox::NoButton);
        QTest::newRow("the manager, then the to-do with the same row, Yes") << false << "Note" << int(QMessageBox::Yes);
        QTest::newRow("the to-do, then the manager untouched") << true << "" << int(QMessageBox::NoButton);
        QTest::newRow("the to-do, then the manager with the same row, No") << true << "Note" << int(QMessageBox::No);
    }
    void aRecordManagerAndAToDosRecordTab()
    {
        QFETCH(bool, todoFirst);
        QFETCH(QString, secondCaption);
        QFETCH(int, answer);
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday"));
        QVERIFY(record);
        KvTodo *todo = gpBuf->createTodo();
        QVERIFY(todo);
        todo->setTitle(QStringLiteral("Weigh in"));
        todo->setRecord(record);
        QVERIFY(gpBuf->saveTodo(todo));
        const int todoId = todo->getId();

        WindowMgrArchives *manager = openShowing(record);
        QVERIFY(manager);
        WindowMgrTodos *todos = openTodosOnAll();
        QVERIFY(todos);
        clickRow(todos->todoList(), todos->proxy()->findIndexByTodoId(todoId));
        todos->findChild<QTabWidget *>(QStringLiteral("tabs"))
            ->setCurrentWidget(todos->findChild<QWidget *>(QStringLiteral("recordGroup")));
        auto *tab = todos->findChild<TodoTabRecord *>(QStringLiteral("todoRecordForm"));
        QVERIFY(tab && tab->shownRecord() == record);

        struct Side
        {
            QWidget *window;
            TodoTabRecord *form;
            std::function<void()> save;
        };
        const Side managerSide{manager, manager->recordForm(), [manager] { pressSave(manager); }};
        const Side todoSide{todos, tab, [todos] {
                                QTest::mouseClick(todos->findChild<QToolButton *>(QStringLiteral("recordSaveButton")),
                                                  Qt::LeftButton);
                            }};
        const Side &first = todoFirst ? todoSide : managerSide;
        const Side &second = todoFirst ? managerSide : todoSide;
        SeamRecorder seams;

        activateWindowOf(first.window);
        RecordWriter::edit(first.form, QStringLiteral("Note"), 1);
        first.save();
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Note")), QStringLiteral("note+"));
        QString seconds;
        if (!secondCaption.isEmpty()) {
            activateWindowOf(second.window);
            RecordWriter::edit(second.form, secondCaption, 2);
            seconds = RecordWriter::formValue(second.form, secondCaption);
        }
        if (answer != QMessageBox::NoButton)
            seams.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        second.save();

        const bool asked = secondCaption == QLatin1String("Note");
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(seams.messages.first().title, todoFirst ? QString() : QStringLiteral("To-Do Lists"));
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Note")),
                 asked && answer == QMessageBox::Yes ? seconds : QStringLiteral("note+"));
        if (secondCaption == QLatin1String("Mood"))
            QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Mood")), seconds);
        QCOMPARE(RecordWriter::formValue(second.form, QStringLiteral("Note")),
                 RecordWriter::storedValue(record, QStringLiteral("Note")));
        QVERIFY(!second.form->hasChanges());
    }

    // The to-do manager stores its record when the writer leaves the to-do:
    // a value changed and changed back so is stored as it was.
    void aToDosRecordValueChangedBackIsStoredOnLeaving()
    {
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday"));
        QVERIFY(record);
        QList<int> todoIds;
        for (const QString &title : {QStringLiteral("Weigh in"), QStringLiteral("Call Ann")}) {
            KvTodo *todo = gpBuf->createTodo();
            QVERIFY(todo);
            todo->setTitle(title);
            if (todoIds.isEmpty())
                todo->setRecord(record);
            QVERIFY(gpBuf->saveTodo(todo));
            todoIds << todo->getId();
        }
        WindowMgrTodos *todos = openTodosOnAll();
        QVERIFY(todos);
        todos->findChild<QTabWidget *>(QStringLiteral("tabs"))
            ->setCurrentWidget(todos->findChild<QWidget *>(QStringLiteral("recordGroup")));
        auto *tab = todos->findChild<TodoTabRecord *>(QStringLiteral("todoRecordForm"));
        const auto show = [&](int id) { clickRow(todos->todoList(), todos->proxy()->findIndexByTodoId(id)); };
        show(todoIds.first());
        QCOMPARE(tab->shownRecord(), record);
        RecordWriter::edit(tab, QStringLiteral("Steps"), 1);
        show(todoIds.last());
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Steps")), QStringLiteral("51|-1"));
        show(todoIds.first());
        RecordWriter::edit(tab, QStringLiteral("Steps"), -1);
        show(todoIds.last());
        QCOMPARE(RecordWriter::storedValue(record, QStringLiteral("Steps")), QStringLiteral("5|-1"));
    }

    // The values take the room the other columns of the record form leave,
    // whichever record it shows next (a click on its row, New Record): a
    // click where a field showed lands in that field of the record shown
    // now, and the keys typed next go into it. They used to shrink to their
    // contents, so such a click landed in the "Units/Links" cell beside.
    void theValuesKeepTheRoomTheOtherColumnsLeave_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::newRow("a click on another record") << false;
        QTest::newRow("New Record") << true;
    }

    void theValuesKeepTheRoomTheOtherColumnsLeave()
    {
        QFETCH(bool, newRecord);
        RcTemplateInstance *a = storedDay(QStringLiteral("A"));
        RcTemplateInstance *b = storedDay(QStringLiteral("B"));
        QVERIFY(a && b);
        WindowMgrArchives *manager = openShowing(a);
        QVERIFY(manager);
        activateWindowOf(manager);
        QTableWidget *table = manager->recordForm()->table();
        const auto filled = [table] {
            int columns = 0;
            for (int c = 0; c < table->columnCount(); ++c)
                columns += table->columnWidth(c);
            return columns == table->viewport()->width();
        };
        manager->resize(manager->width() + 150, manager->height()); // the writer widens the window
        QTRY_VERIFY(filled());
        auto *note = RecordWriter::cellOf<QcTextEdit>(manager->recordForm(), QStringLiteral("Note"));
        QVERIFY(note);
        // Near the field's right end, where the writer reads what it holds.
        const QPoint aimed = note->mapToGlobal(QPoint(note->width() - 10, note->height() / 2));

        if (newRecord)
            manager->createNewTemplateInstance();
        else
            clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(b->getId()));
        QVERIFY(manager->shownInstanceId() != a->getId());
        QCoreApplication::processEvents();
        QVERIFY(filled());
        note = RecordWriter::cellOf<QcTextEdit>(manager->recordForm(), QStringLiteral("Note"));
        QVERIFY(note);
        const QString before = note->toPlainText();
        QTest::mouseClick(manager->windowHandle(), Qt::LeftButton, {}, manager->mapFromGlobal(aimed));
        QTRY_COMPARE(QApplication::focusWidget(), note);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
        QVERIFY2(note->toPlainText().contains(QLatin1String("xy")), qPrintable(note->toPlainText()));
        QCOMPARE(note->toPlainText().size(), before.size() + 2);
    }

    // A bar that comes by itself (a refused save, a number that is none)
    // moves nothing the writer aims at: it comes at the window's foot, and
    // the record form, the records, the folders and the templates keep their
    // places on the screen, at the window's first size (the window grows by
    // the bars) and in a larger window (the form and the templates give up
    // their lowest rows). A bar at the top pushed them down under the
    // pointer, so a click aimed at a field landed on another.
    void barsMoveNothingTheWriterAimsAt_data()
    {
        QTest::addColumn<bool>("larger");
        QTest::newRow("the first size") << false;
        QTest::newRow("a larger window") << true;
    }

    void barsMoveNothingTheWriterAimsAt()
    {
        QFETCH(bool, larger);
        RcTemplateInstance *a = storedDay(QStringLiteral("A"));
        RcTemplateInstance *b = storedDay(QStringLiteral("B"));
        QVERIFY(a && b);
        WindowMgrArchives *manager = openOn(m_day);
        if (larger)
            manager->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(a->getId()));
        QCOMPARE(manager->shownInstanceId(), a->getId());
        TodoTabRecord *form = manager->recordForm();
        const QList<QWidget *> aimedAt{RecordWriter::cellOf<QcTextEdit>(form, QStringLiteral("Note")),
                                       RecordWriter::cellOf<QcLineEdit>(form, QStringLiteral("Steps")),
                                       form->saveButton(),
                                       manager->recordsView()->viewport(),
                                       manager->folderTree()->viewport(),
                                       manager->templateList()->viewport()};
        QVERIFY(!aimedAt.contains(nullptr));
        const auto places = [&aimedAt] {
            QList<QPoint> at;
            for (const QWidget *w : aimedAt)
                at << w->mapToGlobal(QPoint(0, 0));
            return at;
        };
        QCoreApplication::processEvents(); // the form's fields laid out where the writer sees them
        const QList<QPoint> before = places();

        RecordWriter::cellOf<QcLineEdit>(form, QStringLiteral("Steps"))->setText(QStringLiteral("many"));
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(b->getId()));
        RecordParts::tellRefused(manager, QStringLiteral("The record could not be saved"),
                                 QStringLiteral("Your changes are still shown; try saving again. "));
        QTRY_COMPARE(NoticeBars::shown(manager).size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(places(), before);
        // Below the form, within the window.
        const QWidget *table = form->table();
        for (const NoticeBar *bar : NoticeBars::shown(manager)) {
            const QRect shown(bar->mapTo(manager, QPoint(0, 0)), bar->size());
            QVERIFY(shown.top() >= table->mapTo(manager, QPoint(0, table->height())).y());
            QVERIFY(manager->rect().contains(shown));
        }
    }

    // Ctrl+S stores the record shown, as "Save Record" does, wherever the
    // keyboard is in the window (Records > "Save Record" bears it); the
    // field keeps the keyboard.
    void ctrlSSavesTheRecordShown_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stored");
        QTest::newRow("in a text") << "Note"
                                   << "note+";
        QTest::newRow("in a number") << "Steps"
                                     << "51|-1";
        QTest::newRow("in a date") << "When"
                                   << "2021-03-05 10:00:00";
    }

    void ctrlSSavesTheRecordShown()
    {
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        RcTemplateInstance *record = storedDay(QStringLiteral("A"));
        QVERIFY(record);
        WindowMgrArchives *manager = openShowing(record);
        QVERIFY(manager);
        activateWindowOf(manager);
        QVERIFY(QTest::qWaitForWindowActive(manager));
        RecordWriter::edit(manager->recordForm(), caption, 1);
        QWidget *field = QApplication::focusWidget();
        QVERIFY(field && manager->recordForm()->isAncestorOf(field));
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(RecordWriter::storedValue(record, caption), stored);
        QVERIFY(!manager->recordForm()->hasChanges());
        QCOMPARE(QApplication::focusWidget(), field);
        auto *action = manager->findChild<QAction *>(QStringLiteral("saveRecordAct"));
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(action->text(), QStringLiteral("&Save Record"));
    }

    void onlyStoredCellsTakeTyping_data()
    {
        QTest::addColumn<bool>("todoManager"); // the to-do manager's Record tab, else the record manager's form
        QTest::addColumn<QString>("caption");  // the row
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("doubleClick"); // else a click, then keys
        for (const bool todo : {false, true}) {
            const char *window = todo ? "to-do manager" : "record manager";
            QTest::addRow("%s, Units/Links of a text, double-click", window) << todo << "Note" << 3 << true;
            QTest::addRow("%s, Units/Links of a number without units, keys", window) << todo << "Steps" << 3 << false;
            QTest::addRow("%s, Select of a text, keys", window) << todo << "Mood" << 0 << false;
            QTest::addRow("%s, Select of a date, double-click", window) << todo << "When" << 0 << true;
        }
    }

    // A cell of the record table that holds nothing to store takes no
    // typing: what the writer types there would be lost at the save.
    void onlyStoredCellsTakeTyping()
    {
        QFETCH(bool, todoManager);
        QFETCH(QString, caption);
        QFETCH(int, column);
        QFETCH(bool, doubleClick);
        RcTemplateInstance *record = storedDay(QStringLiteral("Monday"));
        QVERIFY(record);
        TodoTabRecord *form = nullptr;
        std::function<void()> save;
        QWidget *window = nullptr;
        if (todoManager) {
            KvTodo *todo = gpBuf->createTodo();
            QVERIFY(todo);
            todo->setTitle(QStringLiteral("Weigh in"));
            todo->setRecord(record);
            QVERIFY(gpBuf->saveTodo(todo));
            WindowMgrTodos *todos = openTodosOnAll();
            QVERIFY(todos);
            clickRow(todos->todoList(), todos->proxy()->findIndexByTodoId(todo->getId()));
            todos->findChild<QTabWidget *>(QStringLiteral("tabs"))
                ->setCurrentWidget(todos->findChild<QWidget *>(QStringLiteral("recordGroup")));
            form = todos->findChild<TodoTabRecord *>(QStringLiteral("todoRecordForm"));
            save = [todos] {
                QTest::mouseClick(todos->findChild<QToolButton *>(QStringLiteral("recordSaveButton")), Qt::LeftButton);
            };
            window = todos;
        } else {
            WindowMgrArchives *manager = openShowing(record);
            QVERIFY(manager);
            form = manager->recordForm();
            save = [manager] { pressSave(manager); };
            window = manager;
        }
        QVERIFY(form && form->shownRecord() == record);
        activateWindowOf(window);
        const QString before = storedRecord(record->getId());
        QTableWidget *table = form->table();
        const int row = RecordWriter::rowOf(form, caption);
        QVERIFY(row >= 0);
        QCOMPARE(table->cellWidget(row, column), nullptr); // a cell of the table itself
        const QModelIndex cell = table->model()->index(row, column);
        table->scrollTo(cell);
        const QPoint at = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        if (doubleClick)
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        // Each key goes where the keyboard is, as a writer's keys do.
        const auto focus = [table] { return QApplication::focusWidget() ? QApplication::focusWidget() : table; };
        for (const char key : {'k', 'g'})
            QTest::keyClick(focus(), key);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCoreApplication::processEvents(); // an editor takes Return after the keys
        const QTableWidgetItem *item = table->item(row, column);
        QVERIFY2(!item || item->text().isEmpty(), qPrintable(item ? item->text() : QString()));
        QVERIFY(!form->hasChanges());
        save();
        QCOMPARE(storedRecord(record->getId()), before);
    }

private:
    std::unique_ptr<FreshCache> m_cache;
    RcTemplate *m_day = nullptr;
    QList<QWidget *> m_windows;
};

MERIDANE_TEST_MAIN(TestRecordManager)
#include "tst_recordmanager.moc"
