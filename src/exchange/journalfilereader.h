#pragma once
#include "exchange/exchangelimits.h"
#include "exchange/exchangestatus.h"
#include "model/kvjournal.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class KvDbBuffer;

// Takes text and HTML files in as journal entries, one new entry per file:
// title the file name up to its first "." (the whole name when it starts
// with one or has none), date the file's creation time (its last change
// where the file system keeps none), its pages titled and described "Page 1",
// "Page 2", ... An HTML file's whole source is the page's HTML, unchanged,
// with its line ends: it is stored as data, never converted or interpreted,
// whatever markup or script it holds. A text file's lines become the page's
// paragraphs, an empty line an empty paragraph, and every character shows
// as written (PlainTextMarkup): nothing in it is taken for markup. Both are
// decoded by TextDecoder (a byte-order mark, an HTML charset declaration,
// else the encoding found); a file that cannot be decoded, or is larger
// than an entry file may be, is refused. The page is spread as a page found
// stored too large is (PageSpread::spread(), the one measure of both): a
// page larger, as stored, than a page may hold (ExchangeLimits::
// kMaxPageBytes: a text file's markup is longer than the file), or with a
// paragraph that changes script too often to show in time, is spread over
// pages, each within it, between lines and paragraphs; an entry keeps the
// first ten, and each further ten go to a new entry that continues it,
// titled "<title> (continued, 2 of 3)" and dated as it. A file whose pages
// take more than kMaxMarkupBytes as stored, or that holds a part no page
// break divides larger than a page, is refused before anything is stored,
// naming the file, its size, the part and the limit. Only regular files
// are read.
//
// A folder import is all or nothing: a file that cannot be read stops it
// with nothing stored, and the status names the file.
class JournalFileReader
{
    Q_DECLARE_TR_FUNCTIONS(JournalFileReader)
public:
    // What the files hold, as the writer chose them: every file is read so.
    enum class Content { Html, Text };

    JournalFileReader(KvDbBuffer &cache, Content content);

    // The callback learns the files stored out of the files listed; false cancels.
    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // The most the pages of one file may take as stored: the ten pages of
    // an entry. The markup of a text file is made no further, and held
    // whole with its pages until they are stored.
    static constexpr qint64 kMaxMarkupBytes = KvJournal::kMaxPages * ExchangeLimits::kMaxPageBytes;

    // One file; returns the new entry's id (the first, where entries
    // continue it), -1 on failure (status()).
    int importFile(const QString &path);
    // The files of the folder that importFolder takes, in its order: regular
    // files, not hidden, no symbolic links, whose names match one of the
    // wildcard patterns with case ignored (every file without a pattern;
    // blanks around a pattern do not count), sorted by name with case ignored.
    static QStringList filesIn(const QString &folder, const QStringList &patterns);
    // Every listed file of the folder; returns the number of entries stored
    // (0 when no file matches), -1 on failure.
    int importFolder(const QString &folder, const QStringList &patterns);
    // The entries the last import stored, those that continue a file's
    // first included; 0 after a failure.
    int entriesStored() const { return m_entriesStored; }
    // The files the last import stored; 0 after a failure.
    int filesStored() const { return m_filesStored; }

    // The unsaved entries a file gives (the caller's), the first and those
    // that continue it; none when it cannot be read.
    std::vector<std::unique_ptr<KvJournal>> entriesFromFile(const QString &path);

    ExchangeStatus status() const { return m_status; }

private:
    int importFiles(const QStringList &paths, bool single);
    // The pages the file's HTML makes, each within the limit, in order;
    // none (with status()) when they cannot be.
    QStringList pagesOf(const QString &content, const QString &path, qint64 fileBytes);

    KvDbBuffer &m_cache;
    Content m_content;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    int m_entriesStored = 0;
    int m_filesStored = 0;
};
