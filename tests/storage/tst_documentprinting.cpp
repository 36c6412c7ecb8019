// Printing an HTML document over pages with a header and a footer on each
// page, through the cache's print operation and the print dialog seam.
#include "freshcache.h"
#include "pdffile.h"
#include "seamrecorder.h"
#include "smalldisk.h"
#include "nonregulartargets.h"
#include "pipewatchdog.h"
#include "testenvironment.h"
#include "testmain.h"

#include "storage/kvdbbuffer.h"
#include "journals/pagedprintout.h"
#include "base/datalocation.h"
#include "base/quotedtext.h"
#include "base/seams.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace {

QString lines(int count)
{
    QString html;
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("<p>line %1</p>").arg(i);
    return html;
}

// A printer writing a PDF file, as the print dialog would hand it back.
void toPdf(QPrinter *printer, const QString &path)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The print dialog answers with a printer writing a PDF into `path`.
void printTo(const QString &path)
{
    Seams::setPrintDialog([path](QPrinter *printer, QWidget *) {
        toPdf(printer, path);
        return true;
    });
}

// What happened in Qt's print dialog, driven as a writer drives it.
struct PrintDialogRun
{
    bool found = false;
    bool openAfterPrint = false; // the dialog still shown after Print was clicked
    QStringList otherBoxes;      // texts of boxes shown past the program's seams
};

// Once the print dialog shows: chooses "Print to File (PDF)", types `path`
// into the file name and clicks Print; if the dialog stays, clicks Cancel.
// Any other box that shows meanwhile is noted and closed.
void drivePrintDialog(const QString &path, PrintDialogRun *run)
{
    auto *closer = new QTimer(qApp);
    QObject::connect(closer, &QTimer::timeout, closer, [run] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            run->otherBoxes << box->text();
            box->reject();
        }
    });
    closer->start(50);
    auto *finder = new QTimer(qApp);
    QObject::connect(finder, &QTimer::timeout, finder, [path, run, closer, finder] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        finder->deleteLater();
        run->found = true;
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        if (!printers || !fileName || !buttons) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        fileName->setText(path);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        run->openAfterPrint = dialog->isVisible();
        if (dialog->isVisible())
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        closer->deleteLater();
    });
    finder->start(20);
}

} // namespace

class TestDocumentPrinting : public QObject
{
    Q_OBJECT

    static int pagesFor(const QString &body)
    {
        QPrinter printer(QPrinter::ScreenResolution);
        toPdf(&printer, TestEnvironment::newTempPath(QStringLiteral("unused.pdf")));
        PagedPrintout printout(QString(), QStringLiteral("footer"), body, true);
        return printout.layOut(&printer);
    }

private Q_SLOTS:
    void cleanup() { Seams::resetAll(); }

    void footerCarriesThePageNumberOnRequest()
    {
        PagedPrintout numbered(QString(), QStringLiteral("<em>Printed on: now</em> &nbsp; "), QString(), true);
        QCOMPARE(numbered.footerHtml(1), QStringLiteral("<em>Printed on: now</em> &nbsp;   Page 1"));
        QCOMPARE(numbered.footerHtml(12), QStringLiteral("<em>Printed on: now</em> &nbsp;   Page 12"));
        PagedPrintout plain(QString(), QStringLiteral("footer"), QString(), false);
        QCOMPARE(plain.footerHtml(3), QStringLiteral("footer"));
    }

    // The body runs over as many pages as it needs between header and footer.
    void bodyRunsOverPages()
    {
        QPrinter printer(QPrinter::ScreenResolution);
        toPdf(&printer, TestEnvironment::newTempPath(QStringLiteral("measure.pdf")));
        PagedPrintout oneLine(QStringLiteral("<h1>Header</h1>"), QStringLiteral("footer"), lines(1), true);
        QCOMPARE(oneLine.layOut(&printer), 1);
        const int pageHeight = qRound(printer.pageRect(QPrinter::DevicePixel).height());
        QVERIFY(oneLine.headerHeight() > 0);
        QVERIFY(oneLine.footerHeight() > 0);
        QCOMPARE(oneLine.headerHeight() + oneLine.bodyHeight() + oneLine.footerHeight(), pageHeight);

        // Two and a half pages of lines print on three pages.
        const int perPage = [&] {
            int n = 1;
            while (pagesFor(lines(n + 1)) == 1)
                ++n;
            return n;
        }();
        QVERIFY(perPage > 10);
        QCOMPARE(pagesFor(lines(perPage)), 1);
        QCOMPARE(pagesFor(lines(perPage + 1)), 2);
        QCOMPARE(pagesFor(lines(perPage * 5 / 2)), 3);
    }

    void printsThroughThePrintDialog()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString path = TestEnvironment::newTempPath(QStringLiteral("printed.pdf"));
        QList<QWidget *> parents;
        Seams::setPrintDialog([&](QPrinter *printer, QWidget *parent) {
            parents << parent;
            toPdf(printer, path);
            return true;
        });
        const QString body = lines(200);
        QVERIFY(cache->utilPrintDocument(QString(), QStringLiteral("<em>Printed on: now</em>"), body, true));
        QCOMPARE(parents, QList<QWidget *>{nullptr});
        QTRY_VERIFY(QFileInfo(path).size() > 0);

