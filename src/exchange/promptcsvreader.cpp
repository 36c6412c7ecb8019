#include "exchange/promptcsvreader.h"
#include "base/tracelog.h"
#include "exchange/csvrecords.h"
#include "exchange/textdecoder.h"
#include "exchange/xmlreading.h"
#include "model/kvcollectionprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr ExchangeLimits::Field kSubcollectionName{ExchangeLimits::Value::Line,
                                                   QT_TRANSLATE_NOOP("ExchangeLimits", "subcollection name")};
} // namespace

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
    m_rowsPassedOver = 0;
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
    TextDecoder decoder(TextDecoder::MarkOnly);
    if (!decoder.read(device, ExchangeLimits::PromptCsv)) {
        m_status = decoder.status();
        return false;
    }
    CsvRecords csv;
    if (!csv.parse(decoder.text())) {
        m_status = ExchangeStatus::failure(ExchangeStatus::Malformed,
                                           tr("A quoted field is not closed before the end of the file."),
                                           csv.errorLine(), csv.errorColumn());
        return false;
    }
    const auto blank = [](const QString &field) { return field.trimmed().isEmpty(); };
    qsizetype row = 0;
    for (const CsvRecords::Record &record : csv.records()) {
        ++row;
        // The first field names the subcollection; the others, with the
        // commas between them, are the prompt. A row of a spreadsheet wider
        // than two columns ends in empty cells: a prompt of commas alone is none.
        const bool one = record.fields.size() == 1;
        if (record.fields.isEmpty()
            || std::all_of(record.fields.cbegin() + (one ? 0 : 1), record.fields.cend(), blank)) {
            ++m_rowsPassedOver;
            continue;
        }
        const QString name = one ? QString() : record.fields.first();
        const QString text = one ? record.fields.first() : record.fields.mid(1).join(QLatin1Char(','));
        if (!fits(kSubcollectionName, name, record, row, 0)
            || !fits(FileFields::kText, text, record, row, one ? 0 : 1)) {
            clear();
            return false;
        }
        add(name, text);
    }
    return true;
}

bool PromptCsvReader::fits(const ExchangeLimits::Field &field, const QString &value, const CsvRecords::Record &record,
                           qsizetype row, int fieldIndex)
{
    if (ExchangeLimits::fits(field, value.size()))
        return true;
    const CsvRecords::Place at = record.starts.value(fieldIndex, {record.line, 1});
    m_status =
        ExchangeLimits::tooLong(field, ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "row"), row),
                                value.size(), at.line, at.column);
    return false;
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
    return stored(m_cache.importPromptsIntoSubcollection(subcollection, &m_map));
}

int PromptCsvReader::storeAsSubcollectionsOf(KvCollectionPrompt *collection)
{
    return stored(m_cache.importPromptSubcollectionsIntoCollection(collection, &m_map));
}

int PromptCsvReader::stored(int count)
{
    if (count < 0)
        m_status = ExchangeStatus::storeRefused(tr("The prompts could not be stored"), m_cache.lastError());
    return count;
}
