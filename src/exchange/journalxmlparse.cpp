#include "exchange/journalxmlparse.h"
#include "exchange/xmlreading.h"

ExchangeStatus JournalXmlParse::refused()
{
    return ExchangeStatus::failure(ExchangeStatus::StoreFailed, tr("The entries could not be stored."));
}

ExchangeStatus JournalXmlParse::read(QIODevice *device, const ExchangeProgress &progress, const Sink &sink)
{
    m_title.clear();
    m_description.clear();
    XmlReading xml(device, ExchangeLimits::JournalXml);
    bool stored = true;
    if (xml.enterRoot(QLatin1String("journals"), tr("The file is not a journal entries file."))) {
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("journal")) {
                if (!xml.keepGoing(progress))
                    return true;
                JournalXmlRecord record;
                readJournal(xml, &record);
                if (xml.reader().hasError())
                    return true;
                if (!sink(std::move(record))) {
                    stored = false;
                    xml.reader().raiseError(tr("The entries could not be stored."));
                }
            } else if (name == QLatin1String("title")) {
                m_title = xml.text();
            } else if (name == QLatin1String("desc")) {
                m_description = xml.text();
            } else {
                return false;
            }
            return true;
        });
    }
    if (!stored)
        return refused();
    return xml.finish();
}

void JournalXmlParse::readJournal(XmlReading &xml, JournalXmlRecord *record)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            record->title = xml.text();
        else if (name == QLatin1String("date"))
            record->date = xml.text();
        else if (name == QLatin1String("favorite"))
            record->favorite = xml.text() == QLatin1String("true");
        else if (name == QLatin1String("summary"))
            record->summary = xml.text();
        else if (name == QLatin1String("summary_type")) {
            const QString mode = xml.text();
            if (mode == QLatin1String("prompt"))
                record->summaryType = JST_PROMPT;
            else if (mode == QLatin1String("firstwords"))
                record->summaryType = JST_FIRST;
            else if (mode == QLatin1String("custom"))
                record->summaryType = JST_CUSTOM;
        } else if (name == QLatin1String("prompt"))
            record->prompt = xml.text();
        else if (name == QLatin1String("type_subtype"))
            readTypeSubtype(xml, record);
        else if (name == QLatin1String("bookmark"))
            readBookmark(xml, record);
        else if (name == QLatin1String("category"))
            readCategory(xml, record);
        else if (name == QLatin1String("tag"))
            record->tags.append(xml.text());
        else if (name == QLatin1String("page"))
            readPage(xml, record);
        else
            return false;
        return true;
    });
}

void JournalXmlParse::readTypeSubtype(XmlReading &xml, JournalXmlRecord *record)
{
    QString type, subtype;
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("type"))
            type = xml.text();
        else if (name == QLatin1String("subtype"))
            subtype = xml.text();
        else
            return false;
        return true;
    });
    // Half a pair files the entry under no type, but is named all the same.
    if (!type.isEmpty() || !subtype.isEmpty())
        record->typeSubtypes.append({type, subtype});
}

void JournalXmlParse::readBookmark(XmlReading &xml, JournalXmlRecord *record)
{
    JournalXmlRecord::Bookmark bookmark;
    bookmark.url = xml.attribute(QLatin1String("href"));
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            bookmark.title = xml.text();
        else if (name == QLatin1String("desc"))
            bookmark.description = xml.text();
        else
            return false;
        return true;
    });
    record->bookmarks.append(std::move(bookmark));
}

void JournalXmlParse::readCategory(XmlReading &xml, JournalXmlRecord *record)
{
    QString path;
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        path = xml.text();
        return true;
    });
    record->categoryPaths.append(path);
}

void JournalXmlParse::readPage(XmlReading &xml, JournalXmlRecord *record)
{
    JournalXmlRecord::Page page;
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            page.title = xml.text();
        else if (name == QLatin1String("desc"))
            page.description = xml.text();
        else if (name == QLatin1String("content"))
            page.content = xml.text();
        else
            return false;
        return true;
    });
    record->pages.append(std::move(page));
}
