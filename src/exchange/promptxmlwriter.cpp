#include "exchange/promptxmlwriter.h"
#include "base/tracelog.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

PromptXmlWriter::PromptXmlWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

int PromptXmlWriter::write(const QString &path, int libraryId, int collectionId, const QString &exportDescription)
{
    qCDebug(lcExchange) << "In PromptXmlWriter::write...idLibrary=" << libraryId << ", idCollection=" << collectionId;
    m_status = ExchangeStatus();
    m_visited.clear();
    m_count = 0;
    // Every prompt cached first, so that the collections' links find them.
    m_cache.getAllPrompts();
    KvLibraryPrompt *library = m_cache.getPromptLibrary(libraryId);
    if (!library) {
        m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                           tr("There is no prompt library with the id %1.").arg(libraryId));
        return -1;
    }
    KvCollectionPrompt *only = nullptr;
    if (collectionId != -1) {
        only = m_cache.getPromptCollection(collectionId);
        if (!only) {
            m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                               tr("There is no prompt collection with the id %1.").arg(collectionId));
            return -1;
        }
    }

    ExportFile file;
    if (!file.open(path, &m_status))
        return -1;
    XmlFileWriter xml(file.device());
    xml.startDocument();
    xml.startElement(QLatin1String("promptlib"));
    xml.textElement(QLatin1String("libname"), library->getName());
    xml.textElement(QLatin1String("desc"), library->getDescription());
    xml.textElement(QLatin1String("export_desc"), exportDescription);
    bool going = true;
    if (only) {
        going = writeFolder(xml, only);
    } else {
        for (KvCollectionPrompt *collection : *library->getCollections()) {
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

bool PromptXmlWriter::writeFolder(XmlFileWriter &xml, KvCollectionPrompt *collection)
{
    if (m_visited.contains(collection))
        return true; // a folder met again below itself is written once
    m_visited.insert(collection);
    xml.startElement(QLatin1String("folder"));
    xml.textElement(QLatin1String("title"), collection->getName());
    const auto optional = [&xml](const char *name, const QString &text) {
        if (!text.isEmpty())
            xml.textElement(QLatin1String(name), text);
    };
    optional("desc", collection->getDescription());
    optional("prefix_label", collection->getPreLabel());
    optional("suffix1_label", collection->getPostLabel1());
    optional("suffix2_label", collection->getPostLabel2());
    optional("icon", collection->getIcon());
    for (KvPrompt *prompt : *collection->getPrompts()) {
        if (!prompt)
            continue;
        if (m_progress && !m_progress(m_count, 0))
            return false;
        writePrompt(xml, prompt);
    }
    for (KvCollectionPrompt *child : *collection->getSubcollections()) {
        if (child && !writeFolder(xml, child))
            return false;
    }
    xml.endElement();
    return true;
}

void PromptXmlWriter::writePrompt(XmlFileWriter &xml, KvPrompt *prompt)
{
    xml.startElement(QLatin1String("prompt"));
    xml.textElement(QLatin1String("content"), prompt->getPrompt());
    xml.startElement(QLatin1String("info"));
    const QString pre = prompt->getQualifierPre();
    if (!pre.isEmpty()) {
        xml.textElement(QLatin1String("length"), QString::number(pre.size()));
        xml.textElement(QLatin1String("prefix"), pre);
    }
    if (!prompt->getQualifierPost1().isEmpty())
        xml.textElement(QLatin1String("suffix1"), prompt->getQualifierPost1());
    if (!prompt->getQualifierPost2().isEmpty())
        xml.textElement(QLatin1String("suffix2"), prompt->getQualifierPost2());
    xml.startElement(QLatin1String("metadata"));
    xml.textElement(QLatin1String("favorite"), prompt->getFavorite() ? QStringView(u"true") : QStringView(u"false"));
    for (const KvCategory *category : *prompt->getCategories()) {
        if (!category)
            continue;
        xml.startElement(QLatin1String("category"));
        xml.attribute(QLatin1String("id"), QString::number(category->getId()));
        xml.textElement(QLatin1String("value"), category->getFullString());
        xml.endElement();
    }
    for (const KvBookmark *bookmark : *prompt->getBookmarks()) {
        if (!bookmark)
            continue;
        xml.startElement(QLatin1String("bookmark"));
        xml.attribute(QLatin1String("id"), QString::number(bookmark->getId()));
        xml.textElement(QLatin1String("name"), bookmark->getName());
        xml.textElement(QLatin1String("description"), bookmark->getDescription());
        xml.textElement(QLatin1String("url"), bookmark->getUrl());
        xml.endElement();
    }
    xml.endElement(); // metadata
    xml.endElement(); // info
    xml.endElement(); // prompt
    ++m_count;
}