        QPrinter printer(QPrinter::ScreenResolution);
        toPdf(&printer, TestEnvironment::newTempPath(QStringLiteral("unused.pdf")));
        PagedPrintout expected(QString(), QStringLiteral("<em>Printed on: now</em>"), body, true);
        const int pages = expected.layOut(&printer);
        QVERIFY(pages > 1);
        QCOMPARE(pdfPageCount(path), pages);
    }

    void cancelPrintsNothing()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString path = TestEnvironment::newTempPath(QStringLiteral("cancelled.pdf"));
        Seams::setPrintDialog([&](QPrinter *printer, QWidget *) {
            toPdf(printer, path);
            return false;
        });
        QVERIFY(cache->utilPrintDocument(QString(), QStringLiteral("footer"), lines(3), true));
        QVERIFY(!QFile::exists(path));
    }

    // A print to a file never replaces one of the program's own files: the
    // writer is told why, and nothing is printed.
    void printToAFileInsideTheDataFolderIsRefused()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString master = DataLocation::masterDbFile();
        QVERIFY(QDir().mkpath(DataLocation::dbFolder()));
        {
            QFile file(master);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("master");
        }
        Seams::setPrintDialog([&](QPrinter *printer, QWidget *) {
            toPdf(printer, master);
            return true;
        });
        QList<Seams::MessageRequest> messages;
        Seams::setMessageBox([&](const Seams::MessageRequest &request) {
            messages << request;
            return QMessageBox::Ok;
        });
        QVERIFY(cache->utilPrintDocument(QString(), QStringLiteral("footer"), lines(3), true));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("The document cannot be printed to that file."));
        QVERIFY(messages.first().informativeText.contains(QLatin1String("is inside Meridane's data folder")));
        QFile file(master);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("master"));
    }

    // A print to a file makes a new file that takes the name: what the name
    // held is replaced, never written into. A hard link of the master
    // database made outside the program leaves the database as it was.
    void printToAFileReplacesWhatTheNameHeld_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("a new name") << "nothing";
        QTest::newRow("an older file") << "file";
        QTest::newRow("a hard link of the master database") << "hard link";
    }

    void printToAFileReplacesWhatTheNameHeld()
    {
        QFETCH(QString, held);
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString master = DataLocation::masterDbFile();
        QVERIFY(QDir().mkpath(DataLocation::dbFolder()));
        const QByteArray masterBytes = QByteArray("SQLite format 3") + '\0' + QByteArray(4000, 'm');
        QVERIFY(writeAll(master, masterBytes));
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("printed"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/printed.pdf");
        if (held == QLatin1String("file"))
            QVERIFY(writeAll(path, "an older printout"));
        else if (held == QLatin1String("hard link"))
            QVERIFY(::link(QFile::encodeName(master).constData(), QFile::encodeName(path).constData()) == 0);
        printTo(path);

        QString failure;
        QVERIFY2(cache->utilPrintDocument(QString(), QStringLiteral("footer"), lines(3), true, &failure),
                 qPrintable(failure));
        QCOMPARE(readAll(master), masterBytes);
        QVERIFY(readAll(path).startsWith("%PDF"));
        QCOMPARE(pdfPageCount(path), 1);
        // Nothing else is left in the folder (no temporary file).
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"printed.pdf"});
    }

    // A print to a name that holds no regular file is refused with the
    // reason: the named pipe, the socket, the device (a null device of the
    // test's own, made only as root) or the folder stays, and nothing is
    // written beside it.
    void printToAFileRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        NonRegularTargets::addRefusalRows({QStringLiteral("named pipe"), QStringLiteral("link to named pipe"),
                                           QStringLiteral("socket"), QStringLiteral("device"),
                                           QStringLiteral("link to device"), QStringLiteral("folder")});
    }

    void printToAFileRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("printed"));
        QVERIFY(QDir().mkpath(folder));
        if (kind.endsWith(QLatin1String("device")) && !NonRegularTargets::canMakeDevices(folder))
            QSKIP("Device nodes can be made only as root.");
        const QString path = folder + QStringLiteral("/printed.pdf");
        NonRegularTargets special;
        QVERIFY(special.make(kind, path));
        const mode_t name = NonRegularTargets::typeAt(path, false);
        const mode_t held = NonRegularTargets::typeAt(path, true);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        printTo(path);

        QString failure;
        QVERIFY(!cache->utilPrintDocument(QString(), QStringLiteral("footer"), lines(3), true, &failure));
        QVERIFY2(failure.contains(refusal) && QuotedText::withoutIsolates(failure).contains(path), qPrintable(failure));
        QCOMPARE(NonRegularTargets::typeAt(path, false), name);
        QCOMPARE(NonRegularTargets::typeAt(path, true), held);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // The print dialog refuses such a name when Print is clicked, before
    // anything opens it, and stays open for another: Qt's own check opens
    // the name for writing, which waits on a named pipe until something
    // reads it (a watchdog does after a few seconds, so that this fails
    // rather than hangs). A name that holds nothing is printed to.
    void thePrintDialogRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        NonRegularTargets::addRefusalRows({QStringLiteral("named pipe"), QStringLiteral("link to named pipe"),
                                           QStringLiteral("socket"), QStringLiteral("device"),
                                           QStringLiteral("link to device"), QStringLiteral("folder")});
        QTest::newRow("nothing there yet") << QString() << QString();
    }
    void thePrintDialogRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString folder = TestEnvironment::newTempPath(QStringLiteral("printed"));
        QVERIFY(QDir().mkpath(folder));
        if (kind.endsWith(QLatin1String("device")) && !NonRegularTargets::canMakeDevices(folder))
            QSKIP("Device nodes can be made only as root.");
        const QString path = folder + QStringLiteral("/printed.pdf");
        NonRegularTargets special;
        if (!kind.isEmpty())
            QVERIFY(special.make(kind, path));
        const mode_t held = NonRegularTargets::typeAt(path, true);
        SeamRecorder seams; // answers the program's boxes; the print dialog is Qt's own
        PrintDialogRun run;
        drivePrintDialog(path, &run);
        QString failure;
        bool fired = false;
        {
            PipeWatchdog watchdog(path, O_RDONLY, std::chrono::seconds(5));
            QVERIFY2(cache->utilPrintDocument(QString(), QStringLiteral("footer"), lines(3), true, &failure),
                     qPrintable(failure));
            fired = watchdog.fired();
        }
        QVERIFY(run.found);
        QVERIFY2(!fired, "The dialog opened the named pipe and waited for a reader.");
        QVERIFY2(run.otherBoxes.isEmpty(), qPrintable(run.otherBoxes.join(QLatin1Char('\n'))));
        if (kind.isEmpty()) {
            QVERIFY(!run.openAfterPrint);
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(pdfPageCount(path), 1);
            return;
        }
        QVERIFY(run.openAfterPrint);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.first().text, QStringLiteral("The document cannot be printed to that file."));
        QVERIFY2(seams.messages.first().informativeText.contains(refusal)
                     && seams.messages.first().informativeText.contains(path),
                 qPrintable(seams.messages.first().informativeText));
        QCOMPARE(NonRegularTargets::typeAt(path, true), held);
    }

    // A print to a file that cannot be written says why and leaves the file
    // of that name as it was: in a folder where no file can be made (the
    // file itself could be written), and on a full disk.
    void aFailedPrintToAFileLeavesTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("error");
        QTest::newRow("folder cannot be written") << true << EROFS;
        QTest::newRow("disk is full") << false << ENOSPC;
    }

    void aFailedPrintToAFileLeavesTheOldFile()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, error);
        FreshCache cache;
        QVERIFY(cache.isReady());
        SmallDisk disk(256 * 1024);
        if (!disk.mounted())
            QSKIP("No small tmpfs can be mounted here (that needs root).");
        const QByteArray old = "an older printout";
        const QString path = disk.path() + QStringLiteral("/printed.pdf");
        const QString elsewhere = TestEnvironment::newTempPath(QStringLiteral("old.pdf"));
        if (readOnly) {
            QVERIFY(writeAll(path, QByteArray()));
            QVERIFY(writeAll(elsewhere, old));
            QVERIFY(disk.makeReadOnly());
            QVERIFY(disk.layOver(elsewhere, path));
        } else {
            QVERIFY(writeAll(path, old));
            QVERIFY(disk.fill(0));
        }
        printTo(path);

        QString failure;
        QVERIFY(!cache->utilPrintDocument(QString(), QStringLiteral("footer"), lines(200), true, &failure));
        QVERIFY2(QuotedText::withoutIsolates(failure).contains(path) && failure.contains(qt_error_string(error)),
                 qPrintable(failure));
        QCOMPARE(readAll(path), old);
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{"printed.pdf"});
    }

    // Header and footer that fill the page leave the body the whole page
    // rather than slices too thin to read (or none at all).
    void overfullBandsGiveWayToTheBody()
    {
        QPrinter printer(QPrinter::ScreenResolution);
        const QString path = TestEnvironment::newTempPath(QStringLiteral("bands.pdf"));
        toPdf(&printer, path);
        PagedPrintout printout(lines(60), lines(60), lines(5), true);
        QCOMPARE(printout.layOut(&printer), 1);
        QCOMPARE(printout.headerHeight(), 0);
        QCOMPARE(printout.footerHeight(), 0);
        QVERIFY(printout.print(&printer));
        QCOMPARE(pdfPageCount(path), 1);
    }
};

MERIDANE_TEST_MAIN(TestDocumentPrinting)
#include "tst_documentprinting.moc"
