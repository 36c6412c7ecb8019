/*
 * Turns the "journal" elements of an XML document into JournalXmlRecord values and passes them to
 * a sink one at a time. read() runs readOnce(), and runs it again from the start position when a
 * page's large text came in pieces; below it, nested forEachChild callbacks fill the record. The
 * counters m_handed and m_asked outlive a pass, while m_entry, the title and the description start
 * afresh with it. A raised reader error is the way out of the nested callbacks, and readOnce()
 * then decides which status it stands for.
 */
#include "exchange/journalxmlparse.h"
#include "base/bytesize.h"
#include "base/quotedtext.h"
#include "exchange/xmlreading.h"
#include "storage/pagespread.h"

#include <algorithm>
#include <limits>
#include <optional>

bool JournalXmlRecord::isSpread() const
{
    return std::any_of(pages.cbegin(), pages.cend(), [](const Page &page) { return !page.spread.isEmpty(); });
}

int JournalXmlRecord::pageCount() const
{
    // Three pages, the second spread over four, give 1 + 4 + 1 = 6; a record without pages gives
    // 0.
    int count = 0;
    for (const Page &page : pages)
        count += page.spread.isEmpty() ? 1 : int(page.spread.size());
    return count;
}

ExchangeStatus JournalXmlParse::refused()
{
    return ExchangeStatus::failure(ExchangeStatus::StoreFailed, tr("The entries could not be stored."));
}

ExchangeStatus JournalXmlParse::read(QIODevice *device, const ExchangeProgress &progress, const Sink &sink)
{
    m_fileName = ExchangeLimits::fileNameOf(device);
    // Reset here and not in readOnce(): a second pass needs to know how far the first one got.
    m_handed = 0;
    m_asked = 0;
    // A sequential device cannot be read again: its texts are gathered.
    const qint64 start = device && !device->isSequential() ? device->pos() : -1;
    // Without a position to go back to (no device, or a sequential one), texts are gathered from
    // the first pass on.
    m_inPlace = start >= 0;
    while (true) {
        // readPage() sets this during a pass, so it is lowered before each one.
        m_readAgain = false;
        const ExchangeStatus status = readOnce(device, progress, sink);
        if (!m_readAgain)
            return status;
        // Must be off before the next pass, or the same text would stop the reading at the same
        // place again.
        m_inPlace = false;
        // Back to where the device stood when read() was called, which need not be its beginning.
        if (!device->seek(start)) {
            return ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                           tr("The file could not be read again: %1").arg(device->errorString()));
        }
    }
}

ExchangeStatus JournalXmlParse::readOnce(QIODevice *device, const ExchangeProgress &progress, const Sink &sink)
{
    m_title.clear();
    m_description.clear();
    XmlReading xml(device, ExchangeLimits::JournalXml);
    // Tells an error raised because the sink refused from an error in the document itself.
    bool stored = true;
    m_entry = 0;
    if (xml.enterRoot(QLatin1String("journals"), tr("The file is not a journal entries file."))) {
        const auto fileItem = [] { return tr("the file"); };
        xml.forEachChild([&](QStringView name) {
            if (name == QLatin1String("journal")) {
                // Read again, the file neither asks the progress again for
                // an entry nor hands an entry on twice.
                const int index = m_entry++;
                // Say the third entry (index 2) stops the first pass: m_asked is then 3 and
                // m_handed 2. In the second pass indexes 0 and 1 are parsed but dropped, index 2
                // is handed on without asking, and index 3 is the first to ask again.
                if (index == m_asked) {
                    ++m_asked;
                    if (!xml.keepGoing(progress))
                        return true;
                }
                JournalXmlRecord record;
                readJournal(xml, &record);
                // A record cut short by an error never reaches the sink, and m_handed does not
                // count it, so that a second pass still hands it on.
                if (xml.reader().hasError() || index < m_handed)
                    return true;
                ++m_handed;
                if (!sink(std::move(record))) {
                    stored = false;
                    // The error is raised to end the parsing; the caller gets refused() instead,
                    // through the flag above.
                    xml.reader().raiseError(tr("The entries could not be stored."));
                }
            } else if (name == QLatin1String("title")) {
                m_title = xml.text(FileFields::kTitle, fileItem);
            } else if (name == QLatin1String("desc")) {
                m_description = xml.text(FileFields::kDescription, fileItem);
            } else {
                // False marks a name that is not read here.
                return false;
            }
            return true;
        });
    }
    // Both checks come before finish(), since the reader's error was raised here on purpose and
    // says nothing about the document.
    if (!stored)
        return refused();
    // read() looks at m_readAgain first and drops this status.
    if (m_readAgain)
        return ExchangeStatus();
    return xml.finish();
}

