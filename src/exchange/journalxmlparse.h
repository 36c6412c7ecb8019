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
        // The page's HTML; empty when it is spread.
        QString content;
        // The pages a content larger, as stored, than a page may hold is
        // spread over (PageSpread::spread()), in order, each within the
        // limit; empty when the content is not spread.
        QStringList spread;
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

    // Whether a page of it is spread.
    bool isSpread() const;
    // The pages it makes, each spread page counting the pages it is spread over.
    int pageCount() const;
};

// Reads a journals XML document (root "journals"; format and version are not
// looked at) into one record per "journal" element, in file order, together
// with the file's own title and description. Touches nothing but the device,
// so it may run on a thread of its own.
//
// The document is read to its end: one that is not well-formed anywhere is
// refused with the line and column where reading stopped, and so is one
// holding a value other than a page's content longer than its field may be
// (ExchangeLimits::Field), where the value starts, naming it and its entry.
//
// A page's content larger, as stored, than a page may hold (ExchangeLimits::
// kMaxPageBytes) is spread as the import of a text or HTML file spreads its
// page (PageSpread::spread()) as soon as it is read, and only the pages it is
// spread over are kept: a page never holds more than the limit, and the
// large text goes before the next is read. A content that holds a part no
// page break divides larger than a page (a picture written into the page)
// cannot be spread: the file is refused (TooLarge) there, naming the file,
// the entry (its place in the file, and its title when read before the
// page), the page, the part and its size, at the line and column where the
// content's text starts. A large content is spread where the XML reader
// holds it (XmlReading::textInPlace()), without a copy of it; where its text
// comes in pieces (a comment or a CDATA section inside it), a file or buffer
// is read again from its start gathering each text, and the entries handed
// before are not handed, nor is the progress asked for them, again.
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
    // One reading of the document; m_readAgain when it stopped to be done
    // again without reading texts in place.
    ExchangeStatus readOnce(QIODevice *device, const ExchangeProgress &progress, const Sink &sink);
    void readJournal(XmlReading &xml, JournalXmlRecord *record);
    void readTypeSubtype(XmlReading &xml, JournalXmlRecord *record) const;
    void readBookmark(XmlReading &xml, JournalXmlRecord *record) const;
    void readCategory(XmlReading &xml, JournalXmlRecord *record) const;
    void readPage(XmlReading &xml, JournalXmlRecord *record);
    // The entry read so far, as a refusal names it.
    QString entryItem(const JournalXmlRecord &record) const;
    // Why the file is refused for the next page of the entry read so far,
    // whose content cannot be spread for the part (empty when not known).
    QString unspreadableMessage(const JournalXmlRecord &record, const QString &part, qint64 partBytes) const;

    // Of the reading under way: the file's name (empty for a buffer), the
    // place of the entry being read, from 1, the entries the progress was
    // asked for and those handed to the sink.
    QString m_fileName;
    int m_entry = 0;
    int m_asked = 0;
    int m_handed = 0;
    bool m_inPlace = true;
    bool m_readAgain = false;
    QString m_title;
    QString m_description;
};
