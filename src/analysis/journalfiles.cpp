/*
 * Lists a folder's matching files and imports one file or a whole folder through the global cache
 * gpBuf. Each import builds its own JournalFileReader, runs it, then copies the count and status
 * into a Result.
 */
#include "analysis/journalfiles.h"
#include "base/tracelog.h"
#include "exchange/journalfilereader.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace JournalFiles {

namespace {
Result noCache()
{
    Result result;
    // Matches importFile()'s failure value, so 0 stored entries stays distinct from no cache.
    result.stored = -1;
    result.status = ExchangeStatus::failure(
        ExchangeStatus::StoreFailed, QCoreApplication::translate("JournalFiles", "No journal database is open."));
    return result;
}
} // namespace

QStringList list(const QString &folder, const QStringList &patterns)
{
    QStringList names;
    // Drops the directory part, so a name must be joined to the folder again before importFile()
    // can use it.
    for (const QString &path : JournalFileReader::filesIn(folder, patterns))
        names << QFileInfo(path).fileName();
    return names;
}

Result importFile(const QString &path, Content content)
{
    qCDebug(lcAnalysis) << "Importing" << path << "as a journal entry";
    if (!gpBuf)
        return noCache();
    JournalFileReader reader(*gpBuf, content);
    Result result;
    // The reader's return value serves only as a success test: 0 or less gives -1, otherwise
    // entriesStored() supplies the count.
    result.stored = reader.importFile(path) > 0 ? reader.entriesStored() : -1;
    result.status = reader.status();
    return result;
}

Result importFolder(const QString &folder, const QStringList &patterns, Content content)
{
    qCDebug(lcAnalysis) << "Importing the files of" << folder << "as journal entries";
    if (!gpBuf)
        return noCache();
    JournalFileReader reader(*gpBuf, content);
    Result result;
    result.stored = reader.importFolder(folder, patterns);
    result.status = reader.status();
    return result;
}

} // namespace JournalFiles
