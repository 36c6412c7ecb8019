#pragma once
struct sqlite3;

// The SQLite connection under the open journal database (the default
// connection), or null when it is not open or not SQLite's driver.
sqlite3 *journalSqliteHandle();

#include <QByteArray>

// A mark of the open journal database's stored state: it changes with every
// row written through the connection and every commit by another one, and
// differs between databases. Empty when it cannot be told; an answer kept
// for a mark then never counts as current.
QByteArray journalWriteStamp();
