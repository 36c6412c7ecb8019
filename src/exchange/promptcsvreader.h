#pragma once
#include "exchange/csvrecords.h"
#include "exchange/exchangelimits.h"
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class KvCollectionPrompt;
class KvDbBuffer;
class KvPrompt;
class QIODevice;

// Reads prompts from a comma-delimited file: one prompt per record, the
// first field naming its subcollection and the others, joined by their
// commas, its text; a record of one field is a prompt of the subcollection
// with the empty name. A record whose prompt is empty or blank (a
// spreadsheet's empty row, a name with nothing after it) is passed over and
// counted (rowsPassedOver()). Fields are read as CsvRecords reads them (RFC 4180
// quoting; a line ends at a line feed, a carriage return and line feed or
// a carriage return alone; blank lines are passed over), so a line without
// quotes is cut at its first comma, with nothing trimmed. There is no
// header. The prompts are grouped by exact name into unsaved
// subcollections, listed by name in the toolkit's string order, each
// holding its prompts in file order. The text is decoded by TextDecoder (a
// byte-order mark, else UTF-8, else the encoding found); a file that cannot
// be decoded, is larger than the maximum or leaves a quote open is refused
// whole; so is one with a subcollection name or a prompt longer than its
// field may be (ExchangeLimits::Field), naming the row and where the field
// starts.
class PromptCsvReader
{
    Q_DECLARE_TR_FUNCTIONS(PromptCsvReader)
public:
    explicit PromptCsvReader(KvDbBuffer &cache);
    ~PromptCsvReader();
    PromptCsvReader(const PromptCsvReader &) = delete;
    PromptCsvReader &operator=(const PromptCsvReader &) = delete;

    // False, with nothing read and the cause in status(), when the file
    // cannot be read or is refused.
    bool read(const QString &path);
    bool read(QIODevice *device);
    // By subcollection name; owned by the reader.
    QMap<QString, KvCollectionPrompt *> *subcollections() { return &m_map; }
    int promptCount() const { return int(m_prompts.size()); }
    // The records of the file that held no prompt, and gave none.
    int rowsPassedOver() const { return m_rowsPassedOver; }

    // Store the prompts read (one transaction), by text alone: all into the
    // stored subcollection, or each group as a new subcollection of the
    // stored collection. The number of prompts stored, -1 on failure (the
    // cause in status()).
    int storeIntoSubcollection(KvCollectionPrompt *subcollection);
    int storeAsSubcollectionsOf(KvCollectionPrompt *collection);

    ExchangeStatus status() const { return m_status; }

private:
    void add(const QString &name, const QString &text);
    // Whether the value of the record's field (from 0) fits `field`; if
    // not, the refusal names the record (the row-th, counted from 1) and
    // where the field starts.
    bool fits(const ExchangeLimits::Field &field, const QString &value, const CsvRecords::Record &record, qsizetype row,
              int fieldIndex);
    void clear();
    // The count of a store, noting the cause when it failed.
    int stored(int count);

    KvDbBuffer &m_cache;
    ExchangeStatus m_status;
    QMap<QString, KvCollectionPrompt *> m_map;
    std::vector<std::unique_ptr<KvCollectionPrompt>> m_collections;
    std::vector<std::unique_ptr<KvPrompt>> m_prompts;
    int m_rowsPassedOver = 0;
};
