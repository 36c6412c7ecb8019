#pragma once
#include "exchange/exchangestatus.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class KvDbBuffer;
struct JournalExportEntry;

// The frame of the exports that write one file per journal entry into a
// folder (plain text, HTML): the entries in list order, each file named by
// the entry's title, or by a prefix and a counter (0001, 0002, ...: the files
// written so far plus one), then the extension.
//
// Names are made safe: a title never becomes a path. Separators and control
// characters become "_", runs of dots one dot, leading dots and blanks and
// trailing dots and blanks go, an empty name becomes "Untitled", and a name
// is cut to fit the file system. Two entries of one export never share a
// file: the second "Notes" becomes "Notes (2)". A file of the same name
// already in the folder is replaced. Each file is complete when it takes its
// name.
class EntryFiles
{
    Q_DECLARE_TR_FUNCTIONS(EntryFiles)
public:
    // The bytes of one entry's file.
    using Render = std::function<QByteArray(const JournalExportEntry &)>;

    EntryFiles(KvDbBuffer &cache, const QString &extension);

    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // Returns the number of files written, -1 on failure (status()); files
    // written before a failure stay.
    int write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix,
              const Render &render);
    ExchangeStatus status() const { return m_status; }
    // The paths written by the last export, in order.
    QStringList writtenFiles() const { return m_written; }

    // A text made fit to be a file name (see above); `fallback` when nothing is left.
    static QString safeName(const QString &text, const QString &fallback = QStringLiteral("Untitled"));

private:
    QString uniqueName(const QString &base);

    KvDbBuffer &m_cache;
    QString m_extension;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    QStringList m_written;
    QSet<QString> m_used;
};
