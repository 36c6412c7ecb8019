#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class KvCategory;
class KvCollectionPrompt;
class KvDbBuffer;
class KvLibraryPrompt;
class KvPrompt;
class QIODevice;
class XmlReading;

// Reads a prompt library XML file (root "promptlib") into an unsaved prompt
// library: name and description, one collection per "folder" directly under
// the root and a subcollection per "folder" inside a folder, at any depth,
// each with its name, description and labels and its prompts (text, three
// qualifiers, favourite flag when the text is exactly "true"). A prompt's
// category is kept only when the open journal has a category with the
// file's id whose full path is the file's path, letter for letter. Icons,
// prompt bookmarks (counted: bookmarksLeftOut()), the export description
// and unknown elements are passed over. Reading stores nothing.
//
// A file is taken whole or not at all: one that is not well-formed to its
// end is refused with the line and column where reading stopped, and so is
// one holding a value longer than its field may be (ExchangeLimits::Field),
// where the value starts.
class PromptXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(PromptXmlReader)
public:
    explicit PromptXmlReader(KvDbBuffer &cache);
    ~PromptXmlReader();
    PromptXmlReader(const PromptXmlReader &) = delete;
    PromptXmlReader &operator=(const PromptXmlReader &) = delete;

    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // False, with no library and the cause in status(), when refused.
    bool read(const QString &path);
    bool read(QIODevice *device);
    // The library read (its collections and prompts below it), owned by the
    // reader; null before a good read. Its name and description may be
    // changed before it is stored.
    KvLibraryPrompt *library() const { return m_library.get(); }
    int promptCount() const { return int(m_prompts.size()); }
    // How many bookmarks of the prompts the file names: none is imported.
    int bookmarksLeftOut() const { return m_bookmarksLeftOut; }

    // Stores the library as a new prompt library (one transaction); the
    // cache then owns the whole tree and the reader holds none. A category
    // deleted since the file was read is not linked. Returns the new
    // library's id, -1 on failure (the reader keeps the tree; status()
    // gives the database's cause).
    int store();
    // The full paths of the categories the prompts read link that were
    // deleted since the read, each once: store() leaves them out.
    QStringList deletedCategories() const;

    ExchangeStatus status() const { return m_status; }

private:
    void readPrompt(XmlReading &xml, KvCollectionPrompt *collection);
    void readInfo(XmlReading &xml, KvPrompt *prompt, QSet<KvCategory *> *categories);
    void readMetadata(XmlReading &xml, KvPrompt *prompt, QSet<KvCategory *> *categories);
    // The prompt being read, as a refusal names it.
    QString promptItem() const;
    void clear();

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
    std::unique_ptr<KvLibraryPrompt> m_library;
    std::vector<std::unique_ptr<KvCollectionPrompt>> m_collections;
    std::vector<std::unique_ptr<KvPrompt>> m_prompts;
    int m_bookmarksLeftOut = 0;
};
