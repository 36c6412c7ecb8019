// The project dialog (choosing, adding, renaming and deleting projects) and
// the schedule dialog with its one-time page.
#include "freshcache.h"
#include "genericanswers.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"
#include "writelock.h"

#include "model/kvschedule.h"
#include "model/kvtodoproject.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "todos/dialogschedule.h"
#include "todos/dialogtreeprojects.h"
#include "todos/scdpageonce.h"
#include "widgets/dialoggeneric.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
// The time of the fixed clock in the tests where a missing due date has to show as today.
const QDateTime kNow(QDate(2012, 3, 10), QTime(9, 30));

// Finds a widget at any depth by its type and object name, null when none matches. The object
// names are thus part of what these tests rely on: a field renamed in a dialog has to be renamed
// here.
template<class T>
T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Lists the roots only, in the order the tree shows them, so a child such as Garden does not
// appear in it.
QStringList topLevelNames(const QTreeWidget *tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names << tree->topLevelItem(i)->text(0);
    return names;
}

// Fills the generic dialog's name and description and presses OK, after
// noting what it showed.
struct GenericAnswer
{
    // Filled by position, the two to type first. The shown texts are results and start empty.
    QString name;
    QString description;
    QString shownName;
    QString shownDescription;

    // Reads the fields before it overwrites them; the other way round it would note its own input.
    // The tests call it through a lambda that holds it by reference, so that what it noted is left
    // in their own object.
    void operator()(QWidget *modal)
    {
        auto *dialog = qobject_cast<DialogGeneric *>(modal);
        QVERIFY(dialog);
        shownName = dialog->getText1();
        shownDescription = dialog->getText3();
        dialog->setText1(name);
        dialog->setText3(description);
        dialog->accept();
    }
};

// Work (1) with the child Garden (3), Home (2).
void makeProjects()
{
    // The tests know the projects by number, which follows from the order of creation in a fresh
    // journal: Work 1, Home 2, Garden 3. Garden names 1 as its parent, so Work has to come first.
    gpBuf->createTodoProject(0, QStringLiteral("Work"), QStringLiteral("the job"), QString());
    gpBuf->createTodoProject(0, QStringLiteral("Home"), QString(), QString());
    gpBuf->createTodoProject(1, QStringLiteral("Garden"), QStringLiteral("outside"), QString());
}

// Makes a schedule that is not stored yet. It leaves the notify date unset; a test that expects a
// particular one sets it itself or lets the dialog work it out.
KvSchedule scheduleOf(int interval, const QDate &due, int lead)
{
    KvSchedule schedule;
    schedule.setIntervalType(interval);
    schedule.setDueDate(due);
    schedule.setNotifyDays(lead);
    return schedule;
}
} // namespace

