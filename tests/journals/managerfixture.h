#pragma once
// A writer logged in with a journal of five entries, and helpers to read a
// journal manager's list, for the journal manager's tests.
#include "../app/appfixture.h"

#include "app/dialogdbselect.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "journals/windowmgrjournals.h"
#include "storage/kvdbbuffer.h"
#include "widgets/filtermodels.h"

#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace ManagerFixture {

struct Entry
{
    int id;
    QString date;
    QString title;
    int subtype;
    QList<int> categories;
    QList<int> tags;
    QString prompt;
    QString page;
};

// Tags 1 "sea" and 2 "sky"; categories 1 Family and 3 Work of the Basic Database.
inline const QList<Entry> &entries()
{
    static const QList<Entry> all{
        {1, "2009-03-05 10:00:00", "Walk by the sea", 5, {3}, {1, 2}, "  ", "<p>First page with kingfisher</p>"},
        {2, "2009-12-31 23:59:59", "New Year", 9, {1}, {2}, "", "<p>Plain</p>"},
        {3, "2010-01-01 00:00:00", "January", 5, {1, 3}, {}, "", "<p>Plain</p>"},
        {4, "bad date", "Undated", 5, {}, {}, "", "<p>Plain</p>"},
        {5, "2008-11-02 08:00:00", "Autumn", 12, {}, {1}, "What <b>moved</b> you?", "<p>Leaves</p>"},
    };
    return all;
}

// Titles in the order the list shows them (by date, unreadable dates first).
inline QStringList allTitles() { return {"Undated", "Autumn", "Walk by the sea", "New Year", "January"}; }

inline bool run(const QString &sql, const QVariantList &values = {}, const QString &connection = QString())
{
    QSqlQuery q(connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection));
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

inline bool insertEntry(const Entry &e, const QString &connection = QString())
{
    bool ok = run(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id, favorite) "
                                 "VALUES (?, ?, 'JST_FIRST', ?, ?, 0)"),
                  {e.id, e.title, e.date, e.subtype}, connection)
              && run(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                    "page_order) VALUES (?, 'Page 1', '', ?, 0)"),
                     {e.id, e.page}, connection)
              && run(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, ?)"), {e.id, e.prompt},
                     connection);
    for (int category : e.categories)
        ok = ok && run(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)"), {category, e.id},
                       connection);
    for (int tag : e.tags)
        ok = ok && run(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (?, ?)"), {tag, e.id}, connection);
    return ok;
}

// A fresh installation with the writer Ann logged in on her first database,
// which holds the five entries; a new, empty cache as gpBuf.
inline bool logInWithEntries()
{
    if (!AppFixture::freshInstall() || !AppFixture::logInNewWriter(QStringLiteral("Ann")))
        return false;
    bool ok = run(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                 "VALUES (1, 'sea', 2, 0), (2, 'sky', 2, 0)"));
    for (const Entry &e : entries())
        ok = ok && insertEntry(e);
    gpBuf = new KvDbBuffer; // never freed while the test runs, as in the program
    return ok;
}

// Column `column` of the list as shown (filtered and sorted).
inline QStringList shown(const WindowMgrJournals *manager, int column = 2)
{
    QStringList texts;
    const QAbstractItemModel *proxy = manager->proxy();
    for (int row = 0; row < proxy->rowCount(); ++row)
        texts << proxy->index(row, column).data().toString();
    return texts;
}

// The proxy index of the shown row with this title.
inline QModelIndex rowOf(const WindowMgrJournals *manager, const QString &title)
{
    const QAbstractItemModel *proxy = manager->proxy();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (proxy->index(row, 2).data().toString() == title)
            return proxy->index(row, 0);
    }
    return QModelIndex();
}

// The writer's second database, a copy of the Basic Database with one entry
// of its own ("Only in the second").
inline KvDbInfo *secondDatabase()
{
    KvUser *writer = gpMaster->getCurrentUser();
    KvDbInfo *second = gpMaster->createDatabase(QStringLiteral("Second"), QString(), writer->getDirPath(),
                                                AppFixture::basicDatabase()->getId(), -1);
    if (!second)
        return nullptr;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
        db.setDatabaseName(gpMaster->filePathFor(second));
        if (!db.open()
            || !insertEntry({7, "2011-05-05 09:00:00", "Only in the second", 5, {}, {}, "", "<p>x</p>"},
                            QStringLiteral("second")))
            second = nullptr;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("second"));
    return second;
}

// Answers the next database chooser with the database whose row starts with `name`.
inline void chooseDatabaseWhenAsked(const QString &name)
{
    AppFixture::whenModal<DialogDbSelect>([name](DialogDbSelect *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(name))
                list->setCurrentRow(row);
        }
        dialog->accept();
    });
}

} // namespace ManagerFixture
