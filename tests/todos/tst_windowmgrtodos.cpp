// The to-do manager on a small journal: its frame and boxes, the details
// form with its save rules, the list view, the projects, the filters, the
// commands on the shown to-do, the record tab, printing and closing.
#include "writelock.h"
#include "genericanswers.h"
#include "longvalues.h"
#include "markupliketexts.h"
#include "modalanswer.h"
#include "noticebars.h"
#include "pdffile.h"
#include "seamrecorder.h"
#include "shownmessagebox.h"
#include "testdatabases.h"
#include "testenvironment.h"
#include "testmain.h"
#include "todofixture.h"
#include "viewfocus.h"
#include "widgetfinder.h"

#include "journals/dialogtreecategories.h"
#include "journals/windowlinks.h"
#include "model/kvtag.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "base/clock.h"
#include "base/quotedtext.h"
#include "journals/pagedprintout.h"
#include "todos/dialogschedule.h"
#include "todos/dialogtreeprojects.h"
#include "todos/todowindows.h"
#include "records/todotabrecord.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/dialoggeneric.h"
#include "widgets/lineedittag.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace TodoFixture;

namespace {
// The label's fixed words are opened with this tag. The expected label texts are built from it, so
// a new colour for the label has to be entered here too.
const QString kEm = QStringLiteral("<em style='color:#327086'>");
// A tag that no item carries, with the largest tag id.
const QString kUnusedGarden =
    QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (3, 'garden', 0, 0)");

// A journal with the fixture's to-dos, a fixed clock and a to-do manager.
struct Manager
{
    // `moreRows`: statements run on the journal before the window opens,
    // with `values` bound in order.
    explicit Manager(const QString &moreRows = QString(), const QVariantList &values = {})
        : clock(kNow)
    {
        // Evaluated from left to right and stopped at the first failure: the extra rows come after
        // the fixture's to-dos because several tests update those very rows. The outcome is kept
        // in `ready`, since a constructor returns nothing; a test with rows of its own checks it
        // first. The window is built last and so finds the finished journal.
        ready = cache.isReady() && makeTodos() && (moreRows.isEmpty() || FreshCache::exec(moreRows, values));
        window = std::make_unique<WindowMgrTodos>();
    }
    // Members are destroyed in reverse order of declaration, which would end the window first
    // anyway. The explicit reset keeps that so if somebody reorders them.
    ~Manager() { window.reset(); } // before the cache it points into

    // Lets a test write m->saveDetails() for the window's own methods, while m.find() and
    // m.press() go through the object names of its child widgets.
    WindowMgrTodos *operator->() const { return window.get(); }
    WindowMgrTodos *get() const { return window.get(); }
    template<class T>
    T *find(const char *name) const
    {
        return child<T>(window.get(), name);
    }
    // click() does nothing on a disabled button and needs no window on the screen, so tests that
    // never show the manager can use it. Tests of what the writer does with the mouse use
    // QTest::mouseClick() instead.
    void press(const char *button) const { find<QToolButton>(button)->click(); }

    // Declared first, so the time stands still before the cache and the window are made and stays
    // so until both are gone.
    FixedClock clock;
    FreshCache cache;
    bool ready = false;
    std::unique_ptr<WindowMgrTodos> window;
};

// The filter label's text, without the invisible isolates around names.
QString label(const Manager &m)
{
    return QuotedText::withoutIsolates(m.find<QLabel>("listLabel")->text());
}

QStringList menuEntries(QMenu *menu)
{
    // A separator has an empty text. The dash makes its place visible in the compared list, so a
    // separator that moved or went is noticed.
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

RcTemplate *storedTemplate()
{
    // The id is -1 until the save has gone through, so a template is returned only when it was
    // stored. No record is made here; the tests have the manager do that through
    // attachNewRecord().
    auto *tmpl = new RcTemplate(-1, QStringLiteral("Chores"), QString(), QString(), false);
    tmpl->addComponentAssociation(
        new RcMetaString(tmpl->getNextNewComponentId(), QStringLiteral("Note"), QString(), 1, false));
    return gpBuf->saveRcTemplate(tmpl) == 1 ? tmpl : nullptr;
}

void toPdf(QPrinter *printer, const QString &path)
{
    // The format is set explicitly, so the result is a PDF whatever the ending of the file name.
    // The print tests call this from the replaced print dialog, which is where a writer would pick
    // the printer.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
}

// Shows the window at its first size, as the writer sees it; whether it showed.
bool showAtFirstSize(QWidget *window)
{
    // No size is given here, so the window keeps the one it chose itself. init() removes the
    // stored settings before a test, which makes that the default size unless the test resized the
    // window first.
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// Clicks the to-do's row as the writer does; whether the manager shows that to-do then.
bool clickTodoRow(WindowMgrTodos *manager, int id)
{
    // The view shows the proxy's rows, so the index comes from the proxy. It is invalid when the
    // box or a filter hides the to-do. False also comes back when the row was clicked but the
    // manager stayed on its old to-do, which is what the tests of refused saves look for.
    const QModelIndex row = manager->proxy()->findIndexByTodoId(id);
    if (!row.isValid())
        return false;
    clickRow(manager->todoList(), row);
    return manager->currentTodoId() == id;
}

// Clicks the project's item in the project tree as the writer does.
bool clickProject(WindowMgrTodos *manager, int id)
{
    // Column 1 of an item holds the project's id, 0 for "*All Projects*". The item is scrolled
    // into view first, because the click goes to a position in the viewport. Current and selected
    // are both asked for: an item can be current without being chosen, and a manager that refuses
    // to move on puts the old project back.
    auto *tree = child<QTreeWidget>(manager, "projectTree");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(1).toInt() == id) {
            tree->scrollToItem(*it);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
            return tree->currentItem() == *it && (*it)->isSelected();
        }
    }
    return false;
}

// The names of the project tree's items, in tree order.
QStringList projectNames(const WindowMgrTodos *manager)
{
    // The iterator goes depth first and also visits items below a collapsed parent, so the result
    // does not depend on what is expanded.
    QStringList names;
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(manager, "projectTree")); *it; ++it)
        names << (*it)->text(0);
    return names;
}

// The anchors of the tag cloud, by text, with the place of each in the
// cloud's viewport.
QMap<QString, QPoint> cloudAnchors(const WindowMgrTodos *manager)
{
    // Walks the document fragment by fragment, since the anchors are not widgets that could be
    // looked up by name. The map sorts by text, so keys() gives the tags alphabetically and not in
    // their order in the cloud.
    auto *cloud = child<QTextBrowser>(manager, "tagCloud");
    QMap<QString, QPoint> anchors;
    for (QTextBlock block = cloud->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The blanks between two tags are fragments as well, but no anchors.
            if (!fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(cloud->document());
            // The middle of the word, so that a click lands on the anchor and not on its edge.
            // With a word of 6 letters at position 10 the cursor goes to 13. cursorRect() answers
            // in viewport coordinates, which mouseClick() takes as they are.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            anchors.insert(fragment.text(), cloud->cursorRect(cursor).center());
        }
    }
    return anchors;
}

QStringList cloudTags(const WindowMgrTodos *manager)
{
    return cloudAnchors(manager).keys();
}

// Clicks the tag in the cloud as the writer does; false when the cloud does not show it.
bool clickCloudTag(WindowMgrTodos *manager, const QString &tag)
{
    // The places are read anew for each click, because the cloud is laid out again when its tags
    // or their sizes change. A place remembered from earlier could belong to another tag.
    const QMap<QString, QPoint> anchors = cloudAnchors(manager);
    if (!anchors.contains(tag))
        return false;
    QTest::mouseClick(child<QTextBrowser>(manager, "tagCloud")->viewport(), Qt::LeftButton, {}, anchors.value(tag));
    return true;
}

// Triggers the widget's own action with this text; false when it has none.
bool triggerAction(QWidget *widget, const QString &text)
{
    // Looks at the actions added to the widget itself and not at the window's menus. The text is
    // compared as stored, so it has to be given with its ampersand, as in "&Delete To-Do".
    for (QAction *action : widget->actions()) {
        if (action->text() == text) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// The window and another window take turns at being active, and the window is
// active again; whether it is.
bool activateAgain(QWidget *window)
{
    // A window that is active already gets no activation event when it is activated once more. The
    // second widget takes the activation away first; it is a local and disappears on return.
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A second to-do manager, shown and active as the writer uses it, deletes
// the project (answering Yes) and makes the root project "Garden", which
// took the deleted project's id while ids were given again. Returns
// Garden's id.
int deleteProjectInAnotherManager(WindowMgrTodos *second, SeamRecorder &seams, int project)
{
    // Shown and activated before the project is chosen, so the second manager goes through the
    // same events as on the writer's screen. Any step that fails gives -1, and the callers check
    // for an id above 0.
    if (!showAtFirstSize(second) || !activateAgain(second) || !chooseProject(second, project))
        return -1;
    // Queued before the call, because deleteProject() asks its question while it runs.
    seams.messageAnswers << QMessageBox::Yes;
    second->deleteProject();
    if (gpBuf->getTodoProject(project))
        return -1;
    // Has to exist before addRootProject() is called: the dialog is modal, so the call does not
    // return until something inside it has closed the dialog.
    ModalAnswer answer([](QWidget *modal) {
        auto *dialog = qobject_cast<DialogGeneric *>(modal);
        dialog->setText1(QStringLiteral("Garden"));
        dialog->accept();
    });
    second->addRootProject();
    // count() hands back the integer the statement selects, and here that is the new project's id
    // and not a number of rows.
    return FreshCache::count(QStringLiteral("SELECT coll_id FROM collection_todoproject WHERE coll_name = 'Garden'"));
}

// ---- One field of the details, edited as the writer does ----

// Clicks the action of the details' select tool bar; `answer` answers the
// dialog it opens. Whether a dialog opened.
bool runDetailsDialog(WindowMgrTodos *manager, const QString &action, std::function<void(QWidget *)> answer)
{
    // Installed before the click, since the click returns once the dialog it opened is closed
    // again. `answer` therefore has to end with accept() or reject(). False means that no action
    // has this text or that the action opened no dialog.
    ModalAnswer modal(std::move(answer));
    auto *bar = child<QToolBar>(manager, "selectToolBar");
    for (QAction *each : bar->actions()) {
        if (each->text() == action) {
            // The tool bar makes a button for the action, and the click goes to that button. A
            // disabled one stays without effect, as it would for the writer.
            QTest::mouseClick(bar->widgetForAction(each), Qt::LeftButton);
            return modal.seen();
        }
    }
    return false;
}

// Puts `value` into the details' field as the writer does: typed into the
// text and number fields, the selectors' item so named reached with the
// arrow keys, Space on the check box ("Y" ticked), the date and time set in the
// completion field, chosen in the project dialog (empty: no project) and in
// the category dialog (the names ticked, comma-separated), "+text" typed into
// the tag entry with Return, "-text" its row clicked and removed. Whether
// the field holds it then.
bool editDetail(WindowMgrTodos *manager, const QString &field, const QString &value)
{
    // From the field names of the data tables to the object names of the line edits. The other
    // fields need a way of their own and are handled one by one below.
    static const QHash<QString, const char *> lines{{QStringLiteral("title"), "titleEdit"},
                                                    {QStringLiteral("order"), "orderEdit"},
                                                    {QStringLiteral("percent"), "percentEdit"},
                                                    {QStringLiteral("estimate"), "estimateEdit"}};
    if (lines.contains(field)) {
        auto *line = child<QLineEdit>(manager, lines.value(field));
        // Selecting all first makes the typing replace the old text. Typed keys set the line
        // edit's modified flag, which setText() would clear. An empty value sends no key at all,
        // so the old text would stay and the result be false.
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, value);
        return line->text() == value;
    }
    if (field == QLatin1String("notes")) {
        auto *notes = child<QPlainTextEdit>(manager, "notesEdit");
        notes->selectAll();
        QTest::keyClicks(notes, value);
        return notes->toPlainText() == value;
    }
    if (field == QLatin1String("unit") || field == QLatin1String("focus")) {
        auto *combo = child<QComboBox>(manager, field == QLatin1String("unit") ? "unitCombo" : "focusCombo");
        // findText() gives -1 for an item that does not exist; the loop is then skipped and the
        // result is false. Otherwise each key moves one item towards the target.
        const int target = combo->findText(value);
        while (target >= 0 && combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, before < target ? Qt::Key_Down : Qt::Key_Up);
            // An arrow key that moves nothing, for instance in a disabled selector, ends the loop,
            // which would otherwise run for ever.
            if (combo->currentIndex() == before)
                break;
        }
        return combo->currentText() == value;
    }
    if (field == QLatin1String("today")) {
        auto *check = child<QCheckBox>(manager, "todayCheck");
        const bool ticked = value == QLatin1String("Y");
        // Space toggles the box, so it is sent just when the state differs from the wanted one;
        // "Y" on a ticked box must not untick it.
        if (check->isChecked() != ticked)
            QTest::keyClick(check, Qt::Key_Space);
        return check->isChecked() == ticked;
    }
    if (field == QLatin1String("completion")) {
        auto *edit = child<QDateTimeEdit>(manager, "completionEdit");
        // Set with its seconds, which need not be visible in the field. A text that is no date
        // gives an invalid QDateTime, which the editor ignores, and the comparison then fails.
        edit->setDateTime(QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        return edit->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) == value;
    }
    if (field == QLatin1String("project")) {
        // Items are found by their name in column 0, and the check box is set last: ticked for an
        // empty value, cleared otherwise. The result tells that the dialog opened and was
        // answered; which project was taken is for the caller to check in the summary or the
        // journal.
        return runDetailsDialog(manager, QStringLiteral("Project..."), [value](QWidget *modal) {
            auto *tree = child<QTreeWidget>(modal, "projectTree");
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->text(0) == value)
                    tree->setCurrentItem(*it);
            }
            child<QCheckBox>(modal, "noProjectCheck")->setChecked(value.isEmpty());
            qobject_cast<QDialog *>(modal)->accept();
        });
    }
    if (field == QLatin1String("categories")) {
        // The value is the complete set wanted, not an addition: names not in it are unticked.
        // From "Work" to "Health,Work" one box is ticked, and back again one is cleared. An empty
        // value splits into one empty name, which matches no category and so clears them all.
        const QStringList ticked = value.split(QLatin1Char(','));
        return runDetailsDialog(manager, QStringLiteral("Categories..."), [ticked](QWidget *modal) {
            auto *tree = modal->findChild<QTreeWidget *>();
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if (ticked.contains((*it)->text(0)))
                    (*it)->setCheckState(0, Qt::Checked);
                else if ((*it)->checkState(0) == Qt::Checked)
                    (*it)->setCheckState(0, Qt::Unchecked);
            }
            qobject_cast<QDialog *>(modal)->accept();
        });
    }
    if (field == QLatin1String("tags")) {
        // The first character is the sign, the rest the tag's text. Anything that does not begin
        // with a plus is taken as a removal.
        const QString text = value.mid(1);
        auto *tags = child<ListTags>(manager, "todoTags");
        if (value.startsWith(QLatin1Char('+'))) {
            auto *entry = child<LineEditTag>(manager, "tagEntry");
            QTest::keyClicks(entry, text);
            QTest::keyClick(entry, Qt::Key_Return);
            return !tags->findItems(text, Qt::MatchExactly).isEmpty();
        }
        const QList<QListWidgetItem *> rows = tags->findItems(text, Qt::MatchExactly);
        if (rows.isEmpty())
            return false;
        // The row has to be chosen by a click first, because the tool bar's button removes the
        // selected tag. A tag that is not in the list was turned away just above with false.
        clickRow(tags, tags->indexFromItem(rows.first()));
        auto *bar = child<QToolBar>(manager, "tagToolBar");
        for (QAction *each : bar->actions()) {
            if (each->text() == QLatin1String("Remove the selected tag"))
                QTest::mouseClick(bar->widgetForAction(each), Qt::LeftButton);
        }
        return tags->findItems(text, Qt::MatchExactly).isEmpty();
    }
    return false;
}

// The field of to-do `id` as stored: the expression of its column (the
// categories' names and the tags' texts sorted, comma-separated).
QString storedDetail(const QString &field, int id)
{
    // A column name or an SQL expression per field. '%g' prints 50.0 as 50, so the data tables can
    // hold what the writer types. The focus is three flags in a row: "YNN" is the Inbox, "NYN"
    // Next and "NNY" Someday. The inner SELECT sorts first and group_concat then joins in that
    // order; without a category or tag the answer is NULL and reads as an empty text.
    static const QHash<QString, QString> columns{
        {QStringLiteral("title"), QStringLiteral("title")},
        {QStringLiteral("notes"), QStringLiteral("notes")},
        {QStringLiteral("order"), QStringLiteral("rel_order")},
        {QStringLiteral("percent"), QStringLiteral("printf('%g', pct_complete)")},
        {QStringLiteral("estimate"), QStringLiteral("printf('%g', est_time_completion)")},
        {QStringLiteral("unit"), QStringLiteral("est_time_units")},
        {QStringLiteral("focus"), QStringLiteral("in_inbox || in_nextbox || in_somedaybox")},
        {QStringLiteral("today"), QStringLiteral("in_todaybox")},
        {QStringLiteral("completion"), QStringLiteral("completion_date")},
        {QStringLiteral("project"), QStringLiteral("project_id")},
        {QStringLiteral("categories"),
         QStringLiteral("(SELECT group_concat(cat_name) FROM (SELECT cat_name FROM cats JOIN todo2cat USING (cat_id) "
                        "WHERE todo_id = todos.todo_id ORDER BY cat_name))")},
        {QStringLiteral("tags"),
         QStringLiteral("(SELECT group_concat(tag_content) FROM (SELECT tag_content FROM tag JOIN todo2tag USING "
                        "(tag_id) WHERE todo_id = todos.todo_id ORDER BY tag_content))")}};
    return stored(columns.value(field), id);
}

// The field's name in the question a save asks.
QString detailLabel(const QString &field)
{
    // The estimate and its unit share one label, because a conflict about either is asked as one
    // question. "today" has no entry: it is a flag, and two windows that both change it change it
    // alike.
    static const QHash<QString, QString> labels{{QStringLiteral("title"), QStringLiteral("Title")},
                                                {QStringLiteral("notes"), QStringLiteral("Notes")},
                                                {QStringLiteral("order"), QStringLiteral("Order")},
                                                {QStringLiteral("percent"), QStringLiteral("% Done")},
                                                {QStringLiteral("estimate"), QStringLiteral("Estimated Time Left")},
                                                {QStringLiteral("unit"), QStringLiteral("Estimated Time Left")},
                                                {QStringLiteral("focus"), QStringLiteral("Focus")},
                                                {QStringLiteral("completion"), QStringLiteral("Completion Datetime")},
                                                {QStringLiteral("project"), QStringLiteral("Project")},
                                                {QStringLiteral("categories"), QStringLiteral("Categories")},
                                                {QStringLiteral("tags"), QStringLiteral("Tags")}};
    return labels.value(field);
}

// Clicks the details' "Save To-Do and Record".
void clickSave(WindowMgrTodos *manager)
{
    QTest::mouseClick(child<QToolButton>(manager, "saveButton"), Qt::LeftButton);
}

// A to-do manager shown as the writer uses it, on to-do `id` of the All
// To-Dos list; whether it shows it.
bool showTodoIn(WindowMgrTodos *manager, int id)
{
    if (!showAtFirstSize(manager))
        return false;
    // The All To-Dos box lists trashed and scheduled to-dos as well, so any id of the fixture can
    // be found there without knowing its box.
    child<QToolButton>(manager, "allTodosButton")->click();
    return clickTodoRow(manager, id);
}
} // namespace

