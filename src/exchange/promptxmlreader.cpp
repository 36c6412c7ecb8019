#include "exchange/promptxmlreader.h"
#include "base/tracelog.h"
#include "exchange/xmlreading.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

#include <QFile>

PromptXmlReader::PromptXmlReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

PromptXmlReader::~PromptXmlReader() = default;

void PromptXmlReader::clear()
{
    m_library.reset();
    m_collections.clear();
    m_prompts.clear();
}

bool PromptXmlReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In PromptXmlReader::read...path=" << path;
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status)) {
        clear();
        return false;
    }
    return read(&file);
}

bool PromptXmlReader::read(QIODevice *device)
{
    clear();
    m_status = ExchangeStatus();
    XmlReading xml(device);
    if (xml.enterRoot(QLatin1String("promptlib"), tr("The file is not a prompt library file."))) {
        m_library = std::make_unique<KvLibraryPrompt>(true);
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("folder"))
                readFolder(xml, nullptr);
            else if (name == QLatin1String("libname"))
                m_library->setName(xml.text());
            else if (name == QLatin1String("desc"))
                m_library->setDescription(xml.text());
            else
                return false; // also a prompt outside any folder: it has no collection to go to
            return true;
        });
    }
    m_status = xml.finish();
    if (!m_status.isOk())
        clear();
    return m_status.isOk();
}

void PromptXmlReader::readFolder(XmlReading &xml, KvCollectionPrompt *parent)
{
    m_collections.push_back(std::make_unique<KvCollectionPrompt>(true, true));
    KvCollectionPrompt *collection = m_collections.back().get();
    if (parent)
        parent->addSubcollection(collection);
    else
        m_library->addCollection(collection);
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            collection->setName(xml.text());
        else if (name == QLatin1String("desc"))
            collection->setDescription(xml.text());
        else if (name == QLatin1String("prefix_label"))
            collection->setPreLabel(xml.text());
        else if (name == QLatin1String("suffix1_label"))
            collection->setPostLabel1(xml.text());
        else if (name == QLatin1String("suffix2_label"))
            collection->setPostLabel2(xml.text());
        else if (name == QLatin1String("folder"))
            readFolder(xml, collection);
        else if (name == QLatin1String("prompt"))
            readPrompt(xml, collection);
        else
            return false;
        return true;
    });
}

void PromptXmlReader::readPrompt(XmlReading &xml, KvCollectionPrompt *collection)
{
    if (!xml.keepGoing(m_progress))
        return;
    m_prompts.push_back(std::make_unique<KvPrompt>());
    KvPrompt *prompt = m_prompts.back().get();
    collection->addPromptAssociation(prompt);
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("content"))
            prompt->setPrompt(xml.text());
        else if (name == QLatin1String("info"))
            readInfo(xml, prompt);
        else
            return false;
        return true;
    });
}

void PromptXmlReader::readInfo(XmlReading &xml, KvPrompt *prompt)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("metadata"))
            readMetadata(xml, prompt);
        else if (name == QLatin1String("prefix"))
            prompt->setQualifierPre(xml.text());
        else if (name == QLatin1String("suffix1"))
            prompt->setQualifierPost1(xml.text());
        else if (name == QLatin1String("suffix2"))
            prompt->setQualifierPost2(xml.text());
        else
            return false;
        return true;
    });
}

void PromptXmlReader::readMetadata(XmlReading &xml, KvPrompt *prompt)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("favorite"))
            prompt->setFavorite(xml.text() == QLatin1String("true"));
        else if (name == QLatin1String("category"))
            readCategory(xml, prompt);
        else
            return false;
        return true;
    });
}

void PromptXmlReader::readCategory(XmlReading &xml, KvPrompt *prompt)
{
    bool numeric = false;
    const int id = xml.attribute(QLatin1String("id")).toInt(&numeric);
    KvCategory *category = numeric ? m_cache.getCategory(id) : nullptr;
    const QString expected = category ? category->getFullString() : QString();
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        const QString value = xml.text();
        if (category && value == expected)
            prompt->addCategoryAssociation(category);
        return true;
    });
}

int PromptXmlReader::store()
{
    if (!m_library)
        return -1;
    const int id = m_cache.importPromptLibrary(m_library.get());
    if (id < 1)
        return -1;
    // The cache owns the tree now.
    (void)m_library.release();
    for (auto &collection : m_collections)
        (void)collection.release();
    for (auto &prompt : m_prompts)
        (void)prompt.release();
    clear();
    return id;
}
