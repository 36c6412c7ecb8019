#include "exchange/xbelreader.h"
#include "base/tracelog.h"
#include "exchange/xmlreading.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"

#include <QFile>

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
    XmlReading xml(device);
    if (xml.enterRoot(QLatin1String("xbel"), tr("The file is not an XBEL version 1.0 file."))) {
        m_library = std::make_unique<KvLibraryBookmark>(true);
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("title"))
                m_library->setName(xml.text());
            else if (name == QLatin1String("desc"))
                m_library->setDescription(xml.text());
            else if (name == QLatin1String("folder"))
                readFolder(xml, nullptr);
            else if (name == QLatin1String("bookmark"))
                readBookmark(xml, nullptr);
            else
                return false;
            return true;
        });
    }
    m_status = xml.finish();
    if (!m_status.isOk())
        clear();
    return m_status.isOk();
}

void XbelReader::readFolder(XmlReading &xml, KvCollectionBookmark *parent)
{
    m_collections.push_back(std::make_unique<KvCollectionBookmark>(true, true));
    KvCollectionBookmark *folder = m_collections.back().get();
    // Attached before its title is read: a folder titled "Default" stays an
    // ordinary collection.
    if (parent)
        parent->addSubcollection(folder);
    else
        m_library->addCollection(folder);
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            folder->setName(xml.text());
        else if (name == QLatin1String("desc"))
            folder->setDescription(xml.text());
        else if (name == QLatin1String("folder"))
            readFolder(xml, folder);
        else if (name == QLatin1String("bookmark"))
            readBookmark(xml, folder);
        else
            return false;
        return true;
    });
}

void XbelReader::readBookmark(XmlReading &xml, KvCollectionBookmark *folder)
{
    if (!xml.keepGoing(m_progress))
        return;
    if (!folder)
        folder = m_library->getDefaultCollection();
    m_bookmarks.push_back(std::make_unique<KvBookmark>());
    KvBookmark *bookmark = m_bookmarks.back().get();
    bookmark->setUrl(xml.attribute(QLatin1String("href")));
    folder->addBookmark(bookmark);
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title")) {
            bookmark->setName(xml.text());
        } else if (name == QLatin1String("desc")) {
            bookmark->setDescription(xml.text());
        } else if (name == QLatin1String("info")) {
            xml.forEachChild([&](QStringView inner) {
                if (inner != QLatin1String("metadata"))
                    return false;
                readMetadata(xml, bookmark);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
}

void XbelReader::readMetadata(XmlReading &xml, KvBookmark *bookmark)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("favorite"))
            bookmark->setFavorite(xml.text() == QLatin1String("yes"));
        else if (name == QLatin1String("category"))
            readCategory(xml, bookmark);
        else
            return false;
        return true;
    });
}

void XbelReader::readCategory(XmlReading &xml, KvBookmark *bookmark)
{
    bool numeric = false;
    const int id = xml.attribute(QLatin1String("id")).toInt(&numeric);
    KvCategory *category = numeric ? m_cache.getCategory(id) : nullptr;
    const QString expected = category ? category->getFullString() : QString();
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        const QString value = xml.text();
        if (category && value == expected)
            bookmark->addCategoryAssociation(category);
        return true;
    });
}

int XbelReader::store()
{
    if (!m_library)
        return -1;
    const int id = m_cache.importBookmarkLibrary(m_library.get());
    if (id < 1)
        return -1;
    // The cache owns the tree now.
    (void)m_library.release();
    for (auto &collection : m_collections)
        (void)collection.release();
    for (auto &bookmark : m_bookmarks)
        (void)bookmark.release();
    clear();
    return id;
}
