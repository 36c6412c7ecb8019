// No export ever writes among the program's own files, nor over something
// that is not a file: the rules that tell a place inside the data folder
// from one outside and a regular file from a named pipe, a device, a socket
// or a folder, and every writer of an export refusing such a target before
// it writes anything.
#include "exchangefixture.h"
#include "journalfixture.h"
#include "nonregulartargets.h"
#include "testmain.h"

#include "base/datafoldertarget.h"
#include "base/datalocation.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "exchange/categoryxmlwriter.h"
#include "exchange/exportfile.h"
#include "exchange/journalhtmlwriter.h"
#include "exchange/journaltextwriter.h"
#include "exchange/journalxmlwriter.h"
#include "exchange/promptxmlwriter.h"
#include "exchange/recordxmlreader.h"
#include "exchange/recordxmlwriter.h"
#include "exchange/todoxmlwriter.h"
#include "exchange/xbelwriter.h"
#include "model/kvlibraryprompt.h"

#include <QDirIterator>
#include <QScopeGuard>

#include <sys/stat.h>

#include <unistd.h>

namespace {
enum class Writer { JournalXml, Categories, Todos, Prompts, Bookmarks, Records, JournalText, JournalHtml };

const QString kWriterFolder = QStringLiteral("ann");

// A data folder as the program keeps it: the master database, the lock file
// and a writer's folder with a journal database. The rule looks at places,
// not contents, so a few bytes stand for each file.
bool makeDataFolder()
{
    const QString writer = DataLocation::writerFolder(kWriterFolder);
    return QDir().mkpath(writer) && ExchangeFixture::writeAll(DataLocation::masterDbFile(), "master")
           && ExchangeFixture::writeAll(DataLocation::root() + QStringLiteral("/meridane.lock"), "lock")
           && ExchangeFixture::writeAll(writer + QStringLiteral("/jnls0002.jdb"), "journal");
}

// Every file below the data folder with its bytes.
QMap<QString, QByteArray> dataFolderFiles()
{
    QMap<QString, QByteArray> files;
    QDirIterator it(DataLocation::root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, ExchangeFixture::readAll(path));
    }
    return files;
}

// `pattern` with {data} as the data folder, {writer} as a writer's folder
// and {outside} as `outside`.
QString placed(QString pattern, const QString &outside)
{
    return pattern.replace(QLatin1String("{data}"), DataLocation::root())
        .replace(QLatin1String("{writer}"), DataLocation::writerFolder(kWriterFolder))
        .replace(QLatin1String("{outside}"), outside);
}

// Links whose targets are bytes that are not UTF-8, which the system
// follows byte for byte: "badlink" -> "\xff", a link to the data folder;
// "lookalike" -> "\xfe\xfe", which is not there, while the name its text
// would encode to (two U+FFFD) is a link to the data folder; likewise
// "lookalike.xml" -> "\xfd\xfd\xfd", with three U+FFFD a link to the
// master database. They go with the object: the test's temporary folder is
// cleared by names read as text, which cannot reach them.
class ByteLinks
{
public:
    explicit ByteLinks(const QString &outside)
    {
        const QByteArray folder = QFile::encodeName(outside) + '/';
        const QByteArray data = QFile::encodeName(DataLocation::root());
        const QByteArray master = QFile::encodeName(DataLocation::masterDbFile());
        const auto replaced = [](int count) { return QString(count, QChar::ReplacementCharacter).toUtf8(); };
        m_made = link(data, folder + "\xff") && link("\xff", folder + "badlink") && link(data, folder + replaced(2))
                 && link("\xfe\xfe", folder + "lookalike") && link(master, folder + replaced(3))
                 && link("\xfd\xfd\xfd", folder + "lookalike.xml");
    }
    ~ByteLinks()
    {
        for (const QByteArray &name : std::as_const(m_names))
            ::unlink(name.constData());
    }
    ByteLinks(const ByteLinks &) = delete;
    ByteLinks &operator=(const ByteLinks &) = delete;

    bool made() const { return m_made; }

private:
    bool link(const QByteArray &target, const QByteArray &name)
    {
        if (::symlink(target.constData(), name.constData()) != 0)
            return false;
        m_names << name;
        return true;
    }

    QList<QByteArray> m_names;
    bool m_made = false;
};

bool isFolderWriter(Writer writer)
{
    return writer == Writer::JournalText || writer == Writer::JournalHtml;
}

