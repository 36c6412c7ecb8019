// The corpus seeds of the readers' fuzzing targets, run through the same
// entry points: every seed is read (or refused) without a crash, a hang or
// a sanitizer report.
#include "freshcache.h"
#include "fuzz/fuzzreaders.h"
#include "testmain.h"

#include <QDirIterator>

// Each file in the corpus folder named after a reader becomes one test row, which carries the
// reader's name and the file's path. The test then reads that file whole, finds the entry of the
// same name in FuzzReaders::all() and hands it the bytes. An entry's name is thus both folder and
// key, and renaming one means moving its folder.
class TestFuzzSeeds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seeds_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("seed");
        const QString corpus = QStringLiteral(MERIDANE_SOURCE_DIR "/tests/exchange/fuzz/corpus/");
        for (const FuzzReaders::Entry &entry : FuzzReaders::all()) {
            QDirIterator seeds(corpus + QLatin1String(entry.name), QDir::Files);
            int found = 0;
            while (seeds.hasNext()) {
                const QString seed = seeds.next();
                QTest::addRow("%s/%s", entry.name, qPrintable(QFileInfo(seed).fileName()))
                    << QString::fromLatin1(entry.name) << seed;
                ++found;
            }
            // A reader without seeds gets a warning, not a failure, as it adds no row.
            if (found == 0)
                qWarning("no seeds for %s", entry.name);
        }
    }
    void seeds()
    {
        QFETCH(QString, reader);
        QFETCH(QString, seed);
        FreshCache cache;
        QFile file(seed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const FuzzReaders::Entry &entry : FuzzReaders::all()) {
            if (reader == QLatin1String(entry.name))
                QCOMPARE(entry.read(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
        }
    }
};

MERIDANE_TEST_MAIN(TestFuzzSeeds)
#include "tst_fuzzseeds.moc"
