#include "exchange/journalfilereader.h"
#include "base/bytesize.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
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

std::vector<std::unique_ptr<KvJournal>> JournalFileReader::entriesFromFile(const QString &path)
{
    std::vector<std::unique_ptr<KvJournal>> entries;
    const QFileInfo info(path);
    QFile file(path);
    // Only a regular file: a device or a pipe would never end. The file is
    // read as bytes (no line end is changed) and decoded as a whole.
    if (!ExchangeOpen::forReading(file, &m_status))
        return entries;
    TextDecoder decoder(TextDecoder::MarkOrHtmlCharset);
    if (!decoder.read(&file, ExchangeLimits::EntryFile)) {
        m_status = decoder.status();
        return entries;
    }
    // Markup longer than a file may make needs no more of it to be refused
    // (each character is a byte or more as stored).
    const QString content = m_content == Content::Text
                                ? PlainTextMarkup::paragraphs(decoder.text(), qsizetype(kMaxMarkupBytes))
                                : decoder.text();
    const QStringList pages = pagesOf(content, path, info.size());
    if (pages.isEmpty())
        return entries;

    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString title = dot > 0 ? name.left(dot) : name;
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    const QString date = created.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // An entry holds ten pages; the pages after them go on in entries that
    // continue it, as a spread continues a stored entry.
    const int kMaxPages = KvJournal::kMaxPages;
    const int parts = int((pages.size() + kMaxPages - 1) / kMaxPages);
    for (int part = 0; part < parts; ++part) {
        std::unique_ptr<KvJournal> entry(m_cache.createJournalEntry());
        entry->setTitle(part == 0 ? title : KvDbBuffer::continuedTitle(title, part + 1, parts));
        entry->setDate(date);
        const int first = part * kMaxPages;
        const int count = qMin(kMaxPages, int(pages.size()) - first);
        for (int i = 0; i < count; ++i) {
            const QString pageName = QStringLiteral("Page %1").arg(i + 1);
            entry->setPage(i, pageName, pageName, pages.at(first + i));
        }
        entry->setPageCount(count);
        // Nothing of it is stored yet: nothing is to be read for it.
        entry->setContentsRetrieved(true);
        entry->setPromptRetrieved(true);
        entry->setTagsRetrieved(true);
        entry->setCategoriesRetrieved(true);
        entry->setBookmarksRetrieved(true);
        entries.push_back(std::move(entry));
    }
    return entries;
}

QStringList JournalFileReader::pagesOf(const QString &content, const QString &path, qint64 fileBytes)
{
    const QString file = ByteSize::text(fileBytes);
    // The markup of a text file was made no further than the bound (see
    // entriesFromFile()): beyond it, only that much is known of it.
    const qint64 stored = PageSpread::storedBytes(content);
    if (stored > kMaxMarkupBytes) {
        const bool cutShort = content.size() > kMaxMarkupBytes;
        const QString pagesText = cutShort ? tr("over %1").arg(ByteSize::text(kMaxMarkupBytes))
                                           : ByteSize::textBeside(stored, kMaxMarkupBytes);
        const QString limitText =
            cutShort ? ByteSize::text(kMaxMarkupBytes) : ByteSize::textBeside(kMaxMarkupBytes, stored);
        m_status = ExchangeStatus::failure(
            ExchangeStatus::TooLarge,
            tr("The file \"%1\" (%2) is too large to import: it takes %3 as pages, more than a file may take: %4, "
               "the %5 pages of %6 of one entry. Divide the file and import its parts.")
                .arg(QuotedText::isolatedPath(path), file, pagesText, limitText, QString::number(KvJournal::kMaxPages),
                     ByteSize::text(ExchangeLimits::kMaxPageBytes)));
        return {};
    }
    // Spread as a page found stored too large is: within the limit, a page
    // is cut only where a paragraph of it changes script too often for the
    // page display to show it in time.
    const PageSpread::Pieces pieces = PageSpread::spread(content);
    if (pieces.withinLimit)
        return pieces.pages;
    const qint64 pageBytes = ExchangeLimits::kMaxPageBytes;
    const QString part = pieces.largePart.begin >= 0 ? tr("%1 of %2")
                                                           .arg(PageSpread::partName(content, pieces.largePart),
                                                                ByteSize::textBeside(pieces.largePart.bytes, pageBytes))
                                                     : tr("a part (a picture, a tag, a script or a style sheet)");
    m_status = ExchangeStatus::failure(
        ExchangeStatus::TooLarge,
        tr("The file \"%1\" (%2) cannot be imported: it holds %3, which no page break can divide, larger than "
           "the %4 a page may hold.")
            .arg(QuotedText::isolatedPath(path), file, part,
                 ByteSize::textBeside(pageBytes, pieces.largePart.begin >= 0 ? pieces.largePart.bytes : 0)));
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
        m_status = ExchangeStatus::failure(
            ExchangeStatus::CannotOpen, tr("The folder \"%1\" does not exist.").arg(QuotedText::isolatedPath(folder)));
        return -1;
    }
    return importFiles(filesIn(folder, patterns), false);
}

int JournalFileReader::importFiles(const QStringList &paths, bool single)
{
    m_status = ExchangeStatus();
    m_entriesStored = 0;
    m_filesStored = 0;
    KvDbBuffer::JournalImport import(m_cache);
    int firstId = -1;
    for (int i = 0; i < paths.size(); ++i) {
        if (m_progress && !m_progress(i, paths.size())) {
            m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The import was cancelled."));
            return -1;
        }
        const std::vector<std::unique_ptr<KvJournal>> entries = entriesFromFile(paths.at(i));
        if (entries.empty())
            return -1;
        for (const std::unique_ptr<KvJournal> &entry : entries) {
            if (!import.addTransient(entry.get())) {
                m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed,
                                                   tr("The file \"%1\" could not be stored: %2")
                                                       .arg(QuotedText::isolatedPath(paths.at(i)), import.error()));
                return -1;
            }
        }
        firstId = entries.front()->getId();
    }
    if (!import.commit()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::StoreFailed,
                                           tr("The entries could not be stored: %1").arg(import.error()));
        return -1;
    }
    m_entriesStored = import.count();
    m_filesStored = int(paths.size());
    return single ? firstId : import.count();
}
