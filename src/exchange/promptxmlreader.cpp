#include "exchange/promptxmlreader.h"
#include "base/tracelog.h"
#include "exchange/foldertreexml.h"
#include "exchange/xmlreading.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

#include <QFile>
#include <QSet>

PromptXmlReader::PromptXmlReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

PromptXmlReader::~PromptXmlReader() = default;

void PromptXmlReader::clear()
{
    m_bookmarksLeftOut = 0;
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
    XmlReading xml(device, ExchangeLimits::PromptXml);
    if (xml.enterRoot(QLatin1String("promptlib"), tr("The file is not a prompt library file."))) {
        const auto libraryItem = [] { return tr("the library"); };
        m_library = std::make_unique<KvLibraryPrompt>(true);
        FolderTreeReader<KvCollectionPrompt> folders(
            xml, FolderTreeXml::promptFolders(), &m_collections,
            [this](KvCollectionPrompt *top) { m_library->addCollection(top); },
            [this, &xml](KvCollectionPrompt *folder) { readPrompt(xml, folder); });
        xml.forEachChild([&](QStringView name) {
            if (name == FolderTreeXml::kFolder)
                folders.readFolder(nullptr);
            else if (name == QLatin1String("libname"))
                m_library->setName(xml.text(FileFields::kName, libraryItem));
            else if (name == QLatin1String("desc"))
                m_library->setDescription(xml.text(FileFields::kDescription, libraryItem));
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

void PromptXmlReader::readPrompt(XmlReading &xml, KvCollectionPrompt *collection)
{
    if (!xml.keepGoing(m_progress))
        return;
    m_prompts.push_back(std::make_unique<KvPrompt>());
    KvPrompt *prompt = m_prompts.back().get();
    collection->addPromptAssociation(prompt);
    QSet<KvCategory *> categories; // each linked once, however often the file names it
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("content"))
            prompt->setPrompt(xml.text(FileFields::kText, [this] { return promptItem(); }));
        else if (name == QLatin1String("info"))
            readInfo(xml, prompt, &categories);
        else
            return false;
        return true;
    });
}

void PromptXmlReader::readInfo(XmlReading &xml, KvPrompt *prompt, QSet<KvCategory *> *categories)
{
    const auto item = [this] { return promptItem(); };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("metadata"))
            readMetadata(xml, prompt, categories);
        else if (name == QLatin1String("prefix"))
            prompt->setQualifierPre(xml.text(FileFields::kQualifier, item));
        else if (name == QLatin1String("suffix1"))
            prompt->setQualifierPost1(xml.text(FileFields::kQualifier, item));
        else if (name == QLatin1String("suffix2"))
            prompt->setQualifierPost2(xml.text(FileFields::kQualifier, item));
        else
            return false;
        return true;
    });
}

void PromptXmlReader::readMetadata(XmlReading &xml, KvPrompt *prompt, QSet<KvCategory *> *categories)
{
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("favorite")) {
            prompt->setFavorite(xml.text() == QLatin1String("true"));
        } else if (name == QLatin1String("category")) {
            KvCategory *category = FolderTreeXml::readCategory(xml, m_cache);
            if (category && !categories->contains(category)) {
                categories->insert(category);
                prompt->addCategoryAssociation(category);
            }
        } else {
            // Passed over; a bookmark is counted, for the writer to be told.
            if (name == QLatin1String("bookmark"))
                ++m_bookmarksLeftOut;
            return false;
        }
        return true;
    });
}

QString PromptXmlReader::promptItem() const
{
    return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "prompt"), qsizetype(m_prompts.size()));
}

QStringList PromptXmlReader::deletedCategories() const
{
    QStringList names;
    for (const auto &item : m_prompts)
        FolderTreeXml::addDeletedCategoryNames(m_cache, *item->getCategories(), &names);
    return names;
}

int PromptXmlReader::store()
{
    if (!m_library)
        return -1;
    // A category deleted since the file was read is not linked.
    for (auto &item : m_prompts)
        item->substituteCategories(FolderTreeXml::goneCategories(m_cache, *item->getCategories()));
    const int id = m_cache.importPromptLibrary(m_library.get());
    if (id < 1) {
        m_status = ExchangeStatus::storeRefused(tr("The prompt library could not be stored"), m_cache.lastError());
        return -1;
    }
    // The cache owns the tree now.
    (void)m_library.release();
    for (auto &collection : m_collections)
        (void)collection.release();
    for (auto &prompt : m_prompts)
        (void)prompt.release();
    clear();
    return id;
}
