#pragma once
#include <QSet>
#include <QString>

#include <optional>

// The search of every stored page of the open journal database, whatever
// its page order, as PageSearch reads them, spread over several threads (the
// caller leaves out the pages an entry holds back beyond the ten it shows):
// the pages are read in slices of the table, each by a read-only connection
// of its own to the journal file, so a search of a large journal takes a
// fraction of one pass on the journal's connection.
//
// Only committed pages are seen, so nothing is answered while a transaction
// is open on the journal's connection, nor for a journal without a file, a
// small one, or on a machine with one core: the result is then empty (no
// value) and the caller reads the pages through its own connection. A
// connection or a read that fails gives no value either, and so does a
// journal whose file no longer is at its name (another file, or a link, took
// it): the threads' connections read the journal's own file only.
namespace StoredPageSearch {

// The fewest stored pages worth the threads.
inline constexpr qint64 kMinimumPages = 4000;

std::optional<QSet<int>> findEntries(const QString &needle);

} // namespace StoredPageSearch