// Fills the open journal with what every writer writes: two entries and a
// template with its records. The template's id goes to *templateId.
bool fillForExport(FreshCache &cache, JournalFixture::Ids *ids, int *templateId)
{
    *ids = JournalFixture::fill(cache);
    RecordXmlReader reader(*cache.buffer());
    if (!reader.read(ExchangeFixture::dataPath(QStringLiteral("records.xml")))
        || reader.storeAsNewTemplate(cache->getAllTemplateFolders().first(), true) <= 0)
        return false;
    *templateId = FreshCache::scalar(QStringLiteral("SELECT max(tid) FROM rctemplate")).toInt();
    return *templateId > 0;
}

// The writers of an export, each with a name for the rows of a table.
struct NamedWriter
{
    const char *name;
    Writer writer;
};
const NamedWriter kWriters[] = {
    {"journal XML", Writer::JournalXml},   {"categories", Writer::Categories},   {"to-dos", Writer::Todos},
    {"prompts", Writer::Prompts},          {"bookmarks", Writer::Bookmarks},     {"records", Writer::Records},
    {"journal text", Writer::JournalText}, {"journal HTML", Writer::JournalHtml}};

// What the refusal of a target of that kind says (NonRegularTargets names the
// kinds); `wanted` is "file" or "folder".
QString kindRefusal(const QString &kind, const QString &wanted)
{
    static const QString linkTo = QStringLiteral("link to ");
    if (kind.startsWith(linkTo))
        return QStringLiteral("is a symbolic link to a %1, not to a %2, so nothing can be written there")
            .arg(kind.mid(linkTo.size()), wanted);
    return QStringLiteral("is a %1, not a %2, so nothing can be written there").arg(kind, wanted);
}

struct Outcome
{
    int count;
    QString status;
};

// Runs one writer on the open journal with something to write.
Outcome runWriter(Writer writer, KvDbBuffer &cache, const QString &target, const QList<int> &entries, int templateId)
{
    switch (writer) {
    case Writer::JournalXml: {
        JournalXmlWriter w(cache);
        return {w.write(target, entries), w.status().text()};
    }
    case Writer::Categories: {
        CategoryXmlWriter w(cache);
        return {w.write(target, -1, QStringLiteral("All")), w.status().text()};
    }
    case Writer::Todos: {
        TodoXmlWriter w(cache);
        return {w.write(target, TodoXmlWriter::AllTodos, QString()), w.status().text()};
    }
    case Writer::Prompts: {
        PromptXmlWriter w(cache);
        return {w.write(target, cache.getAllPromptLibraries().firstKey(), -1, QString()), w.status().text()};
    }
    case Writer::Bookmarks: {
        XbelWriter w(cache);
        return {w.write(target, 1, -1), w.status().text()};
    }
    case Writer::Records: {
        RecordXmlWriter w(cache);
        return {w.write(target, templateId, true, QString()), w.status().text()};
    }
    case Writer::JournalText: {
        JournalTextWriter w(cache);
        return {w.write(target, entries, false, QString()), w.status().text()};
    }
    case Writer::JournalHtml: {
        JournalHtmlWriter w(cache);
        return {w.write(target, entries, false, QString()), w.status().text()};
    }
    }
    return {-1, QString()};
}
} // namespace

Q_DECLARE_METATYPE(Writer)

