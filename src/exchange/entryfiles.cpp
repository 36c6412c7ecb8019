#include "exchange/entryfiles.h"
#include "base/tracelog.h"
#include "storage/journalexportsource.h"
#include "storage/kvdbbuffer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// Room for " (NNN)", the extension and the temporary suffix of the save,
// within the 255 bytes most file systems allow.
constexpr int kMaxNameBytes = 200;
}

EntryFiles::EntryFiles(KvDbBuffer &cache, const QString &extension)
    : m_cache(cache)
    , m_extension(extension)
{
}

QString EntryFiles::safeName(const QString &text, const QString &fallback)
{
    QString name;
    name.reserve(text.size());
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
    while (name.toUtf8().size() > kMaxNameBytes) {
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
            name.chop(1);
    }
    return name.isEmpty() ? fallback : name;
}

QString EntryFiles::uniqueName(const QString &base)
{
    QString name = base + m_extension;
    for (int n = 2; m_used.contains(name); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(m_extension);
    m_used.insert(name);
    return name;
}

int EntryFiles::write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix,
                      const Render &render)
{
    qCDebug(lcExchange).noquote() << "In EntryFiles::write...folderPath=" << folder;
    m_status = ExchangeStatus();
    m_written.clear();
    m_used.clear();
    if (folder.isEmpty()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen, tr("No folder was given for the files."));
        return -1;
    }
    if (!QFileInfo(folder).isDir()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::CannotOpen,
                                           tr("The folder \"%1\" does not exist.").arg(folder));
        return -1;
    }
    const QDir dir(folder);
    const QString cleanPrefix = safeName(prefix, QString());
    JournalExportSource source(m_cache, ids);
    JournalExportEntry entry;
    while (source.next(&entry)) {
        if (m_progress && !m_progress(source.position(), ids.size())) {
            m_status = ExchangeStatus::failure(ExchangeStatus::Cancelled, tr("The export was cancelled."));
            return -1;
        }
        const QString base = customNames ? cleanPrefix + QString::asprintf("%.4d", int(m_written.size()) + 1)
                                         : safeName(entry.title);
        const QString path = dir.filePath(uniqueName(base));
        QSaveFile file(path);
        file.setDirectWriteFallback(false);
        const QByteArray bytes = render(entry);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            m_status = ExchangeStatus::failure(ExchangeStatus::WriteFailed, tr("Cannot write the file \"%1\": %2")
                                                                                .arg(path, file.errorString()));
            return -1;
        }
        m_written.append(path);
    }
    if (!source.ok()) {
        m_status = ExchangeStatus::failure(ExchangeStatus::WriteFailed,
                                           tr("The journal entries could not be read from the journal database."));
        return -1;
    }
    return int(m_written.size());
}
