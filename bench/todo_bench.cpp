// To-do manager figures on a synthetic journal of 10,000 to-dos spread over
// every box, 200 projects three levels deep, 500 tags (three per to-do) and
// the categories of the Basic Database with four children each (two per
// to-do); one to-do in twenty has a one-time schedule. Prints one
// "name: value" line per figure. The to-do manager runs offscreen.
#include "benchsupport.h"
#include "model/kvtodo.h"
#include "storage/kvdbbuffer.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/filtermodels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

const int kTodos = 10000;
const int kProjects = 200;
const int kTags = 500;

// A copy of the Basic Database with the to-dos, written on a connection of
// its own without syncing.
bool makeJournal(const QString &path)
{
    if (!copyBasicDatabase(path))
        return false;
    return fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        bool ok = addChildCategories(q) && addTags(db, kTags);
        // 200 projects: 20 roots, each with 3 children, each child with 2
        // grandchildren (20 + 60 + 120).
        QSqlQuery project(db);
        project.prepare(QStringLiteral("INSERT INTO collection_todoproject (coll_id, coll_name, coll_description, "
                                       "coll_image, parent_id, active) VALUES (?, ?, '', '', ?, 'Y')"));
        int id = 0;
        QList<int> roots;
        QList<int> children;
        for (int r = 0; ok && r < 20; ++r) {
            project.addBindValue(++id);
            project.addBindValue(QStringLiteral("Project %1").arg(id));
            project.addBindValue(0);
            ok = exec(project);
            roots << id;
        }
        for (int root : std::as_const(roots)) {
            for (int c = 0; ok && c < 3; ++c) {
                project.addBindValue(++id);
                project.addBindValue(QStringLiteral("Project %1").arg(id));
                project.addBindValue(root);
                ok = exec(project);
                children << id;
            }
        }
        for (int parent : std::as_const(children)) {
            for (int g = 0; ok && g < 2; ++g) {
                project.addBindValue(++id);
                project.addBindValue(QStringLiteral("Project %1").arg(id));
                project.addBindValue(parent);
                ok = exec(project);
            }
        }

        QRandomGenerator random(4711);
        QSqlQuery schedule(db);
        schedule.prepare(QStringLiteral("INSERT INTO schedules (schd_id, interval_type, due_date, due_date_status, "
                                        "notify_date, notify_days, end_type) VALUES (?, 'SCD_DATE', ?, 'SCDSTAT_OK', "
                                        "?, ?, 'SCE_NEVER')"));
        QSqlQuery todo(db);
        todo.prepare(QStringLiteral(
            "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
            "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, "
            "rel_order, completion_date, notify_days) VALUES (?, ?, ?, '', -1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "'2012-01-01 08:00:00', 0)"));
        QSqlQuery tagLink(db);
        tagLink.prepare(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (?, ?)"));
        QSqlQuery catLink(db);
        catLink.prepare(QStringLiteral("INSERT INTO todo2cat (cat_id, todo_id) VALUES (?, ?)"));
        static const char *const units[] = {"TTU_MINUTES", "TTU_HOURS", "TTU_DAYS", "TTU_WEEKS", "TTU_MONTHS"};
        const auto flag = [](bool set) { return set ? QStringLiteral("Y") : QStringLiteral("N"); };
        const QDate today = QDate::currentDate();
        int schedules = 0;
        for (int t = 1; ok && t <= kTodos; ++t) {
            // Boxes: a fifth each in the Inbox, Someday, Trash, and a project
            // (Next); the rest in none; one in ten also in Today.
            const int kind = t % 5;
            const bool withProject = kind == 3 || (kind == 4 && t % 2 == 0);
            int scheduleId = -1;
            if (t % 20 == 0) {
                scheduleId = ++schedules;
                const QDate due = today.addDays(random.bounded(-10, 30));
                const int lead = random.bounded(4);
                schedule.addBindValue(scheduleId);
                schedule.addBindValue(due.toString(Qt::ISODate));
                schedule.addBindValue(due.addDays(-lead).toString(Qt::ISODate));
                schedule.addBindValue(lead);
                ok = exec(schedule);
            }
            todo.addBindValue(t);
            todo.addBindValue(QStringLiteral("To-do number %1").arg(t));
            todo.addBindValue(QStringLiteral("Notes of to-do %1").arg(t));
            todo.addBindValue(withProject ? 1 + random.bounded(kProjects) : -1);
            todo.addBindValue(scheduleId);
            todo.addBindValue(random.bounded(101));
            todo.addBindValue(random.bounded(40) / 4.0);
            todo.addBindValue(QLatin1String(units[random.bounded(5)]));
            todo.addBindValue(flag(kind == 0 && scheduleId < 0));
            todo.addBindValue(flag(t % 10 == 0));
            todo.addBindValue(flag(kind == 1));
            todo.addBindValue(flag(kind == 3));
            todo.addBindValue(flag(kind == 2));
            todo.addBindValue(QString::number(random.bounded(100)));
            ok = ok && exec(todo);
            const int firstTag = random.bounded(kTags - 3);
            for (int k = 0; ok && k < 3; ++k) {
                tagLink.addBindValue(firstTag + 1 + k);
                tagLink.addBindValue(t);
                ok = exec(tagLink);
            }
            for (int k = 0; ok && k < 2; ++k) {
                catLink.addBindValue(1 + random.bounded(40));
                catLink.addBindValue(t);
                ok = exec(catLink);
            }
        }
        return ok;
    });
}