// The page in question is not yet in record.pages, hence the size plus one: with two pages read,
// the message names page 3. An empty part gives the general wording and leaves its size out.
QString JournalXmlParse::unspreadableMessage(const JournalXmlRecord &record, const QString &part,
                                             qint64 partBytes) const
{
    const QString file =
        m_fileName.isEmpty() ? tr("The file") : tr("The file \"%1\"").arg(QuotedText::isolatedPath(m_fileName));
    const QString entry = entryItem(record);
    const qint64 pageBytes = ExchangeLimits::kMaxPageBytes;
    const QString what = part.isEmpty() ? tr("a part (a picture, a tag, a script or a style sheet)")
                                        : tr("%1 of %2").arg(part, ByteSize::textBeside(partBytes, pageBytes));
    // One arg(): a title or file name that holds "%3" stays as it is.
    return tr("%1 cannot be imported: page %2 of %3 holds %4, which no page break can divide, larger than the %5 a "
              "page may hold.")
        .arg(file, QString::number(record.pages.size() + 1), entry, what,
             ByteSize::textBeside(pageBytes, part.isEmpty() ? 0 : partBytes));
}

// m_entry was already counted up when the entry began, so it is the place from 1. Until a title
// has been read, an empty one is passed.
QString JournalXmlParse::entryItem(const JournalXmlRecord &record) const
{
    return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "entry"), m_entry,
                                      record.title.value_or(QString()));
}

// Single values are overwritten by a later element of the same name, while tags, pages, bookmarks
// and the like add up. For "favorite", exactly "true" gives true and other text gives false;
// without the element it stays unset.
void JournalXmlParse::readJournal(XmlReading &xml, JournalXmlRecord *record)
{
    using namespace FileFields;
    // Captures the record by reference, so a refusal names the entry with the title known at that
    // moment.
    const auto item = [&] { return entryItem(*record); };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            record->title = xml.text(kTitle, item);
        else if (name == QLatin1String("date"))
            record->date = xml.text(kDate, item);
        else if (name == QLatin1String("favorite"))
            record->favorite = xml.text() == QLatin1String("true");
        else if (name == QLatin1String("summary"))
            record->summary = xml.text(kSummary, item);
        else if (name == QLatin1String("summary_type")) {
            // An unknown mode changes nothing: "custom" followed by "other" leaves JST_CUSTOM.
            const QString mode = xml.text();
            if (mode == QLatin1String("prompt"))
                record->summaryType = JST_PROMPT;
            else if (mode == QLatin1String("firstwords"))
                record->summaryType = JST_FIRST;
            else if (mode == QLatin1String("custom"))
                record->summaryType = JST_CUSTOM;
        } else if (name == QLatin1String("prompt"))
            record->prompt = xml.text(kPrompt, item);
        else if (name == QLatin1String("type_subtype"))
            readTypeSubtype(xml, record);
        else if (name == QLatin1String("bookmark"))
            readBookmark(xml, record);
        else if (name == QLatin1String("category"))
            readCategory(xml, record);
        else if (name == QLatin1String("tag"))
            record->tags.append(xml.text(kTag, item));
        else if (name == QLatin1String("page"))
            readPage(xml, record);
        else
            return false;
        return true;
    });
}

void JournalXmlParse::readTypeSubtype(XmlReading &xml, JournalXmlRecord *record) const
{
    // Fresh for each element, so a missing half stays empty and is not taken from the pair before.
    // An element with just the subtype "Trip" appends {"", "Trip"}.
    QString type, subtype;
    const auto item = [&] { return entryItem(*record); };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("type"))
            type = xml.text(FileFields::kJournalType, item);
        else if (name == QLatin1String("subtype"))
            subtype = xml.text(FileFields::kSubtype, item);
        else
            return false;
        return true;
    });
    // Half a pair files the entry under no type, but is named all the same.
    if (!type.isEmpty() || !subtype.isEmpty())
        record->typeSubtypes.append({type, subtype});
}

