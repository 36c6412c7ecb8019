#include "exchange/recordxmlreader.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"
#include "exchange/xmlreading.h"
#include "model/rclabeltie.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <QFile>

RecordXmlReader::RecordXmlReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

RecordXmlReader::~RecordXmlReader()
{
    clear();
}

void RecordXmlReader::clear()
{
    m_stored = false;
    m_referencesLeftOut = 0;
    m_fieldsRead = 0;
    m_records.clear();
    m_valuePlaces.clear();
    m_template.reset();
    m_owned.clear();
}

bool RecordXmlReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In RecordXmlReader::read...path=" << path;
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status)) {
        clear();
        return false;
    }
    return read(&file);
}

bool RecordXmlReader::read(QIODevice *device)
{
    clear();
    m_status = ExchangeStatus();
    XmlReading xml(device, ExchangeLimits::RecordXml);
    if (xml.enterRoot(QLatin1String("records"), tr("The file is not in the correct Quorvane version 2.0 format."))) {
        m_template = std::make_unique<RcTemplate>();
        m_template->setFieldsLoaded(true); // its fields are those of the file
        bool templateRead = false;
        xml.forEachChild([&](QStringView name) {
            if (name != QLatin1String("template"))
                return false; // version, desc, separators and the rest
            if (templateRead) {
                xml.refuse(ExchangeStatus::WrongFormat,
                           tr("The file holds a second record template; a records file holds one."));
                return true;
            }
            templateRead = true;
            readTemplate(xml);
            checkValues(xml);
            return true;
        });
    }
    m_status = xml.finish();
    if (!m_status.isOk())
        clear();
    return m_status.isOk();
}

template<class M>
void RecordXmlReader::readField(XmlReading &xml)
{
    auto field = std::make_shared<M>();
    m_owned.push_back(field);
    m_template->addComponentAssociation(field.get());
    const qsizetype number = ++m_fieldsRead;
    const auto item = [&] {
        return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "field"), number, field->getLabel(),
                                          tr("the record template"));
    };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("label"))
            field->setLabel(xml.text(FileFields::kLabel, item));
        else if (name == QLatin1String("desc"))
            field->setDescription(xml.text(FileFields::kDescription, item));
        else
            return false;
        return true;
    });
}

void RecordXmlReader::readTemplate(XmlReading &xml)
{
    const auto templateItem = [] { return tr("the record template"); };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title")) {
            m_template->setName(xml.text(FileFields::kName, templateItem));
        } else if (name == QLatin1String("desc")) {
            m_template->setDescription(xml.text(FileFields::kDescription, templateItem));
        } else if (name == QLatin1String("metaDate")) {
            if (!m_template->getDateComponentList()->isEmpty()) {
                xml.refuse(ExchangeStatus::WrongFormat,
                           tr("The record template has a second date field; a template holds one."));
                return true;
            }
            readField<RcMetaDate>(xml);
        } else if (name == QLatin1String("metaNumber")) {
            readField<RcMetaNumber>(xml);
        } else if (name == QLatin1String("metaReference")) {
            readField<RcMetaReference>(xml);
        } else if (name == QLatin1String("metaString")) {
            readField<RcMetaString>(xml);
        } else if (name == QLatin1String("record")) {
            if (!xml.keepGoing(m_progress))
                return true;
            auto record = std::make_shared<RcTemplateInstance>();
            m_owned.push_back(record);
            record->setValuesLoaded(true); // its values are those of the file
            m_records.append(record.get());
            readRecord(xml, record.get());
        } else {
            return false;
        }
        return true;
    });
}

template<class V, class Set>
void RecordXmlReader::readValue(XmlReading &xml, RcTemplateInstance *record, const ExchangeLimits::Field &field,
                                Set set)
{
    auto value = std::make_shared<V>();
    m_owned.push_back(value);
    m_valuePlaces.push_back({value.get(), record, V::kKind, xml.lineNumber(), xml.columnNumber()});
    if constexpr (std::is_same_v<V, RcValueDate>)
        value->setDatetimeValue(QString()); // no date until the file gives one
    // A value is named by its field, once its label is read.
    const auto item = [&] {
        const QString inRecord = recordItem();
        const QString label = value->getLabel();
        return label.isEmpty() ? inRecord : tr("the field \"%1\" of %2").arg(QuotedText::named(label), inRecord);
    };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("label"))
            value->setLabel(xml.text(FileFields::kFieldName, item));
        else if (name == QLatin1String("value"))
            set(value.get(), xml.text(field, item));
        else
            return false;
        return true;
    });
    if constexpr (std::is_same_v<V, RcValueDate>)
        record->addDateAssociation(value.get());
    else if constexpr (std::is_same_v<V, RcValueNumber>)
        record->addNumberAssociation(value.get());
    else
        record->addStringAssociation(value.get());
}