bool measure(const QString &path)
{
    const QString n = QString::number(kTodos);
    if (!openJournal(path))
        return false;
    gpBuf = new KvDbBuffer; // kept, as the program keeps it
    QElapsedTimer timer;

    // Opening: the window shown with the Inbox listed, on a fresh cache.
    timer.start();
    auto *manager = new WindowMgrTodos(nullptr);
    manager->show();
    manager->findChild<QToolButton *>(QStringLiteral("inboxButton"))->click();
    QCoreApplication::processEvents();
    const int inbox = manager->proxy()->rowCount();
    report(QStringLiteral("todo_manager_open_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);

    timer.start();
    manager->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
    QCoreApplication::processEvents();
    const int all = manager->proxy()->rowCount();
    report(QStringLiteral("todo_box_switch_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);

    timer.start();
    manager->addChosenTag(17);
    const int tagged = manager->proxy()->rowCount();
    QCoreApplication::processEvents();
    report(QStringLiteral("todo_filter_tag_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);
    if (inbox == 0 || all != kTodos || tagged == 0 || tagged == all)
        std::fprintf(stderr, "unexpected lists: inbox %d, all %d, tagged %d\n", inbox, all, tagged);

    // Saving: a to-do shown in the details, its title changed, stored with
    // its tags, categories and schedule (the list rebuild is the box figure).
    QList<double> saves;
    QRandomGenerator random(99);
    auto *title = manager->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
    for (int i = 0; i < 100; ++i) {
        const int id = 1 + random.bounded(kTodos);
        manager->loadTodoDetails(id);
        title->setText(QStringLiteral("Changed title %1").arg(i));
        title->setModified(true);
        timer.start();
        const bool saved = manager->saveTodoDetails(id) != nullptr;
        saves.append(timer.nsecsElapsed() / 1e6);
        if (!saved || gpBuf->getTodoItem(id)->getTitle() != title->text())
            return false;
    }
    report(QStringLiteral("todo_save_%1_ms").arg(n), median(saves));
    manager->hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data of this run stay in a folder of its own.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Meridane"));
    // TODO_BENCH_KEEP=<folder> keeps the generated journal there for a closer look.
    const QString keep = qEnvironmentVariable("TODO_BENCH_KEEP");
    const QString path = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/todos10000.jdb");
    if (!makeJournal(path) || !measure(path)) {
        std::fprintf(stderr, "the to-do benchmark failed\n");
        return 1;
    }
    return 0;
}