class TestExportTargets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QDir(DataLocation::root()).removeRecursively();
        QVERIFY(makeDataFolder());
    }

    // Paths as the writer may name them; {outside} holds "in", a link to the
    // writer's folder, "loop", a link to itself, "nowhere", a link to a file
    // of the data folder that is not there yet, and links whose targets are
    // bytes that are not UTF-8 (see ByteLinks).
    void ruleTellsInsideFromOutside_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("master database") << "{data}/db/master.jdb" << true;
        QTest::newRow("lock file") << "{data}/meridane.lock" << true;
        QTest::newRow("the data folder itself") << "{data}" << true;
        QTest::newRow("data folder with a slash") << "{data}/" << true;
        QTest::newRow("a writer's database") << "{writer}/jnls0002.jdb" << true;
        QTest::newRow("new file in a new folder inside") << "{data}/new/folder/file.xml" << true;
        QTest::newRow("dot-dot leading in") << "{outside}/../../data/Meridane/db/master.jdb" << true;
        QTest::newRow("dot-dot after a link") << "{outside}/in/../master.jdb" << true;
        QTest::newRow("through a link to a folder") << "{outside}/in/export.xml" << true;
        QTest::newRow("link pointing nowhere yet") << "{outside}/nowhere" << true;
        QTest::newRow("relative, from the working folder") << "../data/Meridane/db/master.jdb" << true;
        QTest::newRow("outside") << "{outside}/export.xml" << false;
        QTest::newRow("dot-dot leading out") << "{data}/../export.xml" << false;
        QTest::newRow("a sibling sharing the prefix") << "{data}2/export.xml" << false;
        QTest::newRow("a link in a loop") << "{outside}/loop" << false;
        QTest::newRow("link to a name that is not UTF-8") << "{outside}/badlink" << true;
        QTest::newRow("through a link to a name that is not UTF-8") << "{outside}/badlink/db/master.jdb" << true;
        QTest::newRow("link to bytes that read like a link inside") << "{outside}/lookalike/export.xml" << false;
        QTest::newRow("link to bytes that read like a link to a file inside") << "{outside}/lookalike.xml" << false;
        QTest::newRow("empty") << "" << false;
    }

    void ruleTellsInsideFromOutside()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        const QString outside = ExchangeFixture::freshFolder();
        QVERIFY(QFile::link(DataLocation::writerFolder(kWriterFolder), outside + QStringLiteral("/in")));
        QVERIFY(QFile::link(outside + QStringLiteral("/loop"), outside + QStringLiteral("/loop")));
        QVERIFY(
            QFile::link(DataLocation::dbFolder() + QStringLiteral("/fresh.jdb"), outside + QStringLiteral("/nowhere")));
        const ByteLinks byteLinks(outside);
        QVERIFY(byteLinks.made());
        const QString target = placed(path, outside);
        QCOMPARE(DataFolderTarget::isInside(target), inside);
        const QString refusal = QuotedText::withoutIsolates(DataFolderTarget::refusal(target));
        QCOMPARE(refusal.isEmpty(), !inside);
        if (inside) {
            QVERIFY(refusal.contains(QLatin1String("is inside Meridane's data folder")));
            QVERIFY(refusal.contains(target));
        }
    }

    // Each writer of an export: a target inside the data folder is refused
    // with the reason and nothing there changes; outside it writes. So is a
    // link that the system follows to a name that is not UTF-8, even where
    // its text would lead inside (the file is not replaced by that text).
    void writersRefuseTheDataFolder_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal"); // what the refusal says; empty: written
        for (const NamedWriter &w : kWriters) {
            const bool folder = isFolderWriter(w.writer);
            const auto row = [&](const char *what, const char *target, bool refused,
                                 const char *refusal = "is inside Meridane's data folder") {
                QTest::addRow("%s, %s", w.name, what)
                    << w.writer << QString::fromLatin1(target) << QString::fromLatin1(refused ? refusal : "");
            };
            if (folder) {
                row("writer's folder", "{writer}", true);
                row("data folder", "{data}", true);
                row("link to a writer's folder", "{outside}/in", true);
                row("link to a name that is not UTF-8", "{outside}/badlink", true);
                row("outside", "{outside}", false);
            } else {
                row("master database", "{data}/db/master.jdb", true);
                row("lock file", "{data}/meridane.lock", true);
                row("new file in a writer's folder", "{writer}/export.xml", true);
                row("link to the master database", "{outside}/master.xml", true);
                row("through a link to a name that is not UTF-8", "{outside}/badlink/export.xml", true);
                row("link to bytes that read like a link to the master database", "{outside}/lookalike.xml", true,
                    "leads through a symbolic link to a name that is not UTF-8 text");
                row("dot-dot leading in", "{outside}/../../data/Meridane/db/master.jdb", true);
                row("outside", "{outside}/export.xml", false);
            }
        }
    }

    void writersRefuseTheDataFolder()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        const bool refused = !refusal.isEmpty();
        FreshCache cache;
        JournalFixture::Ids ids;
        int templateId = 0;
        QVERIFY(fillForExport(cache, &ids, &templateId));
        const QString outside = ExchangeFixture::freshFolder();
        QVERIFY(QFile::link(DataLocation::writerFolder(kWriterFolder), outside + QStringLiteral("/in")));
        QVERIFY(QFile::link(DataLocation::masterDbFile(), outside + QStringLiteral("/master.xml")));
        const ByteLinks byteLinks(outside);
        QVERIFY(byteLinks.made());
        const QMap<QString, QByteArray> before = dataFolderFiles();

        const Outcome outcome =
            runWriter(writer, *cache.buffer(), placed(target, outside), {ids.dreams, ids.plain}, templateId);
        if (refused) {
            QCOMPARE(outcome.count, -1);
            QVERIFY2(outcome.status.contains(refusal), qPrintable(outcome.status));
        } else {
            QVERIFY2(outcome.count >= 0, qPrintable(outcome.status));
        }
        // Written: one file, or one per entry, beside the links.
        const int written = refused ? 0 : (isFolderWriter(writer) ? 2 : 1);
        QCOMPARE(QDir(outside).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks).size(), written);
        QCOMPARE(dataFolderFiles(), before);
    }

    // What a name holds, as the rule for a file and the rule for a folder of
    // files judge it. The system's own null and full devices are only looked
    // at here, never written.
    void ruleTellsWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QString>("refusal"); // empty: may be written
        const auto file = [](const char *kind) { return kindRefusal(QString::fromLatin1(kind), "file"); };
        const auto folder = [](const char *kind) { return kindRefusal(QString::fromLatin1(kind), "folder"); };
        QTest::newRow("nothing") << "nothing" << false << "";
        QTest::newRow("a regular file") << "file" << false << "";
        QTest::newRow("a link to a regular file") << "link to file" << false << "";
        QTest::newRow("a link leading nowhere") << "link leading nowhere" << false << "";
        QTest::newRow("a folder") << "folder" << false << file("folder");
        QTest::newRow("a named pipe") << "named pipe" << false << file("named pipe");
        QTest::newRow("a link to a named pipe") << "link to named pipe" << false << file("link to named pipe");
        QTest::newRow("a socket") << "socket" << false << file("socket");
        QTest::newRow("/dev/null") << "/dev/null" << false << file("device");
        QTest::newRow("/dev/full") << "/dev/full" << false << file("device");
        QTest::newRow("a link to /dev/null") << "link to /dev/null" << false << file("link to device");
        QTest::newRow("folder: nothing") << "nothing" << true << "";
        QTest::newRow("folder: a folder") << "folder" << true << "";
        QTest::newRow("folder: a link to a folder") << "link to folder" << true << "";
        QTest::newRow("folder: a regular file") << "file" << true << folder("file");
        QTest::newRow("folder: a named pipe") << "named pipe" << true << folder("named pipe");
        QTest::newRow("folder: a link to a named pipe") << "link to named pipe" << true << folder("link to named pipe");
        QTest::newRow("folder: /dev/null") << "/dev/null" << true << folder("device");
    }

    void ruleTellsWhatIsNotAFile()
    {
        QFETCH(QString, held);
        QFETCH(bool, asFolder);
        QFETCH(QString, refusal);
        const QString folder = ExchangeFixture::freshFolder();
        QString path = folder + QStringLiteral("/target");
        NonRegularTargets special;
        if (held.startsWith(QLatin1Char('/')))
            path = held; // only looked at
        else if (held == QLatin1String("link to /dev/null"))
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        else if (held == QLatin1String("file"))
            QVERIFY(ExchangeFixture::writeAll(path, "bytes"));
        else if (held == QLatin1String("link to file"))
            QVERIFY(ExchangeFixture::writeAll(path + QStringLiteral(".held"), "bytes")
                    && QFile::link(path + QStringLiteral(".held"), path));
        else if (held == QLatin1String("link leading nowhere"))
            QVERIFY(QFile::link(folder + QStringLiteral("/none"), path));
        else if (held != QLatin1String("nothing"))
            QVERIFY(special.make(held, path));
        const QString said =
            QuotedText::withoutIsolates(asFolder ? FileTarget::folderRefusal(path) : FileTarget::refusal(path));
        if (refusal.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said));
        } else {
            QVERIFY2(said.contains(refusal), qPrintable(said));
            QVERIFY(said.startsWith(QLatin1Char('"') + path + QLatin1Char('"')));
        }
    }

    // Each writer of an export, named a target that is not a regular file:
    // it is refused with the reason, and the name still holds what it held
    // (nothing replaced, nothing written beside it). A device is a null
    // device of the test's own (made only as root).
    void writersRefuseWhatIsNotAFile_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("kind");
        for (const NamedWriter &w : kWriters) {
            QStringList kinds{"named pipe", "link to named pipe", "socket", "device", "link to device"};
            if (!isFolderWriter(w.writer))
                kinds << QStringLiteral("folder");
            for (const QString &kind : std::as_const(kinds))
                QTest::addRow("%s, %s", w.name, qPrintable(kind)) << w.writer << kind;
        }
    }

    void writersRefuseWhatIsNotAFile()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, kind);
        FreshCache cache;
        JournalFixture::Ids ids;
        int templateId = 0;
        QVERIFY(fillForExport(cache, &ids, &templateId));
        const QString outside = ExchangeFixture::freshFolder();
        if (kind.endsWith(QLatin1String("device")) && !NonRegularTargets::canMakeDevices(outside))
            QSKIP("Device nodes can be made only as root.");
        const QString target = outside + QStringLiteral("/target");
        NonRegularTargets special;
        QVERIFY(special.make(kind, target));
        const mode_t name = NonRegularTargets::typeAt(target, false);
        const mode_t held = NonRegularTargets::typeAt(target, true);
        const QStringList before =
            QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

        const Outcome outcome = runWriter(writer, *cache.buffer(), target, {ids.dreams, ids.plain}, templateId);
        QCOMPARE(outcome.count, -1);
        const QString wanted = isFolderWriter(writer) ? QStringLiteral("folder") : QStringLiteral("file");
        QVERIFY2(outcome.status.contains(kindRefusal(kind, wanted)), qPrintable(outcome.status));
        QCOMPARE(NonRegularTargets::typeAt(target, false), name);
        QCOMPARE(NonRegularTargets::typeAt(target, true), held);
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 before);
    }

    // An export goes where the writer chooses, for use outside the program:
    // a new file takes the writer's umask, as any program's saved file does
    // (the data folder's 0600 rule is for the program's own files, and an
    // export into it is refused). A file the export replaces keeps its own
    // permissions: a writer who made it private finds it private still.
    void exportedFilesTakeTheUmaskOrKeepTheirMode_data()
    {
        QTest::addColumn<Writer>("writer");
        for (const NamedWriter &w : kWriters)
            QTest::newRow(w.name) << w.writer;
    }

    void exportedFilesTakeTheUmaskOrKeepTheirMode()
    {
        QFETCH(Writer, writer);
        FreshCache cache;
        JournalFixture::Ids ids;
        int templateId = 0;
        QVERIFY(fillForExport(cache, &ids, &templateId));
        const QString outside = ExchangeFixture::freshFolder();
        const mode_t before = ::umask(027);
        const auto restore = qScopeGuard([before] { ::umask(before); });
        const auto modeOf = [](const QString &path) {
            struct stat held = {};
            return ::stat(QFile::encodeName(path).constData(), &held) == 0 ? held.st_mode & 07777 : mode_t(0);
        };
        const QList<int> entries{ids.dreams, ids.plain};
        if (isFolderWriter(writer)) {
            QVERIFY(runWriter(writer, *cache.buffer(), outside, entries, templateId).count > 0);
            const QStringList files = QDir(outside).entryList(QDir::Files | QDir::Hidden);
            QVERIFY(!files.isEmpty());
            for (const QString &name : files)
                QCOMPARE(modeOf(outside + QLatin1Char('/') + name), mode_t(0640));
            return;
        }
        const QString fresh = outside + QStringLiteral("/new.xml");
        QVERIFY(runWriter(writer, *cache.buffer(), fresh, entries, templateId).count >= 0);
        QCOMPARE(modeOf(fresh), mode_t(0640));
        const QString mine = outside + QStringLiteral("/mine.xml");
        QVERIFY(ExchangeFixture::writeAll(mine, "private"));
        QVERIFY(::chmod(QFile::encodeName(mine).constData(), 0600) == 0);
        QVERIFY(runWriter(writer, *cache.buffer(), mine, entries, templateId).count >= 0);
        QVERIFY(ExchangeFixture::readAll(mine) != "private");
        QCOMPARE(modeOf(mine), mode_t(0600));
    }

    // What takes the name while an export writes is looked at again before
    // the file takes its place: a named pipe, a socket, a device or a folder
    // made meanwhile stays, and the written file goes.
    void exportFileLooksAgainBeforeTakingTheName_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"named pipe", "link to named pipe", "socket", "device", "folder"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void exportFileLooksAgainBeforeTakingTheName()
    {
        QFETCH(QString, kind);
        const QString outside = ExchangeFixture::freshFolder();
        if (kind.endsWith(QLatin1String("device")) && !NonRegularTargets::canMakeDevices(outside))
            QSKIP("Device nodes can be made only as root.");
        const QString target = outside + QStringLiteral("/target");
        ExportFile file;
        ExchangeStatus status;
        QVERIFY(file.open(target, &status));
        QCOMPARE(file.device()->write("exported"), qint64(8));
        NonRegularTargets special;
        QVERIFY(special.make(kind, target));
        const mode_t held = NonRegularTargets::typeAt(target, true);
        const QStringList made =
            QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

        QVERIFY(!file.commit(false, &status));
        QVERIFY2(status.text().contains(kindRefusal(kind, QStringLiteral("file"))), qPrintable(status.text()));
        QCOMPARE(NonRegularTargets::typeAt(target, true), held);
        // The temporary file is gone too.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), made);
    }
};

MERIDANE_TEST_MAIN(TestExportTargets)
#include "tst_exporttargets.moc"
