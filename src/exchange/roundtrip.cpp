#include "exchange/roundtrip.h"
#include "base/leftoverfiles.h"
#include "base/systempath.h"
#include "base/tracelog.h"
#include "exchange/categoryxmlreader.h"
#include "exchange/categoryxmlwriter.h"
#include "exchange/journalxmlreader.h"
#include "exchange/journalxmlwriter.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlconnection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {
// The open journal database swapped for a private copy of itself, with a
// cache of its own as gpBuf, until giveBack() or the end of the object. Both
// the copy and the writer's database after it are opened as every connection
// is (SqlConnection), with SQLite's defensive settings; the writer's is
// opened again by its name, and only when that name still leads to the very
// file it had open (SqlConnection::reopen): a swap that could not give it
// back does not begin.
class ScratchJournal
{
public:
    ScratchJournal()
    {
        m_original = SqlConnection::settingsOf(QString());
        if (!m_original.isOpen || !m_folder.isValid()) {
            m_error = QStringLiteral("No journal database is open.");
            return;
        }
        if (const QString why = SqlConnection::whyNotReopenable(m_original); !why.isEmpty()) {
            m_error = QStringLiteral("The test was not run: the journal database could not be opened again after it. "
                                     "%1")
                          .arg(why);
            return;
        }
        const QString copy = m_folder.filePath(QStringLiteral("journal.jdb"));
        {
            QSqlQuery vacuum(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
            vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
            vacuum.addBindValue(copy);
            if (!vacuum.exec()) {
                m_error = vacuum.lastError().text();
                return;
            }
        }
        // The writer's database stays open when the copy cannot be opened.
        if (!SqlConnection::replace(QString(), copy, &m_error))
            return;
        m_saved = gpBuf;
        m_cache = new KvDbBuffer;
        gpBuf = m_cache;
    }
    ~ScratchJournal() { giveBack(); }
    ScratchJournal(const ScratchJournal &) = delete;
    ScratchJournal &operator=(const ScratchJournal &) = delete;

    bool isReady() const { return m_cache != nullptr; }
    QString error() const { return m_error; }
    KvDbBuffer &cache() { return *m_cache; }

    // Opens the writer's database again in place of the copy, under the
    // writer's cache. Empty when it is open again; else why not, and then no
    // journal database is open (never another file that took its name).
    QString giveBack()
    {
        if (!m_cache)
            return QString();
        gpBuf = m_saved;
        delete m_cache;
        m_cache = nullptr;
        QString error;
        if (SqlConnection::reopen(QString(), m_original, &error))
            return QString();
        qCWarning(lcExchange) << "The journal database could not be opened again:" << error;
        return error;
    }

private:
    QTemporaryDir m_folder;
    // The copy of the writer's journal goes with a SIGTERM or SIGINT too.
    LeftoverFiles::Entry m_listed{SystemPath::encoded(m_folder.path()), LeftoverFiles::Kind::Folder};
    SqlConnection::Settings m_original; // the writer's database, opened again at the end
    QString m_error;
    KvDbBuffer *m_saved = nullptr;
    KvDbBuffer *m_cache = nullptr;
};

// The report's paragraph for a writer's database that could not be given
// back; none when it was.
QString notOpenedAgain(const QString &why)
{
    if (why.isEmpty())
        return QString();
    return QStringLiteral("<p><font color=red>")
           + QStringLiteral("The journal database could not be opened again: %1 No journal database is open.")
                 .arg(why)
                 .toHtmlEscaped()
           + QStringLiteral("</font></p>");
}

const QString kMatch = QStringLiteral("<font color=black>Import and Export content match</font> <br>");
const QString kNoMatch = QStringLiteral("<font color=red>Import and Export content DOES NOT MATCH</font><br>");
} // namespace

QString RoundTrip::appendPhraseToFilename(const QString &fileName, const QString &phrase)
{
    // The extension of the file name; a dot in a folder name is no extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/')))
        return fileName + phrase;
    return fileName.left(dot) + phrase + fileName.mid(dot);
}