void JournalXmlParse::readBookmark(XmlReading &xml, JournalXmlRecord *record) const
{
    // Appended after its children are read, which is why its number in a refusal is the list's
    // size plus one.
    JournalXmlRecord::Bookmark bookmark;
    const auto item = [&] {
        return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "bookmark"), record->bookmarks.size() + 1,
                                          bookmark.title, entryItem(*record));
    };
    // The attribute has to be taken before the children are read, as the reader then leaves the
    // start tag that carries it.
    bookmark.url = xml.attribute(QLatin1String("href"), FileFields::kAddress, item);
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title"))
            bookmark.title = xml.text(FileFields::kTitle, item);
        else if (name == QLatin1String("desc"))
            bookmark.description = xml.text(FileFields::kDescription, item);
        else
            return false;
        return true;
    });
    record->bookmarks.append(std::move(bookmark));
}

void JournalXmlParse::readCategory(XmlReading &xml, JournalXmlRecord *record) const
{
    QString path;
    xml.forEachChild([&](QStringView name) {
        if (name != QLatin1String("value"))
            return false;
        path = xml.text(FileFields::kCategoryPath, [&] { return entryItem(*record); });
        return true;
    });
    // A category without a "value" adds an empty path, which entryFrom() does not count as
    // missing; of several values the last stands.
    record->categoryPaths.append(path);
}

void JournalXmlParse::readPage(XmlReading &xml, JournalXmlRecord *record)
{
    // A text smaller than this is within the limit however it is stored
    // (six bytes a character at most): it is copied from the reader.
    constexpr qsizetype kInPlaceChars = ExchangeLimits::kMaxPageBytes / 8;
    JournalXmlRecord::Page page;
    // Of the last content: where its text starts, and the part that keeps
    // it from being spread.
    qint64 line = 0, column = 0;
    // Filled by takeContent and judged after the page's last child, because a later "content"
    // replaces an earlier one together with its refusal.
    std::optional<PageSpread::LargePart> unspreadable;
    QString partName;
    // Puts the text in page.content or page.spread, or in neither when it cannot be spread.
    // `gathered` is null when the text is still in the reader's own storage, which must be copied;
    // a gathered string is moved.
    const auto takeContent = [&](QStringView text, QString *gathered) {
        page.content.clear();
        page.spread.clear();
        unspreadable.reset();
        if (!PageSpread::isTooLarge(text)) {
            page.content = gathered ? std::move(*gathered) : text.toString();
            return;
        }
        PageSpread::Pieces pieces = PageSpread::spread(text);
        if (pieces.withinLimit) {
            page.spread = std::move(pieces.pages);
            return;
        }
        unspreadable = pieces.largePart;
        // The name is worked out now, while the text can still be looked at; a negative begin
        // means the part is not known.
        partName = pieces.largePart.begin >= 0 ? PageSpread::partName(text, pieces.largePart) : QString();
    };
    const auto item = [&] {
        return ExchangeLimits::itemOfFile(QT_TRANSLATE_NOOP("ExchangeLimits", "page"), record->pages.size() + 1,
                                          page.title, entryItem(*record));
    };
    xml.forEachChild([&](QStringView name) {
        if (name == QLatin1String("title")) {
            page.title = xml.text(FileFields::kTitle, item);
        } else if (name == QLatin1String("desc")) {
            page.description = xml.text(FileFields::kDescription, item);
        } else if (name == QLatin1String("content")) {
            // Noted before the text is read, since reading it moves the position on.
            line = xml.lineNumber();
            column = xml.columnNumber();
            // With in-place reading off, the threshold is the largest possible size, so no text
            // counts as large.
            if (!xml.textInPlace(m_inPlace ? kInPlaceChars : std::numeric_limits<qsizetype>::max(), takeContent)) {
                m_readAgain = true;
                // Ends this pass. The wording is not translated because readOnce() returns before
                // it could become a status.
                xml.reader().raiseError(QStringLiteral("A large text in pieces: read again."));
            }
        } else {
            return false;
        }
        return true;
    });
    // Keeps an earlier error from being replaced by the refusal below, and a half-read page out of
    // the record.
    if (xml.reader().hasError())
        return;
    if (unspreadable) {
        xml.refuseAt(ExchangeStatus::TooLarge, unspreadableMessage(*record, partName, unspreadable->bytes), line,
                     column);
        return;
    }
    record->pages.append(std::move(page));
}