QString RecordXmlReader::recordItem() const
{
    return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "record"), m_records.size());
}

void RecordXmlReader::readRecord(XmlReading &xml, RcTemplateInstance *record)
{
    using namespace FileFields;
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("notes"))
            record->setNotes(xml.text(kNote, [this] { return recordItem(); }));
        else if (name == QLatin1String("valueDate"))
            readValue<RcValueDate>(xml, record, kDate, [](RcValueDate *v, const QString &t) { v->setStoredText(t); });
        else if (name == QLatin1String("valueNumber"))
            readValue<RcValueNumber>(xml, record, kNumber,
                                     [](RcValueNumber *v, const QString &t) { v->setNumberValue(t); });
        else if (name == QLatin1String("valueString"))
            readValue<RcValueString>(xml, record, kText,
                                     [](RcValueString *v, const QString &t) { v->setStringValue(t); });
        else if (name == QLatin1String("valueReference"))
            countReference(xml);
        else
            return false;
        return true;
    });
}

void RecordXmlReader::countReference(XmlReading &xml)
{
    // Passed over; one that referred to something is counted, for the
    // writer to be told that it was left out.
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        if (!xml.text().isEmpty())
            ++m_referencesLeftOut;
        return true;
    });
}

void RecordXmlReader::checkValues(XmlReading &xml)
{
    // Once the template is read whole: its fields may follow the records.
    // The store ties the values to the fields by the same rule.
    RcLabelTie<RcMetaDate> dates(*m_template->getDateComponentList());
    RcLabelTie<RcMetaNumber> numbers(*m_template->getNumberComponentList());
    RcLabelTie<RcMetaString> texts(*m_template->getStringComponentList());
    const RcTemplateInstance *record = nullptr;
    for (const ValuePlace &place : std::as_const(m_valuePlaces)) {
        if (place.record != record) {
            record = place.record;
            dates.nextRecord();
            numbers.nextRecord();
            texts.nextRecord();
        }
        const QString label = place.value->getLabel();
        QString fault;
        if (place.kind == RcValueDate::kKind) {
            if (dates.take(label))
                continue;
            fault = dates.fieldsLabelled(label) > 0
                        ? tr("The record holds more date values named \"%1\" than the template has date fields of "
                             "that name.")
                        : tr("The date value names the field \"%1\", which the template has no date field of.");
        } else if (place.kind == RcValueString::kKind) {
            if (texts.take(label))
                continue;
            fault = texts.fieldsLabelled(label) > 0
                        ? tr("The record holds more text values named \"%1\" than the template has text fields of "
                             "that name.")
                        : tr("The text value names the field \"%1\", which the template has no text field of.");
        } else if (const RcMetaNumber *field = numbers.take(label)) {
            const QString text = static_cast<RcValueNumber *>(place.value)->getValueAsString();
            if (RcMetaNumber::isNumberText(text, field->getNumberType()))
                continue;
            // Filled at once: the file's text must not fill a placeholder.
            xml.refuseAt(ExchangeStatus::WrongFormat,
                         tr("The value \"%2\" of the number field \"%1\" is not a number the field can hold.")
                             .arg(QuotedText::isolated(label), QuotedText::isolated(text)),
                         place.line, place.column);
            return;
        } else {
            fault = numbers.fieldsLabelled(label) > 0
                        ? tr("The record holds more number values named \"%1\" than the template has number "
                             "fields of that name.")
                        : tr("The number value names the field \"%1\", which the template has no number field "
                             "of.");
        }
        xml.refuseAt(ExchangeStatus::WrongFormat, fault.arg(QuotedText::isolated(label)), place.line, place.column);
        return;
    }
}

QList<RcTemplate *> RecordXmlReader::matchingTemplates(RcTemplateFolder *folder)
{
    const std::unique_ptr<QList<RcTemplate *>> found(
        m_cache.utilFindMatchingTemplateFingerprints(m_template.get(), folder));
    return *found;
}

bool RecordXmlReader::storable()
{
    if (!m_template) {
        m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed, tr("No record template was read."));
        return false;
    }
    if (m_stored) {
        m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed, tr("This file has been imported already."));
        return false;
    }
    return true;
}

int RecordXmlReader::stored(int count)
{
    if (count < 0) {
        m_status = ExchangeStatus::storeRefused(tr("The record template could not be stored"), m_cache.lastError());
        return -1;
    }
    m_stored = true;
    return count;
}

int RecordXmlReader::storeAsNewTemplate(RcTemplateFolder *folder, bool withRecords)
{
    if (!storable())
        return -1;
    return stored(m_cache.importRcTemplate(m_template.get(), folder, withRecords, &m_records));
}

int RecordXmlReader::storeIntoTemplate(RcTemplate *existing)
{
    if (!storable())
        return -1;
    return stored(m_cache.importIntoExistingRcTemplate(existing, &m_records));
}
