#include "storage/storedpagesearch.h"

#include "storage/pagesearch.h"
#include "storage/sqlconnection.h"
#include "storage/sqlitehandle.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

constexpr int kMostThreads = 4;
constexpr int kBusyTimeoutMs = 5000;

struct Slice
{
    sqlite3_int64 first = 0;
    sqlite3_int64 last = -1;
    std::vector<int> ids;
    bool ok = false;
};

// The rowids of jnl2page run from *first to *last; false when unreadable.
bool rowRange(sqlite3 *db, sqlite3_int64 *first, sqlite3_int64 *last, sqlite3_int64 *rows)
{
    sqlite3_stmt *statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT min(rowid), max(rowid), count(*) FROM jnl2page", -1, &statement,
                                 nullptr)
                  == SQLITE_OK
              && sqlite3_step(statement) == SQLITE_ROW;
    if (ok) {
        *first = sqlite3_column_int64(statement, 0);
        *last = sqlite3_column_int64(statement, 1);
        *rows = sqlite3_column_int64(statement, 2);
    }
    sqlite3_finalize(statement);
    return ok;
}

// Reads the slice through a connection of its own on the journal's file,
// `held`, opened by its name: another file that took the name since the
// journal was opened is not read.
void searchSlice(const QByteArray &file, const SqlConnection::FileIdentity &held, const QString &needle, Slice *slice,
                 const std::atomic<bool> *failed)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || !SqlConnection::harden(db) || SqlConnection::fileHeld(db) != held) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT jnl_id, page_content FROM jnl2page WHERE rowid BETWEEN ?1 AND ?2",
                           -1, &statement, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, slice->first);
        sqlite3_bind_int64(statement, 2, slice->last);
        const PageSearch search(needle);
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW && !failed->load(std::memory_order_relaxed)) {
            // A page stored as NULL reads as an empty one.
            const auto *page = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
            if (search.matches(page ? page : "", page ? sqlite3_column_bytes(statement, 1) : 0))
                slice->ids.push_back(sqlite3_column_int(statement, 0));
        }
        slice->ok = step == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace

namespace StoredPageSearch {

std::optional<QSet<int>> findEntries(const QString &needle)
{
    sqlite3 *db = journalSqliteHandle();
    const int threads = std::min(QThread::idealThreadCount(), kMostThreads);
    // Inside a transaction the connection may see pages no other one sees.
    if (!db || threads < 2 || !sqlite3_get_autocommit(db))
        return std::nullopt;
    const char *name = sqlite3_db_filename(db, "main");
    const QByteArray file(name ? name : "");
    const std::optional<SqlConnection::FileIdentity> held = SqlConnection::fileHeld(db);
    sqlite3_int64 first = 0;
    sqlite3_int64 last = 0;
    sqlite3_int64 rows = 0;
    if (file.isEmpty() || !held || !rowRange(db, &first, &last, &rows) || rows < kMinimumPages)
        return std::nullopt;

    std::vector<Slice> slices(static_cast<size_t>(threads));
    const sqlite3_int64 width = (last - first) / threads + 1;
    for (int i = 0; i < threads; ++i) {
        slices[size_t(i)].first = first + i * width;
        slices[size_t(i)].last = i == threads - 1 ? last : first + (i + 1) * width - 1;
    }
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    workers.reserve(slices.size());
    for (Slice &slice : slices) {
        workers.emplace_back([&file, &held, &needle, &slice, &failed] {
            searchSlice(file, *held, needle, &slice, &failed);
            if (!slice.ok)
                failed = true;
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    if (failed)
        return std::nullopt;
    QSet<int> ids;
    for (const Slice &slice : slices) {
        for (int id : slice.ids)
            ids.insert(id);
    }
    return ids;
}

} // namespace StoredPageSearch
