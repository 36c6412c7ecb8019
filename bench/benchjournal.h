#pragma once
#include <QString>
#include <QStringList>

class QRandomGenerator;

// The synthetic journals of the benchmarks: a copy of the Basic Database
// with entries of three 2 KB pages, four tags and two categories each, dates
// over twenty years.
namespace BenchJournal {

inline constexpr int kTags = 2000;
inline constexpr int kSearchEvery = 100; // the search word stands in 1% of the entries
inline constexpr const char *kSearchWord = "kingfisher";

// About 2 KB of page HTML from a fixed vocabulary.
QString makePage(QRandomGenerator &random, bool withSearchWord);

// A page of many paragraphs of about `pageBytes` bytes: makePage() repeated.
QString makeLargePage(QRandomGenerator &random, int pageBytes);

// The random generator whose pages addLargeEntry() stores for an entry of
// `pages` pages of `pageBytes` bytes each (its first page: makeLargePage()).
quint32 largeEntrySeed(int pages, int pageBytes);

// A copy of the Basic Database at path with `entries` entries (ids 1 to
// entries), written on a connection of its own without syncing.
bool makeJournal(const QString &path, int entries);

// Adds an entry whose `pages` pages hold about `pageBytes` bytes of text each
// to the journal at path; returns its id, or -1.
int addLargeEntry(const QString &path, int pages, int pageBytes);

// Adds an entry titled `title` with the given pages (their HTML as the
// editor gives it) to the journal at path; returns its id, or -1.
int addEntry(const QString &path, const QString &title, const QStringList &pages);

} // namespace BenchJournal
