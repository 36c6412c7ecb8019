#pragma once
#include <QString>

// Fresh databases for each test, copied from the databases the build made
// from the SQL files.
namespace TestDatabases {
QString basicDatabaseFile();   // the built "Basic Database"
QString masterDatabaseFile();  // the built master.jdb

// Copies the Basic Database to a new temporary file and opens it as the
// default connection. Returns the file's path (empty on failure).
QString openFreshJournal();
// Opens an existing journal file as the default connection.
bool openJournal(const QString &path);
void closeJournal();

// Installs the two files without opening anything; false if a copy failed.
bool installData();
}
