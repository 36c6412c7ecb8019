// Prompt and bookmark window figures on a journal with a bookmark library of
// 10,000 bookmarks in 100 folders (10 root folders of 9 subfolders, 100
// bookmarks in each folder) and a prompt library whose one subcollection
// holds 10,000 prompts. Prints one "name: value" line per figure; each is
// the median of several runs, every open on a fresh cache. Runs offscreen,
// with settings in a temporary folder.
#include "benchsupport.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowprompts.h"
#include "storage/kvdbbuffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

const int kBookmarks = 10000;
const int kPrompts = 10000;
const int kRoots = 10;
const int kChildren = 9;
// Each run gives one opening time per manager, and the bookmark runs give 20 folder switches each,
// so 5 openings and 100 switches.
const int kRuns = 5;

// A copy of the Basic Database with bookmark library 2 and prompt library 2,
// both the start-up libraries, written on a connection of its own.
bool makeJournal(const QString &path)
{
    if (!copyBasicDatabase(path))
        return false;
    return fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // The chain stops at the first statement that fails, and each loop below tests `ok` too,
        // so nothing more is written after a failure and false is returned to fillJournal().
        bool ok =
            run(q, QStringLiteral("INSERT INTO library_bookmark (lib_id, lib_name, lib_description) "
                                  "VALUES (2, 'Big', 'Ten thousand bookmarks')"))
            && run(q, QStringLiteral("INSERT INTO library_prompt (lib_id, lib_name, lib_description) "
                                     "VALUES (2, 'Big', 'Ten thousand prompts')"))
            && run(q, QStringLiteral("INSERT INTO collection_prompt (coll_id, parent_id, coll_name, "
                                     "coll_description, pre_label, post_label1, post_label2) VALUES "
                                     "(10, 0, 'All', '', 'Pre', 'Post', 'Time'), (11, 10, 'Every', '', '', '', '')"))
            && run(q, QStringLiteral("INSERT INTO collection2promptlibrary (coll_id, lib_id) VALUES (10, 2)"))
            && run(q, QStringLiteral("UPDATE startup SET value = '2' WHERE field IN ('bookmark_library_id', "
                                     "'prompt_library_id')"));
        QSqlQuery folder(db);
        folder.prepare(QStringLiteral("INSERT INTO collection_bookmark (coll_id, parent_id, coll_name, "
                                      "coll_description, sequence) VALUES (?, ?, ?, '', ?)"));
        QList<int> folders;
        // Ids run on from 10: the first root is 10 with subfolders 11 to 19, the second root is
        // 20, and so on up to 109. Only roots are linked to the library; subfolders belong to it
        // through parent_id.
        int next = 10;
        for (int r = 0; ok && r < kRoots; ++r) {
            const int root = next++;
            folders << root;
            // Values are bound by position, so their order must follow the question marks of the
            // prepared statement.
            folder.addBindValue(root);
            folder.addBindValue(0);
            folder.addBindValue(QStringLiteral("Root %1").arg(r));
            folder.addBindValue(r);
            ok = folder.exec()
                 && run(q, QStringLiteral("INSERT INTO collection2bookmarklibrary (coll_id, lib_id) VALUES (%1, 2)")
                               .arg(root));
            for (int c = 0; ok && c < kChildren; ++c) {
                folders << next;
                folder.addBindValue(next++);
                folder.addBindValue(root);
                folder.addBindValue(QStringLiteral("Folder %1.%2").arg(r).arg(c));
                folder.addBindValue(c);
                ok = folder.exec();
            }
        }
        QSqlQuery bookmark(db);
        bookmark.prepare(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, "
                                        "favorite) VALUES (?, ?, ?, '', ?)"));
        QSqlQuery filing(db);
        filing.prepare(QStringLiteral("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (?, ?)"));
        for (int id = 1; ok && id <= kBookmarks; ++id) {
            bookmark.addBindValue(id);
            // 7919 shares no factor with 10,000, so the names are all different but out of id
            // order: id 1 gives 07919 and id 2 gives 05838. The zero padding makes text order
            // equal number order.
            bookmark.addBindValue(QStringLiteral("Bookmark %1").arg((id * 7919) % kBookmarks, 5, 10, QLatin1Char('0')));
            bookmark.addBindValue(QStringLiteral("https://example.org/page/%1").arg(id));
            bookmark.addBindValue(id % 10 == 0 ? 1 : 0);
            filing.addBindValue(id);
            // Deals the bookmarks out in turn over the 100 folders: id 1 goes to folder 10, id 2
            // to folder 11, and id 101 to folder 10 again, which makes 100 in each.
            filing.addBindValue(folders.at((id - 1) % folders.size()));
            ok = bookmark.exec() && filing.exec();
        }
        QSqlQuery prompt(db);
        prompt.prepare(QStringLiteral("INSERT INTO prompts (prompt_id, prompt, qualifier_pre, qualifier_post1, "
                                      "qualifier_post2, favorite) VALUES (?, ?, '', '', '', ?)"));
        QSqlQuery link(db);
        link.prepare(QStringLiteral("INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (11, ?)"));
        // Ids run from 100 to 10,099, and all are linked to collection 11, the child of the
        // collection linked to the library. The number in the text is scattered as for bookmarks:
        // id 100 gives 1900.
        for (int id = 100; ok && id < 100 + kPrompts; ++id) {
            prompt.addBindValue(id);
            prompt.addBindValue(
                QStringLiteral("Write about thing number %1 and what it meant.").arg((id * 7919) % kPrompts));
            prompt.addBindValue(id % 10 == 0 ? 1 : 0);
            link.addBindValue(id);
            ok = prompt.exec() && link.exec();
        }
        return ok;
    });
}

