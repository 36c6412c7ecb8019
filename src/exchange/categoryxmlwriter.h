#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>

class KvCategory;
class KvDbBuffer;
class XmlFileWriter;

// Writes the category tree to a categories XML file (root "categories",
// version "1.0"): the export description, then per category its name and
// description with its children nested inside it (in ascending id order).
// Ids and images are not written; the nesting is the tree.
//
// The file is written only once the category is found, and takes its name
// only when complete.
class CategoryXmlWriter
{
    Q_DECLARE_TR_FUNCTIONS(CategoryXmlWriter)
public:
    explicit CategoryXmlWriter(KvDbBuffer &cache);

    // With `categoryId` -1 every top-level category (ascending id) with its
    // subtree; otherwise that category's subtree as the one top-level
    // category. Returns the number of categories written, -1 on failure.
    int write(const QString &path, int categoryId, const QString &description);
    ExchangeStatus status() const { return m_status; }

private:
    void writeCategory(XmlFileWriter &xml, KvCategory *category, QSet<KvCategory *> &above);

    KvDbBuffer &m_cache;
    ExchangeStatus m_status;
    int m_count = 0;
};
