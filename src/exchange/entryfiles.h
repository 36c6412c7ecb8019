#pragma once
#include "exchange/exchangestatus.h"
#include "exchange/newfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class KvDbBuffer;
class QDir;
struct JournalExportEntry;

// The frame of the exports that write one file per journal entry into a
// folder (plain text, HTML): the entries in list order, each file named by
// the entry's title, or by a prefix and a counter (0001, 0002, ...: the files
// written so far plus one), then the extension.
//
// Names are made safe: a title never becomes a path. Separators and control
// characters become "_", runs of dots one dot, leading dots and blanks and
// trailing dots and blanks go, an empty name becomes "Untitled", and a name
// is cut to fit the file system. Nothing in the folder is ever replaced and
// no symbolic link is written through: a name that is taken, by a file of
// this export or by anything already in the folder (a file, a folder, a link),
// gets the next free number: "Notes", "Notes (2)", "Notes (3)", ... Each file
// is on the disk, synced, when it takes its name.
class EntryFiles
{
    Q_DECLARE_TR_FUNCTIONS(EntryFiles)
public:
    // The bytes of one entry's file.
    using Render = std::function<QByteArray(const JournalExportEntry &)>;

    EntryFiles(KvDbBuffer &cache, const QString &extension);

    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // Returns the number of files written, -1 on failure or cancel
    // (status()). Files written before a failure stay (writtenFiles() lists
    // them; a file that could not be written whole is never among them); a
    // cancelled export removes the files it wrote, and only those. A folder
    // inside the data folder (DataFolderTarget) is refused before any file.
    int write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix,
              const Render &render);
    ExchangeStatus status() const { return m_status; }
    // The paths the last export wrote and left in the folder, in order.
    QStringList writtenFiles() const;

    // A text made fit to be a file name (see above); `fallback` when nothing is left.
    static QString safeName(const QString &text, const QString &fallback = QStringLiteral("Untitled"));

private:
    struct Written
    {
        QString path;
        NewFile::Identity identity;
    };

    // Writes the entry titled `title` under the first free name for `base`;
    // false with status(), which names the entry, its file and the cause.
    bool writeFile(const QDir &dir, const QString &base, const QString &title, const QByteArray &bytes);
    static QString failure(const QString &title, const QString &path, const QString &cause);
    // "base.ext" for 1, "base (n).ext" after.
    QString numberedName(const QString &base, int number) const;
    // The path the next file of `base` would take: the first numbered name
    // neither this export gave nor anything in the folder holds.
    QString nextFreePath(const QDir &dir, const QString &base) const;
    void removeWritten();

    KvDbBuffer &m_cache;
    QString m_extension;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    QList<Written> m_written;
    QSet<QString> m_used;         // names this export gave
    QHash<QString, int> m_number; // per base name, the next number to try
};
