#include "exchange/xbelwriter.h"
#include "base/tracelog.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"

XbelWriter::XbelWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

int XbelWriter::write(const QString &path, int libraryId, int collectionId)
{
    qCDebug(lcExchange) << "In XbelWriter::write...idLibrary=" << libraryId << ", idCollection=" << collectionId;
    m_status = ExchangeStatus();
    m_visited.clear();
    m_count = 0;
    // Every bookmark cached first, so that the collections' links find them.
    m_cache.getAllBookmarks();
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

    ExportFile file;
    if (!file.open(path, &m_status))
        return -1;
    XmlFileWriter xml(file.device());
    xml.startDocument("<!DOCTYPE xbel>");
    xml.startElement(QLatin1String("xbel"));
    xml.attribute(QLatin1String("version"), u"1.0");
    xml.textElement(QLatin1String("title"), library->getName());
    xml.textElement(QLatin1String("desc"),
                    QString(tr("Exported bookmarks from the Vellumo desktop application for the bookmark library of '")
                            + library->getName() + QStringLiteral("' ")));
    bool going = true;
    if (only) {
        going = writeFolder(xml, only);
    } else {
        for (KvCollectionBookmark *collection : *library->getCollections()) {
            if (collection && !(going = writeFolder(xml, collection)))
                break;
        }
    }
    if (!going) {
        m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The export was cancelled."));
        return -1;
    }
    xml.endDocument();
    if (!file.commit(xml.hasError(), &m_status))
        return -1;
    return m_count;
}

bool XbelWriter::writeFolder(XmlFileWriter &xml, KvCollectionBookmark *collection)
{
    if (m_visited.contains(collection))
        return true; // a folder met again below itself is written once
    m_visited.insert(collection);
    xml.startElement(QLatin1String("folder"));
    xml.textElement(QLatin1String("title"), collection->getName());
    if (!collection->getDescription().isEmpty())
        xml.textElement(QLatin1String("desc"), collection->getDescription());
    if (!collection->getIcon().isEmpty()) {
        xml.startElement(QLatin1String("metadata"));
        xml.textElement(QLatin1String("icon"), collection->getIcon());
        xml.endElement();
    }
    for (KvBookmark *bookmark : *collection->getBookmarks()) {
        if (!bookmark)
            continue;
        if (m_progress && !m_progress(m_count, 0))
            return false;
        xml.startElement(QLatin1String("bookmark"));
        xml.attribute(QLatin1String("href"), bookmark->getUrl());
        xml.textElement(QLatin1String("title"), bookmark->getName());
        if (!bookmark->getDescription().isEmpty())
            xml.textElement(QLatin1String("desc"), bookmark->getDescription());
        xml.startElement(QLatin1String("info"));
        xml.startElement(QLatin1String("metadata"));
        xml.textElement(QLatin1String("favorite"), bookmark->getFavorite() ? QStringView(u"yes") : QStringView(u"no"));
        for (const KvCategory *category : *bookmark->getCategories()) {
            if (!category)
                continue;
            xml.startElement(QLatin1String("category"));
            xml.attribute(QLatin1String("id"), QString::number(category->getId()));
            xml.textElement(QLatin1String("value"), category->getFullString());
            xml.endElement();
        }
        xml.endElement(); // metadata
        xml.endElement(); // info
        xml.endElement(); // bookmark
        ++m_count;
    }
    for (KvCollectionBookmark *child : *collection->getSubcollections()) {
        if (child && !writeFolder(xml, child))
            return false;
    }
    xml.endElement();
    return true;
}
