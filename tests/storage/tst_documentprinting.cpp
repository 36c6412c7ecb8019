// Printing an HTML document over pages with a header and a footer on each
// page, through the cache's print operation and the print dialog seam.
#include "freshcache.h"
#include "pdffile.h"
#include "testenvironment.h"
#include "testmain.h"

#include "storage/kvdbbuffer.h"
#include "journals/pagedprintout.h"
#include "base/datalocation.h"
#include "base/seams.h"

#include <QPrinter>
#include <QRegularExpression>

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
