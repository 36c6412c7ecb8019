#include "exchange/categoryxmlreader.h"
#include "base/tracelog.h"
#include "exchange/xmlreading.h"
#include "storage/kvdbbuffer.h"

#include <QFile>

CategoryXmlReader::CategoryXmlReader(KvDbBuffer &cache)
    : m_cache(cache)
    , m_categories(std::make_unique<QList<ImportedCategory>>())
{
}

CategoryXmlReader::~CategoryXmlReader() = default;

const QList<ImportedCategory> &CategoryXmlReader::categories() const
{
    return *m_categories;
}

bool CategoryXmlReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In CategoryXmlReader::read...path=" << path;
    m_categories->clear();
    m_description.clear();
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status))
        return false;
    return read(&file);
}

bool CategoryXmlReader::read(QIODevice *device)
{
    m_categories->clear();
    m_description.clear();
    m_status = ExchangeStatus();
    XmlReading xml(device, ExchangeLimits::CategoryXml);
    if (xml.enterRoot(QLatin1String(), tr("The file holds no categories."))) {
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("category"))
                readCategory(xml, -1);
            else if (name == QLatin1String("desc"))
                m_description = xml.text(FileFields::kDescription, [] { return tr("the file"); });
            else
                return false;
            return true;
        });
    }
    m_status = xml.finish();
    if (!m_status.isOk()) {
        m_categories->clear();
        m_description.clear();
    }
    return m_status.isOk();
}

void CategoryXmlReader::readCategory(XmlReading &xml, int parent)
{
    // The category takes its place before its children, wherever its name stands.
    const int index = int(m_categories->size());
    m_categories->append(ImportedCategory{parent, QString(), QString()});
    const auto item = [&] {
        return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "category"), index + 1,
                                          m_categories->at(index).name);
    };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("name"))
            (*m_categories)[index].name = xml.text(FileFields::kName, item);
        else if (name == QLatin1String("desc"))
            (*m_categories)[index].description = xml.text(FileFields::kDescription, item);
        else if (name == QLatin1String("category"))
            readCategory(xml, index);
        else
            return false;
        return true;
    });
}

int CategoryXmlReader::store()
{
    const int stored = m_cache.importCategories(*m_categories);
    if (stored < 0)
        m_status = ExchangeStatus::storeRefused(tr("The categories could not be stored"), m_cache.lastError());
    return stored;
}

int CategoryXmlReader::importFile(const QString &path)
{
    return read(path) ? store() : -1;
}
