#include "exchange/categoryxmlwriter.h"
#include "base/tracelog.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"

CategoryXmlWriter::CategoryXmlWriter(KvDbBuffer &cache)
    : m_cache(cache)
{
}

int CategoryXmlWriter::write(const QString &path, int categoryId, const QString &description)
{
    qCDebug(lcExchange) << "In CategoryXmlWriter::write...idCategory=" << categoryId;
    m_status = ExchangeStatus();
    m_count = 0;
    QList<KvCategory *> tops;
    if (categoryId == -1) {
        for (KvCategory *category : m_cache.getAllCategories()) {
            if (category && category->getParentId() == 0)
                tops.append(category);
        }
    } else {
        KvCategory *category = m_cache.getCategory(categoryId);
        if (!category) {
            m_status = ExchangeStatus::failure(ExchangeStatus::NotFound,
                                               tr("There is no category with the id %1.").arg(categoryId));
            return -1;
        }
        tops.append(category);
    }

    ExportFile file;
    if (!file.open(path, &m_status))
        return -1;
    XmlFileWriter xml(file.device());
    xml.startDocument("<!DOCTYPE xml>");
    xml.startElement(QLatin1String("categories"));
    xml.attribute(QLatin1String("version"), u"1.0");
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the export description"));
    xml.textElement(QLatin1String("desc"), description);
    QSet<KvCategory *> above;
    for (KvCategory *category : std::as_const(tops))
        writeCategory(xml, category, above);
    xml.endDocument();
    if (xml.refused(&m_status) || !file.commit(xml.hasError(), &m_status))
        return -1;
    return m_count;
}

void CategoryXmlWriter::writeCategory(XmlFileWriter &xml, KvCategory *category, QSet<KvCategory *> &above)
{
    if (above.contains(category))
        return; // a parent cycle: the category is not written inside itself
    above.insert(category);
    xml.setItem(QT_TRANSLATE_NOOP("XmlFileWriter", "the category \"%1\""), category->getName());
    xml.startElement(QLatin1String("category"));
    xml.textElement(QLatin1String("name"), category->getName());
    if (!category->getDescription().isEmpty())
        xml.textElement(QLatin1String("desc"), category->getDescription());
    ++m_count;
    for (KvCategory *child : *category->getChildren()) {
        if (child)
            writeCategory(xml, child, above);
    }
    xml.endElement();
    above.remove(category);
}
