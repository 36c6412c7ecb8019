/*
 * Reads an XBEL document into a tree of library, collections and bookmarks held in memory, then
 * hands that tree to the cache on request. The root's children are dispatched in read(), folders
 * go through a shared folder reader, and both routes end in readBookmark for each bookmark. Until
 * store() succeeds the reader owns every object through its own containers, while the tree links
 * them by plain pointers. A refused read drops the tree, and a new read replaces the one before.
 */
#include "exchange/xbelreader.h"
#include "base/tracelog.h"
#include "exchange/foldertreexml.h"
#include "exchange/xmlreading.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"

#include <QFile>
#include <QSet>

XbelReader::XbelReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

XbelReader::~XbelReader()
{
    clear();
}

void XbelReader::clear()
{
    m_library.reset(); // with the "Default" collection it made
    m_collections.clear();
    m_bookmarks.clear();
}

bool XbelReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In XbelReader::read...path=" << path;
    QFile file(path);
    // A file that cannot be opened also drops the tree of an earlier read, so library() never
    // offers an old result after a refusal.
    if (!ExchangeOpen::forReading(file, &m_status)) {
        clear();
        return false;
    }
    return read(&file);
}

bool XbelReader::read(QIODevice *device)
{
    clear();
    m_status = ExchangeStatus();
    m_separators = 0;
    m_aliases = 0;
    XmlReading xml(device, ExchangeLimits::Xbel);
    if (xml.enterRoot(QLatin1String("xbel"), tr("The file is not an XBEL version 1.0 file."))) {
        m_library = std::make_unique<KvLibraryBookmark>(true);
        // A folder is attached before its title is read: one titled
        // "Default" stays an ordinary collection.
        FolderTreeReader<KvCollectionBookmark> folders(
            xml, FolderTreeXml::bookmarkFolders(), &m_collections,
            [this](KvCollectionBookmark *top) { m_library->addCollection(top); },
            [this, &xml](KvCollectionBookmark *folder) { readBookmark(xml, folder); });
        // The folder reader gets the same counter as the root below, so separators and aliases add
        // up over the whole file.
        folders.setPassOver([this](QStringView name) { passOver(name); });
        const auto libraryItem = [] { return tr("the library"); };
        // The function answers true for an element it has read and false for one it leaves to the
        // XML reader.
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("title"))
                m_library->setName(xml.text(FileFields::kName, libraryItem));
            else if (name == QLatin1String("desc"))
                m_library->setDescription(xml.text(FileFields::kDescription, libraryItem));
            else if (name == FolderTreeXml::kFolder)
                folders.readFolder(nullptr);
            else if (name == QLatin1String("bookmark"))
                readBookmark(xml, nullptr);
            else {
                passOver(name);
                return false;
            }
            return true;
        });
    }
    // Reached even when the root was refused or the reading stopped early: readBookmark just
    // returns then, and the status taken here decides whether the tree is kept.
    m_status = xml.finish();
    if (!m_status.isOk())
        clear();
    return m_status.isOk();
}

void XbelReader::passOver(QStringView name)
{
    if (name == QLatin1String("separator"))
        ++m_separators;
    else if (name == QLatin1String("alias"))
        ++m_aliases;
}

void XbelReader::readBookmark(XmlReading &xml, KvCollectionBookmark *folder)
{
    // The progress callback is asked before the bookmark is made, so a cancelled read adds no
    // further one.
    if (!xml.keepGoing(m_progress))
        return;
    // A null folder means the bookmark stands directly under the root.
    if (!folder)
        folder = m_library->getDefaultCollection();
    // The reader owns the bookmark before anything is read into it, so a read refused halfway
    // frees it in clear(). The plain pointer stays good when the vector grows, since only the
    // unique_ptr moves.
    m_bookmarks.push_back(std::make_unique<KvBookmark>());
    KvBookmark *bookmark = m_bookmarks.back().get();
    // Worked out when called, not here: the name is still empty while the address is read and is
    // there once the title has been. The bookmark is already in the list, so the count is its
    // place in the file, starting at 1.
    const auto item = [this, bookmark] {
        return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "bookmark"),
                                          qsizetype(m_bookmarks.size()), bookmark->getName());
    };
    bookmark->setUrl(xml.attribute(QLatin1String("href"), FileFields::kAddress, item));
    folder->addBookmark(bookmark);
    QSet<KvCategory *> categories; // each linked once, however often the file names it
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title")) {
            bookmark->setName(xml.text(FileFields::kTitle, item));
        } else if (name == QLatin1String("desc")) {
            bookmark->setDescription(xml.text(FileFields::kDescription, item));
        } else if (name == QLatin1String("info")) {
            // The set of categories is handed down from outside this loop, so a category repeated
            // in a second "metadata" or "info" element is still linked once.
            xml.forEachChild([&](QStringView inner) {
                if (inner != QLatin1String("metadata"))
                    return false;
                readMetadata(xml, bookmark, &categories);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
}

void XbelReader::readMetadata(XmlReading &xml, KvBookmark *bookmark, QSet<KvCategory *> *categories)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("favorite")) {
            // The comparison is exact: "Yes", "true" or an empty element all give false.
            bookmark->setFavorite(xml.text() == QLatin1String("yes"));
        } else if (name == QLatin1String("category")) {
            // Null stands for a category that is not to be linked; the bookmark itself is kept.
            KvCategory *category = FolderTreeXml::readCategory(xml, m_cache);
            if (category && !categories->contains(category)) {
                categories->insert(category);
                bookmark->addCategoryAssociation(category);
            }
        } else {
            return false;
        }
        return true;
    });
}

QStringList XbelReader::deletedCategories() const
{
    QStringList names;
    // One list is passed along for all bookmarks, so a name found earlier can be recognised and
    // not added again.
    for (const auto &item : m_bookmarks)
        FolderTreeXml::addDeletedCategoryNames(m_cache, *item->getCategories(), &names);
    return names;
}

int XbelReader::store()
{
    // Without a good read there is nothing to store; the status is left as the read set it.
    if (!m_library)
        return -1;
    // A category deleted since the file was read is not linked.
    for (auto &item : m_bookmarks)
        item->substituteCategories(FolderTreeXml::goneCategories(m_cache, *item->getCategories()));
    // Ids start at 1 here, so anything lower counts as a refusal. Nothing has been released at
    // that point, and store() can be called again with the same tree.
    const int id = m_cache.importBookmarkLibrary(m_library.get());
    if (id < 1) {
        m_status = ExchangeStatus::storeRefused(tr("The bookmark library could not be stored"), m_cache.lastError());
        return -1;
    }
    // The cache owns the tree now.
    (void)m_library.release();
    // Releasing gives up the pointers without deleting. If clear() ran first, it would delete
    // objects the cache now holds.
    for (auto &collection : m_collections)
        (void)collection.release();
    for (auto &bookmark : m_bookmarks)
        (void)bookmark.release();
    // Only emptied pointers are left to drop. bookmarkCount() is 0 from here on, so a caller that
    // reports the number reads it before storing; the separator and alias counts stay.
    clear();
    return id;
}
