#pragma once
#include "exchange/exchangelimits.h"
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class KvDbBuffer;
class QIODevice;
class RcTemplate;
class RcTemplateFolder;
class RcTemplateInstance;
class RcValueComponent;
class XmlReading;

// Reads a records XML file (root "records"; its version is not compared)
// into an unsaved record template and unsaved records: the template's name
// and description, one field per "metaDate", "metaNumber", "metaString" and
// "metaReference" with its label and description (every other setting the
// default of a new field of its kind), and per "record" its notes and its
// date, number and text values, each with the label of the field it belongs
// to; a date value keeps the file's text, stored as given also when it
// gives no date-time. Reference values carry only the display text of what
// they referred to, which names nothing reliably in another journal: they
// are passed over, and counted (referencesLeftOut()) so that the writer can
// be told. Reading stores nothing.
//
// Values are tied to fields by label alone, as the store ties them
// (RcLabelTie): the n-th value of a record with a label belongs to the n-th
// field of its kind with that label.
//
// A file is taken whole or not at all: one that is not well-formed to its
// end is refused with the line and column where reading stopped, and so is
// one that holds a second template, a second date field (a template has at
// most one), a value with no field of its kind to belong to, or a number
// value that is not a number its field's kind can hold ("1e309" for a
// double), at the place of each. A value longer than its field may be
// (ExchangeLimits::Field) refuses it where the value starts, naming it.
class RecordXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(RecordXmlReader)
public:
    explicit RecordXmlReader(KvDbBuffer &cache);
    ~RecordXmlReader();
    RecordXmlReader(const RecordXmlReader &) = delete;
    RecordXmlReader &operator=(const RecordXmlReader &) = delete;

    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // False, with no template and the cause in status(), when refused.
    bool read(const QString &path);
    bool read(QIODevice *device);
    // What was read, owned by the reader; null and empty before a good read.
    // The template's name may be changed before it is stored.
    RcTemplate *recordTemplate() const { return m_template.get(); }
    QList<RcTemplateInstance *> *records() { return &m_records; }
    // How many reference values of the records read referred to something
    // (a "value" that is not empty): none of them is imported.
    int referencesLeftOut() const { return m_referencesLeftOut; }

    // The templates of the folder of the same shape (KvDbBuffer::
    // utilFindMatchingTemplateFingerprints); empty without a template read.
    QList<RcTemplate *> matchingTemplates(RcTemplateFolder *folder);
    // Store the template as a new one in the folder, with the records when
    // asked; or the records into an existing template (one transaction
    // each). Values are tied to the template's fields by label. The number
    // of records stored, -1 on failure; what was read is stored once. The
    // reader keeps what it read.
    int storeAsNewTemplate(RcTemplateFolder *folder, bool withRecords);
    int storeIntoTemplate(RcTemplate *existing);

    ExchangeStatus status() const { return m_status; }

private:
    void readTemplate(XmlReading &xml);
    void readRecord(XmlReading &xml, RcTemplateInstance *record);
    template<class M>
    void readField(XmlReading &xml);
    template<class V, class Set>
    void readValue(XmlReading &xml, RcTemplateInstance *record, const ExchangeLimits::Field &field, Set set);
    // The record being read, as a refusal names it.
    QString recordItem() const;
    void checkValues(XmlReading &xml);
    void countReference(XmlReading &xml);
    void clear();
    bool storable();
    int stored(int count);

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    std::unique_ptr<RcTemplate> m_template;
    QList<RcTemplateInstance *> m_records;
    // Everything made for the template and the records.
    std::vector<std::shared_ptr<void>> m_owned;
    bool m_stored = false;
    int m_referencesLeftOut = 0;
    qsizetype m_fieldsRead = 0; // of the template, of every kind
    // Where each value stands, to name the place of a value found wrong
    // once the whole template is read.
    struct ValuePlace
    {
        RcValueComponent *value;
        const RcTemplateInstance *record;
        int kind;
        qint64 line;
        qint64 column;
    };
    std::vector<ValuePlace> m_valuePlaces;
};
