/*
 * Exports journal entries as one file each into an existing folder. write() resets the state of
 * the last run, checks the folder, then draws entries one at a time from a JournalExportSource,
 * chooses a base name and hands the rendered bytes to writeFile(). That stores the bytes first and
 * claims a free name after. The names given, the next number per base and the files made are
 * shared across the entries of one run, and a cancel uses the last of these to undo it.
 */
#include "exchange/entryfiles.h"
#include "base/datafoldertarget.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"
#include "storage/journalexportsource.h"
#include "storage/kvdbbuffer.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Room for " (NNN)", the extension and the temporary suffix of the save,
// within the 255 bytes most file systems allow.
constexpr int kMaxNameBytes = 200;
// Beyond this many files of one name the folder is not one to fill further.
constexpr int kMaxNumber = 99999;
} // namespace

EntryFiles::EntryFiles(KvDbBuffer &cache, const QString &extension)
    : m_cache(cache)
    , m_extension(extension)
{
}

QString EntryFiles::safeName(const QString &text, const QString &fallback)
{
    QString name;
    name.reserve(text.size());
    // The dot check looks at what was already put into the name, so "a...b" becomes "a.b" however
    // long the run is.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool bad = u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F;
        const QChar put = bad ? QLatin1Char('_') : c;
        if (put == QLatin1Char('.') && name.endsWith(QLatin1Char('.')))
            continue; // no ".." anywhere
        name.append(put);
    }
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    // The limit counts UTF-8 bytes, not characters: 150 times "é" is 300 bytes and is cut to 100
    // characters. A surrogate pair goes as a whole, since half of one is no valid text, and each
    // cut may bare a dot or blank that must go too.
    while (name.toUtf8().size() > kMaxNameBytes) {
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
            name.chop(1);
    }
    // The fallback is returned as given, without cleaning. write() passes an empty one for the
    // prefix, so that an empty prefix stays empty.
    return name.isEmpty() ? fallback : name;
}

QStringList EntryFiles::writtenFiles() const
{
    QStringList paths;
    paths.reserve(m_written.size());
    for (const Written &file : m_written)
        paths << file.path;
    return paths;
}

QString EntryFiles::numberedName(const QString &base, int number) const
{
    return number == 1 ? base + m_extension : QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(m_extension);
}

// Only finds a name for a failure message and claims nothing. When every number is taken it gives
// the unnumbered name.
QString EntryFiles::nextFreePath(const QDir &dir, const QString &base) const
{
    for (int number = qMax(m_number.value(base), 1); number <= kMaxNumber; ++number) {
        const QString name = numberedName(base, number);
        const QFileInfo held(dir.filePath(name));
        // exists() follows links and is false for a dangling one, so links are asked about
        // separately.
        if (!m_used.contains(name) && !held.exists() && !held.isSymLink())
            return held.filePath();
    }
    return dir.filePath(base + m_extension);
}

QString EntryFiles::failure(const QString &title, const QString &path, const QString &cause)
{
    // One arg() call fills all three places, so a title that holds "%2" stays as it is.
    return tr("Cannot write the entry \"%1\" to the file \"%2\": %3")
        .arg(title.isEmpty() ? tr("untitled") : QuotedText::named(title), QuotedText::isolatedPath(path), cause);
}

bool EntryFiles::writeFile(const QDir &dir, const QString &base, const QString &title, const QByteArray &bytes)
{
    NewFile file;
    if (!file.write(dir.path(), bytes)) {
        // Named as the file would have been: of two entries titled alike,
        // the second's failure names "Title (2)", not the first's file.
        m_status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                           failure(title, nextFreePath(dir, base), file.errorString()));
        return false;
    }
    // A reference into the hash, so the loop's progress outlasts the call: after "Notes" was
    // placed, the next entry of that title starts at 2. A new base starts from 0, raised to 1.
    int &number = m_number[base];
    for (number = qMax(number, 1); number <= kMaxNumber; ++number) {
        const QString name = numberedName(base, number);
        // Two bases can meet in one name: an entry titled "Notes (2)" takes what the second
        // "Notes" would get, which then moves on to "Notes (3)".
        if (m_used.contains(name))
            continue;
        const QString path = dir.filePath(name);
        switch (file.place(path)) {
        case NewFile::Placed:
            m_used.insert(name);
            m_written.append({path, file.identity()});
            // The return skips the loop's own increment.
            ++number;
            return true;
        case NewFile::Taken:
            continue;
        case NewFile::Failed:
            m_status = ExchangeStatus::failure(ExchangeStatus::WriteFailed, failure(title, path, file.errorString()));
            return false;
        }
    }
    m_status = ExchangeStatus::failure(
        ExchangeStatus::WriteFailed,
        tr("There is no free file name for \"%1\" in the folder \"%2\".")
            .arg(QuotedText::isolated(base + m_extension), QuotedText::isolatedPath(dir.path())));
    return false;
}

void EntryFiles::removeWritten()
{
    // The identity noted when the file was placed goes along with the path, as the path alone does
    // not tell whose file it is now.
    for (const Written &file : std::as_const(m_written))
        NewFile::removeIfSame(file.path, file.identity);
    m_written.clear();
}

int EntryFiles::write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix,
                      const Render &render)
{
    qCDebug(lcExchange).noquote() << "In EntryFiles::write...folderPath=" << folder;
    m_status = ExchangeStatus();
    m_written.clear();
    m_used.clear();
    m_number.clear();
    if (folder.isEmpty()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, tr("No folder was given for the files."));
        return -1;
    }
    if (const QString refused = FileTarget::folderRefusal(folder); !refused.isEmpty()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, refused);
        return -1;
    }
    if (!QFileInfo(folder).isDir()) {
        m_status = ExchangeStatus::failure(
            ExchangeStatus::CannotOpen, tr("The folder \"%1\" does not exist.").arg(QuotedText::isolatedPath(folder)));
        return -1;
    }
    if (const QString refused = DataFolderTarget::refusal(folder); !refused.isEmpty()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, refused);
        return -1;
    }
    const QDir dir(folder);
    const QString cleanPrefix = safeName(prefix, QString());
    JournalExportSource source(m_cache, ids);
    JournalExportEntry entry;
    while (source.next(&entry)) {
        // Asked before the entry is rendered, so a cancel leaves no file of this entry to undo.
        if (m_progress && !m_progress(source.position(), ids.size())) {
            m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The export was cancelled."));
            removeWritten();
            return -1;
        }
        // The prefix is cleaned before the counter is added: "Trip " becomes "Trip" and the first
        // file "Trip0001". Four digits are the least, so file 10000 gets five.
        const QString base =
            customNames ? cleanPrefix + QString::asprintf("%.4d", int(m_written.size()) + 1) : safeName(entry.title);
        if (!writeFile(dir, base, entry.title, render(entry)))
            return -1;
    }
    // next() also ends the loop when reading fails; only ok() tells that from the end of the list.
    if (!source.ok()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                           tr("The journal entries could not be read from the journal database."));
        return -1;
    }
    return int(m_written.size());
}
