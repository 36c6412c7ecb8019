#pragma once
struct sqlite3;

// The SQLite connection under the open journal database (the default
// connection), or null when it is not open or not SQLite's driver.
sqlite3 *journalSqliteHandle();