bool RoundTrip::sameFiles(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false; // a file that cannot be read matches nothing
    while (!a.atEnd() || !b.atEnd()) {
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    }
    return true;
}

bool RoundTrip::categories(const QString &baseFile, QString *report)
{
    qCDebug(lcExchange) << "In RoundTrip::categories...";
    const QString first = appendPhraseToFilename(baseFile, QStringLiteral("_export1"));
    const QString second = appendPhraseToFilename(baseFile, QStringLiteral("_export2"));
    QString failure;
    QString notGivenBack;
    bool same = false;
    {
        ScratchJournal scratch;
        if (!scratch.isReady()) {
            failure = scratch.error();
        } else {
            KvDbBuffer &cache = scratch.cache();
            CategoryXmlWriter writer(cache);
            CategoryXmlReader reader(cache);
            if (writer.write(first, -1, QStringLiteral("All Categories")) < 0)
                failure = writer.status().text();
            else if (!cache.deleteAllCategories())
                failure = tr("The categories could not be deleted.");
            else if (reader.importFile(first) < 0)
                failure = reader.status().text();
            else if (writer.write(second, -1, QStringLiteral("All Categories")) < 0)
                failure = writer.status().text();
            else
                same = sameFiles(first, second);
        }
        notGivenBack = scratch.giveBack();
    }
    if (same) {
        *report += QStringLiteral("PASSED test for categories <br>") + kMatch;
    } else {
        *report += QStringLiteral("FAILED test for categories <br>") + kNoMatch + QStringLiteral("Base Filename: ")
                   + baseFile.toHtmlEscaped() + QStringLiteral("<br>");
        if (!failure.isEmpty())
            *report += failure.toHtmlEscaped() + QStringLiteral("<br>");
    }
    *report += notOpenedAgain(notGivenBack);
    return same;
}

bool RoundTrip::journals(const QString &baseFile, QString *report)
{
    qCDebug(lcExchange) << "In RoundTrip::journals...";
    const QString first = appendPhraseToFilename(baseFile, QStringLiteral("_export1"));
    const QString second = appendPhraseToFilename(baseFile, QStringLiteral("_export2"));
    QString failure;
    QString notGivenBack;
    bool same = false;
    int firstCount = 0, importCount = 0, secondCount = 0;
    {
        ScratchJournal scratch;
        if (!scratch.isReady()) {
            failure = scratch.error();
        } else {
            KvDbBuffer &cache = scratch.cache();
            JournalXmlWriter writer(cache);
            JournalXmlReader reader(cache);
            if ((firstCount = writer.writeAll(first)) < 0)
                failure = writer.status().text();
            else if (!cache.deleteAllJournalEntries())
                failure = tr("The journal entries could not be deleted.");
            else if ((importCount = reader.importFile(first)) < 0)
                failure = reader.status().text();
            else if ((secondCount = writer.writeAll(second)) < 0)
                failure = writer.status().text();
            else
                same = sameFiles(first, second);
        }
        notGivenBack = scratch.giveBack();
    }
    const QString counts = QStringLiteral("First journal export count = %1<br>Journal import count = %2<br>"
                                          "Second journal export count = %3")
                               .arg(qMax(firstCount, 0))
                               .arg(qMax(importCount, 0))
                               .arg(qMax(secondCount, 0));
    if (same) {
        *report += QStringLiteral("PASSED test for journal entries <br>") + counts + QStringLiteral("<br>") + kMatch;
    } else {
        *report += QStringLiteral("FAILED test for journal entries <br>") + kNoMatch + QStringLiteral("Base Filename: ")
                   + baseFile.toHtmlEscaped() + QStringLiteral("<br>") + counts;
        if (!failure.isEmpty())
            *report += QStringLiteral("<br>") + failure.toHtmlEscaped();
    }
    *report += notOpenedAgain(notGivenBack);
    return same;
}
