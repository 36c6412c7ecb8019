#pragma once
#include <QString>

// Where the program keeps its files: the data location + "/Meridane", with
// the master database and one folder per writer under "db".
namespace DataLocation {
QString root();            // <data location>/Meridane
QString dbFolder();        // <data location>/Meridane/db
QString masterDbFile();    // <data location>/Meridane/db/master.jdb
QString writerFolder(const QString &folderName); // <data location>/Meridane/db/<folderName>

// Folder of the databases that belong to no writer (the installed
// "Basic Database").
inline constexpr const char *kSystemFolderName = "system";

// The files of the data folder belong to their writer alone: folders are
// made 0700, database files 0600 (they hold password hashes and journals).
// makePrivateFolder creates the folder (and missing parents) as needed.
bool makePrivateFolder(const QString &path);
bool makePrivateFile(const QString &path);

// Turns user text (a login name, a title) into a safe single path component:
// no separators, no "..", no leading dot, never empty.
QString safeFileComponent(const QString &text, const QString &fallback = QStringLiteral("item"));
}
