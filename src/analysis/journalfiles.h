#pragma once
// Text and HTML files taken in as journal entries, for the theme analyst:
// each file becomes one new entry whose pages ("Page 1", and "Page 2" on
// where one page cannot hold it) hold the whole file (an HTML file's source
// as it is, a text file's lines as paragraphs that show every character as
// written), titled by the file's name up to its first "." (the whole name
// when it has none or starts with one) and dated by the file's creation
// time (its last change where the file system keeps none). The files are read as the journal import reads
// them (JournalFileReader): regular files only, bounded in size, decoded by
// what they declare or the encoding found; a file that cannot be read is
// refused with its name.
#include "exchange/exchangestatus.h"
#include "exchange/journalfilereader.h"

#include <QString>
#include <QStringList>

namespace JournalFiles {

// The names (without the folder) of the regular, visible files of the folder
// (an empty text: the working folder) that match one of the wildcard
// patterns, case ignored (every file when there is none), sorted by name
// with case ignored. Symbolic links and sub-folders are left out.
QStringList list(const QString &folder, const QStringList &patterns);

// How an import went: the entries stored, or -1 with nothing stored and
// the cause in the status.
struct Result
{
    int stored = 0;
    ExchangeStatus status;
};

// What the files hold, as the writer chose them.
using Content = JournalFileReader::Content;

// Stores the file as a new entry through the cache (and entries that
// continue it where its pages are more than an entry holds).
Result importFile(const QString &path, Content content);

// Stores every listed file of the folder, in list order, all or nothing:
// a file that cannot be read or stored stops the import with nothing
// stored, and the status names that file.
Result importFolder(const QString &folder, const QStringList &patterns, Content content);

} // namespace JournalFiles
