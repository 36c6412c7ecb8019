#include "exchange/promptxmlwriter.h"
#include "base/tracelog.h"
#include "exchange/foldertreexml.h"
#include "model/kvbookmark.h"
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

    FolderTreeWriter<KvCollectionPrompt, KvPrompt> folders(
        FolderTreeXml::promptFolders(), m_progress,
        [](XmlFileWriter &xml, KvPrompt *prompt) { writePrompt(xml, prompt); },
        [this](const void *entity) { return m_cache.wasDeleted(entity); });
    const auto header = [&](XmlFileWriter &xml) {
        xml.startElement(QLatin1String("promptlib"));
        xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the prompt library \"%1\""), library->getName());
        xml.textElement(QLatin1String("libname"), library->getName());
        xml.textElement(QLatin1String("desc"), library->getDescription());
        xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the export description"));
        xml.textElement(QLatin1String("export_desc"), exportDescription);
    };
    return folders.writeFile(path, nullptr, header,
                             only ? QList<KvCollectionPrompt *>{only} : *library->getCollections(), &m_status);
}

void PromptXmlWriter::writePrompt(XmlFileWriter &xml, KvPrompt *prompt)
{
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the prompt \"%1\""), prompt->getPrompt());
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
    FolderTreeXml::writeCategories(xml, *prompt->getCategories());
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
}
