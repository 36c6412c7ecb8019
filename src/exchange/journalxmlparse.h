#pragma once
#include "exchange/exchangestatus.h"
#include "model/kvjournal.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QIODevice;
class XmlReading;

// What one "journal" element of a journals XML file says, as written. The
// entry is made from it against the open journal (JournalXmlReader); nothing
// here is looked up.
struct JournalXmlRecord
{
    struct Bookmark
    {
        QString url;
        QString title;
        QString description;
    };
    struct Page
    {
        QString title;
        QString description;
        QString content;
    };

    // The last element of each kind; unset when the entry has none.
    std::optional<QString> title;
    std::optional<QString> date;
    std::optional<QString> summary;
    std::optional<QString> prompt;
    std::optional<bool> favorite;
    std::optional<JournalSummaryType> summaryType; // the last of the known modes
    // Every "type_subtype" that names a type or a subtype, in file order.
    QList<std::pair<QString, QString>> typeSubtypes;
    QList<Bookmark> bookmarks;
    QStringList categoryPaths;
    QStringList tags;
    QList<Page> pages; // all of them: an entry shows ten and holds the rest
};

// Reads a journals XML document (root "journals"; format and version are not
// looked at) into one record per "journal" element, in file order, together
// with the file's own title and description. Touches nothing but the device,
// so it may run on a thread of its own.
//
// The document is read to its end: one that is not well-formed anywhere is
// refused with the line and column where reading stopped.
class JournalXmlParse
{
    Q_DECLARE_TR_FUNCTIONS(JournalXmlParse)
public:
    // Takes a record read whole; false stops the reading (the entries could
    // not be stored).
    using Sink = std::function<bool(JournalXmlRecord &&record)>;

    // Asks `progress` (bytes read out of the size) before each entry and
    // hands each entry to `sink`. Returns how the reading went: Cancelled
    // when the progress said stop, StoreFailed when the sink did.
    ExchangeStatus read(QIODevice *device, const ExchangeProgress &progress, const Sink &sink);

    QString title() const { return m_title; }
    QString description() const { return m_description; }

    // The status of a reading the sink stopped.
    static ExchangeStatus refused();

private:
    static void readJournal(XmlReading &xml, JournalXmlRecord *record);
    static void readTypeSubtype(XmlReading &xml, JournalXmlRecord *record);
    static void readBookmark(XmlReading &xml, JournalXmlRecord *record);
    static void readCategory(XmlReading &xml, JournalXmlRecord *record);
    static void readPage(XmlReading &xml, JournalXmlRecord *record);

    QString m_title;
    QString m_description;
};
