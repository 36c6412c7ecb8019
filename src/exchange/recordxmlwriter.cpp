/*
 * Turns one record template held in the cache into an XML document, optionally followed by its
 * records. write() looks up the template, opens the output and writes the outer elements;
 * writeTemplate() fills in the template, its fields and its records through the two helper
 * templates. Both share m_count, which numbers the records, feeds the progress callback and
 * becomes the result. Nothing is committed unless the whole document went through, so a cancelled
 * or refused export ends before commit().
 */
#include "exchange/recordxmlwriter.h"
#include "base/tracelog.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <memory>

namespace {
// Fields go out in list order, which matters when two share a label: the reader gives the n-th
// value with a label to the n-th such field of its kind.
template<class M>
void writeFields(XmlFileWriter &xml, const char *element, QList<M *> *fields)
{
    for (M *field : *fields) {
        if (!field)
            continue;
        xml.startElement(QLatin1String(element));
        xml.textElement(QLatin1String("label"), field->getLabel());
        xml.textElement(QLatin1String("desc"), field->getDescription());
        xml.endElement();
    }
}

// The caller's textOf supplies the text, so one loop serves all four kinds of value. A value
// without a field is still written, but with no label element.
template<class V, class TextOf>
void writeValues(XmlFileWriter &xml, const char *element, QList<V *> *values, TextOf textOf)
{
    for (V *value : *values) {
        if (!value)
            continue;
        xml.startElement(QLatin1String(element));
        if (const auto *field = value->template getMeta<typename V::FieldClass>())
            xml.textElement(QLatin1String("label"), field->getLabel());
        xml.textElement(QLatin1String("value"), textOf(value));
        xml.endElement();
    }
}
}

RecordXmlWriter::RecordXmlWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

int RecordXmlWriter::write(const QString &path, int templateId, bool withRecords, const QString &exportDescription)
{
    qCDebug(lcExchange) << "In RecordXmlWriter::write...idTemplate=" << templateId;
    m_status = ExchangeStatus();
    m_count = 0;
    m_cache.getAllTemplateFolders();
    m_cache.getAllTemplateInstances();
    RcTemplate *tmpl = m_cache.getRecordTemplate(templateId);
    if (!tmpl) {
        m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                           tr("There is no record template with the id %1.").arg(templateId));
        return -1;
    }
    ExportFile file;
    if (!file.open(path, &m_status))
        return -1;
    XmlFileWriter xml(file.device());
    xml.startDocument();
    xml.startElement(QLatin1String("records"));
    xml.textElement(QLatin1String("version"), u"2.0");
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the export description"));
    xml.textElement(QLatin1String("desc"), exportDescription);
    // False comes only from the progress callback; the elements still open are then left unclosed,
    // as the file is not committed.
    if (!writeTemplate(xml, tmpl, withRecords)) {
        m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The export was cancelled."));
        return -1;
    }
    xml.endDocument();
    // The order counts: a refusal by the XML writer sets the status and skips commit() altogether.
    if (xml.refused(&m_status) || !file.commit(xml.hasError(), &m_status))
        return -1;
    return m_count;
}

bool RecordXmlWriter::writeTemplate(XmlFileWriter &xml, RcTemplate *tmpl, bool withRecords)
{
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the record template \"%1\""), tmpl->getName());
    xml.startElement(QLatin1String("template"));
    xml.textElement(QLatin1String("title"), tmpl->getName());
    if (!tmpl->getDescription().isEmpty())
        xml.textElement(QLatin1String("desc"), tmpl->getDescription());
    writeFields(xml, "metaDate", tmpl->getDateComponentList());
    writeFields(xml, "metaNumber", tmpl->getNumberComponentList());
    writeFields(xml, "metaString", tmpl->getStringComponentList());
    writeFields(xml, "metaReference", tmpl->getReferenceComponentList());
    if (withRecords) {
        // Only the list is owned here; the records it points to are not freed with it.
        const std::unique_ptr<QList<RcTemplateInstance *>> records(
            m_cache.getTemplateInstancesForTemplate(tmpl->getId()));
        for (RcTemplateInstance *record : *records) {
            if (!record)
                continue;
            // Called before each record with the number already written: three records give 0, 1
            // and 2 of 3, not 3 of 3.
            if (m_progress && !m_progress(m_count, records->size()))
                return false;
            // Must stay after the callback and before the record is first used. A skipped record
            // leaves m_count unchanged, so numbering has no gaps.
            if (m_cache.wasDeleted(record))
                continue; // deleted while the progress ran
            xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "record %2 of the record template \"%1\""), tmpl->getName(),
                        m_count + 1);
            xml.startElement(QLatin1String("record"));
            xml.textElement(QLatin1String("notes"), record->getNotes());
            writeValues(xml, "valueDate", record->getDateValues(), [](RcValueDate *v) { return v->getStoredText(); });
            writeValues(xml, "valueNumber", record->getNumberValues(),
                        [](RcValueNumber *v) { return v->getValueAsString(); });
            writeValues(xml, "valueReference", record->getReferenceValues(),
                        [](RcValueReference *v) { return v->getDisplayValue(); });
            writeValues(xml, "valueString", record->getStringValues(),
                        [](RcValueString *v) { return v->getStringValue(); });
            xml.endElement();
            ++m_count;
        }
    }
    xml.endElement();
    return true;
}
