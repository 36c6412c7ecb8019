#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class KvBookmark;
class KvCategory;
class KvDbBuffer;
class KvJournal;
class KvTag;
class QIODevice;
struct JournalXmlRecord;

// What the entries of a journals file name that the open journal lacked
// when the file was read: nothing of it is linked unless the writer has the
// categories made (KvDbBuffer::NewCategoryPaths). Each name comes once, in
// the order the file first names it, with the number of entries naming it.
struct JournalXmlGaps
{
    struct Category
    {
        QString path;
        int entries = 0;
        bool makeable = true; // KvDbBuffer::categoryPathNames gives names for it
    };
    // A type and subtype pair no journal type of the journal has; its
    // entries are filed under the default subtype when stored.
    struct TypeSubtype
    {
        QString type;
        QString subtype;        // empty when the file gives none
        bool typeKnown = false; // the journal has a journal type of that name
        int entries = 0;
    };
    QList<Category> categories;
    QList<TypeSubtype> typeSubtypes;
    // By position in entries(): the makeable paths each entry names.
    QList<QStringList> categoryPathsByEntry;

    bool isEmpty() const { return categories.isEmpty() && typeSubtypes.isEmpty(); }
    int makeableCategories() const;
};

// Reads a journals XML file (root "journals"; format and version are not
// looked at) into unsaved journal entries (id 0), one per "journal" element
// in file order, resolving what the file names against the open journal:
// journal type and subtype by name, categories by full path (a path no
// category has links nothing, and gaps() names it, as it names a type and
// subtype pair the journal lacks), bookmarks by URL and tags by text. An unknown
// URL or tag text gives one unsaved bookmark or tag per read (id -1), made
// only when the entries are stored; reading stores nothing. An entry shows
// at most ten pages; further "page" elements are held after them.
//
// A page larger, as stored, than a page may hold is spread over pages in its
// place (JournalXmlParse), as the import of a text or HTML file spreads its
// page: the first keeps the page's title, the others are numbered after it
// ("Diary (2)", KvDbBuffer::spreadPageTitle), each with its description. An
// entry with a page spread keeps its first ten pages, and each further ten go
// to a new entry that continues it, titled "<title> (continued, 2 of 3)"
// (KvDbBuffer::continuedTitle), of the same date, journal type and subtype,
// categories and tags; entries() lists them after it, and gaps() counts them
// with it. A page that cannot be spread refuses the file.
//
// A file is taken whole or not at all: one that is not well-formed to its
// end is refused with the line and column where reading stopped.
class JournalXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(JournalXmlReader)
public:
    explicit JournalXmlReader(KvDbBuffer &cache);
    ~JournalXmlReader();
    JournalXmlReader(const JournalXmlReader &) = delete;
    JournalXmlReader &operator=(const JournalXmlReader &) = delete;

    // The callback learns the bytes read out of the file's size; false cancels.
    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // Reads the file into entries() (the entries of an earlier read go).
    // False, with no entries and the cause in status(), when it is refused.
    bool read(const QString &path);
    bool read(QIODevice *device);
    // The file's own title and description.
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    // The entries read, owned by the reader; the list can be handed to the
    // store (KvDbBuffer::importXMLJournalFile).
    QList<KvJournal *> *entries() { return &m_entries; }
    // What the entries read name that the journal lacks.
    const JournalXmlGaps &gaps() const { return m_gaps; }

    // Reads the file and stores its entries as new entries as it goes, one
    // at a time, in one transaction: all or nothing (a refused, cancelled or
    // failing import stores nothing). For files too large to hold. The XML
    // of a file is parsed a few entries ahead on a thread of its own; the
    // progress callback and the storing run on the calling thread. Returns
    // the number stored, -1 on failure.
    int importFile(const QString &path);
    int importFrom(QIODevice *device);

    ExchangeStatus status() const { return m_status; }

private:
    void prepareLookUps();
    // The entries of a record: its entry, followed by those that continue it
    // where its pages, spread, are more than ten; `missingPaths` learns the
    // makeable category paths they name that the journal lacks.
    std::vector<std::unique_ptr<KvJournal>> entriesFrom(const JournalXmlRecord &record, QStringList *missingPaths);
    // The entry of a record with its type, lists and fields, but no pages.
    // What it names that the journal lacks is noted for `entries` entries.
    KvJournal *entryFrom(const JournalXmlRecord &record, int entries, QStringList *missingPaths);
    // An entry that continues `first` with further pages of its record.
    KvJournal *continuationOf(KvJournal *first, int part, int parts);
    void noteTypeSubtype(const QString &type, const QString &subtype, int entries, QSet<QString> *noted);
    KvTag *tagFor(const QString &text);
    KvBookmark *bookmarkFor(const QString &url, const QString &name, const QString &description);
    void clear();

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    QString m_title;
    QString m_description;
    QList<KvJournal *> m_entries;
    std::unique_ptr<KvJournal> m_prototype;
    // Look-ups of one read, the lowest id first.
    QHash<QString, KvCategory *> m_categoriesByPath;
    QHash<QString, KvBookmark *> m_bookmarksByUrl;
    QHash<QString, KvTag *> m_tagsByText;
    QSet<QString> m_typeNames; // of the journal types (not the subtypes)
    JournalXmlGaps m_gaps;
    // Positions in m_gaps' lists, by path and by type and subtype.
    QHash<QString, int> m_gapCategoryRows;
    QHash<QPair<QString, QString>, int> m_gapTypeRows;
    // Tags and bookmarks the file names that the journal lacks.
    std::vector<std::unique_ptr<KvTag>> m_newTags;
    std::vector<std::unique_ptr<KvBookmark>> m_newBookmarks;
};
