#include "exchange/promptcsvreader.h"
#include "base/tracelog.h"
#include "exchange/xmlreading.h"
#include "model/kvcollectionprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

#include <QFile>
#include <QTextStream>

PromptCsvReader::PromptCsvReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

PromptCsvReader::~PromptCsvReader() = default;

void PromptCsvReader::clear()
{
    m_map.clear();
    m_collections.clear();
    m_prompts.clear();
}

bool PromptCsvReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In PromptCsvReader::read...path=" << path;
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status)) {
        clear();
        return false;
    }
    return read(&file);
}

bool PromptCsvReader::read(QIODevice *device)
{
    clear();
    m_status = ExchangeStatus();
    QTextStream stream(device);
    const QString text = stream.readAll();
    if (stream.status() != QTextStream::Ok) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, tr("The file cannot be read."));
        return false;
    }
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            add(QString(), line.toString());
        else
            add(line.left(comma).toString(), line.mid(comma + 1).toString());
        start = end + 1;
    }
    return true;
}

void PromptCsvReader::add(const QString &name, const QString &text)
{
    KvCollectionPrompt *collection = m_map.value(name);
    if (!collection) {
        // Nothing is read for it from the journal: its lists are what the file holds.
        m_collections.push_back(std::make_unique<KvCollectionPrompt>(true, true));
        collection = m_collections.back().get();
        collection->setName(name);
        m_map.insert(name, collection);
    }
    m_prompts.push_back(std::make_unique<KvPrompt>());
    m_prompts.back()->setPrompt(text);
    collection->addPromptAssociation(m_prompts.back().get());
}

int PromptCsvReader::storeIntoSubcollection(KvCollectionPrompt *subcollection)
{
    return m_cache.importPromptsIntoSubcollection(subcollection, &m_map);
}

int PromptCsvReader::storeAsSubcollectionsOf(KvCollectionPrompt *collection)
{
    return m_cache.importPromptSubcollectionsIntoCollection(collection, &m_map);
}
