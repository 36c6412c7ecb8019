#pragma once
#include <QString>

// Keys for new rows. SQLite's rule, the largest key plus one, gives the key of
// a deleted row that had the largest key to the next new row, and a window
// that still holds the deleted item would then find the newer one under its
// id: save over it, link to it or delete it. So within one run of the program
// a key once handed out for a table of a database is never handed out again,
// whatever was deleted meanwhile. Deleting an item clears every stored link to
// it, so the next run, which may give the key again, meets no stale link; a
// key that rows an older version's deletes left still name is not handed out
// at all (LeftRows).
namespace FreshIds {

// Notes the largest stored key of every table of the open journal database
// that has an integer key, as the database is opened: a row that was there
// then and is deleted before any new row of its table is made must not give
// its key away either.
void noteStoredKeys();
// The key for a new row of `table` in the open journal database: past its
// largest stored key, past the largest key it had when it was opened and past
// every key handed out for it before in this run, and past every key of it
// that left rows name; -1 when the largest stored or named key cannot be read.
int next(const QString &table, const QString &keyColumn);
// The key after the last one handed out for `table`, without reading the
// database: for a bulk store, after its first key came from next().
int following(const QString &table);
// Forgets the keys handed out for the database file `file`, as a new run would.
void forgetDatabase(const QString &file);

} // namespace FreshIds
