#include "analysis/journalfiles.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace JournalFiles {

QStringList list(const QString &folder, const QStringList &patterns)
{
    QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!dir.exists())
        return {};
    // Without QDir::CaseSensitive the name filters ignore case; hidden files
    // are left out unless asked for.
    return dir.entryList(patterns, QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

bool importFile(const QString &path)
{
    qCDebug(lcAnalysis) << "Importing" << path << "as a journal entry";
    QFile file(path);
    if (!gpBuf || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString content = QTextStream(&file).readAll();
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();

    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(dot > 0 ? name.left(dot) : name);
    entry->setDate(created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    entry->setPage(0, QStringLiteral("Page 1"), QStringLiteral("Page 1"), content);
    entry->setPageCount(1);
    entry->setContentsRetrieved(true);
    entry->setPromptRetrieved(true);
    entry->setTagsRetrieved(true);
    entry->setCategoriesRetrieved(true);
    entry->setBookmarksRetrieved(true);
    if (!gpBuf->saveJournalToDB(entry)) {
        delete entry; // never filed: still ours
        return false;
    }
    return true;
}

int importFolder(const QString &folder, const QStringList &patterns)
{
    const QString base = folder.isEmpty() ? QDir::currentPath() : folder;
    int stored = 0;
    for (const QString &name : list(folder, patterns)) {
        if (!importFile(base + QLatin1Char('/') + name))
            break;
        ++stored;
    }
    return stored;
}

} // namespace JournalFiles
