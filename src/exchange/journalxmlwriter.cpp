#include "exchange/journalxmlwriter.h"
#include "base/tracelog.h"
#include "exchange/exchangetexts.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/journalexportsource.h"
#include "storage/kvdbbuffer.h"

namespace {
QStringView summaryTypeName(JournalSummaryType type)
{
    switch (type) {
    case JST_PROMPT:
        return u"prompt";
    case JST_FIRST:
        return u"firstwords";
    case JST_CUSTOM:
        return u"custom";
    }
    return {};
}

}

JournalXmlWriter::JournalXmlWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

int JournalXmlWriter::writeAll(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In JournalXmlWriter::writeAll...filePath=" << path;
    // The whole journal, also the entries no window has read yet.
    return write(path, m_cache.getAllJournals().keys());
}

int JournalXmlWriter::write(const QString &path, const QList<int> &ids)
{
    qCDebug(lcExchange).noquote() << "In JournalXmlWriter::write (for QList)...filePath=" << path;
    m_status = ExchangeStatus();
    ExportFile file;
    if (!file.open(path, &m_status))
        return -1;
    XmlFileWriter xml(file.device());
    xml.startDocument("<!DOCTYPE xml>");
    xml.startElement(QLatin1String("journals"));
    xml.attribute(QLatin1String("format"), u"Korvel Journal");
    xml.attribute(QLatin1String("version"), u"1.0");
    const QString app = ExchangeTexts::applicationName();
    xml.textElement(QLatin1String("title"), QString(app + tr(" Export")));
    xml.textElement(QLatin1String("desc"),
                    QString(tr("Exported journal entries from the ") + app + tr(" desktop application")));

    JournalExportSource source(m_cache, ids);
    JournalExportEntry entry;
    int count = 0;
    while (source.next(&entry)) {
        if (m_progress && !m_progress(source.position(), ids.size())) {
            m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The export was cancelled."));
            return -1;
        }
        writeEntry(xml, entry);
        ++count;
        if (xml.hasError() || xml.refused())
            break;
    }
    if (!source.ok()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                           tr("The journal entries could not be read from the journal database."));
        return -1;
    }
    if (xml.refused(&m_status))
        return -1;
    xml.endDocument();
    if (!file.commit(xml.hasError(), &m_status))
        return -1;
    return count;
}

void JournalXmlWriter::writeEntry(XmlFileWriter &xml, const JournalExportEntry &entry)
{
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the entry \"%1\""), entry.title);
    xml.startElement(QLatin1String("journal"));
    xml.textElement(QLatin1String("title"), entry.title);
    xml.textElement(QLatin1String("date"), entry.date);
    xml.textElement(QLatin1String("favorite"), XmlFileWriter::flag(entry.favorite));
    xml.startElement(QLatin1String("type_subtype"));
    xml.textElement(QLatin1String("type"), entry.typeName);
    xml.textElement(QLatin1String("subtype"), entry.subtypeName);
    xml.endElement();
    xml.textElement(QLatin1String("summary"), entry.summary);
    const QStringView mode = summaryTypeName(entry.summaryType);
    if (mode.size() > 0)
        xml.textElement(QLatin1String("summary_type"), mode);
    xml.textElement(QLatin1String("prompt"), entry.prompt);
    int pageNumber = 0;
    for (const JournalExportEntry::Page &page : entry.pages) {
        xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "page %2 of the entry \"%1\""), entry.title, ++pageNumber);
        xml.startElement(QLatin1String("page"));
        xml.textElement(QLatin1String("title"), page.title);
        if (!page.description.isEmpty())
            xml.textElement(QLatin1String("desc"), page.description);
        if (!page.content.isEmpty())
            xml.textElement(QLatin1String("content"), page.content);
        xml.endElement();
    }
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the entry \"%1\""), entry.title);
    for (const KvBookmark *bookmark : entry.bookmarks) {
        if (!bookmark)
            continue;
        xml.startElement(QLatin1String("bookmark"));
        xml.attribute(QLatin1String("href"), bookmark->getUrl());
        xml.textElement(QLatin1String("title"), bookmark->getName());
        if (!bookmark->getDescription().isEmpty())
            xml.textElement(QLatin1String("desc"), bookmark->getDescription());
        xml.endElement();
    }
    for (const KvCategory *category : entry.categories) {
        if (!category)
            continue;
        xml.startElement(QLatin1String("category"));
        xml.textElement(QLatin1String("value"), category->getFullString());
        if (!category->getDescription().isEmpty())
            xml.textElement(QLatin1String("desc"), category->getDescription());
        xml.endElement();
    }
    for (const KvTag *tag : entry.tags) {
        if (tag && !tag->getText().isEmpty())
            xml.textElement(QLatin1String("tag"), tag->getText());
    }
    xml.endElement();
}
