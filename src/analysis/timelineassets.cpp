#include "analysis/timelineassets.h"
#include "base/tracelog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

static void initTimelineResources()
{
    Q_INIT_RESOURCE(meridane_timeline);
}

namespace TimelineAssets {

namespace {

const char kJQueryName[] = "jquery-1.3.2.min.js";
const char kJQuerySource[] = "jquery/jquery.min.js";
const char *const kWidgetFolders[] = {"timeline_ajax", "timeline_js"};
const char kOwnScript[] = "jq-timeline.js";
const char kOwnStyle[] = "style.css";

bool makeFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// A PNG image larger than this is copied as it is (the widget's are a few
// kilobytes).
constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

bool isPngName(const QString &path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

// Writes `source` into `part`: a PNG image without its colour profile,
// anything else byte for byte.
bool layCopy(const QString &source, const QString &part)
{
    QFile in(source);
    if (!isPngName(source) || in.size() > kMaxImageBytes)
        return QFile::copy(source, part);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    QFile out(part);
    const QByteArray laid = withoutColourProfile(bytes);
    if (!out.open(QIODevice::WriteOnly) || out.write(laid) != laid.size() || !out.flush()) {
        out.remove();
        return false;
    }
    return true;
}

// Copies `source` to `target` when the target is missing, through a
// temporary name, so a half-written file never stands under the final name.
bool copyWhenMissing(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        return true;
    if (!makeFolder(QFileInfo(target).absolutePath()))
        return false;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!layCopy(source, part)) {
        qCDebug(lcAnalysis) << "Could not copy" << source << "to" << target;
        return false;
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return QFileInfo::exists(target);
    }
    return true;
}

bool sameContent(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

bool replaceWhenDifferent(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) && !sameContent(source, target) && !QFile::remove(target))
        return false;
    return copyWhenMissing(source, target);
}

bool copyFolderWhenMissing(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isDir())
        return false;
    bool ok = true;
    const QDir from(source);
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        ok = copyWhenMissing(file, target + QLatin1Char('/') + from.relativeFilePath(file)) && ok;
    }
    return ok;
}

} // namespace

QByteArray withoutColourProfile(const QByteArray &png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return png;
    // Each chunk: length (4 bytes, big-endian), type (4), data, CRC (4). A
    // chunk's CRC covers its own type and data only, so dropping a whole
    // chunk leaves the others valid.
    constexpr qsizetype kFrame = 12;
    QByteArray kept = signature;
    bool dropped = false;
    qsizetype at = signature.size();
    while (at < png.size()) {
        if (png.size() - at < kFrame)
            return png;
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - kFrame))
            return png;
        const qsizetype size = kFrame + qsizetype(length);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "iCCP")
            dropped = true;
        else
            kept += png.mid(at, size);
        at += size;
        if (type == "IEND")
            break;
    }
    if (at != png.size())
        return png; // bytes after the end: not ours to judge
    return dropped ? kept : png;
}

QString systemScriptsFolder()
{
    return QStringLiteral("/usr/share/javascript");
}

QStringList requiredFiles()
{
    return {QStringLiteral("timeline_ajax/simile-ajax-api.js"),
            QStringLiteral("timeline_ajax/simile-ajax-bundle.js"),
            QStringLiteral("timeline_js/timeline-api.js"),
            QStringLiteral("timeline_js/timeline-bundle.js"),
            QLatin1String(kJQueryName),
            QStringLiteral("jq-timeline.js"),
            QStringLiteral("style.css")};
}

bool install(const QString &pageFolder, const QString &systemFolder)
{
    initTimelineResources();
    if (!makeFolder(pageFolder))
        return false;
    // The page's own script is the program's code, and the page's safety
    // rests on it: an older copy is replaced. The style sheet is the
    // writer's to change and stays.
    replaceWhenDifferent(QStringLiteral(":/timeline/") + QLatin1String(kOwnScript),
                         pageFolder + QLatin1Char('/') + QLatin1String(kOwnScript));
    copyWhenMissing(QStringLiteral(":/timeline/") + QLatin1String(kOwnStyle),
                    pageFolder + QLatin1Char('/') + QLatin1String(kOwnStyle));
    for (const char *folder : kWidgetFolders)
        copyFolderWhenMissing(systemFolder + QLatin1Char('/') + QLatin1String(folder),
                              pageFolder + QLatin1Char('/') + QLatin1String(folder));
    copyWhenMissing(systemFolder + QLatin1Char('/') + QLatin1String(kJQuerySource),
                    pageFolder + QLatin1Char('/') + QLatin1String(kJQueryName));

    for (const QString &file : requiredFiles()) {
        if (!QFileInfo::exists(pageFolder + QLatin1Char('/') + file)) {
            qCWarning(lcAnalysis) << "The timeline page misses" << file
                                  << "- install the Debian packages libjs-simile-timeline and libjs-jquery";
            return false;
        }
    }
    return true;
}

} // namespace TimelineAssets
