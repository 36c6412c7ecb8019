#include "fuzzreaders.h"

#include "exchange/categoryxmlreader.h"
#include "exchange/journalfilereader.h"
#include "exchange/journaltextwriter.h"
#include "exchange/journalxmlreader.h"
#include "exchange/promptcsvreader.h"
#include "exchange/promptxmlreader.h"
#include "exchange/recordxmlreader.h"
#include "exchange/xbelreader.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdlib>

namespace FuzzReaders {
namespace {
QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

template<class Reader>
int readFrom(const uint8_t *data, size_t size)
{
    QByteArray bytes = bytesOf(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Reader reader(*gpBuf);
    reader.read(&device);
    return 0;
}
}

int journalXml(const uint8_t *data, size_t size)
{
    return readFrom<JournalXmlReader>(data, size);
}

int promptXml(const uint8_t *data, size_t size)
{
    return readFrom<PromptXmlReader>(data, size);
}

int promptCsv(const uint8_t *data, size_t size)
{
    return readFrom<PromptCsvReader>(data, size);
}

int recordXml(const uint8_t *data, size_t size)
{
    return readFrom<RecordXmlReader>(data, size);
}

int xbel(const uint8_t *data, size_t size)
{
    return readFrom<XbelReader>(data, size);
}

int categoryXml(const uint8_t *data, size_t size)
{
    return readFrom<CategoryXmlReader>(data, size);
}

// A file taken in as an entry, as HTML and as text, and its page turned into
// plain text as the text export does: the page HTML read as data.
int journalFile(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(bytesOf(data, size));
    }
    for (const JournalFileReader::Content content :
         {JournalFileReader::Content::Html, JournalFileReader::Content::Text}) {
        JournalFileReader reader(*gpBuf, content);
        for (const std::unique_ptr<KvJournal> &entry : reader.entriesFromFile(path))
            JournalTextWriter::plainText(entry->getPageContent(0));
    }
    return 0;
}

QList<Entry> all()
{
    return {{"journalxml", &journalXml}, {"journalfile", &journalFile}, {"promptxml", &promptXml},
            {"promptcsv", &promptCsv},   {"recordxml", &recordXml},     {"xbel", &xbel},
            {"categoryxml", &categoryXml}};
}

void setUpProcess(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir folder;
    static QGuiApplication app(*argc, *argv);
    const QString path = folder.filePath(QStringLiteral("journal.jdb"));
    if (!QFile::copy(QStringLiteral(MERIDANE_BASIC_DB), path)) {
        qFatal("Cannot copy the Basic Database from %s", MERIDANE_BASIC_DB);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("Cannot open the journal copy");
    gpBuf = new KvDbBuffer;
}

} // namespace FuzzReaders
