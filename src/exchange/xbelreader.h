#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class KvBookmark;
class KvCategory;
class KvCollectionBookmark;
class KvDbBuffer;
class KvLibraryBookmark;
class QIODevice;
class XmlReading;

// Reads an XBEL file (root "xbel", any version) into an unsaved bookmark
// library: its title and description, one collection per "folder" directly
// under the root and a sub-collection per nested folder, at any depth, each
// with its name and description and its bookmarks (address from "href",
// name, description, favourite when info > metadata > favorite is exactly
// "yes"). Bookmarks outside any folder go to a "Default" collection, made
// when the first of them is met. A bookmark's category is kept only when the
// open journal has a category with the file's id whose full path is the
// file's path, letter for letter. Separators, aliases, folder metadata and
// unknown elements are passed over; the separators and aliases are counted,
// for the writer to be told. Reading stores nothing.
//
// A file is taken whole or not at all: one that is not well-formed to its
// end is refused with the line and column where reading stopped, and so is
// one holding a value longer than its field may be (ExchangeLimits::Field),
// where the value starts (an address: where its bookmark's start tag ends).
class XbelReader
{
    Q_DECLARE_TR_FUNCTIONS(XbelReader)
public:
    explicit XbelReader(KvDbBuffer &cache);
    ~XbelReader();
    XbelReader(const XbelReader &) = delete;
    XbelReader &operator=(const XbelReader &) = delete;

    // The callback learns the bytes read out of the file's size; false cancels.
    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // False, with no library and the cause in status(), when refused.
    bool read(const QString &path);
    bool read(QIODevice *device);
    // The library read, owned by the reader; null before a good read. Its
    // name and description may be changed before it is stored.
    KvLibraryBookmark *library() const { return m_library.get(); }
    int bookmarkCount() const { return int(m_bookmarks.size()); }
    // The separators and aliases of the file read, left out: a bookmark
    // library has no place for them (an alias's bookmark or folder is read
    // where the file keeps it).
    int separatorsLeftOut() const { return m_separators; }
    int aliasesLeftOut() const { return m_aliases; }

    // Stores the library as a new bookmark library (one transaction); the
    // cache then owns the whole tree and the reader holds none. A category
    // deleted since the file was read is not linked. Returns the new
    // library's id, -1 on failure (the reader keeps the tree; status()
    // gives the database's cause).
    int store();
    // The full paths of the categories the bookmarks read link that were
    // deleted since the read, each once: store() leaves them out.
    QStringList deletedCategories() const;

    ExchangeStatus status() const { return m_status; }

private:
    void readBookmark(XmlReading &xml, KvCollectionBookmark *folder);
    void readMetadata(XmlReading &xml, KvBookmark *bookmark, QSet<KvCategory *> *categories);
    void passOver(QStringView name);
    void clear();

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    std::unique_ptr<KvLibraryBookmark> m_library;
    std::vector<std::unique_ptr<KvCollectionBookmark>> m_collections;
    std::vector<std::unique_ptr<KvBookmark>> m_bookmarks;
    int m_separators = 0;
    int m_aliases = 0;
};