// Nearly all tests build a journal of their own through Manager. A SeamRecorder takes the place of
// message boxes: it records them and gives the answers queued in it. A ModalAnswer works inside
// real dialogs, which would otherwise wait for a person. Both have to be in place before the
// command that asks. What a test did is then checked at three points that can drift apart: the
// widgets, the cached to-do, and the row in the journal.
class TestWindowMgrTodos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A manager stores its size and place when it closes. Without the removal a test that
        // closes one would decide how large the window of the next test is.
        QSettings settings;
        settings.remove(QStringLiteral("WindowMgrTodos"));
    }
    // Run after a failed test too: a failing QVERIFY returns from the test at once, so nothing at
    // the end of the test itself could put the seams back.
    void cleanup() { Seams::resetAll(); }

    // ---- Frame and boxes ----
    void opensOnTheTodayBox()
    {
        Manager m;
        QVERIFY(m.ready);
        QCOMPARE(m->windowTitle(), QStringLiteral("To-Do Lists"));
        // The default place, the screen's lower right corner (beside the
        // journal manager at its top left), its frame within the screen,
        // and the default size.
        const QRect room = m->screen()->availableGeometry();
        // QRect::right() is the last column inside, one less than left plus width. On a screen
        // from 0 to 1919 a window at x 1135 with width 780 ends at 1915, which leaves 1920 - 1915
        // = 5.
        const int rightGap = room.right() + 1 - (m->x() + m->width());
        // y() is measured to the frame, height() without it. The title bar therefore counts into
        // this gap, which is why it may be up to 40 while the one at the right may be 10.
        const int footGap = room.bottom() + 1 - (m->y() + m->height());
        QVERIFY2(rightGap >= 0 && rightGap <= 10 && footGap >= 0 && footGap <= 40,
                 qPrintable(QStringLiteral("%1 %2").arg(rightGap).arg(footGap)));
        QCOMPARE(m->size(), QSize(780, 580));
        QCOMPARE(m->currentBox(), int(TB_TODAY));
        QCOMPARE(m->currentProjectId(), 0);
        // -1 stands for no to-do shown; the manager opens without choosing one, so the detail
        // fields below have to be disabled.
        QCOMPARE(m->currentTodoId(), -1);
        QVERIFY(m.find<QToolButton>("todayButton")->isChecked());
        for (const char *other :
             {"inboxButton", "nextButton", "scheduledButton", "somedayButton", "allTodosButton", "trashButton"})
            QVERIFY2(!m.find<QToolButton>(other)->isChecked(), other);
        QCOMPARE(m.find<QTreeWidget>("projectTree")->currentItem()->text(0), QStringLiteral("*All Projects*"));
        QCOMPARE(sortedTitles(m.get()), (QStringList{"Pay bill", "Pour concrete"}));
        QVERIFY(!m.find<QLineEdit>("titleEdit")->isEnabled());
        QVERIFY(!m.find<QToolButton>("completeButton")->isEnabled());
        // Unlike the title and the Complete button, the tag list stays enabled while no to-do is
        // shown.
        QVERIFY(m.find<ListTags>("todoTags")->isEnabled());
        QCOMPARE(m->statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(label(m), kEm + QStringLiteral("No Filtering of To-Do items</em>"));

        QStringList titles;
        for (QAction *action : m->menuBar()->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(titles, (QStringList{"&File", "&View", "&Tools", "-", "&Help"}));
        // The first two menus are compared in full, separators included, so an entry that was
        // added, moved or renamed makes this fail and has to be entered here.
        QCOMPARE(menuEntries(m->menuBar()->actions().at(0)->menu()),
                 (QStringList{"&New To-Do", "&Delete To-Do", "New &Journal Entry...", "-", "&Save To-Do and Record",
                              "&Print To-Dos", "-", "&Export To-Dos", "-", "&Close Window"}));
        QCOMPARE(menuEntries(m->menuBar()->actions().at(1)->menu()), QStringList{"&Refresh To-Dos"});
    }

    // The widths are listed in the order of the box's own columns. Their number differs: six in
    // Someday and the Trash, ten in All To-Dos. The widest one is the title, 350 pixels and 250 in
    // the Trash.
    void boxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("Inbox") << "inboxButton" << int(TB_INBOX) << QStringList{"Call Ann"}
                               << QList<int>{40, 45, 50, 45, 350, 100, 200};
        QTest::newRow("Today") << "todayButton" << int(TB_TODAY) << QStringList{"Pay bill", "Pour concrete"}
                               << QList<int>{40, 45, 50, 45, 350, 100, 200, 200};
        QTest::newRow("Next") << "nextButton" << int(TB_NEXT) << QStringList{"Deep dig", "Pour concrete"}
                              << QList<int>{20, 40, 45, 50, 45, 350, 100, 200, 200};
        QTest::newRow("Scheduled") << "scheduledButton" << int(TB_SCHEDULED) << QStringList{"Pay bill"}
                                   << QList<int>{40, 45, 50, 45, 350, 100, 200, 200};
        QTest::newRow("Someday") << "somedayButton" << int(TB_SOMEDAY) << QStringList{"Read book"}
                                 << QList<int>{40, 50, 45, 350, 200, 200};
        QTest::newRow("All To-Dos") << "allTodosButton" << int(TB_ALL_TODOS)
                                    << QStringList{"Call Ann", "Deep dig",      "Old task",
                                                   "Pay bill", "Pour concrete", "Read book"}
                                    << QList<int>{20, 40, 45, 50, 45, 350, 100, 120, 200, 200};
        QTest::newRow("Trash") << "trashButton" << int(TB_TRASH) << QStringList{"Old task"}
                               << QList<int>{45, 250, 150, 100, 200, 200};
    }

    void boxes()
    {
        QFETCH(QString, button);
        QFETCH(int, box);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        Manager m;
        // Choosing a box sets the default widths again, so the 7 must be gone afterwards. That
        // holds for the row "Today" as well, where the box pressed is the one already shown. A
        // refresh, tested next, keeps the widths instead.
        m.find<QTreeView>("todoList")->setColumnWidth(0, 7); // dragged by the writer
        m.press(qPrintable(button));
        QCOMPARE(m->currentBox(), box);
        QVERIFY(m.find<QToolButton>(qPrintable(button))->isChecked());
        QCOMPARE(sortedTitles(m.get()), titles);
        for (int column = 0; column < widths.size(); ++column)
            QCOMPARE(m->todoList()->columnWidth(column), widths.at(column));
    }

    void refreshKeepsWidthsAndTheShownTodo()
    {
        Manager m;
        QVERIFY(clickTodo(m.get(), 2));
        // A width that is no default, so that the check after the refresh tells "kept" from "set
        // again".
        m->todoList()->setColumnWidth(0, 77);
        m->refreshView();
        QCOMPARE(m->todoList()->columnWidth(0), 77);
        QCOMPARE(m->currentTodoId(), 2);
        QCOMPARE(m.find<QLineEdit>("titleEdit")->text(), QStringLiteral("Pour concrete"));
    }

    void rowTexts()
    {
        Manager m;
        m.press("allTodosButton");
        const QAbstractItemModel *proxy = m->proxy();
        // The row is looked up by id, because the position of a to-do depends on how the list is
        // sorted at the moment.
        const QModelIndex pour = m->proxy()->findIndexByTodoId(2);
        QStringList cells;
        for (int column = 0; column < proxy->columnCount(); ++column)
            cells << proxy->index(pour.row(), column).data().toString();
        // Ten columns, as All To-Dos has them. The blank in the second is the due column of a
        // to-do without a schedule. The Focus cell names both boxes the to-do is in.
        QCOMPARE(cells, (QStringList{"*", " ", "50%", "2 h", "b", "Pour concrete", "Today, Next", "Site", "Family",
                                     "sea,sky"}));
        const QModelIndex pay = m->proxy()->findIndexByTodoId(4);
        // Days until the due date: the to-do is due on 2012-03-10, the day at which the fixed
        // clock stands, so 0 is shown and not a blank.
        QCOMPARE(proxy->index(pay.row(), 1).data().toString(), QStringLiteral("0"));
    }

    // ---- Details ----
    void loadingShowsTheTodo()
    {
        Manager m;
        m.press("allTodosButton");
        QVERIFY(clickTodo(m.get(), 2));
        QCOMPARE(m->currentTodoId(), 2);
        QCOMPARE(m.find<QLineEdit>("titleEdit")->text(), QStringLiteral("Pour concrete"));
        // The to-do is in Today and in Next. The selector shows the focus box, and Today has its
        // own check box, so neither hides the other.
        QCOMPARE(m.find<QComboBox>("focusCombo")->currentText(), QStringLiteral("Next"));
        QVERIFY(m.find<QCheckBox>("todayCheck")->isChecked());
        QCOMPARE(m.find<QLineEdit>("percentEdit")->text(), QStringLiteral("50"));
        QCOMPARE(m.find<QLineEdit>("estimateEdit")->text(), QStringLiteral("2"));
        QCOMPARE(m.find<QComboBox>("unitCombo")->currentText(), QStringLiteral("Hours"));
        QCOMPARE(m.find<QLineEdit>("orderEdit")->text(), QStringLiteral("b"));
        QCOMPARE(m.find<ListTags>("todoTags")->count(), 2);
        QVERIFY(m.find<QLineEdit>("titleEdit")->isEnabled());
        // The summary is laid out with line breaks and runs of blanks. simplified() folds them
        // into single blanks, so the searched texts do not depend on the layout.
        const QString summary = m.find<QTextEdit>("summaryView")->toPlainText().simplified();
        QVERIFY2(summary.contains(QStringLiteral("Project: Work::Site")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Schedule: None")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Categories: Family")), qPrintable(summary));
        // Loading fills the same widgets the writer edits. That must not count as a change, or a
        // mere look at a to-do would store it again.
        QVERIFY(!m->detailsWereModified());

        // A to-do with neither project nor category: both lines must read "None" and keep nothing
        // of the to-do shown before.
        QVERIFY(clickTodo(m.get(), 3));
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().simplified().contains(QStringLiteral("Project: None")));
        QVERIFY(
            m.find<QTextEdit>("summaryView")->toPlainText().simplified().contains(QStringLiteral("Categories: None")));
    }

    void theStoredCompletionTimeIsShownAndKept()
    {
        Manager m;
        m.press("trashButton");
        QVERIFY(clickTodo(m.get(), 5));
        QCOMPARE(m.find<QDateTimeEdit>("completionEdit")->dateTime(), QDateTime(QDate(2011, 1, 2), QTime(10, 0)));
        // setText() clears the line edit's modified flag, which typing would set. Setting it by
        // hand makes the change look like the writer's.
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("Old task, renamed"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        m->saveDetails();
        // The title is new and the time is the old one to the second: saving the details does not
        // put the current time in its place.
        QCOMPARE(stored(QStringLiteral("title || '|' || completion_date"), 5),
                 QStringLiteral("Old task, renamed|2011-01-02 10:00:00"));

        // Edited by hand, it is stored (and counts as a change on leaving).
        QVERIFY(clickTodo(m.get(), 5));
        // The seconds are part of the edit and have to reach the journal. Here nobody presses
        // Save; choosing another box is what stores the to-do.
        m.find<QDateTimeEdit>("completionEdit")->setDateTime(QDateTime(QDate(2011, 2, 3), QTime(4, 5, 6)));
        QVERIFY(m->detailsWereModified());
        m.press("inboxButton");
        QCOMPARE(stored(QStringLiteral("completion_date"), 5), QStringLiteral("2011-02-03 04:05:06"));
    }

    // Long ago ones too: shown from the editor's floor on, kept when untouched.
    void anOldCompletionTimeIsShownAndKept_data()
    {
        // The two columns differ in the last row alone: what the field can show is not always what
        // the journal holds. The 37 seconds of the first row would be lost if the time were
        // written back from a field that drops them.
        QTest::addColumn<QDateTime>("completed");
        QTest::addColumn<QDateTime>("shown");
        const QDateTime old(QDate(1700, 1, 1), QTime(10, 0, 37));
        // QDateTimeEdit begins at 14 September 1752 unless it is told otherwise, so this is the
        // last second it would push forward.
        const QDateTime dayBefore(QDate(1752, 9, 13), QTime(23, 59, 59));
        QTest::newRow("1700") << old << old;
        QTest::newRow("the day before the toolkit's default") << dayBefore << dayBefore;
        QTest::newRow("year 1, shown at the floor")
            << QDateTime(QDate(1, 1, 1), QTime(0, 0)) << QDateTime(QDate(100, 1, 1), QTime(0, 0));
    }

    void anOldCompletionTimeIsShownAndKept()
    {
        QFETCH(QDateTime, completed);
        QFETCH(QDateTime, shown);
        Manager m;
        // Stored through the cache and before the to-do is loaded into the details, so that the
        // field meets the old time as it would in a real journal.
        KvTodo *todo = gpBuf->getTodoItem(5);
        todo->setCompletionDate(completed);
        QVERIFY(gpBuf->saveTodo(todo));
        const QString before = stored(QStringLiteral("completion_date"), 5);
        // Makes sure that the old time went into the journal unchanged. Otherwise the comparison
        // at the end would compare two values that were wrong in the same way.
        QCOMPARE(before, completed.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        m.press("trashButton");
        QVERIFY(clickTodo(m.get(), 5));
        QCOMPARE(m.find<QDateTimeEdit>("completionEdit")->dateTime(), shown);
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("Old task, renamed"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        m->saveDetails();
        // For the year 1 the field shows the year 100, yet the row still says year 1: a completion
        // field the writer did not touch is not written back.
        QCOMPARE(stored(QStringLiteral("title || '|' || completion_date"), 5),
                 QStringLiteral("Old task, renamed|") + before);
    }

    void completingMovesToTheTrashAtThatMoment()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        // Ticked but not saved. Completing has to store the details and still leave the to-do in
        // the Trash alone, so this tick must not survive.
        m.find<QCheckBox>("todayCheck")->setChecked(true);
        m.press("completeButton");
        QCOMPARE(m->currentTodoId(), -1);
        // The flags are Inbox, Today, Someday, Next and Trash, in this order. The time is the one
        // of the fixed clock and replaces the completion time stored before.
        QCOMPARE(stored(QStringLiteral("in_inbox || in_todaybox || in_somedaybox || in_nextbox || in_trashbox || "
                                       "'|' || completion_date"),
                        1),
                 QStringLiteral("NNNNY|2012-03-10 09:30:00"));
        QVERIFY(shownTitles(m.get()).isEmpty());
    }

    void typedTagsAreCreatedAndAttached()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        auto *entry = m.find<LineEditTag>("tagEntry");
        // Three cases in one go: a new tag with blanks around it, which are trimmed, an empty
        // text, and a tag the journal already has.
        for (const char *typed : {"  garden ", "", "sky"}) {
            entry->setText(QLatin1String(typed));
            m->addTagToTodo();
        }
        QCOMPARE(m.find<ListTags>("todoTags")->count(), 3); // the empty text adds nothing
        m.press("todayButton");                             // leaving stores it
        const int garden = FreshCache::count(QStringLiteral("SELECT tag_id FROM tag WHERE tag_content = 'garden'"));
        // The fixture's two tags hold the ids 1 and 2, so a larger id shows that a new row was
        // made.
        QVERIFY(garden > 2);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = 1")), 3);
        // The tag the to-do had comes first, then the typed ones in the order they were typed.
        QCOMPARE(gpBuf->getTodoItem(1)->getTagString(), QStringLiteral("sea,garden,sky"));
        QCOMPARE(gpBuf->getTag(garden)->getText(), QStringLiteral("garden"));
    }

    void aTagRemovedInTheListIsStored()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        auto *tags = m.find<ListTags>("todoTags");
        tags->setCurrentRow(0);
        // Goes past the manager's own tool bar, so the manager has to notice from the list's
        // contents that the tags changed.
        tags->removeTag(); // the list's own "&Remove Tag"
        QVERIFY(m->detailsWereModified());
        m.press("todayButton");
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = 1")), 0);
    }

    void savingWithNothingShownDoesNothing()
    {
        Manager m;
        const int before = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos"));
        // No to-do is shown, so the text belongs to none. Save must neither make a new row for it
        // nor write it into an existing one.
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("stray"));
        m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos")), before);
    }

    // A save the journal database refuses is reported with the database's
    // own reason, and the edit stays in the details.
    void aRefusedSaveSaysWhyAndKeepsTheEdit()
    {
        Manager m;
        // The text given to RAISE is what the database reports as its error, so the message below
        // can be checked for the very words.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON todos BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("Call Ann today"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        SeamRecorder seams;
        m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
        QCOMPARE(seams.messageTexts(), QStringList{"The To-Do could not be saved."});
        // The reason stands in the informative text, apart from the main sentence, so the two are
        // checked separately.
        QVERIFY2(seams.messages.last().informativeText.contains(QLatin1String("the disk is full")),
                 qPrintable(seams.messages.last().informativeText));
        QCOMPARE(stored(QStringLiteral("title"), 1), QStringLiteral("Call Ann"));
        QCOMPARE(m.find<QLineEdit>("titleEdit")->text(), QStringLiteral("Call Ann today"));
    }

    void aLongStoredTextShowsInPart_data()
    {
        // The label serves twice: as the name the notice gives the field, and as the beginning of
        // the long value the test makes.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("title") << "title"
                               << "titleEdit"
                               << "Title";
        QTest::newRow("notes") << "notes"
                               << "notesEdit"
                               << "Notes";
    }
    // A title or notes of megabytes (from an import, another program) show
    // at once: the list lays out a screenful of a title, the field shows its
    // part, read-only, and says so; leaving the to-do with another change
    // stores it whole.
    void aLongStoredTextShowsInPart()
    {
        QFETCH(QString, column);
        QFETCH(QString, field);
        QFETCH(QString, label);
        const QString value = LongValues::text(label + QStringLiteral(" "));
        // The column's name is put into the statement, as SQL cannot bind it. The value is bound,
        // since it is far too long to be spelled out in the text.
        Manager m(QStringLiteral("UPDATE todos SET %1 = ? WHERE todo_id = 2").arg(column), {value});
        QVERIFY(m.ready);
        m->resize(1000, 750);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        m.press("allTodosButton");
        const QModelIndex row = m->proxy()->findIndexByTodoId(2);
        // Notes have no column in the list, so the cut cell is checked for the title alone. The
        // column's position depends on the box and is looked up rather than written as a number.
        if (column == QLatin1String("title")) {
            const int title = int(TodoBoxes::columns(m->currentBox()).indexOf(TC_TITLE));
            LongValues::checkCellCut(m->todoList(), row.siblingAtColumn(title), value);
        }
        QVERIFY(clickTodo(m.get(), 2));
        // The title is a line edit and the notes a plain text edit. When the name does not fit the
        // type the lookup gives null, and the check for the other kind runs.
        if (auto *line = m.find<QLineEdit>(qPrintable(field)))
            LongValues::checkShownInPart(line, value, label);
        else
            LongValues::checkShownInPart(m.find<QPlainTextEdit>(qPrintable(field)), value, label);
        // The field holds a part of the text. Compared naively with the stored value that would
        // look like an edit, and the next save would cut the text in the journal.
        QVERIFY(!m->detailsWereModified());
        // The to-do is in Today, so the click takes it out. This is the other change, and it
        // forces a store while the long text is still shown in part.
        m.find<QCheckBox>("todayCheck")->click();
        QVERIFY(clickTodo(m.get(), 3)); // stores the change
        QCOMPARE(stored(column, 2), value);
        QCOMPARE(stored(QStringLiteral("in_todaybox"), 2), QStringLiteral("N"));
        // The fields went read-only for the long text. The next to-do has a short one and must be
        // editable again.
        QVERIFY(!m.find<QLineEdit>("titleEdit")->isReadOnly() && !m.find<QPlainTextEdit>("notesEdit")->isReadOnly());
    }

    void aTodoInNoFocusBoxStaysThere()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1)); // "Inbox" chosen in the selector
        m.press("trashButton");
        QVERIFY(clickTodo(m.get(), 5));
        // The index has to go to -1 for a trashed to-do. If "Inbox" were left from the to-do
        // before, the save below would take it for the writer's choice.
        QCOMPARE(m.find<QComboBox>("focusCombo")->currentIndex(), -1);
        QVERIFY(!m->detailsWereModified());
        m.find<QPlainTextEdit>("notesEdit")->setPlainText(QStringLiteral("done long ago"));
        m.press("inboxButton");
        // In the order Inbox, Next, Someday, Trash: the notes are stored and the to-do has not
        // left the Trash.
        QCOMPARE(stored(QStringLiteral("notes || '|' || in_inbox || in_nextbox || in_somedaybox || in_trashbox"), 5),
                 QStringLiteral("done long ago|NNNY"));
        QCOMPARE(sortedTitles(m.get()), QStringList{"Call Ann"});
    }

    // The expected row is percent, estimate and unit as stored, and `shown` is what the two fields
    // read afterwards. A percentage is brought into 0 to 100, so 150 becomes 100 and -5 becomes 0.
    // An estimate is not limited, so -2 stays. A text that is no number counts as 0.
    void numberFields_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("estimate");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown"); // the two fields after the save: what was stored
        QTest::newRow("above 100") << "150"
                                   << "1.5"
                                   << "Days"
                                   << "100.0|1.5|TTU_DAYS"
                                   << "100|1.5";
        QTest::newRow("below 0") << "-5"
                                 << "-2"
                                 << "Weeks"
                                 << "0.0|-2.0|TTU_WEEKS"
                                 << "0|-2";
        QTest::newRow("not numbers") << "half"
                                     << "soon"
                                     << "Months"
                                     << "0.0|0.0|TTU_MONTHS"
                                     << "0|0";
        QTest::newRow("not numbers after numbers") << "abc"
                                                   << "x1"
                                                   << "Months"
                                                   << "0.0|0.0|TTU_MONTHS"
                                                   << "0|0";
        // A text that reads as the stored number stays as typed.
        QTest::newRow("exponent") << "2.5e1"
                                  << " 7 "
                                  << "Minutes"
                                  << "25.0|7.0|TTU_MINUTES"
                                  << "2.5e1| 7 ";
    }

    void numberFields()
    {
        QFETCH(QString, percent);
        QFETCH(QString, estimate);
        QFETCH(QString, unit);
        QFETCH(QString, row);
        QFETCH(QString, shown);
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        m.find<QLineEdit>("percentEdit")->setText(percent);
        m.find<QLineEdit>("percentEdit")->setModified(true);
        // The estimate gets no modified flag here, and yet its new value has to be stored.
        m.find<QLineEdit>("estimateEdit")->setText(estimate);
        m.find<QComboBox>("unitCombo")->setCurrentText(unit);
        QVERIFY(m->detailsWereModified());
        m->saveDetails();
        // One decimal place in both numbers, so that 100 reads "100.0" and the rows of the data
        // table do not depend on how a double is turned into text.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT printf('%.1f|%.1f|%s', pct_complete, "
                                                   "est_time_completion, est_time_units) FROM todos "
                                                   "WHERE todo_id = 1"))
                     .toString(),
                 row);
        // After the save the fields show what was stored, "100" for "150". The exception is a text
        // that already reads as the stored number: "2.5e1" is 25, and rewriting it would just
        // disturb the writer.
        QCOMPARE(m.find<QLineEdit>("percentEdit")->text() + QLatin1Char('|')
                     + m.find<QLineEdit>("estimateEdit")->text(),
                 shown);
        // The baseline moves with the save. The typed "2.5e1" counts as the stored 25 and not as a
        // pending change.
        QVERIFY(!m->detailsWereModified());
    }

    // A value the writer left alone is stored as it was when another detail
    // is saved: numbers the fields cannot show or would bring into range, a
    // unit of none of the five, texts longer than a line field holds or with
    // breaks it cannot show, notes the text field shows otherwise.
    void untouchedDetailsAreKept_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");                                                 // an SQL expression
        // zeroblob(20000) is 20,000 bytes, hex() makes two digits of each, and replace() turns
        // them into letters. A QLineEdit takes 32,767 characters unless its limit is raised, so a
        // field with the usual limit would hold just a part.
        const QString longText = QStringLiteral("replace(hex(zeroblob(20000)), '0', 'x')"); // 40,000 characters
        QTest::newRow("percent above 100") << "pct_complete"
                                           << "150";
        QTest::newRow("percent below 0") << "pct_complete"
                                         << "-5";
        // Written with six significant digits this becomes 1.23457e+06, which read back is
        // 1,234,570 and not the stored number.
        QTest::newRow("estimate of seven digits") << "est_time_completion"
                                                  << "1234567";
        QTest::newRow("unit of none of the five") << "est_time_units"
                                                  << "'TTU_CENTURIES'";
        QTest::newRow("no unit") << "est_time_units"
                                 << "''";
        QTest::newRow("long title") << "title" << longText;
        QTest::newRow("title over two lines") << "title"
                                              << "'Call' || char(10) || 'Ann'";
        QTest::newRow("long order") << "rel_order" << longText;
        QTest::newRow("order over two lines") << "rel_order"
                                              << "'a' || char(13, 10) || 'b'";
        // A text edit keeps its lines as blocks and gives them back with a plain line feed, so the
        // carriage return is gone from what the field returns.
        QTest::newRow("notes with CR LF") << "notes"
                                          << "'one' || char(13, 10) || 'two'";
        // toPlainText() gives a no-break space back as an ordinary blank. Compared character by
        // character, untouched notes would look edited.
        QTest::newRow("notes with a no-break space") << "notes"
                                                     << "'10' || char(160) || 'km'";
        // 8232 is the line separator U+2028, which toPlainText() turns into a line feed.
        QTest::newRow("notes with a line separator") << "notes"
                                                     << "'one' || char(8232) || 'two'";
    }

    void untouchedDetailsAreKept()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        // The comparison is left to the database, so the value is not changed by a trip through
        // the program. IS gives a plain yes or no even where NULL is involved.
        const QString asStored =
            QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = 1 AND %1 IS %2").arg(column, value);
        Manager m(QStringLiteral("UPDATE todos SET %1 = %2 WHERE todo_id = 1").arg(column, value));
        QVERIFY(m.ready);
        QCOMPARE(FreshCache::count(asStored), 1);
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        // Only looked at: nothing to store.
        QVERIFY(!m->detailsWereModified());
        // Clicked once more, so that a store on a second click would happen here if the look alone
        // had counted as a change.
        QVERIFY(clickTodo(m.get(), 1));
        // Another detail saved.
        m.find<QCheckBox>("todayCheck")->setChecked(true);
        m->saveDetails();
        // Shows that the save really wrote the row. Without it, an unchanged value below would
        // prove nothing.
        QCOMPARE(stored(QStringLiteral("in_todaybox"), 1), QStringLiteral("Y"));
        QCOMPARE(FreshCache::count(asStored), 1);
    }

    // A row in two focus boxes at once (another program's): the selector
    // shows one, a save of another detail leaves both, and a focus box the
    // writer picks is set as picked.
    void twoFocusBoxesStayUntilAnotherIsPicked()
    {
        Manager m(QStringLiteral("UPDATE todos SET in_nextbox = 'Y' WHERE todo_id = 1"));
        QVERIFY(m.ready);
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        // Two focus boxes are set, and the selector has room for one. Next is shown before Inbox.
        QCOMPARE(m.find<QComboBox>("focusCombo")->currentText(), QStringLiteral("Next"));
        QVERIFY(!m->detailsWereModified());
        m.find<QCheckBox>("todayCheck")->setChecked(true);
        m->saveDetails();
        // In the order Inbox, Next, Someday, Today: both focus flags are still there, since the
        // writer picked nothing in the selector.
        QCOMPARE(stored(QStringLiteral("in_inbox || in_nextbox || in_somedaybox || in_todaybox"), 1),
                 QStringLiteral("YYNY"));
        m.find<QComboBox>("focusCombo")->setCurrentText(QStringLiteral("Someday"));
        m->saveDetails();
        // Picking a focus box makes it the single one, so Inbox and Next are both cleared. Today
        // is no focus box and keeps its flag.
        QCOMPARE(stored(QStringLiteral("in_inbox || in_nextbox || in_somedaybox || in_todaybox"), 1),
                 QStringLiteral("NNYY"));
    }

    // A value changed and saved, then changed back, is stored again, whether
    // the writer presses Save again or leaves the to-do for another.
    void aValueChangedBackIsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("changed"); // as editDetail() takes it
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("storedChanged");
        QTest::addColumn<QString>("storedBack");
        QTest::addColumn<bool>("byLeaving");
        // Plain C strings keep the table short; the stream operators below turn them into the
        // QString columns.
        struct Row
        {
            const char *field, *changed, *back, *storedChanged, *storedBack;
        };
        // "Call Ann": 0 %, 0 minutes, Inbox, no project, category Work, tag sea.
        const Row rows[] = {
            {"percent", "50", "0", "50", "0"},
            {"estimate", "5", "0", "5", "0"},
            {"unit", "Days", "Minutes", "TTU_DAYS", "TTU_MINUTES"},
            {"focus", "Someday", "Inbox", "NNY", "YNN"},
            {"today", "Y", "N", "Y", "N"},
            {"title", "Call Bob", "Call Ann", "Call Bob", "Call Ann"},
            {"notes", "about the plan", "about the trip", "about the plan", "about the trip"},
            {"order", "z", "a", "z", "a"},
            {"completion", "2012-02-03 04:05:06", "2012-01-01 08:00:00", "2012-02-03 04:05:06", "2012-01-01 08:00:00"},
            {"project", "Home", "", "5", "-1"},
            {"categories", "Health,Work", "Work", "Health,Work", "Work"},
            {"tags", "+garden", "-garden", "garden,sea", "sea"},
        };
        // Twelve fields, each in two ways of storing, make 24 test rows.
        for (const Row &row : rows) {
            for (const bool byLeaving : {false, true}) {
                QTest::addRow("%s, %s", row.field, byLeaving ? "saved, then left" : "saved twice")
                    << row.field << row.changed << row.back << row.storedChanged << row.storedBack << byLeaving;
            }
        }
    }
    void aValueChangedBackIsStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, changed);
        QFETCH(QString, back);
        QFETCH(QString, storedChanged);
        QFETCH(QString, storedBack);
        QFETCH(bool, byLeaving);
        Manager m;
        SeamRecorder seams;
        QVERIFY(showTodoIn(m.get(), 1));
        QVERIFY(editDetail(m.get(), field, changed));
        clickSave(m.get());
        QCOMPARE(storedDetail(field, 1), storedChanged);
        QVERIFY(!m->detailsWereModified());
        QVERIFY(editDetail(m.get(), field, back));
        // The heart of the test: a change is measured against what was stored last and not against
        // what was loaded first. For the percentage 0, 50, 0 the second 0 equals the loaded value,
        // and measured against that one the 50 would stay in the journal.
        QVERIFY(m->detailsWereModified());
        if (byLeaving)
            QVERIFY(clickTodoRow(m.get(), 3) && clickTodoRow(m.get(), 1));
        else
            clickSave(m.get());
        QCOMPARE(storedDetail(field, 1), storedBack);
        QVERIFY(!m->detailsWereModified());
        // The value in the journal was stored by this same window, so the save must not ask as if
        // another window had changed it.
        QVERIFY(seams.messages.isEmpty());
    }

    // Two to-do managers show one to-do. The first changes a field and
    // stores it; then the second stores: untouched, or with another field
    // changed, the first one's value stays; with the same field changed too,
    // the writer is asked, naming the field: Yes stores the second one's
    // value, No keeps the first one's (and stores the second one's other
    // change). Afterwards the second stands for what is stored.
    void twoManagersOnOneTodo_data()
    {
        // `first` and `second` are what the two managers enter, the stored columns what the
        // journal holds for each of them, and `shown` how the question words both values. The
        // wording differs from the entry: an estimate is shown with its unit, and category names
        // get a blank after the comma.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first"); // the edits, as editDetail() takes them
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("storedFirst");
        QTest::addColumn<QString>("storedSecond");
        QTest::addColumn<QString>("then");      // what the second manager does
        QTest::addColumn<QStringList>("shown"); // the two values as the question shows them
        struct Row
        {
            const char *field, *first, *second, *storedFirst, *storedSecond, *firstText, *secondText;
        };
        // "Call Ann" has no estimate (0 minutes); the question reads a unit
        // with its number, a focus, project and categories by name, a time as a date.
        const Row rows[] = {
            {"title", "Call Bob", "Call Cy", "Call Bob", "Call Cy", "Call Bob", "Call Cy"},
            {"notes", "first notes", "second notes", "first notes", "second notes", "first notes", "second notes"},
            {"order", "x", "y", "x", "y", "x", "y"},
            {"percent", "50", "70", "50", "70", "50", "70"},
            {"estimate", "5", "8", "5", "8", "5 Minutes", "8 Minutes"},
            {"unit", "Days", "Weeks", "TTU_DAYS", "TTU_WEEKS", "0 Days", "0 Weeks"},
            {"focus", "Someday", "Next", "NNY", "NYN", "Someday", "Next"},
            {"today", "Y", "", "Y", "", "", ""},
            {"completion", "2012-02-03 04:05:06", "2012-05-06 07:08:09", "2012-02-03 04:05:06", "2012-05-06 07:08:09",
             "Feb 03, 2012 04:05", "May 06, 2012 07:08"},
            {"project", "Home", "Work", "5", "1", "Home", "Work"},
            {"categories", "Health,Work", "Family,Work", "Health,Work", "Family,Work", "Health, Work", "Family, Work"},
            {"tags", "+garden", "+weeds", "garden,sea", "sea,weeds", "garden, sea", "sea, weeds"},
        };
        for (const Row &row : rows) {
            // Twelve fields with four courses each would make 48 rows. The two "same field"
            // courses are left out for "today", which gives 46.
            for (const char *then : {"untouched", "another field", "the same field, Yes", "the same field, No"}) {
                // A flag both change alike: nothing to ask.
                if (!*row.second && QByteArray(then).startsWith("the same"))
                    continue;
                QTest::addRow("%s, %s", row.field, then)
                    << row.field << row.first << row.second << row.storedFirst << row.storedSecond << then
                    << QStringList{QString::fromLatin1(row.firstText), QString::fromLatin1(row.secondText)};
            }
        }
    }
    void twoManagersOnOneTodo()
    {
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, storedFirst);
        QFETCH(QString, storedSecond);
        QFETCH(QString, then);
        QFETCH(QStringList, shown);
        Manager m;
        QVERIFY(m.ready);
        // Declared after `m` and therefore destroyed before it, while the cache both windows work
        // on still exists.
        WindowMgrTodos other;
        QVERIFY(showTodoIn(m.get(), 1));
        // Both managers load the to-do before either changes it. The second one thereby holds the
        // old value as its starting point, which is how a conflict arises.
        QVERIFY(showTodoIn(&other, 1));
        QVERIFY(editDetail(m.get(), field, first));
        clickSave(m.get());
        QCOMPARE(storedDetail(field, 1), storedFirst);

        SeamRecorder seams;
        const bool asked = then.startsWith(QLatin1String("the same"));
        // The second change must lie in a field other than the one under test, so the title's own
        // rows use the notes.
        const QString otherField = field == QLatin1String("title") ? QStringLiteral("notes") : QStringLiteral("title");
        const QString otherValue = QStringLiteral("from the second");
        if (then != QLatin1String("untouched"))
            QVERIFY(editDetail(&other, otherField, otherValue));
        if (asked) {
            QVERIFY(editDetail(&other, field, second));
            // A recorded answer is queued for the rows that ask. For the others the check of the
            // message count would catch a question that came uncalled for.
            seams.messageAnswers << (then.endsWith(QLatin1String("Yes")) ? QMessageBox::Yes : QMessageBox::No);
        }
        clickSave(&other);

        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
        if (asked) {
            // The to-do is named by the title it was loaded with, although in some rows one or
            // both windows have changed the title by now.
            const QString question = seams.messages.first().text;
            QVERIFY2(question.contains(QLatin1Char('"') + detailLabel(field) + QLatin1Char('"')), qPrintable(question));
            // The to-do as the second window shows it, and both values.
            QVERIFY2(question.contains(QStringLiteral("to-do 'Call Ann'")), qPrintable(question));
            // The line break after the value belongs to the search. It makes sure that the value
            // ends there and is not the beginning of a longer one.
            QVERIFY2(question.contains(QStringLiteral("The other window stored: %1\n").arg(shown.at(0))),
                     qPrintable(question));
            QVERIFY2(question.contains(QStringLiteral("This window holds: %1\n").arg(shown.at(1))),
                     qPrintable(question));
        }
        // Three of the four courses keep the first manager's value: untouched, another field, and
        // No. Just Yes puts the second one's value in its place.
        QCOMPARE(storedDetail(field, 1), then.endsWith(QLatin1String("Yes")) ? storedSecond : storedFirst);
        if (then != QLatin1String("untouched"))
            QCOMPARE(storedDetail(otherField, 1), otherValue);
        QVERIFY(!other.detailsWereModified());
        QVERIFY(!m->detailsWereModified()); // nothing of the first's is pending either
    }

    // The estimate and its unit are one value. Two managers show "Pour
    // concrete" at 2 Hours; the first stores its change, the second another
    // (the number, the unit or both) and is asked once, seeing both values:
    // No keeps the first's whole value, Yes stores the second's, never a
    // part of each; both managers then show what is stored.
    void theEstimateAndItsUnitAreOneValue_data()
    {
        // The two entries are split at the blank into number and unit by the test, and the same
        // texts are searched for in the question.
        QTest::addColumn<QString>("first"); // number and unit, as the question reads them
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("5 Hours, then 3 Days, No") << "5 Hours"
                                                  << "3 Days" << false << "5|TTU_HOURS";
        QTest::newRow("5 Hours, then 3 Days, Yes") << "5 Hours"
                                                   << "3 Days" << true << "3|TTU_DAYS";
        QTest::newRow("2 Days, then 3 Hours, No") << "2 Days"
                                                  << "3 Hours" << false << "2|TTU_DAYS";
        QTest::newRow("2 Days, then 3 Hours, Yes") << "2 Days"
                                                   << "3 Hours" << true << "3|TTU_HOURS";
    }
    void theEstimateAndItsUnitAreOneValue()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, yes);
        QFETCH(QString, stored);
        Manager m;
        QVERIFY(m.ready);
        WindowMgrTodos other;
        QVERIFY(showTodoIn(m.get(), 2));
        QVERIFY(showTodoIn(&other, 2));
        // Edits both fields of the value. The second edit runs only when the first one held, and
        // the result tells whether both did.
        const auto enter = [](WindowMgrTodos *manager, const QString &estimate) {
            return editDetail(manager, QStringLiteral("estimate"), estimate.section(QLatin1Char(' '), 0, 0))
                   && editDetail(manager, QStringLiteral("unit"), estimate.section(QLatin1Char(' '), 1, 1));
        };
        QVERIFY(enter(m.get(), first));
        clickSave(m.get());
        const QString asStored = QStringLiteral("printf('%g', est_time_completion) || '|' || est_time_units");
        // Qualified, because the fetched variable `stored` hides the fixture's function of that
        // name. The check makes sure that the first save changed the value, as there would be no
        // conflict otherwise.
        QVERIFY(TodoFixture::stored(asStored, 2) != QLatin1String("2|TTU_HOURS"));

        SeamRecorder seams;
        seams.messageAnswers << (yes ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(enter(&other, second));
        clickSave(&other);
        // Number and unit may both differ, and the writer is still asked once. Two questions could
        // be answered differently and leave "5 Days", which nobody entered.
        QCOMPARE(seams.messages.size(), 1);
        const QString question = seams.messages.first().text;
        QVERIFY2(question.contains(QStringLiteral("\"Estimated Time Left\" of the to-do 'Pour concrete'")),
                 qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("The other window stored: %1\n").arg(first)), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("This window holds: %1\n").arg(second)), qPrintable(question));
        QCOMPARE(TodoFixture::stored(asStored, 2), stored);

        // Both managers show the stored estimate with its unit.
        const QString number = stored.section(QLatin1Char('|'), 0, 0);
        // The selector shows the unit by its name, while the journal holds a code such as
        // TTU_DAYS, so the expected name is taken from the entry of the window that won.
        const QString unit = (yes ? second : first).section(QLatin1Char(' '), 1, 1);
        QCOMPARE(child<QLineEdit>(&other, "estimateEdit")->text(), number);
        QCOMPARE(child<QComboBox>(&other, "unitCombo")->currentText(), unit);
        QVERIFY(!other.detailsWereModified());
        // The first manager still shows its own entry. Choosing another to-do and coming back
        // loads what the journal holds by now.
        QVERIFY(clickTodoRow(m.get(), 3) && clickTodoRow(m.get(), 2));
        QCOMPARE(m.find<QLineEdit>("estimateEdit")->text(), number);
        QCOMPARE(m.find<QComboBox>("unitCombo")->currentText(), unit);
    }

    // A to-do in a project or on a schedule is never in the Inbox: picked
    // for one, the writer is told why it was not taken, the Focus box shows
    // the box the to-do stays in, and the other changes are stored.
    void inboxIsNotTakenForATodoInAProjectOrOnASchedule_data()
    {
        // To-do 2 is in a project and in Next, so it stays there. To-do 4 has a schedule and is in
        // no focus box, so the selector ends up empty. To-do 3 has neither and is the
        // counter-check that the Inbox is taken.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("why"); // empty: taken
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("boxes"); // in_inbox, in_nextbox, in_somedaybox as stored
        QTest::newRow("in a project") << 2 << "It belongs to the project 'Work::Site'"
                                      << "Next"
                                      << "NYN";
        QTest::newRow("on a schedule") << 4 << "It has a schedule"
                                       << ""
                                       << "NNN";
        QTest::newRow("neither") << 3 << ""
                                 << "Inbox"
                                 << "YNN";
    }
    void inboxIsNotTakenForATodoInAProjectOrOnASchedule()
    {
        QFETCH(int, id);
        QFETCH(QString, why);
        QFETCH(QString, focus);
        QFETCH(QString, boxes);
        Manager m;
        QVERIFY(m.ready);
        QVERIFY(showTodoIn(m.get(), id));
        const QString title = m.find<QLineEdit>("titleEdit")->text();
        // A second change beside the refused Inbox. It has to be stored, since the notice promises
        // that the other changes were.
        QVERIFY(editDetail(m.get(), QStringLiteral("title"), title + QStringLiteral(" soon")));
        auto *combo = m.find<QComboBox>("focusCombo");
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(QStringLiteral("Inbox")));
        SeamRecorder seams;
        clickSave(m.get());
        if (why.isEmpty()) {
            QVERIFY(seams.messages.isEmpty());
        } else {
            // Named as stored now.
            QCOMPARE(seams.messageTexts(),
                     QStringList{QStringLiteral("The To-Do '%1 soon' was not put in the Inbox.").arg(title)});
            // The store is over when this is told and there is nothing to decide, so it comes as a
            // bar in the window and not as a box that has to be closed.
            QVERIFY(seams.isNotice(0)); // told after the store: a bar
            const QString told = seams.messages.first().informativeText;
            QVERIFY2(told.startsWith(why) && told.endsWith(QStringLiteral("Its other changes were stored.")),
                     qPrintable(told));
        }
        QCOMPARE(stored(QStringLiteral("title"), id), title + QStringLiteral(" soon"));
        QCOMPARE(storedDetail(QStringLiteral("focus"), id), boxes);
        // The selector no longer says "Inbox" when the Inbox was turned down. If it did, the next
        // save would try the same again.
        QCOMPARE(combo->currentText(), focus);
        QVERIFY(!m->detailsWereModified());
    }

    // The project and categories the writer chooses are held by the window
    // until it stores the to-do: the cached to-do, which the other windows
    // store from, stays as stored, and a second manager's save leaves them out.
    void aChoiceIsStoredOnlyWithItsTodo_data()
    {
        // The two choices made in dialogs. -1 is a to-do without a project and 5 is the id of
        // "Home".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("summary"); // what the summary shows for it
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<QString>("storedAfter");
        // clang-format off
        QTest::newRow("project") << "project" << "Home" << "Project: Home" << "-1" << "5";
        QTest::newRow("categories") << "categories" << "Health,Work" << "Categories: Health,Work" << "Work"
                                    << "Health,Work";
        // clang-format on
    }
    void aChoiceIsStoredOnlyWithItsTodo()
    {
        QFETCH(QString, field);
        QFETCH(QString, chosen);
        QFETCH(QString, summary);
        QFETCH(QString, storedBefore);
        QFETCH(QString, storedAfter);
        Manager m;
        WindowMgrTodos other;
        QVERIFY(showTodoIn(m.get(), 1));
        QVERIFY(showTodoIn(&other, 1));
        QVERIFY(editDetail(m.get(), field, chosen));
        // The window shows its own choice at once, before anything is stored.
        QVERIFY2(m.find<QTextEdit>("summaryView")->toPlainText().simplified().contains(summary),
                 qPrintable(m.find<QTextEdit>("summaryView")->toPlainText()));
        // The one object that both managers get from the cache. If the choice were written into it
        // now, the other window's save would store a project its writer never saw.
        const KvTodo *todo = gpBuf->getTodoItem(1);
        QVERIFY(!todo->getProject());
        QCOMPARE(gpBuf->getTodoItem(1)->getCatString(), QStringLiteral("Work"));

        QVERIFY(editDetail(&other, QStringLiteral("title"), QStringLiteral("Call Ann soon")));
        clickSave(&other);
        QCOMPARE(storedDetail(field, 1), storedBefore);
        clickSave(m.get());
        QCOMPARE(storedDetail(field, 1), storedAfter);
        // The first manager's save comes last and was loaded with the old title. It writes its own
        // change and leaves the title of the second one alone.
        QCOMPARE(stored(QStringLiteral("title"), 1), QStringLiteral("Call Ann soon"));
    }

    // A store the journal database refuses leaves the cached to-do as stored
    // (other windows store from it), says why, and keeps the writer's changes
    // on the to-do they belong to, also when the writer chose another to-do
    // or completed it; once the database takes changes again, Save stores them.
    void aRefusedSaveLeavesTheCachedTodoAsStored_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Save") << "save";
        QTest::newRow("another to-do chosen") << "click";
        QTest::newRow("completed") << "complete";
    }
    void aRefusedSaveLeavesTheCachedTodoAsStored()
    {
        QFETCH(QString, how);
        Manager m;
        QVERIFY(showTodoIn(m.get(), 1));
        // Added once the to-do is shown. It refuses updates of the to-dos' table, while the
        // categories and tags live in other tables and have to be held back together with the row.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON todos BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
        QVERIFY(editDetail(m.get(), QStringLiteral("title"), QStringLiteral("Call Ann today")));
        QVERIFY(editDetail(m.get(), QStringLiteral("percent"), QStringLiteral("50")));
        QVERIFY(editDetail(m.get(), QStringLiteral("project"), QStringLiteral("Home")));
        QVERIFY(editDetail(m.get(), QStringLiteral("categories"), QStringLiteral("Health,Work")));
        QVERIFY(editDetail(m.get(), QStringLiteral("tags"), QStringLiteral("+garden")));
        SeamRecorder seams;
        // Three ways that all lead to a store: asked for by Save, brought about by choosing
        // another row, and as a part of completing.
        if (how == QLatin1String("save"))
            clickSave(m.get());
        else if (how == QLatin1String("click"))
            clickRow(m->todoList(), m->proxy()->findIndexByTodoId(3));
        else
            m.press("completeButton");

        QCOMPARE(seams.messageTexts(), QStringList{"The To-Do could not be saved."});
        QVERIFY(seams.messages.first().informativeText.contains(QLatin1String("the disk is full")));
        // From here on the cached object is checked field by field: it must look as if the save
        // had not been tried, because another window would store whatever it holds.
        KvTodo *todo = gpBuf->getTodoItem(1);
        QCOMPARE(todo->getTitle(), QStringLiteral("Call Ann"));
        QCOMPARE(todo->getPctComplete(), 0.0);
        QVERIFY(!todo->getProject());
        QCOMPARE(todo->getCatString(), QStringLiteral("Work"));
        QCOMPARE(todo->getTagString(), QStringLiteral("sea"));
        // Matters for "completed", which has the Trash flag and a new completion time to set. With
        // the store refused, neither may stay behind in the cached to-do.
        QVERIFY(todo->isInInbox() && !todo->isInTrash());
        QCOMPARE(todo->getCompletionText(), QStringLiteral("2012-01-01 08:00:00"));
        QCOMPARE(m->currentTodoId(), 1);
        // In the "click" row the list had been moved to to-do 3. The current row has to go back,
        // or list and details would speak of different to-dos.
        QCOMPARE(m->todoList()->currentIndex().data(ModelSortedList::ListIdRole).toInt(), 1);
        QCOMPARE(m.find<QLineEdit>("titleEdit")->text(), QStringLiteral("Call Ann today"));
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Project: Home")));
        QVERIFY(m->detailsWereModified());

        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
        clickSave(m.get());
        // Still the one message from before: the second save went through without a word.
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(stored(QStringLiteral("title || '|' || pct_complete || '|' || project_id"), 1),
                 QStringLiteral("Call Ann today|50.0|5"));
        QCOMPARE(storedDetail(QStringLiteral("categories"), 1), QStringLiteral("Health,Work"));
        QCOMPARE(storedDetail(QStringLiteral("tags"), 1), QStringLiteral("garden,sea"));
    }

    // A store the journal refuses while the writer moves on (another
    // program holds the journal for its write) keeps the to-do shown with
    // the writer's changes, in its row of the list, its box and project: for
    // another to-do, another box or project, and closing, and for the
    // changes of its record. The box names the cause; once the journal takes
    // writes again, Save stores the changes.
    void aRefusedAutomaticSaveKeepsTheTodoShown_data()
    {
        // The seven rows cross the ways of moving on with the place of the change. The record has
        // a message of its own, so it is tested apart from the details.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("inRecord"); // the change is in the record tab
        QTest::newRow("another to-do") << "to-do" << false;
        QTest::newRow("another box") << "box" << false;
        QTest::newRow("another project") << "project" << false;
        QTest::newRow("closing") << "close" << false;
        QTest::newRow("the record, another to-do") << "to-do" << true;
        QTest::newRow("the record, another box") << "box" << true;
        QTest::newRow("the record, closing") << "close" << true;
    }
    void aRefusedAutomaticSaveKeepsTheTodoShown()
    {
        QFETCH(QString, how);
        QFETCH(bool, inRecord);
        Manager m;
        QVERIFY(m.ready);
        RcTemplate *tmpl = storedTemplate();
        QVERIFY(tmpl);
        m->resize(1000, 800);
        QVERIFY(showTodoIn(m.get(), 1));
        QVERIFY(m->attachNewRecord(tmpl->getId()));
        const int recordId = gpBuf->getTodoItem(1)->getRecord()->getId();
        QTextEdit *recordNotes = nullptr;
        auto *form = m.find<TodoTabRecord>("todoRecordForm");
        // The form is a table with the caption as a label in column 1 and the editor in column 2.
        // The editor has no name to look it up by, so it is found by its caption.
        for (int row = 0; row < form->table()->rowCount(); ++row) {
            const auto *caption = qobject_cast<QLabel *>(form->table()->cellWidget(row, 1));
            if (caption && caption->text() == QLatin1String("Record Notes"))
                recordNotes = qobject_cast<QTextEdit *>(form->table()->cellWidget(row, 2));
        }
        QVERIFY(recordNotes);
        const QString typed = QStringLiteral("Call Ann WRITER EDIT");
        if (inRecord) {
            // The tab has to be in front, since a click into a hidden page would not reach the
            // editor as the writer's does.
            m.find<QTabWidget>("tabs")->setCurrentWidget(m.find<QWidget>("recordGroup"));
            QTest::mouseClick(recordNotes->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            recordNotes->selectAll();
            QTest::keyClicks(recordNotes, typed);
        } else {
            QVERIFY(editDetail(m.get(), QStringLiteral("title"), typed));
        }
        // What the writer sees and what the journal holds, for the field this row is about. The
        // rest of the test then needs no further distinction between record and details.
        const auto held = [&] {
            return inRecord ? recordNotes->toPlainText() : m.find<QLineEdit>("titleEdit")->text();
        };
        const auto storedText = [&] {
            return inRecord ? FreshCache::scalar(
                                  QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = %1").arg(recordId))
                                  .toString()
                            : stored(QStringLiteral("title"), 1);
        };
        const QString before = storedText();

        // A second hold on the journal's file. It locks out writes and still lets the test read,
        // so storedText() works while the lock is held.
        WriteLock lock(m.cache.path());
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        if (how == QLatin1String("to-do"))
            QVERIFY(!clickTodoRow(m.get(), 3));
        else if (how == QLatin1String("box"))
            QTest::mouseClick(m.find<QToolButton>("inboxButton"), Qt::LeftButton);
        else if (how == QLatin1String("project"))
            clickProject(m.get(), 5);
        else
            QVERIFY(!m->close());

        QCOMPARE(seams.messageTexts(),
                 QStringList{inRecord ? QStringLiteral("The record of the To-Do could not be saved.")
                                      : QStringLiteral("The To-Do could not be saved.")});
        const QString told = seams.messages.first().informativeText;
        // "database is locked" is the database's own wording and differs from the other refusal
        // tests, where a trigger supplies the reason.
        QVERIFY2(
            told.startsWith(QStringLiteral("The journal database did not accept the changes: database is locked. ")),
            qPrintable(told));
        QCOMPARE(storedText(), before);
        QVERIFY(m->isVisible());
        QCOMPARE(m->currentTodoId(), 1);
        QCOMPARE(held(), typed);
        // Box, buttons, project and current row are all still the old ones. Had one of them moved
        // on, the window would show a to-do that does not belong to the list beside it.
        QCOMPARE(m->currentBox(), int(TB_ALL_TODOS));
        QVERIFY(m.find<QToolButton>("allTodosButton")->isChecked());
        QVERIFY(!m.find<QToolButton>("inboxButton")->isChecked());
        QCOMPARE(m->currentProjectId(), 0);
        QCOMPARE(m.find<QTreeWidget>("projectTree")->currentItem()->text(0), QStringLiteral("*All Projects*"));
        QCOMPARE(m->todoList()->currentIndex().data(ModelSortedList::ListIdRole).toInt(), 1);

        lock.release();
        // Closing is tried again instead of pressing Save, which shows that a refused close can be
        // repeated and then stores the change on its own.
        if (how == QLatin1String("close"))
            QVERIFY(m->close());
        else
            clickSave(m.get());
        QCOMPARE(storedText(), typed);
        QCOMPARE(seams.messages.size(), 1);
    }

    // ---- List view ----
    void clickingStoresTheShownTodoAndKeepsTheClickedRow()
    {
        Manager m;
        SeamRecorder seams;
        m.press("allTodosButton");
        QVERIFY(clickTodo(m.get(), 3));
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("Read two books"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        // This click stores to-do 3, and storing rebuilds or changes the list under the mouse. The
        // row that was clicked has to come out as the current one all the same.
        QVERIFY(clickTodo(m.get(), 1));
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(stored(QStringLiteral("title"), 3), QStringLiteral("Read two books"));
        QVERIFY(shownTitles(m.get()).contains(QStringLiteral("Read two books")));
        // The list's current row and the to-do in the details are held apart, so both are checked.
        QCOMPARE(m->todoList()->currentIndex().data(ModelSortedList::ListIdRole).toInt(), 1);
        QCOMPARE(m->currentTodoId(), 1);
    }

    void arrowKeys()
    {
        Manager m;
        m.press("allTodosButton");
        QTreeView *list = m->todoList();
        const QModelIndex first = m->proxy()->index(0, 0);
        const int firstId = first.data(ModelSortedList::ListIdRole).toInt();
        const int secondId = m->proxy()->index(1, 0).data(ModelSortedList::ListIdRole).toInt();
        // Makes the row current from the program, which does not load the to-do; that is why the
        // id is still -1 after the first key.
        list->setCurrentIndex(first);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(m->currentTodoId(), -1); // nothing above the first row
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(m->currentTodoId(), secondId);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(m->currentTodoId(), firstId);
        // Keys that an item view normally uses to move: End, Page Down, and a letter, which starts
        // a search by typing. None of them may leave the first row here.
        for (Qt::Key key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_R}) {
            QTest::keyClick(list, key);
            QCOMPARE(list->currentIndex().row(), 0);
        }
    }

    void deleting()
    {
        Manager m;
        SeamRecorder seams;
        m.press("somedayButton");
        // The list has a row, but none was chosen. The command must say so before it asks
        // anything.
        m->todoList()->deleteTodo();
        QCOMPARE(seams.messageTexts(), QStringList{"No To-Do has yet been selected"});

        QVERIFY(clickTodo(m.get(), 3));
        // No has to leave both the to-do and the details as they are, so the next step can go on
        // with the same to-do.
        seams.messageAnswers << QMessageBox::No;
        m->todoList()->deleteTodo();
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the To-Do entitled : \n\n'Read book' \n\n"));
        QCOMPARE(seams.messages.last().informativeText,
                 QStringLiteral("Note that this will permanently delete this To-Do from the database. "));
        QCOMPARE(m->currentTodoId(), 3);

        // An unsaved edit on a to-do about to be deleted. It must not be stored on the way out, as
        // that could bring the row back.
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("Read it"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        seams.messageAnswers << QMessageBox::Yes;
        m->todoList()->deleteTodo();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = 3")), 0);
        // Gone from the cache as well as from the journal. A to-do left in the cache could still
        // be found and stored by another window.
        QVERIFY(!gpBuf->getTodoItem(3));
        QCOMPARE(m->currentTodoId(), -1);
        QVERIFY(shownTitles(m.get()).isEmpty());
    }

    // The list's focus makes its first row current; nobody chose that to-do,
    // so deleting asks for a choice and deletes nothing.
    void deletingLeavesATodoNobodyChose()
    {
        Manager m;
        SeamRecorder seams;
        m.press("allTodosButton");
        focusWithoutChoosing(m->todoList());
        QVERIFY(hasUnchosenCurrentRow(m->todoList()));
        const int before = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos"));
        // Queued on purpose: if the command did ask, the answer would let the delete go through
        // and the count below would show it.
        seams.messageAnswers << QMessageBox::Yes;
        m->todoList()->deleteTodo();
        QCOMPARE(seams.messageTexts(), QStringList{"No To-Do has yet been selected"});
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos")), before);
    }

    // A to-do deleted in a second to-do manager while the first shows it is
    // never stored again, nor is the newer to-do that the second one makes
    // then ("Water plants", which took the deleted one's id while ids were
    // given again) written over or deleted: whatever would have stored the
    // shown to-do says so (when the writer asked for it, or changed the
    // details), Delete To-Do says the to-do went, and the first manager
    // stops showing it.
    void aTodoDeletedInAnotherManager_data()
    {
        // `edited` means that the details were changed before the to-do went, `asked` that the
        // command is the writer's own request. If neither holds, the manager moves on without a
        // word.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("newerMade");
        QTest::newRow("save") << "save" << true << true << false;
        QTest::newRow("save, unchanged") << "save" << false << true << false;
        QTest::newRow("the record tab's save") << "recordSave" << true << true << false;
        QTest::newRow("complete") << "complete" << false << true << false;
        QTest::newRow("schedule") << "showScheduleDialog" << false << true << false;
        QTest::newRow("categories") << "selectCategories" << false << true << false;
        QTest::newRow("project") << "showTodoProjectDialog" << false << true << false;
        QTest::newRow("another to-do chosen") << "click" << true << false << false;
        QTest::newRow("another to-do chosen, unchanged") << "click" << false << false << false;
        QTest::newRow("another box") << "box" << true << false << false;
        QTest::newRow("closing") << "close" << true << false << false;
        QTest::newRow("save, a newer to-do made") << "save" << true << true << true;
        QTest::newRow("the record tab's save, a newer to-do made") << "recordSave" << true << true << true;
        QTest::newRow("complete, a newer to-do made") << "complete" << false << true << true;
        QTest::newRow("schedule, a newer to-do made") << "showScheduleDialog" << false << true << true;
        QTest::newRow("categories, a newer to-do made") << "selectCategories" << false << true << true;
        QTest::newRow("project, a newer to-do made") << "showTodoProjectDialog" << false << true << true;
        QTest::newRow("another to-do chosen, a newer to-do made") << "click" << true << false << true;
        QTest::newRow("closing, a newer to-do made") << "close" << true << false << true;
        QTest::newRow("Delete To-Do, a newer to-do made") << "delete" << false << true << true;
    }
    void aTodoDeletedInAnotherManager()
    {
        QFETCH(QString, command);
        QFETCH(bool, edited);
        QFETCH(bool, asked);
        QFETCH(bool, newerMade);
        // The newer to-do could take the id of the to-do with the largest one.
        const int held = newerMade ? 6 : 1;
        // To-do 6 is "Deep dig" and to-do 1 is "Call Ann". The title is used in the expected
        // message and to look for rows that came back.
        const QString title = newerMade ? QStringLiteral("Deep dig") : QStringLiteral("Call Ann");
        Manager m;
        showAtFirstSize(m.get());
        m.press("allTodosButton");
        QVERIFY(clickTodoRow(m.get(), held));
        if (edited) {
            m.find<QLineEdit>("titleEdit")->setText(title + QStringLiteral(" today"));
            m.find<QLineEdit>("titleEdit")->setModified(true);
        }
        SeamRecorder seams;
        WindowMgrTodos second;
        // Created while the first manager already shows the to-do, so the first one learns of the
        // delete only when it next wants to store.
        child<QToolButton>(&second, "allTodosButton")->click();
        QVERIFY(clickTodo(&second, held));
        seams.messageAnswers << QMessageBox::Yes;
        second.todoList()->deleteTodo();
        QVERIFY(!gpBuf->getTodoItem(held));
        int newer = -1;
        if (newerMade) {
            // Made after the delete, which is the order in which the id could have been given a
            // second time.
            KvTodo *made = second.createNewTodo();
            QVERIFY(made);
            newer = made->getId();
            child<QLineEdit>(&second, "titleEdit")->setText(QStringLiteral("Water plants"));
            child<QLineEdit>(&second, "titleEdit")->setModified(true);
            second.saveDetails();
            QCOMPARE(stored(QStringLiteral("title"), newer), QStringLiteral("Water plants"));
        }
        // Drops what the second manager asked, so that the count below is about the first one
        // alone.
        seams.messages.clear();

        // A dialog the command opened would be cancelled.
        ModalAnswer cancel([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        if (command == QLatin1String("save"))
            m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
        else if (command == QLatin1String("recordSave"))
            m.press("recordSaveButton");
        else if (command == QLatin1String("complete"))
            m.press("completeButton");
        else if (command == QLatin1String("click"))
            QVERIFY(clickTodoRow(m.get(), 3));
        else if (command == QLatin1String("box"))
            m.press("inboxButton");
        else if (command == QLatin1String("close"))
            QVERIFY(m->close());
        else if (command == QLatin1String("delete"))
            QVERIFY(triggerAction(m->todoList(), QStringLiteral("&Delete To-Do")));
        else
            QVERIFY(QMetaObject::invokeMethod(m.get(), command.toLatin1().constData()));

        if (edited || asked) {
            QCOMPARE(seams.messages.size(), 1);
            const Seams::MessageRequest &told = seams.messages.first();
            QCOMPARE(told.icon, QMessageBox::Warning);
            QCOMPARE(told.title, QStringLiteral("To-Do Lists"));
            // The message names the to-do by the title in the details, with the unsaved " today"
            // where the test added it, because that is the name the writer has in view.
            const QString named =
                QStringLiteral("The to-do \"") + title + (edited ? QStringLiteral(" today") : QString());
            // Delete has a reason text of its own: there was nothing to store, the command just
            // came too late.
            if (command == QLatin1String("delete")) {
                QCOMPARE(told.text, named + QStringLiteral("\" could not be deleted."));
                QCOMPARE(told.informativeText, DeletedElsewhere::commandReason());
            } else {
                QCOMPARE(told.text, named + QStringLiteral("\" could not be saved."));
                QCOMPARE(told.informativeText, DeletedElsewhere::reason());
            }
        } else {
            QVERIFY(seams.messages.isEmpty());
        }
        // The pattern also fits the edited title, so it finds a row stored with the change as well
        // as one without.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE title LIKE '%1%'").arg(title)), 0);
        if (newerMade) {
            // The newer to-do is as its manager stored it.
            QCOMPARE(stored(QStringLiteral("title || '|' || notes || '|' || in_trashbox"), newer),
                     QStringLiteral("Water plants||N"));
            QVERIFY(gpBuf->getTodoItem(newer));
        } else {
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE todo_id = 1")), 0);
            QVERIFY(!gpBuf->getTodoItem(held));
        }
        // After a click the chosen to-do is shown, and after any other command none is. In neither
        // case does the window go on showing the deleted one.
        QCOMPARE(m->currentTodoId(), command == QLatin1String("click") ? 3 : -1);
        if (command != QLatin1String("click"))
            QVERIFY(!m.find<QLineEdit>("titleEdit")->isEnabled());
        // A closed window does not bring its list up to date, so the list is checked for the other
        // commands.
        if (command != QLatin1String("close")) {
            QVERIFY(!shownTitles(m.get()).contains(title));
            QCOMPARE(shownTitles(m.get()).contains(QStringLiteral("Water plants")), newerMade);
        }
    }

    // ---- Commands ----
    void aNewTodoStoresItsProjectAndBoxes_data()
    {
        // The flags are Inbox, Today, Someday, Next and Trash. Project 0, "all projects", is
        // stored as -1. A to-do made in Today without a project gets the Inbox flag too, as Today
        // is no focus box.
        QTest::addColumn<int>("project");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("row");
        QTest::newRow("a project, Someday") << 5 << "somedayButton"
                                            << "5|NNYNN";
        QTest::newRow("all projects, Today") << 0 << "todayButton"
                                             << "-1|YYNNN";
    }

    void aNewTodoStoresItsProjectAndBoxes()
    {
        QFETCH(int, project);
        QFETCH(QString, button);
        QFETCH(QString, row);
        Manager m;
        m.press(qPrintable(button));
        QVERIFY(chooseProject(m.get(), project));
        KvTodo *todo = m->createNewTodo();
        QVERIFY(todo);
        // The new to-do is shown in the details at once, so the writer can type its title without
        // looking for the row.
        QCOMPARE(m->currentTodoId(), todo->getId());
        QCOMPARE(stored(QStringLiteral("title || '|' || project_id || '|' || in_inbox || in_todaybox || "
                                       "in_somedaybox || in_nextbox || in_trashbox"),
                        todo->getId()),
                 QStringLiteral("New To-Do|") + row);
        QVERIFY(shownTitles(m.get()).contains(QStringLiteral("New To-Do")));
    }

    void theProjectDialogStartsOnTheCurrentProject()
    {
        Manager m;
        m.press("nextButton");
        QVERIFY(clickTodo(m.get(), 2));
        // No id the dialog could give: 0 and -1 both have a meaning. If the answer never ran, the
        // comparison below fails on this value.
        int preselected = -2;
        {
            // The inner block ends the life of this answer with the one dialog it is meant for.
            ModalAnswer answer([&](QWidget *modal) {
                auto *dialog = qobject_cast<DialogTreeProjects *>(modal);
                preselected = dialog->getSelectedProjectId();
                child<QCheckBox>(dialog, "noProjectCheck")->setChecked(true);
                dialog->accept();
            });
            QMetaObject::invokeMethod(m.get(), "showTodoProjectDialog");
        }
        QCOMPARE(preselected, 2);
        // Held by the window, and stored with the next save.
        QCOMPARE(gpBuf->getTodoItem(2)->getProjectId(), 2);
        QCOMPARE(stored(QStringLiteral("project_id"), 2), QStringLiteral("2"));
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().simplified().contains(QStringLiteral("Project: None")));
        m->saveDetails();
        QCOMPARE(stored(QStringLiteral("project_id"), 2), QStringLiteral("-1"));
        QVERIFY(!gpBuf->getTodoItem(2)->getProject());
    }

    void aScheduleIsStoredAtOnce()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        // A change that is pending while the schedule is set. The schedule is stored at once, the
        // title must not go with it.
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("not yet"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        {
            ModalAnswer answer([](QWidget *modal) {
                child<QCheckBox>(modal, "noScheduleCheck")->setChecked(false);
                child<QDateEdit>(modal, "dueDateEdit")->setDate(QDate(2012, 3, 12));
                child<QSpinBox>(modal, "leadDaysSpin")->setValue(2);
                qobject_cast<QDialog *>(modal)->accept();
            });
            QMetaObject::invokeMethod(m.get(), "showScheduleDialog");
        }
        const int schedule = stored(QStringLiteral("schd_id"), 1).toInt();
        // Schedule 1 belongs to "Pay bill". A larger id shows that this to-do got one of its own
        // and does not share that one.
        QVERIFY(schedule > 1);
        QCOMPARE(stored(QStringLiteral("title"), 1), QStringLiteral("Call Ann"));
        // The notify date is computed from the two entries: 12 March less two lead days is 10
        // March.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT interval_type || ' ' || due_date || ' ' || notify_date "
                                                   "FROM schedules WHERE schd_id = %1")
                                        .arg(schedule))
                     .toString(),
                 QStringLiteral("SCD_DATE 2012-03-12 2012-03-10"));
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Due Date:")));
        // The notify date equals the day of the fixed clock, so the to-do appears in Today.
        // Pressing the button also leaves the to-do and thereby stores the title held back so far.
        m.press("todayButton"); // due in two days with two lead days
        QVERIFY(shownTitles(m.get()).contains(QStringLiteral("not yet")));
    }

    // A schedule the journal database refuses says so, with the database's
    // reason, and the to-do keeps the schedule it has stored.
    // A schedule the journal refuses is not the to-do's: OK says why and
    // the dialog stays open with the writer's choice, which OK stores once
    // the journal takes it. Refused twice over: the schedule's own row, and
    // (for a new schedule) the to-do's link to it.
    void aRefusedScheduleSaysSo_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("refused"); // the table whose update is refused
        QTest::newRow("a stored schedule") << 4 << "schedules";
        QTest::newRow("a new schedule") << 3 << "todos";
    }
    void aRefusedScheduleSaysSo()
    {
        QFETCH(int, id);
        QFETCH(QString, refused);
        Manager m;
        // For a stored schedule the refusal meets the schedule's own row, for a new one the update
        // that links the to-do to it.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT "
                                                "RAISE(ABORT, 'the disk is full'); END")
                                     .arg(refused)));
        SeamRecorder seams;
        m.press("allTodosButton");
        QVERIFY(clickTodo(m.get(), id));
        // Works for to-do 3 too, which has no schedule yet: getSchedule() still gives an object
        // with a due date to compare.
        const QDate before = gpBuf->getTodoItem(id)->getSchedule()->getDueDate();
        const int schedules = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM schedules"));
        bool stayedOpen = false;
        {
            // Plays both attempts inside the one dialog. The first accept() is refused, and the
            // date is read back to see that the choice is still there. Then the trigger goes, and
            // the same dialog is accepted again without any new entry.
            ModalAnswer answer([&](QWidget *modal) {
                child<QDateEdit>(modal, "dueDateEdit")->setDate(QDate(2012, 4, 1));
                child<QComboBox>(modal, "typeCombo")->setCurrentText(QStringLiteral("One time only"));
                child<QCheckBox>(modal, "noScheduleCheck")->setChecked(false);
                qobject_cast<QDialog *>(modal)->accept();
                stayedOpen = modal->isVisible() && child<QDateEdit>(modal, "dueDateEdit")->date() == QDate(2012, 4, 1);
                FreshCache::exec(QStringLiteral("DROP TRIGGER refuse"));
                qobject_cast<QDialog *>(modal)->accept();
            });
            QMetaObject::invokeMethod(m.get(), "showScheduleDialog");
            QVERIFY(answer.seen());
        }
        QVERIFY(stayedOpen);
        QCOMPARE(seams.messageTexts(), QStringList{"The schedule could not be saved."});
        QVERIFY2(seams.messages.last().informativeText.startsWith(
                     QLatin1String("The journal database did not accept the changes: the disk is full. ")),
                 qPrintable(seams.messages.last().informativeText));
        // Makes the next comparison meaningful: the date was another one before, so finding 1
        // April means that it was stored.
        QVERIFY(before != QDate(2012, 4, 1));
        QCOMPARE(gpBuf->getTodoItem(id)->getSchedule()->getDueDate(), QDate(2012, 4, 1));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT due_date FROM schedules JOIN todos USING (schd_id) WHERE "
                                                   "todo_id = %1")
                                        .arg(id))
                     .toString(),
                 QStringLiteral("2012-04-01"));
        // One row for a new schedule, however often OK was pressed.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM schedules")), schedules + (id == 3 ? 1 : 0));
        QVERIFY(!m->detailsWereModified());
    }

    void aRepeatingScheduleIsLeftAsItIs()
    {
        Manager m;
        SeamRecorder seams;
        // Set in the row and in the cached object both, because the statement goes past the cache
        // and the dialog works with the object.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE schedules SET interval_type = 'SCD_WEEKLY'")));
        gpBuf->getTodoItem(4)->getSchedule()->setIntervalType(SCD_WEEKLY); // as an older database holds it
        m.press("scheduledButton");
        QVERIFY(clickTodo(m.get(), 4));
        {
            // Accepted as it opened. The dialog has no way to keep a weekly interval, so OK must
            // turn the change down and not store the schedule as a one-time one.
            ModalAnswer answer([](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
            QMetaObject::invokeMethod(m.get(), "showScheduleDialog");
        }
        QCOMPARE(seams.messageTexts(), QStringList{"The schedule was not changed."});
        QCOMPARE(gpBuf->getTodoItem(4)->getSchedule()->getIntervalType(), int(SCD_WEEKLY));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT interval_type FROM schedules")).toString(),
                 QStringLiteral("SCD_WEEKLY"));
    }

    // The schedule dialog starts on the schedule as stored now and stores at
    // once: a due date and lead days changed and changed back are stored
    // back, and a second manager that showed the to-do before starts on the
    // first one's schedule and keeps it when it stores the to-do.
    void theScheduleDialogStartsOnTheStoredSchedule()
    {
        Manager m;
        WindowMgrTodos other;
        QVERIFY(showTodoIn(m.get(), 4));
        QVERIFY(showTodoIn(&other, 4));
        // Returns the due date the dialog showed when it opened, and an invalid date when none
        // opened. An invalid `due` or a negative `lead` leaves that entry as it is.
        const auto schedule = [](WindowMgrTodos *manager, const QDate &due, int lead) {
            QDate shown;
            const bool seen =
                runDetailsDialog(manager, QStringLiteral("Schedule..."), [&shown, due, lead](QWidget *modal) {
                    auto *dueEdit = child<QDateEdit>(modal, "dueDateEdit");
                    shown = dueEdit->date();
                    if (due.isValid())
                        dueEdit->setDate(due);
                    if (lead >= 0)
                        child<QSpinBox>(modal, "leadDaysSpin")->setValue(lead);
                    qobject_cast<QDialog *>(modal)->accept();
                });
            return seen ? shown : QDate();
        };
        const QString row = QStringLiteral("SELECT due_date || ' ' || notify_days FROM schedules WHERE schd_id = 1");
        // The four calls hang together: each one's return value is the date the call before it
        // stored. The first finds the fixture's 10 March.
        QCOMPARE(schedule(m.get(), QDate(2012, 3, 12), 2), QDate(2012, 3, 10));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("2012-03-12 2"));
        QCOMPARE(schedule(m.get(), QDate(2012, 3, 10), 0), QDate(2012, 3, 12));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("2012-03-10 0"));
        // Lead -1 keeps the 0 stored just before, and the due date moves on to 14 March.
        QCOMPARE(schedule(m.get(), QDate(2012, 3, 14), -1), QDate(2012, 3, 10));

        // The second manager loaded the to-do while 10 March was still stored. It has to open on
        // 14 March, or its OK would put an old date back.
        QCOMPARE(schedule(&other, QDate(), 3), QDate(2012, 3, 14));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("2012-03-14 3"));
        QVERIFY(editDetail(&other, QStringLiteral("title"), QStringLiteral("Pay the bill")));
        clickSave(&other);
        // Saving the title keeps the link to schedule 1 and does not touch the schedule's row.
        QCOMPARE(stored(QStringLiteral("title || ' ' || schd_id"), 4), QStringLiteral("Pay the bill 1"));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("2012-03-14 3"));
    }

    // A new schedule whose to-do the journal database refuses to store is
    // not the cached to-do's: it shows none, and other windows store none.
    void aScheduleOfARefusedTodoStaysUnlinked()
    {
        Manager m;
        QVERIFY(showTodoIn(m.get(), 1));
        // The schedules' table accepts changes; it is the to-do's link that is refused. The
        // schedule must then not hang on the cached to-do either.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON todos BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
        SeamRecorder seams;
        bool stayedOpen = false;
        QVERIFY(runDetailsDialog(m.get(), QStringLiteral("Schedule..."), [&stayedOpen](QWidget *modal) {
            child<QCheckBox>(modal, "noScheduleCheck")->setChecked(false);
            child<QDateEdit>(modal, "dueDateEdit")->setDate(QDate(2012, 3, 12));
            qobject_cast<QDialog *>(modal)->accept();
            // Refused: the dialog stays with the choice; the writer gives up.
            stayedOpen = modal->isVisible();
            // Given up after the refusal, so no second attempt follows and the to-do has to be
            // left as it was.
            qobject_cast<QDialog *>(modal)->reject();
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(seams.messageTexts(), QStringList{"The schedule could not be saved."});
        QVERIFY2(seams.messages.first().informativeText.contains(QLatin1String("the disk is full")),
                 qPrintable(seams.messages.first().informativeText));
        QVERIFY(gpBuf->getTodoItem(1)->getNoSchedule());
        // An id below 1 stands for no schedule. A positive one would be written by the next window
        // that stores this to-do.
        QVERIFY(gpBuf->getTodoItem(1)->getScheduleId() < 1);
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Schedule: None")));
        QCOMPARE(stored(QStringLiteral("schd_id"), 1), QStringLiteral("-1"));
    }

    void categoriesOfTheShownTodo()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        {
            ModalAnswer answer([](QWidget *modal) {
                auto *dialog = qobject_cast<DialogTreeCategories *>(modal);
                auto *tree = dialog->findChild<QTreeWidget *>();
                // Ticks one more category and leaves "Work" ticked, so the result is both.
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if ((*it)->text(0) == QLatin1String("Health"))
                        (*it)->setCheckState(0, Qt::Checked);
                }
                dialog->accept();
            });
            QMetaObject::invokeMethod(m.get(), "selectCategories");
        }
        // In the chooser's order (its tree sorts by name); held by the window
        // until the to-do is stored.
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Health,Work")));
        QCOMPARE(gpBuf->getTodoItem(1)->getCatString(), QStringLiteral("Work"));
        // Choosing another box stores the to-do, and with it the categories that were held in the
        // window until then.
        m.press("todayButton");
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2cat WHERE todo_id = 1")), 2);
        QCOMPARE(gpBuf->getTodoItem(1)->getCatString(), QStringLiteral("Health,Work"));
    }

    // ---- Projects ----
    void projectsChooseTheList()
    {
        Manager m;
        m.press("allTodosButton");
        // A project's list includes its descendants at any depth. The chain is Work, Site, Pour,
        // Deep, with a to-do in Site and one in Deep.
        QVERIFY(chooseProject(m.get(), 1)); // Work: every level below it, Deep too
        QCOMPARE(m->currentProjectId(), 1);
        QCOMPARE(sortedTitles(m.get()), (QStringList{"Deep dig", "Pour concrete"}));
        QVERIFY(chooseProject(m.get(), 3)); // Pour: Deep only
        QCOMPARE(sortedTitles(m.get()), QStringList{"Deep dig"});
        QVERIFY(chooseProject(m.get(), 2)); // Site: Deep is two levels down
        QCOMPARE(sortedTitles(m.get()), (QStringList{"Deep dig", "Pour concrete"}));
        m.press("inboxButton"); // the project stays
        QCOMPARE(m->currentProjectId(), 2);
        // Box and project both restrict the list. The one to-do in the Inbox has no project, so
        // nothing is left until all projects are chosen again.
        QVERIFY(shownTitles(m.get()).isEmpty());
        QVERIFY(chooseProject(m.get(), 0));
        QCOMPARE(sortedTitles(m.get()), QStringList{"Call Ann"});
    }

    void changingProjectStoresTheShownTodo()
    {
        Manager m;
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        m.find<QPlainTextEdit>("notesEdit")->setPlainText(QStringLiteral("changed"));
        QVERIFY(chooseProject(m.get(), 5));
        QCOMPARE(stored(QStringLiteral("notes"), 1), QStringLiteral("changed"));
        // The chosen project does not hold the shown to-do, so the details let go of it; the notes
        // were stored first.
        QCOMPARE(m->currentTodoId(), -1);
    }

    void projectCommands()
    {
        Manager m;
        SeamRecorder seams;
        {
            // Text 1 of the generic dialog is the project's name and text 3 its description.
            ModalAnswer answer([](QWidget *modal) {
                auto *dialog = qobject_cast<DialogGeneric *>(modal);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Create a Root Level Project"));
                dialog->setText1(QStringLiteral("Errands"));
                dialog->setText3(QStringLiteral("small things"));
                dialog->accept();
            });
            m->addRootProject();
        }
        const int errands = FreshCache::count(
            QStringLiteral("SELECT coll_id FROM collection_todoproject WHERE coll_name = 'Errands' AND parent_id = 0"));
        // The fixture has the projects 1 to 5, so the new id is larger.
        QVERIFY(errands > 5);
        auto *tree = m.find<QTreeWidget>("projectTree");
        // Making a project does not choose it. The list stays as it was, and the properties below
        // have to select the new project first.
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("*All Projects*"));
        QCOMPARE(m->currentProjectId(), 0);

        // Properties start from the name and description.
        QVERIFY(chooseProject(m.get(), errands));
        QString shown;
        {
            ModalAnswer answer([&](QWidget *modal) {
                auto *dialog = qobject_cast<DialogGeneric *>(modal);
                shown = dialog->getText1() + QLatin1Char('/') + dialog->getText3();
                dialog->setText1(QStringLiteral("Chores"));
                dialog->accept();
            });
            m->projectProperties();
        }
        QCOMPARE(shown, QStringLiteral("Errands/small things"));
        QCOMPARE(gpBuf->getTodoProject(errands)->getName(), QStringLiteral("Chores"));

        // Deleting Work takes Site, Pour and Deep; their to-dos keep no project.
        QVERIFY(chooseProject(m.get(), 1));
        seams.messageAnswers << QMessageBox::Yes;
        m->deleteProject();
        // Only the beginning is compared; how the rest is formatted is the concern of
        // deleteProjectQuestionAsShown().
        QVERIFY(seams.messages.last().informativeText.startsWith(
            QStringLiteral("Note that this will PERMANENTLY DELETE THIS PROJECT from the database and ALL OF ITS")));
        for (int gone : {1, 2, 3, 4})
            QVERIFY(!gpBuf->getTodoProject(gone));
        // Checked on the cached to-do, which pointed to a project that no longer exists; the next
        // line checks the row of another one, filed deepest in the chain.
        QVERIFY(!gpBuf->getTodoItem(2)->getProject());
        QCOMPARE(stored(QStringLiteral("project_id"), 6), QStringLiteral("-1"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("*All Projects*"));

        // "*All Projects*" is no project: nothing goes.
        const int projects = int(gpBuf->getAllTodoProjects().size());
        // An answer waits in case a question comes. None may come to anything here, as the entry
        // for all projects cannot be deleted.
        seams.messageAnswers << QMessageBox::Yes;
        m->deleteProject();
        QCOMPARE(gpBuf->getAllTodoProjects().size(), projects);
        {
            ModalAnswer answer([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
            m->projectProperties(); // "*All Projects*": nothing opens
            QVERIFY(!answer.seen());
        }
    }

    // A project command the journal database refuses says so, with the
    // database's reason, and the tree shows the projects as they are.
    void refusedProjectCommandsSaySo_data()
    {
        // Four commands, three kinds of statement: both ways of creating a project are refused at
        // the INSERT, the other two at UPDATE and DELETE.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refused"); // the statement the trigger refuses
        QTest::addColumn<QString>("message");
        QTest::newRow("root") << "root"
                              << "INSERT"
                              << "The project \"Garden\" could not be created.";
        QTest::newRow("child") << "child"
                               << "INSERT"
                               << "The project \"Garden\" could not be created.";
        QTest::newRow("properties") << "properties"
                                    << "UPDATE"
                                    << "The project \"Work\" could not be changed.";
        QTest::newRow("delete") << "delete"
                                << "DELETE"
                                << "The project \"Work\" could not be deleted.";
    }
    void refusedProjectCommandsSaySo()
    {
        QFETCH(QString, command);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        Manager m;
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON collection_todoproject BEGIN "
                                                "SELECT RAISE(ABORT, 'the disk is full'); END")
                                     .arg(refused)));
        // "Work" is chosen for all four, because three of them act on the chosen project or below
        // it. Creating a root project does not need it.
        QVERIFY(chooseProject(m.get(), 1));
        SeamRecorder seams;
        // Used by the delete command, which asks before it meets the refusal.
        seams.messageAnswers << QMessageBox::Yes;
        // A refused name comes back; the writer then cancels.
        GenericAnswers answers({[](DialogGeneric *dialog) {
                                    dialog->setText1(QStringLiteral("Garden"));
                                    dialog->accept();
                                },
                                [](DialogGeneric *dialog) { dialog->reject(); }});
        if (command == QLatin1String("root"))
            m->addRootProject();
        else if (command == QLatin1String("child"))
            m->addChildProject();
        else if (command == QLatin1String("properties"))
            m->projectProperties();
        else
            m->deleteProject();
        QVERIFY(!seams.messages.isEmpty());
        // The last message and not the first, since the delete command has recorded its question
        // before.
        QCOMPARE(seams.messages.last().text, message);
        QVERIFY2(seams.messages.last().informativeText.contains(QLatin1String("the disk is full")),
                 qPrintable(seams.messages.last().informativeText));
        // Neither "Garden" nor a changed or vanished "Work" may appear: the tree is compared as a
        // whole, with "Home" and "Work" sorted by name and the chain below "Work".
        QCOMPARE(projectNames(m.get()), (QStringList{"*All Projects*", "Home", "Work", "Site", "Pour", "Deep"}));
    }

    // A project's name and description that the journal refuses (another
    // program holds it) are offered again in the dialog, saying why; once
    // the journal is free, OK stores them, once.
    void aRefusedProjectComesBackWithTheTyping_data()
    {
        // The last column is the expected end state, one "name|description|parent" per project.
        // With "properties" the project "Work" itself becomes "Garden", so one entry remains.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // name|description|parent of the projects named Garden or Work
        QTest::newRow("root") << "root"
                              << "The project \"Garden\" could not be created."
                              << "Work|the job|0;Garden|flowers|0";
        QTest::newRow("child") << "child"
                               << "The project \"Garden\" could not be created."
                               << "Work|the job|0;Garden|flowers|1";
        QTest::newRow("properties") << "properties"
                                    << "The project \"Work\" could not be changed."
                                    << "Garden|flowers|0";
    }
    void aRefusedProjectComesBackWithTheTyping()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        Manager m;
        QVERIFY(chooseProject(m.get(), 1));
        // Held by a pointer so that the second answer can release it while the dialog is open,
        // which is the moment the other program would finish.
        auto lock = std::make_unique<WriteLock>(m.cache.path());
        QVERIFY(lock->isHeld());
        SeamRecorder seams;
        QStringList barsInDialog;
        // One answer per dialog, in order. The first types, the second finds the typing again,
        // frees the journal and presses OK without entering anything. The third should not be
        // needed and would cancel a dialog that came back once more.
        GenericAnswers answers({[](DialogGeneric *dialog) {
                                    dialog->setText1(QStringLiteral("Garden"));
                                    dialog->setText3(QStringLiteral("flowers"));
                                    dialog->accept();
                                },
                                [&lock, &barsInDialog](DialogGeneric *dialog) {
                                    barsInDialog = NoticeBars::texts(dialog);
                                    lock.reset();
                                    dialog->accept();
                                },
                                [](DialogGeneric *dialog) { dialog->reject(); }});
        if (command == QLatin1String("root"))
            m->addRootProject();
        else if (command == QLatin1String("child"))
            m->addChildProject();
        else
            m->projectProperties();
        // Two dialogs were shown, so the second OK was accepted and the third answer stayed
        // unused.
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(answers.shown.at(1).mid(0, 2), (QStringList{"Garden", "flowers"}));
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the change: database is locked."));
        // Told inside the dialog that came back, where the writer works.
        QVERIFY(seams.isNotice(0));
        // The bar joins sentence and reason with a blank. It has to be in the dialog, as a bar in
        // the manager would lie behind a modal window.
        QCOMPARE(barsInDialog, QStringList{said + QLatin1Char(' ') + seams.messages.first().informativeText});
        QVERIFY(NoticeBars::shown(m.get()).isEmpty());
        // The inner SELECT sorts by id, so "Work" comes before a newly created "Garden". A project
        // stored twice would show as a further entry.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(coll_name || '|' || coll_description || '|' "
                                                   "|| parent_id, ';') FROM (SELECT * FROM collection_todoproject "
                                                   "WHERE coll_name IN ('Garden', 'Work') ORDER BY coll_id)"))
                     .toString(),
                 stored);
        QVERIFY(projectNames(m.get()).contains(QStringLiteral("Garden")));
    }

    // Properties start from the stored texts: OK untouched keeps a name that
    // another window gave the project after this tree was filled.
    void projectPropertiesKeepWhatAnotherWindowStored()
    {
        Manager m;
        QVERIFY(chooseProject(m.get(), 1));
        // Renamed through the cache and not through this manager, so its tree still reads "Work"
        // when the properties are opened.
        QVERIFY(gpBuf->renameTodoProject(1, QStringLiteral("Office"), QStringLiteral("desk work")));
        QString shown;
        {
            ModalAnswer answer([&shown](QWidget *modal) {
                auto *dialog = qobject_cast<DialogGeneric *>(modal);
                shown = dialog->getText1() + QLatin1Char('/') + dialog->getText3();
                dialog->accept();
            });
            m->projectProperties();
            QVERIFY(answer.seen());
        }
        // The dialog shows the stored name and not the one in the tree. With the tree's name an
        // untouched OK would undo the other window's change.
        QCOMPARE(shown, QStringLiteral("Office/desk work"));
        QCOMPARE(gpBuf->getTodoProject(1)->getName(), QStringLiteral("Office"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT coll_name FROM collection_todoproject WHERE coll_id = 1"))
                     .toString(),
                 QStringLiteral("Office"));
    }

    // A project's name and description, changed and changed back, in the
    // manager's Properties and in the rename of the project dialog: what
    // was changed back is stored, and the field left alone keeps what is
    // stored, also what another manager stored after this one filled its tree.
    void projectTextsChangedBack_data()
    {
        QTest::addColumn<bool>("inTheChooser");
        QTest::newRow("Project Properties") << false;
        QTest::newRow("the project dialog's rename") << true;
    }
    void projectTextsChangedBack()
    {
        QFETCH(bool, inTheChooser);
        Manager m;
        WindowMgrTodos other;
        QVERIFY(chooseProject(m.get(), 1));
        // A null text means "leave this field as the dialog shows it". It is told apart from an
        // empty one, which would clear the field. The result is whether the dialog opened.
        const auto edit = [&](const QString &name, const QString &description) {
            ModalAnswer answer([name, description](QWidget *modal) {
                auto *dialog = qobject_cast<DialogGeneric *>(modal);
                if (!name.isNull())
                    dialog->setText1(name);
                if (!description.isNull())
                    dialog->setText3(description);
                dialog->accept();
            });
            if (inTheChooser) {
                // The chooser is not shown; its rename command works on the project selected in it
                // and opens the same generic dialog as the properties.
                DialogTreeProjects chooser(m.get());
                chooser.selectProject(1);
                chooser.renameProject();
            } else {
                m->projectProperties();
            }
            return answer.seen();
        };
        const QString row =
            QStringLiteral("SELECT coll_name || '|' || coll_description FROM collection_todoproject WHERE coll_id = 1");
        QVERIFY(edit(QStringLiteral("Office"), QString()));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("Office|the job"));
        // Chosen again, because the tree was filled anew after the change and the selection may
        // not have survived it.
        QVERIFY(chooseProject(m.get(), 1));
        QVERIFY(edit(QStringLiteral("Work"), QString()));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("Work|the job"));

        // The other manager renames the project after this one filled its tree.
        QVERIFY(chooseProject(m.get(), 1));
        QVERIFY(chooseProject(&other, 1));
        {
            ModalAnswer answer([](QWidget *modal) {
                qobject_cast<DialogGeneric *>(modal)->setText1(QStringLiteral("Office"));
                qobject_cast<QDialog *>(modal)->accept();
            });
            other.projectProperties();
        }
        // Just the description is entered. The name in the dialog is left alone, so the other
        // manager's "Office" has to stay.
        QVERIFY(edit(QString(), QStringLiteral("desk work")));
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("Office|desk work"));
    }

    // A project clicked and unselected again with Ctrl stays current but is
    // no longer chosen: neither its properties nor its deletion run. (The
    // tree always has a current project, "*All Projects*" at least, so its
    // focus makes no row current.)
    void projectCommandsLeaveAProjectNobodyChose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete") << "delete";
        QTest::newRow("properties") << "properties";
    }
    void projectCommandsLeaveAProjectNobodyChose()
    {
        QFETCH(QString, command);
        Manager m;
        SeamRecorder seams;
        // Shown because the next steps use real mouse clicks, and these need an item at a place on
        // the screen.
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        auto *tree = m.find<QTreeWidget>("projectTree");
        QVERIFY(chooseProject(m.get(), 1));
        // The first click chooses the project, the second with Ctrl takes the choice back, while
        // the item remains the current one.
        clickThenControlClick(tree, tree->currentIndex());
        QVERIFY(hasUnchosenCurrentRow(tree));
        // The project is still current, so a command that went by the current item would act on
        // it.
        QCOMPARE(tree->currentItem()->text(1).toInt(), 1);
        const int projects = int(gpBuf->getAllTodoProjects().size());
        // The answers for both commands are prepared, so a command that ran after all would go
        // through and change the counts or the name.
        seams.messageAnswers << QMessageBox::Yes;
        ModalAnswer answer([](QWidget *modal) {
            auto *dialog = qobject_cast<DialogGeneric *>(modal);
            dialog->setText1(QStringLiteral("Renamed"));
            dialog->accept();
        });
        if (command == QLatin1String("delete"))
            m->deleteProject();
        else
            m->projectProperties();
        QVERIFY(!answer.seen());
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(gpBuf->getAllTodoProjects().size(), projects);
        QCOMPARE(gpBuf->getTodoProject(1)->getName(), QStringLiteral("Work"));
    }

    // The delete question shows its own markup formatted, never as tags.
    void deleteProjectQuestionAsShown()
    {
        Manager m;
        QVERIFY(chooseProject(m.get(), 1));
        // Reads the texts from a message box that is really shown, since a recorded request would
        // still have the markup in it. The box is then answered with No.
        const ShownMessageBox seen = ShownMessageBoxes::read([&] { m->deleteProject(); }, QMessageBox::No);
        QVERIFY(seen.shown);
        QCOMPARE(seen.informativeFormat, Qt::RichText);
        // No angle bracket is left over, so the markup was taken as formatting. The check after it
        // sees that the paragraph break came out as blank lines.
        QVERIFY2(!seen.informativeText.contains(QLatin1Char('<')), qPrintable(seen.informativeText));
        QVERIFY2(seen.informativeText.contains(QStringLiteral("ALL OF ITS CHILD PROJECTS. \n\nAny To-Dos")),
                 qPrintable(seen.informativeText));
        QVERIFY(gpBuf->getTodoProject(1));
    }

    // The project chosen in the tree deleted in a second to-do manager,
    // which then makes the project "Garden" (that took the deleted one's id
    // while ids were given again): a command on the chosen project says the
    // project went and does nothing, to Garden least of all, and the tree
    // shows the projects as they are.
    void aChosenProjectDeletedInAnotherManager_data()
    {
        // The second column is the verb in the message. The command names are the methods to be
        // called, so they can be invoked by name.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("done");
        // clang-format off
        QTest::newRow("Delete Project") << "deleteProject" << "deleted";
        QTest::newRow("Project Properties") << "projectProperties" << "renamed";
        QTest::newRow("a child project") << "addChildProject" << "used";
        QTest::newRow("a new to-do") << "createNewTodo" << "used";
        // clang-format on
    }
    void aChosenProjectDeletedInAnotherManager()
    {
        QFETCH(QString, command);
        QFETCH(QString, done);
        Manager m;
        SeamRecorder seams;
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        // Chosen by a click before the second manager exists, so this tree was filled while "Home"
        // was still there.
        QVERIFY(clickProject(m.get(), 5)); // Home, the project with the largest id
        WindowMgrTodos second;
        const int garden = deleteProjectInAnotherManager(&second, seams, 5);
        QVERIFY(garden > 0);
        // Counted after the second manager has done its work. Any difference at the end is then
        // the doing of the command under test.
        const int projects = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_todoproject"));
        const int todos = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos"));
        seams.messages.clear();

        // Whatever the command would ask is answered as a hasty writer does.
        seams.messageAnswers << QMessageBox::Yes;
        ModalAnswer answer([](QWidget *modal) {
            auto *dialog = qobject_cast<DialogGeneric *>(modal);
            dialog->setText1(QStringLiteral("Renamed"));
            dialog->accept();
        });
        QVERIFY(QMetaObject::invokeMethod(m.get(), command.toLatin1().constData()));

        QVERIFY(!answer.seen());
        // The project is named as this tree showed it. Its name can no longer be read from the
        // journal.
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The project \"Home\" could not be %1.").arg(done)});
        const Seams::MessageRequest &told = seams.messages.first();
        QCOMPARE(told.icon, QMessageBox::Warning);
        QCOMPARE(told.title, QStringLiteral("To-Do Lists"));
        QCOMPARE(told.informativeText, DeletedElsewhere::commandReason());
        // Garden is as the second manager made it, with nothing below or in it.
        QVERIFY(gpBuf->getTodoProject(garden));
        QCOMPARE(gpBuf->getTodoProject(garden)->getName(), QStringLiteral("Garden"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_todoproject")), projects);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos")), todos);
        // A new to-do or a child must not land in "Garden" just because its id might be the one
        // the tree remembers.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE project_id = %1").arg(garden)), 0);
        // The tree shows the projects as they are now.
        QVERIFY(!projectNames(m.get()).contains(QStringLiteral("Home")));
        QVERIFY(projectNames(m.get()).contains(QStringLiteral("Garden")));
        QCOMPARE(m.find<QTreeWidget>("projectTree")->currentItem()->text(0), QStringLiteral("*All Projects*"));
        // The deleted project cannot stay chosen. The manager goes back to all projects, so the
        // list holds all six to-dos again.
        QCOMPARE(m->currentProjectId(), 0);
        QCOMPARE(shownTitles(m.get()).size(), 6);
    }

    // The project the details show for the shown to-do deleted in a second
    // to-do manager, which then makes "Garden": the to-do is never filed in
    // Garden. Its own project went with the delete, and the details show
    // none; a project the writer chose here stops the store with a word, and
    // the details keep the writer's other changes for the next save (a click
    // on another to-do leaves the to-do shown with them, told in a bar).
    void theDetailsProjectDeletedInAnotherManager_data()
    {
        // Two starting points: the to-do was already stored in "Home", or the writer has just
        // picked "Home" in the dialog and not saved. The first loses its project quietly, the
        // second must be told.
        QTest::addColumn<bool>("chosenHere");
        QTest::addColumn<QString>("command");
        QTest::newRow("its own project, Save") << false << "save";
        QTest::newRow("its own project, another to-do chosen") << false << "click";
        QTest::newRow("its own project, the project dialog") << false << "dialog";
        QTest::newRow("chosen here, Save") << true << "save";
        QTest::newRow("chosen here, complete") << true << "complete";
        QTest::newRow("chosen here, another to-do chosen") << true << "click";
        QTest::newRow("chosen here, the project dialog") << true << "dialog";
    }
    void theDetailsProjectDeletedInAnotherManager()
    {
        QFETCH(bool, chosenHere);
        QFETCH(QString, command);
        Manager m;
        SeamRecorder seams;
        // Filed through the cache before the window is used, so the details load "Home" as the
        // stored project.
        if (!chosenHere) {
            KvTodo *todo = gpBuf->getTodoItem(3);
            todo->setProject(gpBuf->getTodoProject(5));
            QVERIFY(gpBuf->saveTodo(todo));
        }
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        QVERIFY(clickTodoRow(m.get(), 3)); // "Read book"
        // The writer's other change. In the refused cases it must neither be stored nor be lost.
        m.find<QPlainTextEdit>("notesEdit")->setPlainText(QStringLiteral("bring it back"));
        if (chosenHere) {
            ModalAnswer answer([](QWidget *modal) {
                auto *tree = child<QTreeWidget>(modal, "projectTree");
                tree->setCurrentItem(tree->findItems(QStringLiteral("Home"), Qt::MatchExactly).value(0));
                qobject_cast<QDialog *>(modal)->accept();
            });
            QVERIFY(QMetaObject::invokeMethod(m.get(), "showTodoProjectDialog"));
            QVERIFY(answer.seen());
            QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Project: Home")));
        }
        WindowMgrTodos second;
        const int garden = deleteProjectInAnotherManager(&second, seams, 5);
        QVERIFY(garden > 0);
        seams.messages.clear();

        int preselected = -2;
        // In place for all the commands, so that a dialog nobody expects is noticed through seen()
        // and does not block the test.
        ModalAnswer answer([&preselected](QWidget *modal) {
            preselected = qobject_cast<DialogTreeProjects *>(modal)->getSelectedProjectId();
            qobject_cast<QDialog *>(modal)->accept(); // as it opened
        });
        if (command == QLatin1String("save"))
            m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
        else if (command == QLatin1String("complete"))
            m.press("completeButton");
        else if (command == QLatin1String("click"))
            QCOMPARE(clickTodoRow(m.get(), 1), !chosenHere);
        else
            QVERIFY(QMetaObject::invokeMethod(m.get(), "showTodoProjectDialog"));

        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE project_id = %1").arg(garden)), 0);
        // No project in both cases: the delete took the stored one away, and a choice that was
        // never stored left no trace.
        QCOMPARE(stored(QStringLiteral("project_id"), 3), QStringLiteral("-1"));
        QVERIFY(!gpBuf->getTodoItem(3)->getProject());
        if (chosenHere) {
            QCOMPARE(seams.messageTexts(), QStringList{"The project \"Home\" could not be used."});
            // A command is answered in a box; moving on is told in a bar.
            QCOMPARE(seams.isNotice(0), command == QLatin1String("click"));
            if (command != QLatin1String("click"))
                QCOMPARE(seams.messages.first().informativeText, DeletedElsewhere::commandReason());
            QVERIFY(!answer.seen());
            // Neither the notes nor the Trash flag were written. The refusal covers the whole
            // store and not just the project.
            QCOMPARE(stored(QStringLiteral("notes || '|' || in_trashbox"), 3), QStringLiteral("|N"));
        } else {
            QVERIFY(seams.messages.isEmpty());
            // The dialog opens when the vanished project was the to-do's own, as there is nothing
            // to tell then; it has nothing selected.
            QCOMPARE(answer.seen(), command == QLatin1String("dialog"));
            if (command == QLatin1String("dialog"))
                QCOMPARE(preselected, 0); // nothing chosen: OK keeps the to-do without a project
            else
                QCOMPARE(stored(QStringLiteral("notes"), 3), QStringLiteral("bring it back"));
        }
        // Left out are the click that went through, where another to-do is shown by now, and
        // completing. In the remaining cases to-do 3 is still in the details.
        if ((command != QLatin1String("click") || chosenHere) && command != QLatin1String("complete")) {
            // The details show the to-do's project as it is, and keep the changes.
            QCOMPARE(m->currentTodoId(), 3);
            QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Project: None")));
            QCOMPARE(m.find<QPlainTextEdit>("notesEdit")->toPlainText(), QStringLiteral("bring it back"));
            seams.messages.clear();
            // The refused choice was dropped, as the summary shows, so this save has nothing left
            // to object to. It stores the notes without a project.
            m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(stored(QStringLiteral("notes || '|' || project_id"), 3), QStringLiteral("bring it back|-1"));
        }
    }

    // A new to-do given the project "Home" in the project dialog, which the
    // writer deletes in the dialog opened again and then cancels. Moving on
    // stores nothing: a bar in the window says why, never a box (which would
    // take the keys typed next), the to-do stays shown with its title as
    // typed, and the next save stores it without a project.
    void aChosenProjectGoneIsToldInABarAsTheWriterMovesOn_data()
    {
        // The four ways of leaving a to-do without asking for a save. They differ in what has to
        // be put back: the row, the box, the project or the window itself.
        QTest::addColumn<QString>("moveOn");
        QTest::newRow("another to-do clicked") << "todo";
        QTest::newRow("another box") << "box";
        QTest::newRow("another project") << "project";
        QTest::newRow("the window closed") << "close";
    }
    void aChosenProjectGoneIsToldInABarAsTheWriterMovesOn()
    {
        QFETCH(QString, moveOn);
        Manager m;
        SeamRecorder seams;
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        const KvTodo *made = m->createNewTodo();
        QVERIFY(made);
        const int id = made->getId();
        auto *title = m.find<QLineEdit>("titleEdit");
        // Typed without selecting anything first. The title compared further down has no "New
        // To-Do" in it, so the new to-do's title must be ready to be typed over.
        QTest::keyClicks(title, QStringLiteral("Plant roses"));
        QVERIFY(editDetail(m.get(), QStringLiteral("project"), QStringLiteral("Home")));
        seams.messageAnswers << QMessageBox::Yes;
        // The project is deleted inside the dialog and the dialog is then cancelled. Cancelling
        // takes back the choice of a project but not the delete, so the window is left with a
        // choice that no longer exists.
        QVERIFY(runDetailsDialog(m.get(), QStringLiteral("Project..."), [](QWidget *modal) {
            auto *dialog = qobject_cast<DialogTreeProjects *>(modal);
            QCOMPARE(dialog->getSelectedProjectId(), 5); // it opens on the project chosen
            dialog->deleteProject();
            dialog->reject();
        }));
        QVERIFY(!gpBuf->getTodoProject(5));
        // The delete asked a question of its own, which is not what the test is about.
        seams.messages.clear();

        if (moveOn == QLatin1String("todo")) {
            QVERIFY(!clickTodoRow(m.get(), 1));
        } else if (moveOn == QLatin1String("box")) {
            QTest::mouseClick(m.find<QToolButton>("inboxButton"), Qt::LeftButton);
            QVERIFY(m.find<QToolButton>("allTodosButton")->isChecked());
        } else if (moveOn == QLatin1String("project")) {
            QVERIFY(!clickProject(m.get(), 1));
        } else {
            QVERIFY(!m->close());
            QVERIFY(m->isVisible());
        }

        // There may be several messages, but each has to be a bar. A box would take the keyboard
        // while the writer is already typing elsewhere.
        for (qsizetype i = 0; i < seams.messages.size(); ++i)
            QVERIFY2(seams.isNotice(i), qPrintable(seams.messages.at(i).text)); // no box came
        // Looked up by its key and not by its text, so a bar about something else would not pass
        // for it.
        const NoticeBar *bar = NoticeBars::find(m.get(), QLatin1String(Notices::kSaveRefused));
        QVERIFY(bar);
        QVERIFY2(QuotedText::withoutIsolates(bar->shownText())
                     .startsWith(QStringLiteral("The project \"Home\" could not be used.")),
                 qPrintable(bar->shownText()));
        QCOMPARE(m->currentTodoId(), id);
        QCOMPARE(title->text(), QStringLiteral("Plant roses"));
        QVERIFY(m.find<QTextEdit>("summaryView")->toPlainText().contains(QStringLiteral("Project: None")));
        // The row made by createNewTodo() is still as it was: the refused store did not write the
        // vanished project.
        QCOMPARE(stored(QStringLiteral("project_id"), id), QStringLiteral("-1"));

        clickSave(m.get());
        QCOMPARE(stored(QStringLiteral("title || '|' || project_id"), id), QStringLiteral("Plant roses|-1"));
        // A save that goes through takes the bar away; left standing, it would speak of a problem
        // that is over.
        QVERIFY(!NoticeBars::find(m.get(), QLatin1String(Notices::kSaveRefused)));
    }

    // ---- Filters ----
    void tagFilters()
    {
        Manager m;
        m.press("allTodosButton");
        // Tag 1 is "sea", carried by two to-dos, and tag 2 is "sky", carried by one of them. The
        // counts in this test follow from that.
        m->addChosenTag(1);
        QCOMPARE(sortedTitles(m.get()), (QStringList{"Call Ann", "Pour concrete"}));
        QCOMPARE(label(m), QStringLiteral("  ") + kEm + QStringLiteral("Tag Filter</em>: <b> sea </b> "));
        // While one tag is allowed, the new one takes the place of the old. If both were kept,
        // "Call Ann" would still be listed.
        m->addChosenTag(2); // one tag only: replaces it
        QCOMPARE(sortedTitles(m.get()), QStringList{"Pour concrete"});

        m.find<QComboBox>("tagCountCombo")->setCurrentText(QStringLiteral("multiple tags"));
        m->addChosenTag(1);
        // With several tags allowed, a to-do needs one of them by default. "ALL" then leaves the
        // to-do that carries both.
        QCOMPARE(sortedTitles(m.get()), (QStringList{"Call Ann", "Pour concrete"}));
        m.find<QComboBox>("tagModeCombo")->setCurrentText(QStringLiteral("need ALL tags"));
        QCOMPARE(sortedTitles(m.get()), QStringList{"Pour concrete"});

        // The filter stays with a box switch.
        m.press("inboxButton");
        // The one to-do in the Inbox carries "sea" and not "sky". With "ALL" still in force it is
        // filtered out, which shows that the filter outlived the switch.
        QVERIFY(shownTitles(m.get()).isEmpty());
        m.press("allTodosButton");

        auto *chosen = m.find<ListTags>("chosenTags");
        // Removing works on the chosen row. After the first removal the other tag has moved up to
        // row 0, so the same two steps are repeated.
        chosen->setCurrentRow(0);
        m.press("removeTagButton");
        chosen->setCurrentRow(0);
        m.press("removeTagButton");
        QCOMPARE(shownTitles(m.get()).size(), 6);
        QCOMPARE(label(m), kEm + QStringLiteral("No Filtering of To-Do items</em>"));
    }

    void categoryFilter()
    {
        Manager m;
        m.press("allTodosButton");
        auto *categories = m.find<ListCategories>("categoryFilter");
        categories->addCategory(3);
        // The list widget holds the chosen categories, and this call passes them to the list's
        // filter; it has to follow each change made from the program.
        m->setCatsInModel();
        QCOMPARE(sortedTitles(m.get()), QStringList{"Call Ann"});
        QCOMPARE(label(m), QStringLiteral("  ") + kEm + QStringLiteral("Filter Categories:</em> <b> Work </b> "));
        categories->addCategory(1);
        m->setCatsInModel();
        // Categories 3 and 1 are "Work" and "Family". Each is carried by one of the two to-dos and
        // none carries both, so "ALL" below leaves nothing.
        QCOMPARE(sortedTitles(m.get()), (QStringList{"Call Ann", "Pour concrete"}));
        m.find<QComboBox>("catModeCombo")->setCurrentText(QStringLiteral("need ALL categories"));
        QVERIFY(shownTitles(m.get()).isEmpty());
    }

    // A category of the filter deleted in the category manager, which then
    // makes "Shopping" (that took the deleted one's id while ids were given
    // again) for another to-do: the list never shows Shopping's to-dos for
    // the deleted category. The filter drops it once the list is refreshed
    // or the window is active again, and the list shows every to-do.
    void aFilterCategoryDeletedInAnotherWindow_data()
    {
        QTest::addColumn<bool>("byRefresh");
        QTest::newRow("Refresh To-Dos") << true;
        QTest::newRow("active again") << false;
    }
    void aFilterCategoryDeletedInAnotherWindow()
    {
        QFETCH(bool, byRefresh);
        Manager m;
        SeamRecorder seams;
        const int errand = gpBuf->createCategory(0, QStringLiteral("Errand"), QString(), QString());
        KvTodo *read = gpBuf->getTodoItem(3);
        // Called for its effect, so that the to-do's categories are read before one is added to
        // them.
        read->getCats();
        read->addCategoryAssociation(errand);
        QVERIFY(gpBuf->saveTodo(read));
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        {
            // The same dialog the writer uses to fill the filter, with "Errand" ticked by name.
            ModalAnswer answer([](QWidget *modal) {
                for (QTreeWidgetItemIterator it(modal->findChild<QTreeWidget *>()); *it; ++it) {
                    if ((*it)->text(0) == QLatin1String("Errand"))
                        (*it)->setCheckState(0, Qt::Checked);
                }
                qobject_cast<QDialog *>(modal)->accept();
            });
            m.press("selectCategoriesButton");
        }
        QCOMPARE(shownTitles(m.get()), QStringList{"Read book"});

        // The category manager deletes Errand and makes Shopping; a second
        // to-do manager files "Pay bill" under Shopping.
        {
            // Stands for the category manager; the inner block closes it before the second to-do
            // manager opens. The delete takes its Yes from the queue and the new category its
            // name.
            DialogTreeCategories categories(nullptr, false);
            categories.redisplayTree();
            auto *tree = categories.findChild<QTreeWidget *>();
            tree->setCurrentItem(tree->findItems(QStringLiteral("Errand"), Qt::MatchExactly).value(0));
            seams.messageAnswers << QMessageBox::Yes;
            categories.deleteCategory();
            seams.textAnswers << QStringLiteral("Shopping");
            categories.addRootCategory();
        }
        QVERIFY(!gpBuf->getCategory(errand));
        WindowMgrTodos second;
        child<QToolButton>(&second, "allTodosButton")->click();
        QVERIFY(clickTodo(&second, 4));
        {
            ModalAnswer answer([](QWidget *modal) {
                for (QTreeWidgetItemIterator it(modal->findChild<QTreeWidget *>()); *it; ++it) {
                    if ((*it)->text(0) == QLatin1String("Shopping"))
                        (*it)->setCheckState(0, Qt::Checked);
                }
                qobject_cast<QDialog *>(modal)->accept();
            });
            QVERIFY(QMetaObject::invokeMethod(&second, "selectCategories"));
        }
        // Stores the new category of "Pay bill". From here on the journal holds a to-do under
        // "Shopping" that the first manager's old filter must not pick up.
        second.saveDetails();
        QCOMPARE(gpBuf->getTodoItem(4)->getCatString(), QStringLiteral("Shopping"));

        // Two occasions on which the filter is checked against the categories that exist: the
        // writer's own refresh, and coming back to the window.
        if (byRefresh)
            findButton<QToolButton>(m.get(), QStringLiteral("Refresh \nTo-Dos"))->click();
        else
            QVERIFY(activateAgain(m.get()));
        QCOMPARE(sortedTitles(m.get()),
                 (QStringList{"Call Ann", "Deep dig", "Old task", "Pay bill", "Pour concrete", "Read book"}));
        // The filter's own list is empty too. Had the name stayed there, the list would show all
        // to-dos beside a filter that claims otherwise.
        QCOMPARE(m.find<ListCategories>("categoryFilter")->count(), 0);
        QCOMPARE(label(m), kEm + QStringLiteral("No Filtering of To-Do items</em>"));
    }

    // A tag typed for the shown to-do that the tag clean-up (a journal
    // manager opened meanwhile) deleted, no stored item carrying it, while a
    // second to-do manager gave another to-do the new tag "weeds" (that took
    // the deleted one's id while ids were given again): the save stores the
    // typed tag by its text, and never links the newer tag.
    void aTagTheCleanUpDeletedIsStoredByItsText()
    {
        // The extra row makes "garden" a stored tag with id 3 that no item carries, which is what
        // the clean-up looks for.
        Manager m(kUnusedGarden);
        QVERIFY(m.ready);
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        QVERIFY(clickTodoRow(m.get(), 1));
        QTest::keyClicks(m.find<LineEditTag>("tagEntry"), QStringLiteral("garden"));
        QTest::keyClick(m.find<LineEditTag>("tagEntry"), Qt::Key_Return);
        // "sea" from before and "garden" just typed. The link to "garden" is held in the window
        // and not yet in the journal, so the clean-up still finds the tag unused.
        QCOMPARE(m.find<ListTags>("todoTags")->count(), 2);
        QVERIFY(gpBuf->utilCleanupTags()); // as a journal manager opened now
        QVERIFY(!gpBuf->getTag(QStringLiteral("garden")));
        // Gives to-do 2 the new tag "weeds" after the clean-up, at the moment when the id of
        // "garden" is free.
        WindowMgrTodos second;
        child<QToolButton>(&second, "allTodosButton")->click();
        QVERIFY(clickTodo(&second, 2));
        child<LineEditTag>(&second, "tagEntry")->setText(QStringLiteral("weeds"));
        second.addTagToTodo();
        second.saveDetails();
        const int weeds = FreshCache::count(QStringLiteral("SELECT tag_id FROM tag WHERE tag_content = 'weeds'"));
        QVERIFY(weeds > 0);

        SeamRecorder seams;
        m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
        QVERIFY(seams.messages.isEmpty());
        // One link, that of to-do 2. A second one would mean that to-do 1 was linked by the old id
        // and got "weeds".
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE tag_id = %1").arg(weeds)), 1);
        QStringList tags;
        QSqlQuery q(QStringLiteral("SELECT tag_content FROM tag JOIN todo2tag USING (tag_id) WHERE todo_id = 1 "
                                   "ORDER BY tag_content"));
        while (q.next())
            tags << q.value(0).toString();
        QCOMPARE(tags, (QStringList{"garden", "sea"}));
        // "garden" was deleted and is there once: the save made the row again from the text.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'garden'")), 1);
        QCOMPARE(gpBuf->getTodoItem(1)->getTagString(), QStringLiteral("sea,garden"));
        // The list shows the stored tags, so a second save changes nothing.
        m->findChild<QAction *>(QStringLiteral("saveAct"))->trigger();
        // The tag in the list has its new id by now. If it still had the old one, this save would
        // add or replace links again.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = 1")), 2);
    }

    // A tag of the cloud that the tag clean-up deleted, while a second to-do
    // manager gave a to-do the new tag "weeds" (that took the deleted one's
    // id while ids were given again): a click on it filters by nothing, and
    // the cloud shows the tags as they are now.
    void aCloudTagTheCleanUpDeletedFiltersNothing()
    {
        Manager m(kUnusedGarden);
        QVERIFY(m.ready);
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        // The cloud is on the filter tab. It has to be in front, so that the anchors are laid out
        // and can be clicked.
        m.find<QTabWidget>("tabs")->setCurrentWidget(m.find<QWidget>("filterGroup"));
        QVERIFY(cloudTags(m.get()).contains(QStringLiteral("garden")));
        QVERIFY(gpBuf->utilCleanupTags()); // as a journal manager opened now
        WindowMgrTodos second;
        child<QToolButton>(&second, "allTodosButton")->click();
        QVERIFY(clickTodo(&second, 2));
        child<LineEditTag>(&second, "tagEntry")->setText(QStringLiteral("weeds"));
        second.addTagToTodo();
        second.saveDetails();

        // The cloud was filled before the clean-up, so it still offers "garden". The click goes to
        // a tag that exists on the screen and not in the journal.
        QVERIFY(clickCloudTag(m.get(), QStringLiteral("garden")));
        QCOMPARE(shownTitles(m.get()).size(), 6);
        QCOMPARE(label(m), kEm + QStringLiteral("No Filtering of To-Do items</em>"));
        // Nothing went into the filter, neither the old tag nor "weeds", and the click had the
        // cloud filled again.
        QCOMPARE(m.find<ListTags>("chosenTags")->count(), 0);
        QVERIFY(!cloudTags(m.get()).contains(QStringLiteral("garden")));
        QVERIFY(cloudTags(m.get()).contains(QStringLiteral("weeds")));
    }

    void patternFilter_data()
    {
        // `syntax` is the index in the selector: 0 a regular expression, 1 a wildcard, 2 a fixed
        // string.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("syntax");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QStringList>("titles");
        // The pattern is looked for in the shown cells and not in the title alone; this one is
        // found in the Done column.
        QTest::newRow("the Done column") << "50%" << 0 << true << QStringList{"Pour concrete"};
        QTest::newRow("case sensitive") << "call" << 0 << true << QStringList{};
        QTest::newRow("case insensitive") << "call" << 0 << false << QStringList{"Call Ann"};
        QTest::newRow("not an expression") << "(" << 0 << true << QStringList{};
        // The star stands for any run of characters, so "P*con" is found in "Pour concrete". "Pay
        // bill" has no "con" and is hidden.
        QTest::newRow("wildcard") << "P*con" << 1 << true << QStringList{"Pour concrete"};
        QTest::newRow("fixed string") << "Pay b" << 2 << true << QStringList{"Pay bill"};
        // "sky" is the text of a tag, which All To-Dos shows in its tenth column, where the
        // pattern does not look.
        QTest::newRow("tags are past column 7") << "sky" << 0 << true << QStringList{};
    }

    void patternFilter()
    {
        QFETCH(QString, pattern);
        QFETCH(int, syntax);
        QFETCH(bool, caseSensitive);
        QFETCH(QStringList, titles);
        Manager m;
        m.press("allTodosButton");
        m.find<QComboBox>("syntaxCombo")->setCurrentIndex(syntax);
        m.find<QCheckBox>("caseCheck")->setChecked(caseSensitive);
        m.find<QLineEdit>("patternEdit")->setText(pattern);
        QCOMPARE(sortedTitles(m.get()), titles);
    }

    // An invalid pattern is said so beside the pattern and matches nothing;
    // one the engine cannot finish on a title is said so and hides nothing.
    void patternStates_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("everyTodo");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("state");
        // 3,000 letters and then an exclamation mark. The plain pattern "!" finds it, which shows
        // that the length alone is no trouble.
        const QString longTitle = QString(3000, QLatin1Char('a')) + QLatin1Char('!');
        // clang-format off
        QTest::newRow("plain") << "!" << false << QStringList{longTitle} << "";
        QTest::newRow("not an expression") << "(" << false << QStringList{} << "(invalid pattern)";
        // The nested repetition can split the run of letters in a huge number of ways, and the "!"
        // after it makes each of them fail, so the engine stops at its limit. The title does
        // contain "!", and hiding it on an unfinished match would be wrong.
        QTest::newRow("the engine gives up on a title") << "!|(a+)+$" << true << QStringList{}
                                                        << "(could not be evaluated: not applied)";
        // clang-format on
    }

    void patternStates()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, everyTodo);
        QFETCH(QStringList, titles);
        QFETCH(QString, state);
        Manager m;
        KvTodo *todo = gpBuf->createTodo();
        todo->setTitle(QString(3000, QLatin1Char('a')) + QLatin1Char('!'));
        QVERIFY(gpBuf->saveTodo(todo));
        m.press("allTodosButton");
        // Taken before the pattern is entered, as the yardstick for the row in which nothing may
        // be hidden.
        const QStringList all = sortedTitles(m.get());
        QVERIFY(all.contains(todo->getTitle()));
        m.find<QLineEdit>("patternEdit")->setText(pattern);
        // Tries again for a while, since the list need not be up to date the moment the text is
        // set.
        QTRY_COMPARE(sortedTitles(m.get()), everyTodo ? all : titles);
        // The pattern is escaped, because the label is rich text; the state follows in the same
        // emphasis as the label's fixed words.
        QString expected =
            kEm + QStringLiteral("Display Filter</em>: <b>") + pattern.toHtmlEscaped() + QStringLiteral("</b> ");
        if (!state.isEmpty())
            expected += kEm + state + QStringLiteral("</em> ");
        QCOMPARE(label(m), expected);
    }

    void theLabelShowsTypedTextAsText()
    {
        Manager m;
        // Typed markup must come out as characters. Unescaped, the label would show a bold x and
        // hide what the pattern really is.
        m.find<QLineEdit>("patternEdit")->setText(QStringLiteral("<b>x</b>"));
        QCOMPARE(label(m), kEm + QStringLiteral("Display Filter</em>: <b>&lt;b&gt;x&lt;/b&gt;</b> "));
    }

    // The to-do manager's cloud is sized by the to-dos that carry each tag.
    void theCloudIsSizedByTheTodos()
    {
        // Manager is not used here: the tags are to be replaced between filling the journal and
        // opening the window.
        FixedClock clock(kNow);
        FreshCache cache;
        QVERIFY(cache.isReady() && makeTodos());
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM todo2tag"))
                && FreshCache::exec(QStringLiteral("DELETE FROM tag")));
        // "outdoor" belongs to one to-do and "travel" to one journal entry. Sized by the journal's
        // counts, "travel" would be the larger of the two.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                                "VALUES (3, 'outdoor', 0, 1), (4, 'travel', 1, 0)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (3, 1)")));
        WindowMgrTodos window;
        QMap<QString, int> sizes;
        const QTextDocument *document = child<QTextBrowser>(&window, "tagCloud")->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isAnchor())
                    sizes.insert(it.fragment().text(), format.property(QTextFormat::FontSizeAdjustment).toInt());
            }
        }
        QCOMPARE(sizes.keys(), (QStringList{"outdoor", "travel"}));
        QVERIFY(sizes.value(QStringLiteral("travel")) < sizes.value(QStringLiteral("outdoor")));
    }

    // ---- Record ----
    void choosingATemplateStoresTheRecordAndItsLink()
    {
        Manager m;
        RcTemplate *tmpl = storedTemplate();
        QVERIFY(tmpl);
        m.press("inboxButton");
        // Without a to-do there is nothing the record could be linked to, and the same goes for a
        // template id that does not exist. Both must be turned down before a record is made.
        QVERIFY(!m->attachNewRecord(tmpl->getId())); // no to-do shown
        QVERIFY(clickTodo(m.get(), 1));
        QVERIFY(!m->attachNewRecord(tmpl->getId() + 50));
        QVERIFY(m->attachNewRecord(tmpl->getId()));
        RcTemplateInstance *record = gpBuf->getTodoItem(1)->getRecord();
        QVERIFY(record && record->getId() > 0);
        // A new record starts with its template's name as its notes.
        QCOMPARE(record->getNotes(), QStringLiteral("Chores"));
        // The link is in the journal without a save of the to-do: attaching stores record and link
        // together.
        QCOMPARE(stored(QStringLiteral("tiid"), 1).toInt(), record->getId());
        // A second template replaces the link; the first record stays stored.
        QVERIFY(m->attachNewRecord(tmpl->getId()));
        QVERIFY(gpBuf->getTodoItem(1)->getRecord() != record);
        // Both records exist, though just the second is linked. Replacing a record does not delete
        // the old one, since it can be used elsewhere.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 2);
        // Deleting the to-do leaves its record.
        SeamRecorder seams;
        seams.messageAnswers << QMessageBox::Yes;
        // Chooses the row from the program, which is enough for the delete command; the record
        // count below must not change with it.
        m->todoList()->setCurrentIndex(m->proxy()->findIndexByTodoId(1));
        m->todoList()->deleteTodo();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 2);
    }

    // The record's notes and its text values are the writer's text, whatever
    // they look like: the "Record" tab shows them as stored, and after a key
    // typed at the end and "Save To-Do and Record" they are stored as they
    // were plus that key.
    void theRecordsTextsAreShownAndStoredAsTyped_data()
    {
        QTest::addColumn<QString>("caption"); // the row: "Record Notes" or the text field's
        QTest::addColumn<QString>("stored");
        const QList<QPair<const char *, QString>> texts = MarkupLikeTexts::all();
        // Each markup-like text is tried in both places, the record's notes and its text field,
        // since they are stored in different tables.
        for (const QString &caption : {QStringLiteral("Record Notes"), QStringLiteral("Note")}) {
            for (const auto &text : texts)
                QTest::addRow("%s: %s", qPrintable(caption), text.first) << caption << text.second;
        }
    }
    void theRecordsTextsAreShownAndStoredAsTyped()
    {
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        Manager m;
        QVERIFY(m.ready);
        RcTemplate *tmpl = storedTemplate();
        QVERIFY(tmpl);
        m->resize(1000, 800);
        QVERIFY(showAtFirstSize(m.get()));
        m.press("allTodosButton");
        QVERIFY(clickTodoRow(m.get(), 1));
        QVERIFY(m->attachNewRecord(tmpl->getId()));
        RcTemplateInstance *record = gpBuf->getTodoItem(1)->getRecord();
        QVERIFY(record);
        const bool notes = caption == QLatin1String("Record Notes");
        const QString sql = notes ? QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = %1")
                                  : QStringLiteral("SELECT vs_rcvalue FROM rcvalue_string WHERE vsid = %1");
        // The notes are a column of the record's own row, while a field's value has a row and an
        // id of its own.
        const int rowId = notes ? record->getId() : record->getStringValues()->first()->getId();
        if (notes)
            record->setNotes(stored);
        else
            record->getStringValues()->first()->setStringValue(stored);
        // Stored through the cache, past the form, so the test knows exactly what the journal
        // holds before the form shows it.
        QVERIFY(gpBuf->saveRcTemplateInstance(record));
        QCOMPARE(FreshCache::scalar(sql.arg(rowId)).toString(), stored);
        // Shown anew, as when the writer comes back to the to-do.
        QVERIFY(clickTodoRow(m.get(), 3));
        QVERIFY(clickTodoRow(m.get(), 1));
        auto *tabs = m.find<QTabWidget>("tabs");
        tabs->setCurrentWidget(m.find<QWidget>("recordGroup"));
        QApplication::processEvents();

        auto *form = m.find<TodoTabRecord>("todoRecordForm");
        QTextEdit *editor = nullptr;
        for (int row = 0; row < form->table()->rowCount(); ++row) {
            const auto *label = qobject_cast<QLabel *>(form->table()->cellWidget(row, 1));
            if (label && label->text() == caption) {
                editor = qobject_cast<QTextEdit *>(form->table()->cellWidget(row, 2));
                // The row may lie below the visible part, and the click that follows has to hit
                // the editor.
                form->table()->scrollTo(form->table()->model()->index(row, 2));
            }
        }
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), stored);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        // The click put the cursor somewhere in the text. Ctrl+End takes it to the very end, where
        // the added letter is expected.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_X);
        QTest::mouseClick(m.find<QToolButton>("recordSaveButton"), Qt::LeftButton);
        // The stored text plus one letter and nothing else: no markup added, no characters
        // replaced, no blanks folded.
        QCOMPARE(FreshCache::scalar(sql.arg(rowId)).toString(), stored + QLatin1Char('x'));
        QCOMPARE(editor->toPlainText(), stored + QLatin1Char('x'));
    }

    // The record of the shown to-do deleted in another window (the record
    // manager; or its template's delete, which takes its records along),
    // perhaps with a newer record made then (which took its id while ids
    // were given again): the changes typed into the record form are stored
    // nowhere, the writer is told why, and the form empties; the to-do
    // itself is stored as always.
    void aRecordDeletedInAnotherWindow_data()
    {
        // The rows vary how the record went, whether another was made since, what the writer does
        // next, and whether the form held changes.
        QTest::addColumn<QString>("deleted"); // "record" or "template"
        QTest::addColumn<bool>("newerMade");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("edited");
        QTest::newRow("save") << "record" << false << "save" << true;
        QTest::newRow("save, a newer record made") << "record" << true << "save" << true;
        QTest::newRow("save, its template deleted") << "template" << false << "save" << true;
        QTest::newRow("save, unchanged") << "record" << false << "save" << false;
        QTest::newRow("another to-do chosen") << "record" << false << "click" << true;
        QTest::newRow("another to-do chosen, a newer record made") << "record" << true << "click" << true;
        QTest::newRow("closing") << "record" << false << "close" << true;
    }
    void aRecordDeletedInAnotherWindow()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, newerMade);
        QFETCH(QString, command);
        QFETCH(bool, edited);
        Manager m;
        RcTemplate *tmpl = storedTemplate();
        QVERIFY(tmpl);
        // Copied now, because the template itself is deleted in one of the rows.
        const int templateId = tmpl->getId();
        m.press("allTodosButton");
        QVERIFY(clickTodo(m.get(), 1));
        QVERIFY(m->attachNewRecord(templateId));
        const int recordId = gpBuf->getTodoItem(1)->getRecord()->getId();
        auto *form = m.find<TodoTabRecord>("todoRecordForm");
        // The editor is found by its caption in column 1 and kept: the text typed into it must not
        // end up in any record.
        QTextEdit *note = nullptr;
        for (int row = 0; row < form->table()->rowCount(); ++row) {
            const auto *label = qobject_cast<QLabel *>(form->table()->cellWidget(row, 1));
            if (label && label->text() == QLatin1String("Note"))
                note = qobject_cast<QTextEdit *>(form->table()->cellWidget(row, 2));
        }
        QVERIFY(note);
        if (edited)
            note->setPlainText(QStringLiteral("typed in the to-do manager"));
        // A change to the to-do itself, to see that it is stored even though the record's part
        // fails.
        m.find<QLineEdit>("titleEdit")->setText(QStringLiteral("Call Ann soon"));
        m.find<QLineEdit>("titleEdit")->setModified(true);
        QVERIFY(deleted == QLatin1String("record") ? gpBuf->deleteRcTemplateInstance(recordId)
                                                   : gpBuf->deleteRcTemplate(templateId));
        QString newer;
        int newerId = -1;
        if (newerMade) {
            RcTemplateInstance *next = gpBuf->createTemplateInstance(templateId);
            QVERIFY(next && next->getId() > 0);
            newerId = next->getId();
            // Read from the journal and compared again at the end, to show that the form's
            // contents were not written into the newer record.
            newer =
                FreshCache::scalar(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = %1").arg(newerId))
                    .toString();
        }
        SeamRecorder seams;

        if (command == QLatin1String("save"))
            m.press("recordSaveButton");
        else if (command == QLatin1String("click"))
            QVERIFY(clickTodo(m.get(), 3));
        else
            QVERIFY(m->close());

        if (edited) {
            // "Chores" is the name the form showed. The record is told apart from the to-do, which
            // was saved and gets no message.
            QCOMPARE(seams.messageTexts(), QStringList{"The record \"Chores\" could not be saved."});
            const Seams::MessageRequest &told = seams.messages.first();
            QCOMPARE(told.icon, QMessageBox::Warning);
            QCOMPARE(told.title, QStringLiteral("To-Do Lists"));
            QCOMPARE(told.parent, static_cast<QWidget *>(m.get()));
            QCOMPARE(told.informativeText, DeletedElsewhere::reason());
        } else {
            QVERIFY(seams.messages.isEmpty());
        }
        // Nothing of the form stored, nothing brought back or linked again.
        QCOMPARE(
            FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rcvalue_string WHERE vs_rcvalue LIKE 'typed%'")), 0);
        // One record when a newer one was made and none otherwise, so the deleted one was not
        // stored again.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), newerMade ? 1 : 0);
        if (newerMade)
            QCOMPARE(
                FreshCache::scalar(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = %1").arg(newerId))
                    .toString(),
                newer);
        // The link is gone from the row and the cached to-do, even where a newer record exists
        // that it could have met by its id.
        QCOMPARE(stored(QStringLiteral("tiid"), 1).toInt(), -1);
        QVERIFY(!gpBuf->getTodoItem(1)->getRecord());
        // The to-do is stored, and the form no longer shows the record.
        QCOMPARE(stored(QStringLiteral("title"), 1), QStringLiteral("Call Ann soon"));
        // The form lets go of the record and reports no changes. Otherwise each further save would
        // try, and complain, again.
        QVERIFY(!form->shownRecord());
        QVERIFY(!form->hasChanges());
    }

    // At the window's first size the record form takes the room of its tab,
    // and every column of the record, the values above all, can be read.
    void theRecordFormFillsItsTab()
    {
        Manager m;
        RcTemplate *tmpl = storedTemplate();
        QVERIFY(tmpl);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        m.press("inboxButton");
        QVERIFY(clickTodo(m.get(), 1));
        QVERIFY(m->attachNewRecord(tmpl->getId()));
        auto *tabs = m.find<QTabWidget>("tabs");
        auto *page = m.find<QWidget>("recordGroup");
        tabs->setCurrentWidget(page);
        // Lets the layout run after the page came to the front; before that the sizes measured
        // below would be old ones.
        QApplication::processEvents();
        auto *form = m.find<QWidget>("todoRecordForm");
        QVERIFY(form->isVisible());
        QCOMPARE(form->parentWidget(), page);
        const QRect room = page->contentsRect();
        // Integer arithmetic: at least nine tenths of the page's width and half of its height. The
        // bounds are loose, so margins and the buttons beside the form do not matter.
        QVERIFY2(form->width() >= room.width() * 9 / 10 && form->height() >= room.height() / 2,
                 qPrintable(QStringLiteral("form %1x%2 in %3x%4")
                                .arg(form->width())
                                .arg(form->height())
                                .arg(room.width())
                                .arg(room.height())));
        auto *table = form->findChild<QTableWidget *>(QStringLiteral("recordTable"));
        // Template name, description, notes and the one text field.
        QCOMPARE(table->rowCount(), 4);
        QVERIFY2(table->viewport()->height() >= table->rowHeight(0) * 3,
                 qPrintable(QString::number(table->viewport()->height())));
        // The right edge of the value column within the viewport. If it lies beyond the viewport's
        // width, the writer has to scroll sideways to read a value.
        const int valueRight = table->columnViewportPosition(2) + table->columnWidth(2);
        QVERIFY2(valueRight <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(valueRight).arg(table->viewport()->width())));
        // The value column gets at least a third of the width: with a viewport of 600 pixels that
        // is 200.
        QVERIFY2(table->columnWidth(2) >= table->viewport()->width() / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(table->columnWidth(2)).arg(table->viewport()->width())));
        const int lastRight = table->columnViewportPosition(3) + table->columnWidth(3);
        QVERIFY(lastRight <= table->viewport()->width());
    }

    void aCancelledTemplateChoiceAttachesNoRecord()
    {
        Manager m;
        SeamRecorder seams;
        QString title;
        {
            ModalAnswer answer([&title](QWidget *modal) {
                title = modal->windowTitle();
                static_cast<QDialog *>(modal)->reject();
            });
            // The press returns after the dialog was cancelled, so seen() can be asked right after
            // it.
            m.press("selectTemplateButton");
            QVERIFY(answer.seen());
        }
        QCOMPARE(title, QStringLiteral("Select a Record Template"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 0);
        // No opener is registered for the export wizard at this point, so the command says that it
        // is not available. The next test registers one.
        m->findChild<QAction *>(QStringLiteral("exportAct"))->trigger();
        QCOMPARE(seams.messageTexts(), (QStringList{"Exporting To-Dos is not available yet."}));
    }

    void exportOpensTheRegisteredWizard()
    {
        Manager m;
        QWidget *asker = nullptr;
        QWidget wizard;
        // The opener stands in for the wizard's module and remembers which window asked. It hands
        // back a widget that the test owns.
        WindowLinks::setOpener(WindowLinks::Link::TodoExportWizard,
                               [&asker, &wizard](QWidget *from, const QVariant &) -> QWidget * {
                                   asker = from;
                                   return &wizard;
                               });
        SeamRecorder seams;
        m->findChild<QAction *>(QStringLiteral("exportAct"))->trigger();
        // Taken back before the checks: the opener refers to local variables, and a failing check
        // would return with it still registered.
        WindowLinks::setOpener(WindowLinks::Link::TodoExportWizard, {});
        QCOMPARE(asker, m.get());
        QVERIFY(seams.messageTexts().isEmpty());
    }

    // ---- Opened by the lower layers ----
    // Start-up, the journal manager's button and every window's Tools entry
    // reach the to-do manager through the window links; each request makes a
    // new window.
    void theToolsEntryOpensANewManager()
    {
        FixedClock clock(kNow);
        FreshCache cache;
        QVERIFY(cache.isReady() && makeTodos());
        registerTodoWindows();
        // Any window with the common Tools menu would do, so the base class itself is used.
        WindowMain base(nullptr);
        // The managers are made behind the window links, which give no pointer to the test. They
        // are therefore looked up among the visible top-level windows.
        const auto managers = [] {
            QList<WindowMgrTodos *> shown;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *manager = qobject_cast<WindowMgrTodos *>(top); manager && manager->isVisible())
                    shown << manager;
            }
            return shown;
        };
        base.showRecordTodo(); // Tools > "To-Do List..."
        base.showRecordTodo();
        const QList<WindowMgrTodos *> opened = managers();
        // Removed at once, so that a check that fails and returns does not leave the opener
        // registered for other tests.
        WindowLinks::setOpener(WindowLinks::Link::TodoManager, {});
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened.at(0) != opened.at(1));
        QCOMPARE(sortedTitles(opened.at(0)), (QStringList{"Pay bill", "Pour concrete"}));
        qDeleteAll(opened); // before the cache they point into
    }

    // A click on the "Est" header orders the estimates as durations,
    // minutes ("m") before months ("M"), both ways; the cells keep their
    // texts.
    void theEstHeaderSortsEstimatesAsDurations()
    {
        QString rows;
        // The number rises while the units are mixed. Sorted by number alone the order would be 1,
        // 2, 3 and so on, which no correct order by duration matches.
        const char *const estimates[] = {"1, 'TTU_MONTHS'", "2, 'TTU_DAYS'",    "3, 'TTU_HOURS'",
                                         "4, 'TTU_WEEKS'",  "5, 'TTU_MINUTES'", "6, 'TTU_MINUTES'"};
        for (int i = 0; i < 6; ++i) {
            // Ids 11 to 16, above those of the fixture, with titles "later 11" to "later 16". The
            // third flag is Someday, the box the test opens. The first row gets no comma in front.
            rows += QStringLiteral("%1(%2, 'later %2', '', '', -1, -1, -1, 0, %3, 'N', 'N', 'Y', 'N', 'N', '', "
                                   "'2012-01-01 08:00:00', 0)")
                        .arg(i == 0 ? QString() : QStringLiteral(", "))
                        .arg(11 + i)
                        .arg(QLatin1String(estimates[i]));
        }
        Manager m(QStringLiteral("INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, "
                                 "pct_complete, est_time_completion, est_time_units, in_inbox, in_todaybox, "
                                 "in_somedaybox, in_nextbox, in_trashbox, rel_order, completion_date, notify_days) "
                                 "VALUES ")
                  + rows);
        QVERIFY(m.ready);
        QVERIFY(showAtFirstSize(m.get()));
        m.press("somedayButton");
        // The position of the column within this box, which is not the same in all of them.
        const int est = int(TodoBoxes::columns(TB_SOMEDAY).indexOf(TC_ESTIMATE));
        QHeaderView *header = m->todoList()->header();
        QCOMPARE(m->proxy()->headerData(est, Qt::Horizontal).toString(), QStringLiteral("Est"));
        const auto clickEst = [&] {
            // The middle of the header section; near its edge a press would begin to change the
            // width instead of sorting.
            const QPoint middle(header->sectionViewportPosition(est) + header->sectionSize(est) / 2,
                                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
        };
        const auto shownEstimates = [&] {
            QStringList texts;
            for (int row = 0; row < m->proxy()->rowCount(); ++row)
                texts << m->proxy()->index(row, est).data().toString();
            return texts;
        };
        // Seven rows: the six from above and "Read book" of the fixture with its 0 hours. Five and
        // six minutes show that equal units still go by the number.
        const QStringList ascending{"0 h", "5 m", "6 m", "3 h", "2 d", "4 w", "1 M"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        clickEst();
        QCOMPARE(header->sortIndicatorSection(), est);
        // The test does not care which direction the first click gives. It takes it from the
        // header and expects the opposite from the second click.
        const Qt::SortOrder first = header->sortIndicatorOrder();
        QCOMPARE(shownEstimates(), first == Qt::AscendingOrder ? ascending : descending);
        clickEst();
        QVERIFY(header->sortIndicatorOrder() != first);
        QCOMPARE(shownEstimates(), first == Qt::AscendingOrder ? descending : ascending);
    }

    // ---- Printing ----
    void printingLaysOutThePrintedTable()
    {
        Manager m;
        // Enough to-dos for more than one page.
        for (int i = 0; i < 80; ++i) {
            KvTodo *todo = gpBuf->createTodo();
            // Two digits with a leading zero, so that the titles sort as text in the order they
            // were made.
            todo->setTitle(QStringLiteral("Printed %1").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(gpBuf->saveTodo(todo));
        }
        m.press("somedayButton");
        // The printed table follows the list's sorting, so the expected text below is built for
        // the same box and the same column.
        m->todoList()->sortByColumn(1, Qt::DescendingOrder); // "Est"
        const QString path = TestEnvironment::newTempPath(QStringLiteral("todos.pdf"));
        // Takes the place of the print dialog: it points the printer to a file and returns true,
        // as if the writer had pressed OK.
        Seams::setPrintDialog([&](QPrinter *printer, QWidget *) {
            toPdf(printer, path);
            return true;
        });
        m->printTodos();
        const QString body = gpBuf->BuildHtmlForTodos(0, TB_SOMEDAY, 1);
        // Shows that the expected text holds the new to-dos, so that the page count is about them.
        QVERIFY(
            body.contains(QStringLiteral("<tr><td>0%</td><td>0 h</td><td>5</td><td>Printed 00</td><td></td></tr>")));
        QPrinter printer(QPrinter::ScreenResolution);
        toPdf(&printer, TestEnvironment::newTempPath(QStringLiteral("measure.pdf")));
        // Laid out a second time by the same class, since the number of pages depends on fonts and
        // paper. It has to be more than one, or a printout cut after the first page would go
        // unnoticed.
        PagedPrintout expected(QString(), QStringLiteral("footer"), body, true);
        const int pages = expected.layOut(&printer);
        QVERIFY(pages > 1);
        QCOMPARE(pdfPageCount(path), pages);

        // Cancelled: nothing is printed.
        const QString cancelled = TestEnvironment::newTempPath(QStringLiteral("cancelled.pdf"));
        // The printer gets its file and the answer is false, which is Cancel. If printing went on
        // regardless, the file would exist.
        Seams::setPrintDialog([&](QPrinter *dialogPrinter, QWidget *) {
            toPdf(dialogPrinter, cancelled);
            return false;
        });
        m->printTodos();
        QVERIFY(!QFile::exists(cancelled));

        // A file that cannot be written: the writer is told why.
        SeamRecorder seams;
        // A file in a folder that does not exist, so opening it for writing fails. The path has to
        // appear in the reason given to the writer.
        const QString nowhere = TestEnvironment::newTempPath(QStringLiteral("missing")) + QStringLiteral("/todos.pdf");
        Seams::setPrintDialog([&](QPrinter *dialogPrinter, QWidget *) {
            toPdf(dialogPrinter, nowhere);
            return true;
        });
        m->printTodos();
        QCOMPARE(seams.messageTexts(), QStringList{"The To-Do list could not be printed."});
        QVERIFY2(seams.messages.first().informativeText.contains(nowhere),
                 qPrintable(seams.messages.first().informativeText));
        QVERIFY(!QFile::exists(nowhere));
    }

    // ---- Closing ----
    void closingStoresTheTodoAndTheSettings()
    {
        {
            // The inner block ends the first manager and its journal before the settings are read
            // and a second manager opens.
            Manager m;
            m.press("inboxButton");
            QVERIFY(clickTodo(m.get(), 1));
            m.find<QPlainTextEdit>("notesEdit")->setPlainText(QStringLiteral("on closing"));
            m->resize(700, 500);
            m->move(40, 50);
            // Closing stores two things: the pending change of the notes, and the window's size
            // and place.
            QVERIFY(m->close());
            QCOMPARE(stored(QStringLiteral("notes"), 1), QStringLiteral("on closing"));
        }
        QSettings settings;
        settings.beginGroup(QStringLiteral("WindowMgrTodos"));
        QCOMPARE(settings.value(QStringLiteral("size")).toSize(), QSize(700, 500));
        QVERIFY(settings.contains(QStringLiteral("listSize")));
        // Replaces the stored list size by a bare 5. The second manager still has to open with the
        // window's own size and place as they were stored.
        settings.setValue(QStringLiteral("listSize"), 5);
        settings.endGroup();
        Manager again;
        QCOMPARE(again->size(), QSize(700, 500));
        QCOMPARE(again->pos(), QPoint(40, 50));
    }
};

MERIDANE_TEST_MAIN(TestWindowMgrTodos)
#include "tst_windowmgrtodos.moc"
