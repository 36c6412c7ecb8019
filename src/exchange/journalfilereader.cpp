#include "exchange/journalfilereader.h"
#include "base/bytesize.h"
#include "base/filetarget.h"
#include "base/tracelog.h"
#include "exchange/plaintextmarkup.h"
#include "exchange/textdecoder.h"
#include "exchange/xmlreading.h"
#include "model/kvjournal.h"
#include "storage/journalimport.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

JournalFileReader::JournalFileReader(KvDbBuffer &cache, Content content)
    : m_cache(cache)
    , m_content(content)
{
}

std::unique_ptr<KvJournal> JournalFileReader::entryFromFile(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    // Only a regular file: a device or a pipe would never end. The file is
    // read as bytes (no line end is changed) and decoded as a whole.
    if (!ExchangeOpen::forReading(file, &m_status))
        return nullptr;
    TextDecoder decoder(TextDecoder::MarkOrHtmlCharset);
    if (!decoder.read(&file, ExchangeLimits::EntryFile)) {
        m_status = decoder.status();
        return nullptr;
    }
    // Markup longer than every page of an entry together holds needs no
    // more of it to be refused (each character is a byte or more).
    const qsizetype entryBytes = KvJournal::kMaxPages * ExchangeLimits::kMaxPageBytes;
    const QString content =
        m_content == Content::Text ? PlainTextMarkup::paragraphs(decoder.text(), entryBytes) : decoder.text();
    const QStringList pages = pagesOf(content, path, info.size());
    if (pages.isEmpty())
        return nullptr;

    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();

    std::unique_ptr<KvJournal> entry(m_cache.createJournalEntry());
    entry->setTitle(dot > 0 ? name.left(dot) : name);
    entry->setDate(created.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    for (int i = 0; i < pages.size(); ++i) {
        const QString pageName = QStringLiteral("Page %1").arg(i + 1);
        entry->setPage(i, pageName, pageName, pages.at(i));
    }
    entry->setPageCount(int(pages.size()));
    // Nothing of it is stored yet: nothing is to be read for it.
    entry->setContentsRetrieved(true);
    entry->setPromptRetrieved(true);
    entry->setTagsRetrieved(true);
    entry->setCategoriesRetrieved(true);
    entry->setBookmarksRetrieved(true);
    return entry;
}

QStringList JournalFileReader::pagesOf(const QString &content, const QString &path, qint64 fileBytes)
{
    // Within the limit, a page is cut only where a paragraph of it changes
    // script too often for the page display to show it in time (PageSpread).
    const PageSpread::Pieces pieces = PageSpread::split(content, PageSpread::kSpreadPageBytes, KvJournal::kMaxPages);
    if (pieces.complete && pieces.withinLimit)
        return pieces.pages;
    const QString file = ByteSize::text(fileBytes);
    const qint64 pageBytes = ExchangeLimits::kMaxPageBytes;
    if (!pieces.withinLimit) {
        const QString part = pieces.largePart.begin >= 0
                                 ? tr("%1 of %2")
                                       .arg(PageSpread::partName(content, pieces.largePart),
                                            ByteSize::textBeside(pieces.largePart.bytes, pageBytes))
                                 : tr("a part (a picture, a tag, a script or a style sheet)");
        m_status = ExchangeStatus::failure(
            ExchangeStatus::TooLarge,
            tr("The file \"%1\" (%2) cannot be imported: it holds %3, which no page break can divide, larger than "
               "the %4 a page may hold.")
                .arg(path, file, part,
                     ByteSize::textBeside(pageBytes, pieces.largePart.begin >= 0 ? pieces.largePart.bytes : 0)));
        return {};
    }
    // Markup beyond what every page of an entry holds was not made (see
    // entryFromFile()): only that much is known of it.
    const qint64 entryBytes = KvJournal::kMaxPages * pageBytes;
    const qint64 stored = PageSpread::storedBytes(content);
    const QString pagesText =
        stored > entryBytes ? tr("over %1").arg(ByteSize::text(entryBytes)) : ByteSize::textBeside(stored, entryBytes);
    const QString why =
        pieces.cutForScripts
            ? tr("it takes %1 as pages, and its paragraphs change script (letters of other alphabets, emoji) so often "
                 "that the page display shows them in time only in short parts")
                  .arg(pagesText)
            : tr("it takes %1 as pages, and cut between its lines and elements, each page with the markup open at "
                 "its start")
                  .arg(pagesText);
    m_status = ExchangeStatus::failure(
        ExchangeStatus::TooLarge,
        tr("The file \"%1\" (%2) is too large to import: %3, that is more than the %4 pages of %5 an entry may "
           "hold. Divide the file and import its parts.")
            .arg(path, file, why, QString::number(KvJournal::kMaxPages), ByteSize::text(pageBytes)));
    return {};
}

int JournalFileReader::importFile(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In JournalFileReader::importFile...path=" << path;
    return importFiles({path}, true);
}

QStringList JournalFileReader::filesIn(const QString &folder, const QStringList &patterns)
{
    QStringList filters;
    for (const QString &pattern : patterns) {
        if (!pattern.trimmed().isEmpty())
            filters.append(pattern.trimmed());
    }
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(filters, QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString &name : names)
        paths.append(dir.filePath(name));
    return paths;
}

int JournalFileReader::importFolder(const QString &folder, const QStringList &patterns)
{
    qCDebug(lcExchange).noquote() << "In JournalFileReader::importFolder...folder=" << folder;
    if (const QString refused = FileTarget::folderSourceRefusal(folder); !folder.isEmpty() && !refused.isEmpty()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, refused);
        return -1;
    }
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        m_status =
            ExchangeStatus::failure(ExchangeStatus::CannotOpen, tr("The folder \"%1\" does not exist.").arg(folder));
        return -1;
    }
    return importFiles(filesIn(folder, patterns), false);
}

int JournalFileReader::importFiles(const QStringList &paths, bool single)
{
    m_status = ExchangeStatus();
    KvDbBuffer::JournalImport import(m_cache);
    int lastId = -1;
    for (int i = 0; i < paths.size(); ++i) {
        if (m_progress && !m_progress(i, paths.size())) {
            m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The import was cancelled."));
            return -1;
        }
        std::unique_ptr<KvJournal> entry = entryFromFile(paths.at(i));
        if (!entry)
            return -1;
        if (!import.addTransient(entry.get())) {
            m_status =
                ExchangeStatus::failure(ExchangeStatus::StoreFailed,
                                        tr("The file \"%1\" could not be stored: %2").arg(paths.at(i), import.error()));
            return -1;
        }
        lastId = entry->getId();
    }
    if (!import.commit()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed,
                                           tr("The entries could not be stored: %1").arg(import.error()));
        return -1;
    }
    return single ? lastId : import.count();
}
