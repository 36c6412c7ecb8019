#pragma once
#include "exchange/exchangestatus.h"
#include "exchange/exportfile.h"
#include "exchange/xmlfilewriter.h"
#include "exchange/xmlreading.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class KvCategory;
class KvCollectionBookmark;
class KvCollectionPrompt;
class KvDbBuffer;

// The folder trees that prompt library files and XBEL files share, written
// and read once for both: a "folder" element per collection holding its
// texts, then its items, then the folders nested in it, at any depth. What
// the two formats do differently lies in a FolderShape; the items
// themselves are read and written by the format's own class.

// One format's folders: the element of an item and the folder's texts.
template<class Collection>
struct FolderShape
{
    struct Text
    {
        const char *element;
        // What the value is, and the kind that bounds it when read.
        ExchangeLimits::Field field;
        // How the reader keeps it; null: passed over when read.
        void (Collection::*set)(const QString &);
        QString (Collection::*get)() const;
        // An element written around it (null for none); the reader passes
        // over every text that has one.
        const char *wrapper = nullptr;
        // Written also when empty (the others only when they hold text).
        bool always = false;
    };
    const char *item;
    std::vector<Text> texts; // in the order they are written
    // How a folder is named to the writer (XmlFileWriter::setItem), with %1
    // for its name.
    const char *folderWhat = nullptr;
    // What a refusal calls a folder (untranslated, in the "ExchangeLimits"
    // context), counted in the file (ExchangeLimits::itemOfFile).
    const char *folderKind = nullptr;
};

namespace FolderTreeXml {
constexpr QLatin1String kFolder("folder");

// The two formats' folders, side by side.
const FolderShape<KvCollectionPrompt> &promptFolders();
const FolderShape<KvCollectionBookmark> &bookmarkFolders();

// A "category" element of an item (id attribute and "value" full path) read
// whole: the open journal's category with that id when its full path is the
// value letter for letter, else null.
KvCategory *readCategory(XmlReading &xml, KvDbBuffer &cache);
// For the categories an item read from a file links, those that went since
// the file was read: null for one deleted (the item must not link it), the
// cached one under its id for one read again. For substituteCategories
// just before the item is stored.
QHash<KvCategory *, KvCategory *> goneCategories(KvDbBuffer &cache, const QList<KvCategory *> &categories);
// Of those categories, the full paths of the ones deleted since the file was
// read (goneCategories gives them null), added to *names unless there
// already: what the store leaves out, for the writer to be told.
void addDeletedCategoryNames(KvDbBuffer &cache, const QList<KvCategory *> &categories, QStringList *names);
// The item's categories as "category" elements with id and full path.
void writeCategories(XmlFileWriter &xml, const QList<KvCategory *> &categories);
QString cancelledMessage();
} // namespace FolderTreeXml

// Reads folders into new, unsaved collections made with (true, true): their
// lists are what the file holds. Each collection is attached to its parent
// (or, at the top, handed to `attachTop`) before its texts are read, and
// kept in `made` until someone stores it.
template<class Collection>
class FolderTreeReader
{
public:
    using Attach = std::function<void(Collection *)>;
    // Reads the item element the reader stands on into the folder.
    using ReadItem = std::function<void(Collection *)>;
    // Told the name of each element of a folder that is passed over.
    using PassOver = std::function<void(QStringView)>;

    FolderTreeReader(XmlReading &xml, const FolderShape<Collection> &shape,
                     std::vector<std::unique_ptr<Collection>> *made, Attach attachTop, ReadItem readItem)
        : m_xml(xml)
        , m_shape(shape)
        , m_made(made)
        , m_attachTop(std::move(attachTop))
        , m_readItem(std::move(readItem))
    {
    }

    void setPassOver(PassOver passOver) { m_passOver = std::move(passOver); }

