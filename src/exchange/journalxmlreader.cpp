#include "exchange/journalxmlreader.h"
#include "base/tracelog.h"
#include "exchange/xmlreading.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/journalimport.h"
#include "storage/kvdbbuffer.h"

#include <QFile>

JournalXmlReader::JournalXmlReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

JournalXmlReader::~JournalXmlReader()
{
    clear();
}

void JournalXmlReader::clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
    m_title.clear();
    m_description.clear();
}

bool JournalXmlReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In JournalXmlReader::read...path=" << path;
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status)) {
        clear();
        return false;
    }
    return read(&file);
}

bool JournalXmlReader::read(QIODevice *device)
{
    clear();
    const bool ok = readDocument(device, [this](KvJournal *entry) {
        m_entries.append(entry);
        return true;
    });
    if (!ok)
        clear();
    return ok;
}

int JournalXmlReader::importFile(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In JournalXmlReader::importFile...path=" << path;
    clear();
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status))
        return -1;
    return importFrom(&file);
}

int JournalXmlReader::importFrom(QIODevice *device)
{
    clear();
    KvDbBuffer::JournalImport import(m_cache);
    const bool read = readDocument(device, [&import](KvJournal *entry) {
        std::unique_ptr<KvJournal> stored(entry);
        return import.addTransient(entry);
    });
    if (!read)
        return -1;
    if (!import.commit()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed,
                                           tr("The entries could not be stored: %1").arg(import.error()));
        return -1;
    }
    return import.count();
}

bool JournalXmlReader::readDocument(QIODevice *device, const Sink &sink)
{
    m_status = ExchangeStatus();
    m_newTags.clear();
    m_newBookmarks.clear();
    m_categoriesByPath.clear();
    m_bookmarksByUrl.clear();
    m_tagsByText.clear();
    for (KvCategory *category : m_cache.getAllCategories()) {
        if (category && !m_categoriesByPath.contains(category->getFullString()))
            m_categoriesByPath.insert(category->getFullString(), category);
    }
    for (KvBookmark *bookmark : m_cache.getAllBookmarks()) {
        if (bookmark && !m_bookmarksByUrl.contains(bookmark->getUrl()))
            m_bookmarksByUrl.insert(bookmark->getUrl(), bookmark);
    }
    for (KvTag *tag : m_cache.getAllTags()) {
        if (tag && !m_tagsByText.contains(tag->getText()))
            m_tagsByText.insert(tag->getText(), tag);
    }
    m_prototype = std::make_unique<KvJournal>(); // its summary mode is the journal's setting

    XmlReading xml(device);
    bool stored = true;
    if (xml.enterRoot(QLatin1String("journals"), tr("The file is not a journal entries file."))) {
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("journal")) {
                if (!xml.keepGoing(m_progress))
                    return true;
                std::unique_ptr<KvJournal> entry(newEntry());
                readJournal(xml, entry.get());
                if (xml.reader().hasError())
                    return true;
                if (!sink(entry.release())) {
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
    if (!stored) {
        m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed, tr("The entries could not be stored."));
        return false;
    }
    m_status = xml.finish();
    return m_status.isOk();
}

KvJournal *JournalXmlReader::newEntry()
{
    auto *entry = new KvJournal(*m_prototype);
    // Everything the entry holds comes from the file: nothing is read for it.
    entry->setContentsRetrieved(true);
    entry->setPromptRetrieved(true);
    entry->setTagsRetrieved(true);
    entry->setCategoriesRetrieved(true);
    entry->setBookmarksRetrieved(true);
    return entry;
}

void JournalXmlReader::readJournal(XmlReading &xml, KvJournal *entry)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            entry->setTitle(xml.text());
        else if (name == QLatin1String("date"))
            entry->setDate(xml.text());
        else if (name == QLatin1String("favorite"))
            entry->setFavorite(xml.text() == QLatin1String("true"));
        else if (name == QLatin1String("summary"))
            entry->setSummary(xml.text());
        else if (name == QLatin1String("summary_type")) {
            const QString mode = xml.text();
            if (mode == QLatin1String("prompt"))
                entry->setSummaryType(JST_PROMPT);
            else if (mode == QLatin1String("firstwords"))
                entry->setSummaryType(JST_FIRST);
            else if (mode == QLatin1String("custom"))
                entry->setSummaryType(JST_CUSTOM);
        } else if (name == QLatin1String("prompt"))
            entry->setPrompt(xml.text());
        else if (name == QLatin1String("type_subtype"))
            readTypeSubtype(xml, entry);
        else if (name == QLatin1String("bookmark"))
            readBookmark(xml, entry);
        else if (name == QLatin1String("category"))
            readCategory(xml, entry);
        else if (name == QLatin1String("tag")) {
            if (KvTag *tag = tagFor(xml.text()))
                entry->addTagAssociation(tag);
        } else if (name == QLatin1String("page"))
            readPage(xml, entry);
        else
            return false;
        return true;
    });
}

void JournalXmlReader::readTypeSubtype(XmlReading &xml, KvJournal *entry)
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
    if (!type.isEmpty() && !subtype.isEmpty())
        m_cache.utilSetJournalTypeSubtype(entry, type, subtype);
}

void JournalXmlReader::readBookmark(XmlReading &xml, KvJournal *entry)
{
    const QString url = xml.attribute(QLatin1String("href"));
    QString title, description;
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            title = xml.text();
        else if (name == QLatin1String("desc"))
            description = xml.text();
        else
            return false;
        return true;
    });
    entry->addBookmarkAssociation(bookmarkFor(url, title, description));
}

void JournalXmlReader::readCategory(XmlReading &xml, KvJournal *entry)
{
    QString path;
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        path = xml.text();
        return true;
    });
    if (KvCategory *category = m_categoriesByPath.value(path))
        entry->addCategoryAssociation(category);
}

void JournalXmlReader::readPage(XmlReading &xml, KvJournal *entry)
{
    QString title, description, content;
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            title = xml.text();
        else if (name == QLatin1String("desc"))
            description = xml.text();
        else if (name == QLatin1String("content"))
            content = xml.text();
        else
            return false;
        return true;
    });
    const int index = entry->addPage(QString(), QString());
    if (index >= 0)
        entry->setPage(index, title, description, content);
}

KvTag *JournalXmlReader::tagFor(const QString &text)
{
    if (KvTag *tag = m_tagsByText.value(text))
        return tag;
    m_newTags.push_back(std::make_unique<KvTag>(-1, text, 0, 0));
    m_tagsByText.insert(text, m_newTags.back().get());
    return m_newTags.back().get();
}

KvBookmark *JournalXmlReader::bookmarkFor(const QString &url, const QString &name, const QString &description)
{
    if (KvBookmark *bookmark = m_bookmarksByUrl.value(url))
        return bookmark;
    m_newBookmarks.push_back(std::make_unique<KvBookmark>(-1, name, description, url, false));
    m_bookmarksByUrl.insert(url, m_newBookmarks.back().get());
    return m_newBookmarks.back().get();
}
