#include "exchange/foldertreexml.h"
#include "model/kvcategory.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvcollectionprompt.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>

namespace FolderTreeXml {
// A prompt library file keeps a folder's labels and icon beside its texts
// (the icon is not read back); XBEL keeps the icon in the folder's metadata.
const FolderShape<KvCollectionPrompt> &promptFolders()
{
    using C = KvCollectionPrompt;
    using namespace FileFields;
    static const FolderShape<C> shape{"prompt",
                                      {{"title", kName, &C::setName, &C::getName, nullptr, true},
                                       {"desc", kDescription, &C::setDescription, &C::getDescription},
                                       {"prefix_label", kLabel, &C::setPreLabel, &C::getPreLabel},
                                       {"suffix1_label", kLabel, &C::setPostLabel1, &C::getPostLabel1},
                                       {"suffix2_label", kLabel, &C::setPostLabel2, &C::getPostLabel2},
                                       {"icon", kName, nullptr, &C::getIcon}},
                                      QT_TRANSLATE_NOOP("XmlFileWriter", "the prompt collection \"%1\""),
                                      QT_TRANSLATE_NOOP("ExchangeLimits", "collection")};
    return shape;
}

const FolderShape<KvCollectionBookmark> &bookmarkFolders()
{
    using C = KvCollectionBookmark;
    using namespace FileFields;
    static const FolderShape<C> shape{"bookmark",
                                      {{"title", kName, &C::setName, &C::getName, nullptr, true},
                                       {"desc", kDescription, &C::setDescription, &C::getDescription},
                                       {"icon", kName, nullptr, &C::getIcon, "metadata"}},
                                      QT_TRANSLATE_NOOP("XmlFileWriter", "the bookmark folder \"%1\""),
                                      QT_TRANSLATE_NOOP("ExchangeLimits", "folder")};
    return shape;
}

KvCategory *readCategory(XmlReading &xml, KvDbBuffer &cache)
{
    bool numeric = false;
    const int id = xml.attribute(QLatin1String("id")).toInt(&numeric);
    KvCategory *category = numeric ? cache.getCategory(id) : nullptr;
    const QString expected = category ? category->getFullString() : QString();
    bool matched = false;
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        const QString value = xml.text();
        matched = matched || (category && value == expected);
        return true;
    });
    return matched ? category : nullptr;
}

QHash<KvCategory *, KvCategory *> goneCategories(KvDbBuffer &cache, const QList<KvCategory *> &categories)
{
    QHash<KvCategory *, KvCategory *> gone;
    for (KvCategory *category : categories) {
        if (category && cache.isRetired(category))
            gone.insert(category, cache.wasDeleted(category) ? nullptr : cache.getCategory(category->getId()));
    }
    return gone;
}

void addDeletedCategoryNames(KvDbBuffer &cache, const QList<KvCategory *> &categories, QStringList *names)
{
    for (const KvCategory *category : categories) {
        if (category && cache.wasDeleted(category) && !names->contains(category->getFullString()))
            names->append(category->getFullString());
    }
}

void writeCategories(XmlFileWriter &xml, const QList<KvCategory *> &categories)
{
    for (const KvCategory *category : categories) {
        if (!category)
            continue;
        xml.startElement(QLatin1String("category"));
        xml.attribute(QLatin1String("id"), QString::number(category->getId()));
        xml.textElement(QLatin1String("value"), category->getFullString());
        xml.endElement();
    }
}

QString cancelledMessage()
{
    return QCoreApplication::translate("FolderTreeXml", "The export was cancelled.");
}
} // namespace FolderTreeXml