    // The folder the reader stands on, with everything in it; the
    // recursion is bounded by the reading's depth limit. A text longer than
    // its field may be refuses the file, naming the folder.
    void readFolder(Collection *parent)
    {
        m_made->push_back(std::make_unique<Collection>(true, true));
        Collection *folder = m_made->back().get();
        const qsizetype number = ++m_folders;
        if (parent)
            parent->addSubcollection(folder);
        else
            m_attachTop(folder);
        m_xml.forEachChild([&](QStringView name) {
            if (name == FolderTreeXml::kFolder) {
                readFolder(folder);
                return true;
            }
            if (name == QLatin1String(m_shape.item)) {
                m_readItem(folder);
                return true;
            }
            for (const auto &text : m_shape.texts) {
                if (text.set && !text.wrapper && name == QLatin1String(text.element)) {
                    (folder->*text.set)(m_xml.text(text.field, [&] {
                        return ExchangeLimits::itemOfFile(m_shape.folderKind, number, folder->getName());
                    }));
                    return true;
                }
            }
            if (m_passOver)
                m_passOver(name);
            return false;
        });
    }

private:
    XmlReading &m_xml;
    const FolderShape<Collection> &m_shape;
    std::vector<std::unique_ptr<Collection>> *m_made;
    Attach m_attachTop;
    ReadItem m_readItem;
    PassOver m_passOver;
    qsizetype m_folders = 0; // read so far
};

// Writes collections as folders; a collection met again below itself is
// written once. The progress callback counts the items written (total
// unknown: 0) before each item; false cancels. Each list is copied before it
// is walked, and a collection or item that `gone` names (deleted before it
// was reached) is left out: the file and the count hold what existed as it
// was written.
template<class Collection, class Item>
class FolderTreeWriter
{
public:
    using WriteItem = std::function<void(XmlFileWriter &, Item *)>;
    using Gone = std::function<bool(const void *)>;

    FolderTreeWriter(const FolderShape<Collection> &shape, ExchangeProgress progress, WriteItem writeItem,
                     Gone gone = {})
        : m_shape(shape)
        , m_progress(std::move(progress))
        , m_writeItem(std::move(writeItem))
        , m_gone(std::move(gone))
    {
    }

    // The whole file: `header` writes the root element and what precedes
    // the folders, then the folders of `collections` follow. The number of
    // items written, -1 on failure (the cause in *status), the file then
    // left as it was.
    int writeFile(const QString &path, const char *doctype, const std::function<void(XmlFileWriter &)> &header,
                  const QList<Collection *> &collections, ExchangeStatus *status)
    {
        m_visited.clear();
        m_count = 0;
        ExportFile file;
        if (!file.open(path, status))
            return -1;
        XmlFileWriter xml(file.device());
        xml.startDocument(doctype);
        header(xml);
        const QList<Collection *> tops = collections;
        for (Collection *collection : tops) {
            if (collection && !isGone(collection) && !writeFolder(xml, collection)) {
                *status = ExchangeStatus::failure(ExchangeStatus::Cancelled, FolderTreeXml::cancelledMessage());
                return -1;
            }
        }
        xml.endDocument();
        if (xml.refused(status) || !file.commit(xml.hasError(), status))
            return -1;
        return m_count;
    }

private:
    bool writeFolder(XmlFileWriter &xml, Collection *collection)
    {
        if (m_visited.contains(collection))
            return true;
        m_visited.insert(collection);
        xml.setItem(m_shape.folderWhat, collection->getName());
        xml.startElement(FolderTreeXml::kFolder);
        for (const auto &text : m_shape.texts) {
            const QString value = (collection->*text.get)();
            if (value.isEmpty() && !text.always)
                continue;
            if (text.wrapper)
                xml.startElement(QLatin1String(text.wrapper));
            xml.textElement(QLatin1String(text.element), value);
            if (text.wrapper)
                xml.endElement();
        }
        const QList<Item *> items = *collection->items();
        for (Item *item : items) {
            if (!item)
                continue;
            if (m_progress && !m_progress(m_count, 0))
                return false;
            if (isGone(item))
                continue; // deleted while the progress ran
            m_writeItem(xml, item);
            ++m_count;
        }
        const QList<Collection *> children = *collection->getSubcollections();
        for (Collection *child : children) {
            if (child && !isGone(child) && !writeFolder(xml, child))
                return false;
        }
        xml.endElement();
        return true;
    }

    bool isGone(const void *entity) const { return m_gone && m_gone(entity); }

    const FolderShape<Collection> &m_shape;
    ExchangeProgress m_progress;
    WriteItem m_writeItem;
    Gone m_gone;
    QSet<Collection *> m_visited;
    int m_count = 0;
};
