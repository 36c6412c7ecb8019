/*
 * Writes one bookmark library, or a single folder of it, as an XBEL file. The ids are looked up in
 * the cache first, then a shared folder writer produces the file, calling back for the header and
 * for each bookmark. The element names and the "yes" and "no" values are those XbelReader looks
 * for, so the two classes have to change together.
 */
#include "exchange/xbelwriter.h"
#include "base/tracelog.h"
#include "exchange/foldertreexml.h"
#include "model/kvbookmark.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"

XbelWriter::XbelWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

// A collectionId of -1 means every collection of the library. The result is -1 for an unknown id,
// otherwise what the folder writer returns, with the cause of a failure in m_status.
int XbelWriter::write(const QString &path, int libraryId, int collectionId)
{
    qCDebug(lcExchange) << "In XbelWriter::write...idLibrary=" << libraryId << ", idCollection=" << collectionId;
    m_status = ExchangeStatus();
    // Every bookmark cached first, so that the collections' links find them.
    m_cache.getAllBookmarks();
    // Both lookups come before writeFile, so an unknown id ends the export before the path is
    // touched.
    KvLibraryBookmark *library = m_cache.getBookmarkLibrary(libraryId);
    if (!library) {
        m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                           tr("There is no bookmark library with the id %1.").arg(libraryId));
        return -1;
    }
    KvCollectionBookmark *only = nullptr;
    if (collectionId != -1) {
        only = m_cache.getBookmarkCollection(collectionId);
        if (!only) {
            m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                               tr("There is no bookmark folder with the id %1.").arg(collectionId));
            return -1;
        }
    }

    // The deletion test takes a bare pointer and passes it to the cache without looking into the
    // object.
    FolderTreeWriter<KvCollectionBookmark, KvBookmark> folders(
        FolderTreeXml::bookmarkFolders(), m_progress, &XbelWriter::writeBookmark,
        [this](const void *entity) { return m_cache.wasDeleted(entity); });
    // Runs inside writeFile. It starts the root element and leaves it open, because the folders
    // have to go inside it.
    const auto header = [&](XmlFileWriter &xml) {
        xml.startElement(QLatin1String("xbel"));
        xml.attribute(QLatin1String("version"), u"1.0");
        xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the bookmark library \"%1\""), library->getName());
        xml.textElement(QLatin1String("title"), library->getName());
        // This description is a sentence built around the library's name, not the library's own
        // description; reading the file back gives this sentence as the description.
        xml.textElement(
            QLatin1String("desc"),
            QString(tr("Exported bookmarks from the Vellumo desktop application for the bookmark library of '")
                    + library->getName() + QStringLiteral("' ")));
    };
    // A chosen folder becomes a list of one, so both cases take the same path; the header still
    // carries the library's name.
    return folders.writeFile(path, "<!DOCTYPE xbel>", header,
                             only ? QList<KvCollectionBookmark *>{only} : *library->getCollections(), &m_status);
}

void XbelWriter::writeBookmark(XmlFileWriter &xml, KvBookmark *bookmark)
{
    // Set before any of the bookmark's values is written, so the writer already has the right item
    // when it reaches the address.
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the bookmark \"%1\""), bookmark->getName());
    xml.startElement(QLatin1String("bookmark"));
    xml.attribute(QLatin1String("href"), bookmark->getUrl());
    xml.textElement(QLatin1String("title"), bookmark->getName());
    // An empty description gets no element; on reading, the bookmark's description is then simply
    // never set.
    if (!bookmark->getDescription().isEmpty())
        xml.textElement(QLatin1String("desc"), bookmark->getDescription());
    xml.startElement(QLatin1String("info"));
    xml.startElement(QLatin1String("metadata"));
    // Fixed words, not translated: the reader takes exactly "yes" as a favourite, whatever
    // language the program runs in.
    xml.textElement(QLatin1String("favorite"), bookmark->getFavorite() ? QStringView(u"yes") : QStringView(u"no"));
    FolderTreeXml::writeCategories(xml, *bookmark->getCategories());
    // The ends close the innermost open element first, so they mirror the three starts above; a
    // new element has to be closed before the one that holds it.
    xml.endElement(); // metadata
    xml.endElement(); // info
    xml.endElement(); // bookmark
}
