#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QString>

class KvDbBuffer;
class RcTemplate;
class XmlFileWriter;

// Writes one record template, with or without its records, to a records XML
// file (root "records", version "2.0"): the template's name and description,
// the label and description of each field (date, number, text, reference),
// and per record its notes and its values as text (date, number, reference,
// text), each value with the label of its field. A date is written as
// "yyyy-MM-dd hh:mm:ss", or exactly as stored when the stored text gives no
// date-time (never as an empty text); a number as the record holds it,
// without its unit; a reference as the display text of what it refers to.
// Records come earliest first. No id is written.
//
// The file is written only once the template is found, and takes its name
// only when complete.
class RecordXmlWriter
{
    Q_DECLARE_TR_FUNCTIONS(RecordXmlWriter)
public:
    explicit RecordXmlWriter(KvDbBuffer &cache);

    // The callback counts the records written out of the template's records.
    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // Returns the number of records written (0 for the template alone), -1
    // on failure (status()).
    int write(const QString &path, int templateId, bool withRecords, const QString &exportDescription);
    ExchangeStatus status() const { return m_status; }

private:
    bool writeTemplate(XmlFileWriter &xml, RcTemplate *tmpl, bool withRecords);

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    int m_count = 0;
};
