#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

class KvDbBuffer;
class QIODevice;
class XmlReading;
struct ImportedCategory;

// Reads a categories XML file (its first element is the root, whatever its
// name) into new categories: per "category" its name and description, with
// the categories nested in it as its children, at any depth. The file's own
// description is kept for whoever shows it. Reading stores nothing; store()
// makes the categories under new ids, in document order.
//
// A file is taken whole or not at all: one that is not well-formed to its
// end is refused with the line and column where reading stopped, and so is
// one holding a name or description longer than its field may be
// (ExchangeLimits::Field), where the value starts.
class CategoryXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(CategoryXmlReader)
public:
    explicit CategoryXmlReader(KvDbBuffer &cache);
    ~CategoryXmlReader();

    // False, with nothing read and the cause in status(), when refused.
    bool read(const QString &path);
    bool read(QIODevice *device);
    QString description() const { return m_description; }
    // In document order, each after the category it is nested in.
    const QList<ImportedCategory> &categories() const;

    // Stores the categories read (one transaction); the number stored, -1 on
    // failure (status() gives the database's cause).
    int store();
    // Reads and stores.
    int importFile(const QString &path);

    ExchangeStatus status() const { return m_status; }

private:
    void readCategory(XmlReading &xml, int parent);

    KvDbBuffer &m_cache;
    ExchangeStatus m_status;
    QString m_description;
    std::unique_ptr<QList<ImportedCategory>> m_categories;
};
