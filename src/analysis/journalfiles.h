#pragma once
// Text and HTML files taken in as journal entries, for the theme analyst:
// each file becomes one new entry whose single page ("Page 1") holds the
// whole file as it is, titled by the file's name up to its first "." (the
// whole name when it has none or starts with one) and dated by the file's
// creation time (its last change where the file system keeps none).
#include <QString>
#include <QStringList>

namespace JournalFiles {

// The names (without the folder) of the regular, visible files of the folder
// (an empty text: the working folder) that match one of the wildcard
// patterns, case ignored (every file when there is none), sorted by name
// with case ignored. Symbolic links and sub-folders are left out.
QStringList list(const QString &folder, const QStringList &patterns);

// Stores the file as a new entry through the cache; false when the file
// cannot be read or the entry cannot be stored (nothing is stored then).
bool importFile(const QString &path);

// Stores every listed file of the folder in list order; stops at the first
// file that cannot be read or stored (the entries stored before it stay).
// Returns the number of entries stored.
int importFolder(const QString &folder, const QStringList &patterns);

} // namespace JournalFiles