// Tests that need the journal make their FreshCache before the dialogs, so that the journal is
// destroyed after the dialogs that use it.
class TestTodoDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failed one, so a
    // seam one test replaced does not reach the next.
    void cleanup() { Seams::resetAll(); }

    // ---- Project dialog ----
    void withoutProjectsNothingIsSelected()
    {
        FreshCache cache;
        DialogTreeProjects dialog(nullptr);
        QCOMPARE(child<QTreeWidget>(&dialog, "projectTree")->topLevelItemCount(), 0);
        // 0 means that nothing is chosen. It differs from -1, which the dialog returns when the
        // writer ticks the box for no project.
        QCOMPARE(dialog.getSelectedProjectId(), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select a Project"));
    }

    void theCurrentProjectIsPreselected()
    {
        FreshCache cache;
        makeProjects();
        DialogTreeProjects dialog(nullptr);
        auto *tree = child<QTreeWidget>(&dialog, "projectTree");
        // Sorted by name: Work was created first but stands second.
        QCOMPARE(topLevelNames(tree), (QStringList{"Home", "Work"}));
        // Garden lies below Work, so the choice has to reach into the branches and not only the
        // top level.
        dialog.selectProject(3);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Garden"));
        QCOMPARE(child<QLineEdit>(&dialog, "selectedLine")->text(), QStringLiteral("Garden"));
        QCOMPARE(child<QTextEdit>(&dialog, "descriptionView")->toPlainText(), QStringLiteral("outside"));
        QCOMPARE(dialog.getSelectedProjectId(), 3);

        // A to-do without a project: nothing chosen, OK keeps it without one.
        dialog.selectProject(-1);
        QCOMPARE(dialog.getSelectedProjectId(), 0);
        QVERIFY(child<QLineEdit>(&dialog, "selectedLine")->text().isEmpty());
    }

    // The chosen project's description is shown as written: markup as
    // text, its line breaks and runs of blanks kept.
    void theDescriptionIsShownAsWritten()
    {
        FreshCache cache;
        // Each part would change under another treatment: the tags and the ampersand if read as
        // markup, the two blanks and the empty line if white space were folded.
        const QString description = QStringLiteral("Use <b>bold</b> & more\n  two  blanks\n\nlast");
        gpBuf->createTodoProject(0, QStringLiteral("Work"), description, QString());
        DialogTreeProjects dialog(nullptr);
        // No project is selected first: the dialog opens with its first one chosen, and here that
        // is the only one.
        QCOMPARE(child<QTextEdit>(&dialog, "descriptionView")->toPlainText(), description);
    }

    void noProjectOverridesTheSelection()
    {
        FreshCache cache;
        makeProjects();
        DialogTreeProjects dialog(nullptr);
        dialog.selectProject(2);
        auto *none = child<QCheckBox>(&dialog, "noProjectCheck");
        none->setChecked(true);
        // The tick wins over the project still chosen in the tree, and -1 tells the caller to take
        // the to-do out of its project.
        QCOMPARE(dialog.getSelectedProjectId(), -1);
        QVERIFY(!child<QTreeWidget>(&dialog, "projectTree")->isEnabled());
        QVERIFY(!child<QLineEdit>(&dialog, "selectedLine")->isEnabled());
        none->setChecked(false);
        // The choice outlives the tick: project 2 is returned again without being selected a
        // second time.
        QCOMPARE(dialog.getSelectedProjectId(), 2);
        QVERIFY(child<QTreeWidget>(&dialog, "projectTree")->isEnabled());
    }

    void renamingStartsFromTheCurrentNameAndNeedsOne()
    {
        FreshCache cache;
        makeProjects();
        SeamRecorder seams;
        DialogTreeProjects dialog(nullptr);
        dialog.selectProject(1);
        // A name of blanks alone counts as no name. The description is changed too, to show that a
        // refused name stores neither of the two.
        GenericAnswer empty{QStringLiteral("  "), QStringLiteral("gone"), {}, {}};
        {
            // Has to be in place before renameProject(), which waits in the modal dialog until
            // someone answers it. The block ends this answer before the next one is set up.
            ModalAnswer answer([&](QWidget *modal) { empty(modal); });
            dialog.renameProject();
        }
        QCOMPARE(empty.shownName, QStringLiteral("Work"));
        QCOMPARE(empty.shownDescription, QStringLiteral("the job"));
        QCOMPARE(seams.messageTexts(), QStringList{"A project needs a name."});
        QCOMPARE(cache->getTodoProject(1)->getName(), QStringLiteral("Work"));
        QCOMPARE(cache->getTodoProject(1)->getDescription(), QStringLiteral("the job"));
        QVERIFY(!dialog.projectsWereModified());

        GenericAnswer renamed{QStringLiteral("Office"), QStringLiteral("desk"), {}, {}};
        {
            ModalAnswer answer([&](QWidget *modal) { renamed(modal); });
            dialog.renameProject();
        }
        QCOMPARE(cache->getTodoProject(1)->getName(), QStringLiteral("Office"));
        // Read from the table itself, since the buffer checked above could hold the new name while
        // the row still had the old one.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT coll_description FROM collection_todoproject "
                                                   "WHERE coll_id = 1"))
                     .toString(),
                 QStringLiteral("desk"));
        QVERIFY(dialog.projectsWereModified());
        // The tree is filled anew after the rename and stays sorted: Office takes its place after
        // Home.
        QCOMPARE(topLevelNames(child<QTreeWidget>(&dialog, "projectTree")), (QStringList{"Home", "Office"}));
    }

    void addingProjects()
    {
        FreshCache cache;
        makeProjects();
        SeamRecorder seams;
        DialogTreeProjects dialog(nullptr);
        // The answers are queued and used up in order, one for each name the dialog asks for.
        seams.textAnswers << QString() << QStringLiteral("");
        dialog.addRootProject(); // cancelled
        dialog.addRootProject(); // empty name
        QCOMPARE(cache->getAllTodoProjects().size(), 3);
        QVERIFY(!dialog.projectsWereModified());

        seams.textAnswers << QStringLiteral("Travel");
        dialog.addRootProject();
        QCOMPARE(seams.textRequests.last().title, QStringLiteral("Create a Root Level Project"));
        QVERIFY(dialog.projectsWereModified());
        auto *tree = child<QTreeWidget>(&dialog, "projectTree");
        // The new root is sorted in between the two old ones, not added at the end.
        QCOMPARE(topLevelNames(tree), (QStringList{"Home", "Travel", "Work"}));

        dialog.selectProject(2);
        seams.textAnswers << QStringLiteral("Kitchen");
        dialog.addChildProject();
        QCOMPARE(seams.textRequests.last().title, QStringLiteral("Create a Child Project of the Project of 'Home'"));
        // Numbers go on from the three of makeProjects(): Travel got 4 and Kitchen gets 5. The two
        // attempts without a name used up none.
        KvTodoProject *kitchen = cache->getTodoProject(5);
        QVERIFY(kitchen);
        QCOMPARE(kitchen->getParentId(), 2);
        // A new child is asked for by name only, so its description starts empty.
        QCOMPARE(kitchen->getDescription(), QString());
    }

    void deletingTheSelectedProject()
    {
        FreshCache cache;
        makeProjects();
        SeamRecorder seams;
        DialogTreeProjects dialog(nullptr);
        dialog.selectProject(1);
        // The first deletion is turned down and the second confirmed, so the same call is seen to
        // leave the project and then to remove it.
        seams.messageAnswers << QMessageBox::No << QMessageBox::Yes;
        dialog.deleteProject();
        QVERIFY(cache->getTodoProject(1));
        dialog.deleteProject();
        QCOMPARE(seams.messages.last().text,
                 QStringLiteral("Are you sure that you want to delete the project of : \n\n'Work' \n"));
        QVERIFY(!cache->getTodoProject(1));
        QVERIFY(!cache->getTodoProject(3)); // the child goes too
        QCOMPARE(topLevelNames(child<QTreeWidget>(&dialog, "projectTree")), QStringList{"Home"});
        // The old choice stays shown; the caller finds no such project.
        QCOMPARE(child<QLineEdit>(&dialog, "selectedLine")->text(), QStringLiteral("Work"));
        QCOMPARE(dialog.getSelectedProjectId(), 1);
    }

    // A change the journal database refuses says so, with the database's
    // reason, and counts as no change.
    void refusedChangesSaySo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refused"); // the statement the trigger refuses
        QTest::addColumn<QString>("message");
        QTest::newRow("root") << "root"
                              << "INSERT"
                              << "The project \"Travel\" could not be created.";
        QTest::newRow("child") << "child"
                               << "INSERT"
                               << "The project \"Travel\" could not be created.";
        QTest::newRow("rename") << "rename"
                                << "UPDATE"
                                << "The project \"Work\" could not be renamed.";
        QTest::newRow("delete") << "delete"
                                << "DELETE"
                                << "The project \"Work\" could not be deleted.";
    }
    void refusedChangesSaySo()
    {
        QFETCH(QString, command);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        FreshCache cache;
        makeProjects();
        // Created after makeProjects(), whose inserts it would refuse as well. ABORT fails the
        // statement and undoes it, with the given text as the database's error message.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON collection_todoproject BEGIN "
                                                "SELECT RAISE(ABORT, 'the disk is full'); END")
                                     .arg(refused)));
        SeamRecorder seams;
        // Only the deletion asks a question and only the two additions ask for a name. The answers
        // for all the commands are set up together, and those a command does not need go unused.
        seams.messageAnswers << QMessageBox::Yes;
        seams.textAnswers << QStringLiteral("Travel");
        DialogTreeProjects dialog(nullptr);
        dialog.selectProject(1);
        // A refused name comes back; the writer then cancels.
        GenericAnswers renamed({[](DialogGeneric *d) {
                                    d->setText1(QStringLiteral("Office"));
                                    d->accept();
                                },
                                [](DialogGeneric *d) { d->reject(); }});
        if (command == QLatin1String("root"))
            dialog.addRootProject();
        else if (command == QLatin1String("child"))
            dialog.addChildProject();
        else if (command == QLatin1String("rename"))
            dialog.renameProject();
        else
            dialog.deleteProject();
        QVERIFY(!seams.messages.isEmpty());
        QCOMPARE(seams.messages.last().text, message);
        // The main text names the project and the command that failed; the database's reason
        // belongs in the informative text below it.
        QVERIFY2(seams.messages.last().informativeText.contains(QLatin1String("the disk is full")),
                 qPrintable(seams.messages.last().informativeText));
        QVERIFY(!dialog.projectsWereModified());
        QCOMPARE(cache->getAllTodoProjects().size(), 3);
        // The buffer must not run ahead of the database: after a refused rename it still has the
        // old name, and the count above shows the same for additions and deletions.
        QCOMPARE(cache->getTodoProject(1)->getName(), QStringLiteral("Work"));
    }

    // A project name the journal refuses (another program holds it) says
    // why, and the box comes back with what the writer typed; once the
    // journal is free, that is stored, once.
    void aRefusedProjectNameIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // name|description|parent of the projects named Travel or Work
        QTest::newRow("root") << "root"
                              << "The project \"Travel\" could not be created."
                              << "Work|the job|0;Travel||0";
        QTest::newRow("child") << "child"
                               << "The project \"Travel\" could not be created."
                               << "Work|the job|0;Travel||1";
        QTest::newRow("rename") << "rename"
                                << "The project \"Work\" could not be renamed."
                                << "Travel|by train|0";
    }
    void aRefusedProjectNameIsAskedForAgain()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        FreshCache cache;
        makeProjects();
        DialogTreeProjects dialog(nullptr);
        dialog.selectProject(1);
        // Taken after makeProjects(), which has to write, and before the command, whose write then
        // meets a locked database.
        auto lock = std::make_unique<WriteLock>(cache.path());
        QVERIFY(lock->isHeld());
        SeamRecorder seams;
        QStringList offered;
        // Answers the name requests of the two additions and notes in `offered` what each box held
        // as it opened. The rename uses the generic dialog instead and is answered by the steps
        // below.
        answerNamesUntilReleased(*lock, offered, QStringLiteral("Travel"));
        GenericAnswers renamed({[](DialogGeneric *d) {
                                    d->setText1(QStringLiteral("Travel"));
                                    d->setText3(QStringLiteral("by train"));
                                    d->accept();
                                },
                                [&lock](DialogGeneric *d) {
                                    // Frees the journal and presses OK without typing, so what
                                    // gets stored can only be what the box brought back from the
                                    // first try.
                                    lock->release();
                                    d->accept();
                                },
                                [](DialogGeneric *d) { d->reject(); }});
        if (command == QLatin1String("root"))
            dialog.addRootProject();
        else if (command == QLatin1String("child"))
            dialog.addChildProject();
        else
            dialog.renameProject();
        if (command == QLatin1String("rename")) {
            // Two showings: the refused try and the one that succeeded. The third step above would
            // cancel a box that came back once more, and this count shows that it was not needed.
            QCOMPARE(renamed.shown.size(), 2);
            QCOMPARE(renamed.shown.at(1).mid(0, 2), (QStringList{"Travel", "by train"}));
        } else {
            // The first box opened empty, the second with the name that had been refused.
            QCOMPARE(offered, (QStringList{QString(), "Travel"}));
        }
        // One message for the one refused write; the repeat that succeeds says nothing.
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the change: database is locked."));
        // Joins the rows in the order of their ids, as name, description and parent. After the
        // rename only "Travel|by train|0" is left, since project 1 is no longer called Work; a
        // name stored twice would show as another part.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(coll_name || '|' || coll_description || '|' "
                                                   "|| parent_id, ';') FROM (SELECT * FROM collection_todoproject "
                                                   "WHERE coll_name IN ('Travel', 'Work') ORDER BY coll_id)"))
                     .toString(),
                 stored);
        QVERIFY(dialog.projectsWereModified());
    }

    // A project another window deleted while its rename dialog was open is
    // not brought back: the rename says why and leaves the projects as they are.
    void aRenameOfAProjectDeletedMeanwhileSaysSo()
    {
        FreshCache cache;
        makeProjects();
        DialogTreeProjects dialog(nullptr);
        dialog.selectProject(2); // Home
        SeamRecorder seams;
        GenericAnswers renamed({[](DialogGeneric *d) {
            // Runs while the rename dialog is open, before its OK, so the project is already gone
            // when the new name is to be written.
            QVERIFY(gpBuf->deleteTodoProject(2));
            d->setText1(QStringLiteral("House"));
            d->accept();
        }});
        dialog.renameProject();
        // Unlike the name a locked journal refuses, this one is not asked for again: with the
        // project gone, no second try could store it.
        QCOMPARE(renamed.shown.size(), 1);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY2(seams.messages.first().text.contains(QLatin1String("Home")),
                 qPrintable(seams.messageTexts().join('\n')));
        // Looks for both names: a row with the old one would mean that the deletion was undone,
        // one with the new one that the rename created a project.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_todoproject WHERE coll_name IN "
                                                  "('Home', 'House')")),
                 0);
    }

    // A project clicked and unselected again with Ctrl stays current but is
    // not chosen: it is neither renamed nor deleted. (The dialog opens with
    // its first project chosen, so the tree's focus makes no row current.)
    void aProjectNobodyChoseIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void aProjectNobodyChoseIsLeftAlone()
    {
        QFETCH(QString, command);
        FreshCache cache;
        makeProjects();
        SeamRecorder seams;
        // A yes stands ready so that a deletion wrongly offered would go through and show in the
        // project count.
        seams.messageAnswers << QMessageBox::Yes;
        DialogTreeProjects dialog(nullptr);
        dialog.show();
        // The clicks below are mouse events on the tree, so the dialog has to be on the screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = child<QTreeWidget>(&dialog, "projectTree");
        // Row 1 is Work because the tree is sorted, with Home in row 0.
        clickThenControlClick(tree, tree->model()->index(1, 0)); // Work
        // Makes sure the clicks produced the state under test, a row that is current but not
        // selected. Without it the checks below could pass for another reason.
        QVERIFY(hasUnchosenCurrentRow(tree));
        GenericAnswer renamed{QStringLiteral("Office"), QString(), {}, {}};
        // Would answer a rename dialog if one opened, so that a failure shows in seen() and does
        // not leave the test waiting in the modal dialog.
        ModalAnswer answer([&](QWidget *modal) { renamed(modal); });
        if (command == QLatin1String("rename"))
            dialog.renameProject();
        else
            dialog.deleteProject();
        QVERIFY(!answer.seen());
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(topLevelNames(tree), (QStringList{"Home", "Work"}));
        QCOMPARE(cache->getAllTodoProjects().size(), 3);
        QVERIFY(!dialog.projectsWereModified());
    }

    // ---- Schedule dialog ----
    void aToDoWithoutScheduleOpensOnNoSchedule()
    {
        FreshCache cache;
        FixedClock clock(kNow);
        KvSchedule none; // what a to-do without a stored schedule carries
        DialogSchedule dialog(&none);
        QVERIFY(child<QCheckBox>(&dialog, "noScheduleCheck")->isChecked());
        QVERIFY(!child<QComboBox>(&dialog, "typeCombo")->isEnabled());
        QVERIFY(!child<ScdPageOnce>(&dialog, "pageOnce")->isEnabled());
        // The disabled fields already hold a usable start, one time, today and no lead days, for a
        // writer who unticks the box.
        QCOMPARE(child<QComboBox>(&dialog, "typeCombo")->currentText(), QStringLiteral("One time only"));
        QCOMPARE(child<QDateEdit>(&dialog, "dueDateEdit")->date(), kNow.date());
        QCOMPARE(child<QSpinBox>(&dialog, "leadDaysSpin")->value(), 0);

        KvSchedule *chosen = dialog.getSelectedSchedule();
        // The dialog returns a schedule of its own, already stored: it has a row and a positive id
        // even though its type says that there is no schedule.
        QVERIFY(chosen && chosen != &none);
        QCOMPARE(chosen->getIntervalType(), int(SCD_NONE));
        QVERIFY(chosen->getId() > 0);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT interval_type FROM schedules WHERE schd_id = %1")
                                        .arg(chosen->getId()))
                     .toString(),
                 QStringLiteral("SCD_NONE"));
        QCOMPARE(none.getId(), -1); // the caller's schedule is untouched
    }

    void aOneTimeSchedule()
    {
        FreshCache cache;
        KvSchedule stored = scheduleOf(SCD_DATE, QDate(2012, 5, 1), 4);
        stored.setName(QStringLiteral("kept"));
        QVERIFY(cache->saveSchedule(&stored) > 0);
        DialogSchedule dialog(&stored);
        QVERIFY(!child<QCheckBox>(&dialog, "noScheduleCheck")->isChecked());
        QCOMPARE(child<QDateEdit>(&dialog, "dueDateEdit")->date(), QDate(2012, 5, 1));
        QCOMPARE(child<QSpinBox>(&dialog, "leadDaysSpin")->value(), 4);
        child<QDateEdit>(&dialog, "dueDateEdit")->setDate(QDate(2012, 3, 10));
        child<QSpinBox>(&dialog, "leadDaysSpin")->setValue(3);
        KvSchedule *chosen = dialog.getSelectedSchedule();
        // The id stays, so the row is updated in place. The count of one below shows that no
        // second row was written.
        QCOMPARE(chosen->getId(), stored.getId());
        QCOMPARE(chosen->getIntervalType(), int(SCD_DATE));
        QCOMPARE(chosen->getStatus(), int(SCDSTAT_OK));
        QCOMPARE(chosen->getDueDate(), QDate(2012, 3, 10));
        QCOMPARE(chosen->getNotifyDays(), 3);
        // The date the to-do enters the Today box is the due date less the lead days: 10 March
        // less 3 is 7 March.
        QCOMPARE(chosen->getNotifyDate(), QDate(2012, 3, 7));
        // The form has no field for the name, so it has to be carried over from the schedule the
        // dialog was given.
        QCOMPARE(chosen->getName(), QStringLiteral("kept"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 1);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT due_date || ' ' || notify_date FROM schedules"))
                     .toString(),
                 QStringLiteral("2012-03-10 2012-03-07"));
    }

    // Tab goes through the form top to bottom, left to right, every field
    // reached, then to the buttons, and round again; Shift+Tab goes back the
    // same way. (The date field takes Tab for its day, month and year first,
    // as every date field does.)
    void tabFollowsTheForm()
    {
        FreshCache cache;
        // One with a date, so that the fields of the one-time page are enabled. Without a schedule
        // they would be disabled, and Tab passes over disabled fields.
        KvSchedule stored = scheduleOf(SCD_DATE, QDate(2012, 5, 1), 4);
        DialogSchedule dialog(&stored);
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus needs an active window; before that focusWidget() may be null, which
        // `named` reports as "nothing".
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // By its object name; OK and Cancel, which have none, by their text.
        const auto named = [](QWidget *widget) {
            if (!widget)
                return QStringLiteral("nothing");
            auto *button = qobject_cast<QAbstractButton *>(widget);
            // A button's text may hold the ampersand that marks its shortcut, which is taken out
            // so that the name compares as plain "OK".
            if (button && widget->objectName().isEmpty())
                return QString(button->text()).remove(QLatin1Char('&'));
            return widget->objectName();
        };
        // Each field once, however many presses it takes.
        const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QWidget *start = child<QComboBox>(&dialog, "typeCombo");
            start->setFocus(Qt::OtherFocusReason);
            QStringList met{named(QApplication::focusWidget())};
            // Seven names make a full round: the six stops and the first one again. The limit of
            // 20 presses ends the walk if the focus gets stuck.
            for (int press = 0; press < 20 && met.size() < 7; ++press) {
                // Sent to the window, not to a widget, so that each key goes to whichever field
                // has the focus at that moment.
                QTest::keyClick(dialog.windowHandle(), key, modifiers);
                const QString now = named(QApplication::focusWidget());
                // Only a repeat of the last stop is dropped, which folds the presses spent inside
                // the date field into one. A stop met again later is listed, as typeCombo is at
                // the end of the round.
                if (now != met.last())
                    met << now;
            }
            return met;
        };
        QCOMPARE(walk(Qt::Key_Tab, Qt::NoModifier), (QStringList{"typeCombo", "noScheduleCheck", "dueDateEdit",
                                                                 "leadDaysSpin", "OK", "Cancel", "typeCombo"}));
        // Qt reports Shift+Tab as the key Backtab with Shift held, so both are sent. The list is
        // the forward one read backwards.
        QCOMPARE(
            walk(Qt::Key_Backtab, Qt::ShiftModifier),
            (QStringList{"typeCombo", "Cancel", "OK", "leadDaysSpin", "dueDateEdit", "noScheduleCheck", "typeCombo"}));
    }

    // A due date the writer leaves as it is goes back as it was, also one
    // before the date field's floor.
    void anUntouchedDueDateIsStoredAsItWas_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("1700") << QDate(1700, 1, 1) << QDate(1700, 1, 1);
        // The field cannot go below the year 100 and shows its lowest date instead. The stored
        // year 1 must come back all the same, so what the field shows cannot simply be read back.
        QTest::newRow("year 1, shown at the floor") << QDate(1, 1, 1) << QDate(100, 1, 1);
        // QDateEdit starts at 1752-09-14 unless told otherwise, so this date is shown only if the
        // page lowers that minimum.
        QTest::newRow("the day before the toolkit's default") << QDate(1752, 9, 13) << QDate(1752, 9, 13);
        QTest::newRow("the last stored day") << QDate(9999, 12, 31) << QDate(9999, 12, 31);
    }

    void anUntouchedDueDateIsStoredAsItWas()
    {
        QFETCH(QDate, due);
        QFETCH(QDate, shown);
        FreshCache cache;
        KvSchedule stored = scheduleOf(SCD_DATE, due, 0);
        QVERIFY(cache->saveSchedule(&stored) > 0);
        const QString before = FreshCache::scalar(QStringLiteral("SELECT due_date FROM schedules")).toString();
        QCOMPARE(before, due.toString(QStringLiteral("yyyy-MM-dd")));
        DialogSchedule dialog(&stored);
        QCOMPARE(child<QDateEdit>(&dialog, "dueDateEdit")->date(), shown);
        // Gives the dialog something to store, so the row is really written while the due date
        // stays untouched.
        child<QSpinBox>(&dialog, "leadDaysSpin")->setValue(2); // another field changes
        KvSchedule *chosen = dialog.getSelectedSchedule();
        QCOMPARE(chosen->getDueDate(), due);
        // Counted from the stored date, not from the one shown: due on 1700-01-01 gives
        // 1699-12-30, and for the year 1 the floor shown in the field plays no part.
        QCOMPARE(chosen->getNotifyDate(), due.addDays(-2));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT due_date FROM schedules")).toString(), before);
    }

    // A stored due date in another shape (a date and time, another
    // program's) shows as today and goes back as stored, with its Today-box
    // date, when the writer changes only the lead days; so do the dates the
    // dialog does not show. A due date the writer picks replaces it.
    void anUnreadableDueDateIsStoredAsItWas()
    {
        FreshCache cache;
        FixedClock clock(kNow);
        // Written with SQL because these texts are not dates in the stored yyyy-MM-dd form, and a
        // schedule filled through QDate could not produce them.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO schedules (schd_id, interval_type, due_date, due_date_status, start_date, end_date, "
            "notify_date, notify_days, end_type) VALUES (1, 'SCD_DATE', '2012-05-01 08:00:00', 'SCDSTAT_OK', "
            "'1.5.2012', 'never', '2012/04/27', 4, 'SCE_NEVER')")));
        // The row was inserted past the buffer, so the buffer has to read the journal anew before
        // it can hand out the schedule.
        cache.reopen();
        const QString row = QStringLiteral("SELECT due_date || '|' || notify_date || '|' || notify_days || '|' || "
                                           "start_date || '|' || end_date FROM schedules");
        {
            // The dialog works on a schedule that belongs to the buffer, so this block ends it
            // before the buffer is reopened below.
            DialogSchedule dialog(cache->getSchedule(1));
            QCOMPARE(child<QDateEdit>(&dialog, "dueDateEdit")->date(), kNow.date());
            child<QSpinBox>(&dialog, "leadDaysSpin")->setValue(2);
            QVERIFY(dialog.getSelectedSchedule());
        }
        // Only the lead days went from 4 to 2. The notify date keeps its text as well, as there is
        // no readable due date to count it from.
        QCOMPARE(FreshCache::scalar(row).toString(),
                 QStringLiteral("2012-05-01 08:00:00|2012/04/27|2|1.5.2012|never"));

        cache.reopen();
        DialogSchedule dialog(cache->getSchedule(1));
        child<QDateEdit>(&dialog, "dueDateEdit")->setDate(QDate(2012, 6, 10));
        QVERIFY(dialog.getSelectedSchedule());
        // With a real date picked the notify date is worked out again: 10 June less the 2 lead
        // days stored by the first dialog. The start and end texts, which the dialog does not
        // show, remain.
        QCOMPARE(FreshCache::scalar(row).toString(), QStringLiteral("2012-06-10|2012-06-08|2|1.5.2012|never"));
    }

    void noScheduleKeepsTheDates_data()
    {
        QTest::addColumn<bool>("untickAgain");
        QTest::addColumn<int>("interval");
        QTest::newRow("ticked") << false << int(SCD_NONE);
        QTest::newRow("ticked and unticked") << true << int(SCD_DATE);
    }

    void noScheduleKeepsTheDates()
    {
        QFETCH(bool, untickAgain);
        QFETCH(int, interval);
        FreshCache cache;
        KvSchedule stored = scheduleOf(SCD_DATE, QDate(2012, 5, 1), 4);
        // Set by hand because scheduleOf() leaves it out; it is the due date less the four lead
        // days.
        stored.setNotifyDate(QDate(2012, 4, 27));
        DialogSchedule dialog(&stored);
        child<QCheckBox>(&dialog, "noScheduleCheck")->setChecked(true);
        // Changed while the box is ticked, to see whether an edit of the page counts. It does only
        // if the box is unticked before the schedule is fetched.
        child<QSpinBox>(&dialog, "leadDaysSpin")->setValue(1);
        if (untickAgain)
            child<QCheckBox>(&dialog, "noScheduleCheck")->setChecked(false);
        KvSchedule *chosen = dialog.getSelectedSchedule();
        QCOMPARE(chosen->getIntervalType(), interval);
        QCOMPARE(chosen->getDueDate(), QDate(2012, 5, 1));
        // Ticked, the page is left out and the stored 4 days and 27 April stay. Unticked, the 1
        // day entered meanwhile is taken, which moves the date to 30 April.
        QCOMPARE(chosen->getNotifyDays(), untickAgain ? 1 : 4);
        QCOMPARE(chosen->getNotifyDate(), untickAgain ? QDate(2012, 4, 30) : QDate(2012, 4, 27));
    }

    void aRepeatingScheduleIsNotHandedBack()
    {
        FreshCache cache;
        KvSchedule weekly = scheduleOf(SCD_WEEKLY, QDate(2012, 5, 1), 2);
        DialogSchedule dialog(&weekly);
        auto *types = child<QComboBox>(&dialog, "typeCombo");
        // The list has no entry for a weekly schedule, so none is current. The due date is shown
        // nevertheless.
        QCOMPARE(types->currentIndex(), -1);
        QVERIFY(types->isEnabled());
        QVERIFY(!child<QCheckBox>(&dialog, "noScheduleCheck")->isChecked());
        QCOMPARE(child<QDateEdit>(&dialog, "dueDateEdit")->date(), QDate(2012, 5, 1));
        // Null tells the caller that there is nothing to take over, and no row is written, so the
        // repeating schedule is not turned into a one-time one.
        QVERIFY(!dialog.getSelectedSchedule());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM schedules")), 0);
        // Dropping the schedule is still possible: with the box ticked the dialog returns one of
        // type SCD_NONE.
        child<QCheckBox>(&dialog, "noScheduleCheck")->setChecked(true);
        QCOMPARE(dialog.getSelectedSchedule()->getIntervalType(), int(SCD_NONE));
    }

    // ---- One-time page ----
    void onePageDates_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("shownLead");
        QTest::addColumn<QDate>("todayBox");
        QTest::newRow("no lead days") << QDate(2012, 3, 10) << 0 << 0 << QDate(2012, 3, 10);
        QTest::newRow("three days") << QDate(2012, 3, 10) << 3 << 3 << QDate(2012, 3, 7);
        // 3 January less 5 days crosses into the year before, 29 December 2011.
        QTest::newRow("over the year end") << QDate(2012, 1, 3) << 5 << 5 << QDate(2011, 12, 29);
        // Lead days beyond the field's 99 are kept unless the writer changes them.
        QTest::newRow("past the spin box") << QDate(2012, 3, 10) << 150 << 99 << QDate(2012, 3, 10).addDays(-150);
        // Without a due date the page starts from the fixed clock's 10 March, so one lead day
        // gives 9 March.
        QTest::newRow("no due date: today") << QDate() << 1 << 1 << kNow.date().addDays(-1);
    }

    void onePageDates()
    {
        QFETCH(QDate, due);
        QFETCH(int, lead);
        QFETCH(int, shownLead);
        QFETCH(QDate, todayBox);
        FixedClock clock(kNow);
        QWidget dialog;
        ScdPageOnce page(&dialog);
        // A monthly schedule past its end, so that the checks below see the page change both the
        // type and the status.
        KvSchedule schedule = scheduleOf(SCD_MONTHLY, due, lead);
        schedule.setStatus(SCDSTAT_BEYOND_ENDDATE);
        schedule.setDay(3);
        schedule.setRepeatEvery(2);
        page.setSchedule(&schedule);
        QCOMPARE(child<QSpinBox>(&page, "leadDaysSpin")->value(), shownLead);
        // The page fills in the schedule it was given and returns the same pointer, so the caller
        // keeps the ownership and the checks can read `schedule` itself.
        QCOMPARE(page.getSelectedSchedule(), &schedule);
        QCOMPARE(schedule.getIntervalType(), int(SCD_DATE));
        QCOMPARE(schedule.getStatus(), int(SCDSTAT_OK));
        QCOMPARE(schedule.getDueDate(), due.isValid() ? due : kNow.date());
        // The stored number, not the one in the field: 150 lead days show as 99 but stay 150, and
        // the notify date follows them back to 2011-10-12.
        QCOMPARE(schedule.getNotifyDays(), lead);
        QCOMPARE(schedule.getNotifyDate(), todayBox);
        QCOMPARE(schedule.getDay(), 3); // the repeating fields stay
        QCOMPARE(schedule.getRepeatEvery(), 2);
    }

    // Lead days the field cannot show (it holds 0 to 99) stay as stored
    // until the writer picks some with the arrow keys; then what they picked
    // is stored, also the number the field showed at first, picked again
    // after another.
    void pickedLeadDaysAreStored_data()
    {
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("shownLead");
        QTest::addColumn<QString>("keys"); // "up", "down", in order
        QTest::addColumn<int>("storedLead");
        QTest::newRow("150, untouched") << 150 << 99 << "" << 150;
        // The field ends on the 99 it showed at first, yet 99 is stored and not 150. So a change
        // has to be noticed as it happens; comparing the last number with the first would miss it.
        QTest::newRow("150, 98 then 99") << 150 << 99 << "down up" << 99;
        QTest::newRow("150, 98") << 150 << 99 << "down" << 98;
        QTest::newRow("-4, untouched") << -4 << 0 << "" << -4;
        // The same at the lower end: -4 shows as 0, and going up to 1 and back stores a real 0.
        QTest::newRow("-4, 1 then 0") << -4 << 0 << "up down" << 0;
        QTest::newRow("3, 4 then 3") << 3 << 3 << "up down" << 3;
    }
    void pickedLeadDaysAreStored()
    {
        QFETCH(int, lead);
        QFETCH(int, shownLead);
        QFETCH(QString, keys);
        QFETCH(int, storedLead);
        FixedClock clock(kNow);
        QWidget dialog;
        ScdPageOnce page(&dialog);
        KvSchedule schedule = scheduleOf(SCD_DATE, QDate(2012, 3, 10), lead);
        page.setSchedule(&schedule);
        auto *spin = child<QSpinBox>(&page, "leadDaysSpin");
        QCOMPARE(spin->value(), shownLead);
        // Arrow keys change the number as a writer would. Without SkipEmptyParts an empty list
        // would give one empty key, which would count as "down".
        for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QTest::keyClick(spin, key == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
        // The field shows the stored number bounded to what it can hold: 99 for 150, 0 for -4.
        QCOMPARE(spin->value(), qBound(0, storedLead, 99));
        QCOMPARE(page.getSelectedSchedule(), &schedule);
        QCOMPARE(schedule.getNotifyDays(), storedLead);
        // Negative lead days move the date past the due date: -4 gives 14 March.
        QCOMPARE(schedule.getNotifyDate(), QDate(2012, 3, 10).addDays(-storedLead));
    }

    void aPageWithoutScheduleMakesOne()
    {
        FixedClock clock(kNow);
        QWidget dialog;
        ScdPageOnce page(&dialog);
        // With no setSchedule() before, the page creates the schedule and the caller owns it,
        // hence the unique_ptr. A schedule the page was given must not be taken over in this way.
        std::unique_ptr<KvSchedule> made(page.getSelectedSchedule());
        QCOMPARE(made->getIntervalType(), int(SCD_DATE));
        QCOMPARE(made->getDueDate(), kNow.date());
        // The page does not store what it makes, so the new schedule still has the id of an
        // unsaved one.
        QCOMPARE(made->getId(), -1);
    }
};

MERIDANE_TEST_MAIN(TestTodoDialogs)
#include "tst_tododialogs.moc"
