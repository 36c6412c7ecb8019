#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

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

// Reads a journals XML file (root "journals"; format and version are not
// looked at) into unsaved journal entries (id 0), one per "journal" element
// in file order, resolving what the file names against the open journal:
// journal type and subtype by name, categories by full path (a path no
// category has is dropped), bookmarks by URL and tags by text. An unknown
// URL or tag text gives one unsaved bookmark or tag per read (id -1), made
// only when the entries are stored; reading stores nothing. An entry takes
// at most ten pages; further "page" elements are passed over.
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
    KvJournal *entryFrom(const JournalXmlRecord &record);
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
    // Tags and bookmarks the file names that the journal lacks.
    std::vector<std::unique_ptr<KvTag>> m_newTags;
    std::vector<std::unique_ptr<KvBookmark>> m_newBookmarks;
};