// Opens the window on a fresh cache; returns the milliseconds until it shows.
template<class Make>
double timeOpen(Make make, QWidget **window)
{
    gpBuf = new KvDbBuffer; // kept, as the program keeps its cache
    // The clock starts after the cache is constructed, so the figure holds the window's
    // construction, its show() and the events then pending.
    QElapsedTimer timer;
    timer.start();
    *window = make();
    (*window)->show();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Set only when empty, so another platform can be chosen from outside. Both variables must be
    // in place before QApplication is constructed, which picks the platform from the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString path = dir.filePath(QStringLiteral("library.jdb"));
    if (!makeJournal(path) || !openJournal(path)) {
        std::fprintf(stderr, "the benchmark journal could not be made\n");
        return 1;
    }

    QList<double> bookmarkOpen;
    QList<double> folderSwitch;
    QWidget *window = nullptr;
    for (int r = 0; r < kRuns; ++r) {
        bookmarkOpen << timeOpen([] { return new WindowBookmarks(nullptr, BD_NONE); }, &window);
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("itemList"));
        auto *folders = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
        // A window that lists fewer bookmarks would open faster and give a misleading figure, so a
        // wrong count ends the run with no figures printed.
        if (list->topLevelItemCount() != kBookmarks) {
            std::fprintf(stderr, "the bookmark manager lists %d bookmarks\n", list->topLevelItemCount());
            return 1;
        }
        // From folder to folder: root folders (1,000 bookmarks with their
        // subfolders) and subfolders (100).
        QList<QTreeWidgetItem *> items;
        // Column 3 holds a row's kind; rows other than folders are left out, so each timed switch
        // lands on a folder.
        for (QTreeWidgetItemIterator it(folders); *it; ++it) {
            if ((*it)->text(3) == QLatin1String("FOLDER"))
                items << *it;
        }
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Steps of 37 jump around the tree instead of going to the neighbour: with 100 folders
            // the picks are 0, 37, 74, 11 and so on, and 20 of them never repeat.
            folders->setCurrentItem(items.at((i * 37) % items.size()));
            // Handles the events the switch posted, so they count in its time.
            QCoreApplication::processEvents();
            folderSwitch << timer.nsecsElapsed() / 1e6;
        }
        // Hidden outside any timed stretch, so the window is not on show while the next one opens.
        window->hide();
    }

    QList<double> promptOpen;
    for (int r = 0; r < kRuns; ++r) {
        promptOpen << timeOpen([] { return new WindowPrompts(nullptr); }, &window);
        auto *list = window->findChild<QListWidget *>(QStringLiteral("promptList"));
        // The same guard as for bookmarks: the prompts all sit in the subcollection, and the list
        // must show every one of them on opening.
        if (list->count() != kPrompts) {
            std::fprintf(stderr, "the prompt manager lists %d prompts\n", list->count());
            return 1;
        }
        window->hide();
    }

    // Printed only after both loops have finished, so an early exit leaves no partial set of
    // figures.
    report(QStringLiteral("bookmark_manager_open_10000_ms"), median(bookmarkOpen));
    report(QStringLiteral("prompt_manager_open_10000_ms"), median(promptOpen));
    report(QStringLiteral("bookmark_folder_switch_10000_ms"), median(folderSwitch));
    return 0;
}
