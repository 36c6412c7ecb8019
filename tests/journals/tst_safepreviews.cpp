// Rich text views that show entry or page HTML read pictures only from
// regular files of bounded size outside the data folder: a page naming a
// device, a FIFO or a huge file as a picture neither blocks the program nor
// fills its memory, one naming a file of the data folder (another writer's
// journal) by any name never makes the program read it, and ordinary
// pictures still show. The entry previews, the big-day box and its dialog's
// preview, and printed entries.
#include "datafoldernames.h"
#include "hostilefiles.h"
#include "managerfixture.h"
#include "testmain.h"

#include "journals/dialogbigday.h"
#include "base/safetextdocument.h"
#include "journals/viewjournals.h"
#include "journals/windowjselector.h"
#include "journals/pagedprintout.h"

#include <QPixmap>
#include <QPrinter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

using namespace ManagerFixture;

namespace {

// The size of the picture a document shows for the name (invalid: none).
QSize pictureSize(QTextDocument *document, const QString &name)
{
    const QUrl url = name.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(name) : QUrl(name);
    const QVariant picture = document->resource(QTextDocument::ImageResource, url);
    switch (picture.typeId()) {
    case QMetaType::QImage:
        return picture.value<QImage>().size();
    case QMetaType::QPixmap:
        return picture.value<QPixmap>().size();
    case QMetaType::QByteArray:
        return QImage::fromData(picture.toByteArray()).size();
    default:
        return QSize();
    }
}

const QSize Shown(7, 5); // HostileFiles::picture()

QSize refused()
{
    return SafeTextDocument::placeholder().size();
}

QString dataUrl(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QStringLiteral("data:image/png;base64,")
                                                + QString::fromLatin1(file.readAll().toBase64())
                                          : QString();
}

// The hostile files, and a page naming them together with a good picture.
struct HostilePage
{
    HostileFiles::WatchedFifo fifo;
    QString sparse = HostileFiles::sparsePicture();
    QString good = HostileFiles::picture();

    bool isValid() const { return fifo.isValid() && !sparse.isEmpty() && !good.isEmpty(); }
    QString html() const
    {
        return QStringLiteral("<p>Pictures<img src='%1'><img src='/dev/zero'><img src='%2'><img src='%3'></p>")
            .arg(fifo.path(), sparse, QUrl::fromLocalFile(good).toString());
    }
    // What a view showing html() must show.
    void check(QTextDocument *document) const
    {
        QVERIFY(qobject_cast<SafeTextDocument *>(document));
        QVERIFY2(!fifo.wasOpened(), "the FIFO was opened");
        QCOMPARE(pictureSize(document, fifo.path()), refused());
        QCOMPARE(pictureSize(document, QStringLiteral("/dev/zero")), refused());
        QCOMPARE(pictureSize(document, sparse), refused());
        QCOMPARE(pictureSize(document, good), Shown);
        QVERIFY(!fifo.wasOpened());
    }
};

} // namespace

class TestSafePreviews : public QObject
{
    Q_OBJECT

    // Shows the view, with the entry "Hostile" (the manager's preview, the
    // entry chooser's) or the Big Day settings (the box, its dialog), and
    // hands its document, laid out, to check.
    void inView(const QString &view, const std::function<void(QTextDocument *)> &check)
    {
        if (view == QLatin1String("preview") || view == QLatin1String("bigDayBox")) {
            WindowMgrJournals manager(nullptr, false);
            manager.show();
            if (view == QLatin1String("preview"))
                manager.entryList()->journalItemSingleClicked(rowOf(&manager, QStringLiteral("Hostile")));
            auto *shown = manager.findChild<QTextEdit *>(view);
            QVERIFY(shown->toPlainText().contains(QLatin1String("Pictures")));
            check(shown->document());
        } else if (view == QLatin1String("bigDayDialog")) {
            DialogBigday dialog(nullptr);
            auto *shown = dialog.findChild<QTextBrowser *>();
            QVERIFY(shown->toPlainText().contains(QLatin1String("Pictures")));
            check(shown->document());
        } else {
            QWidget opener;
            WindowJSelector chooser(&opener);
            chooser.show();
            QTreeWidget *tree = chooser.entryTree();
            tree->setCurrentItem(tree->findItems(QStringLiteral("Hostile"), Qt::MatchExactly, 1).first());
            auto *shown = chooser.findChild<QTextEdit *>();
            QVERIFY(shown->toPlainText().contains(QLatin1String("Pictures")));
            check(shown->document());
        }
    }

private Q_SLOTS:
    void init() { QVERIFY(logInWithEntries()); }

    void documentReadsOnlySafePictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture by path") << "picture" << true;
        QTest::newRow("picture by file URL") << "file url" << true;
        QTest::newRow("relative picture in the working folder") << "relative" << true;
        QTest::newRow("picture in a data URL") << "data" << true;
        QTest::newRow("link to a picture") << "link" << true;
        QTest::newRow("hard link to a picture") << "hard link" << true;
        QTest::newRow("device") << "/dev/zero" << false;
        QTest::newRow("device by file URL") << "file:///dev/zero" << false;
        QTest::newRow("link to a device") << "device link" << false;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("huge sparse picture") << "sparse" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("file URL naming bytes that are not UTF-8") << "bytes" << false;
        QTest::newRow("web address") << "http://127.0.0.1:9/dot.png" << false;
    }

    void documentReadsOnlySafePictures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        HostileFiles::WatchedFifo fifo;
        QVERIFY(fifo.isValid());
        const QString picture = HostileFiles::picture();
        QString name = kind;
        if (kind == QLatin1String("picture")) {
            name = picture;
        } else if (kind == QLatin1String("file url")) {
            name = QUrl::fromLocalFile(picture).toString();
        } else if (kind == QLatin1String("relative")) {
            QFile::remove(QStringLiteral("here.png"));
            QVERIFY(QFile::copy(picture, QStringLiteral("here.png")));
            name = QStringLiteral("here.png");
        } else if (kind == QLatin1String("data")) {
            name = dataUrl(picture);
        } else if (kind == QLatin1String("hard link")) {
            name = TestEnvironment::newTempPath(QStringLiteral("hard.png"));
            QVERIFY(::link(QFile::encodeName(picture).constData(), QFile::encodeName(name).constData()) == 0);
        } else if (kind == QLatin1String("link") || kind == QLatin1String("device link")) {
            name = TestEnvironment::newTempPath(QStringLiteral("link.png"));
            QVERIFY(QFile::link(kind == QLatin1String("link") ? picture : QStringLiteral("/dev/zero"), name));
        } else if (kind == QLatin1String("fifo")) {
            name = fifo.path();
        } else if (kind == QLatin1String("sparse")) {
            name = HostileFiles::sparsePicture();
        } else if (kind == QLatin1String("folder")) {
            name = QFileInfo(picture).absolutePath();
        } else if (kind == QLatin1String("missing")) {
            name = TestEnvironment::newTempPath(QStringLiteral("missing.png"));
        } else if (kind == QLatin1String("bytes")) {
            // The byte 0xFF names no file; the name it reads as (U+FFFD) is
            // the picture, which is not the file the URL names.
            const QString folder = QFileInfo(picture).absolutePath();
            QVERIFY(QFile::copy(picture, folder + QLatin1Char('/') + QChar(QChar::ReplacementCharacter)));
            name = QUrl::fromLocalFile(folder).toString() + QStringLiteral("/%FF");
        }
        QVERIFY(!name.isEmpty());

        SafeTextDocument document;
        document.setHtml(QStringLiteral("<p>a picture: <img src=\"%1\"></p>").arg(name.toHtmlEscaped()));
        QVERIFY(document.size().width() > 0); // laid out: the picture has been asked for
        QCOMPARE(pictureSize(&document, name), shown ? Shown : refused());
        QVERIFY(!fifo.wasOpened());
    }

    // A style sheet comes from a local file as well, and from nowhere else.
    void documentReadsStyleSheetsFromFilesOnly()
    {
        const QString css = TestEnvironment::newTempPath(QStringLiteral("style.css"));
        QFile file(css);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("p { color: #123456; }");
        file.close();
        SafeTextDocument document;
        QCOMPARE(document.resource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(css)).toString(),
                 QStringLiteral("p { color: #123456; }"));
        const QVariant device = document.resource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile("/dev/zero"));
        QVERIFY(device.isValid());
        QCOMPARE(device.toString(), QString());
    }

    // A picture or a style sheet in the data folder is never read, by any
    // name: the placeholder shows, the style is not applied.
    void documentReadsNothingOfTheDataFolder_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("styleSheet");
        for (const DataFolderNames::Row &row : DataFolderNames::rows()) {
            QTest::addRow("picture by %s", row.tag) << int(row.way) << int(row.place) << false;
            QTest::addRow("style sheet by %s", row.tag) << int(row.way) << int(row.place) << true;
        }
    }

    void documentReadsNothingOfTheDataFolder()
    {
        QFETCH(int, way);
        QFETCH(int, place);
        QFETCH(bool, styleSheet);
        DataFolderNames::NamedFile named(styleSheet ? QByteArray("p { color: #123456; }")
                                                    : HostileFiles::pictureBytes(),
                                         DataFolderNames::Way(way), DataFolderNames::Place(place));
        QVERIFY(named.isValid());
        const QString name = named.name();

        SafeTextDocument document;
        if (styleSheet) {
            document.setHtml(QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                                            "</head>"
                                            "<body><p>styled</p></body></html>")
                                 .arg(name.toHtmlEscaped()));
            QTextCursor cursor(document.firstBlock());
            cursor.movePosition(QTextCursor::NextCharacter);
            QVERIFY(!named.wasOpened());
            QVERIFY(cursor.charFormat().foreground().color() != QColor(0x12, 0x34, 0x56));
            return;
        }
        document.setHtml(QStringLiteral("<p>a picture: <img src=\"%1\"></p>").arg(name.toHtmlEscaped()));
        QVERIFY(document.size().width() > 0); // laid out: the picture has been asked for
        QVERIFY(!named.wasOpened());
        QCOMPARE(pictureSize(&document, name), refused());
    }

    // Every view that shows entry or page HTML, each with a page naming a
    // FIFO, a device, a huge file and a good picture.
    void viewsShowOnlySafePictures_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("journal manager's preview") << "preview";
        QTest::newRow("big-day box") << "bigDayBox";
        QTest::newRow("big-day dialog's preview") << "bigDayDialog";
        QTest::newRow("entry chooser's preview") << "chooser";
    }

    void viewsShowOnlySafePictures()
    {
        QFETCH(QString, view);
        HostilePage page;
        QVERIFY(page.isValid());
        QVERIFY(insertEntry({6, "2011-01-01 10:00:00", "Hostile", 5, {}, {}, "", page.html()}));
        // The box's picture setting names the FIFO; the phrase carries the rest.
        QVERIFY(gpBuf->saveBigdayInfo(true, QDate(2030, 1, 1), page.html(), page.fifo.path()));
        inView(view, [&page](QTextDocument *document) { page.check(document); });
    }

    // Every view, a page and the Big Day's picture naming a picture of the
    // data folder, by every name, and a print of such a page: the file is
    // never opened, the views show the placeholder.
    void viewsReadNothingOfTheDataFolder_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("place");
        for (const char *view : {"preview", "bigDayBox", "bigDayDialog", "chooser", "print"}) {
            for (const DataFolderNames::Row &row : DataFolderNames::rows())
                QTest::addRow("%s, %s", view, row.tag) << QString::fromLatin1(view) << int(row.way) << int(row.place);
        }
    }

    void viewsReadNothingOfTheDataFolder()
    {
        QFETCH(QString, view);
        QFETCH(int, way);
        QFETCH(int, place);
        DataFolderNames::NamedFile named(HostileFiles::pictureBytes(), DataFolderNames::Way(way),
                                         DataFolderNames::Place(place));
        QVERIFY(named.isValid());
        const QString name = named.name();
        const QString html = QStringLiteral("<p>Pictures<img src=\"%1\"></p>").arg(name.toHtmlEscaped());

        if (view == QLatin1String("print")) {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(TestEnvironment::newTempPath(QStringLiteral("entry.pdf")));
            PagedPrintout printout(html, html, html, true);
            QVERIFY(printout.print(&printer));
            QVERIFY(!named.wasOpened());
            return;
        }
        QVERIFY(insertEntry({6, "2011-01-01 10:00:00", "Hostile", 5, {}, {}, "", html}));
        // The box's picture setting names the file, as a picture chosen for it would.
        QVERIFY(gpBuf->saveBigdayInfo(true, QDate(2030, 1, 1), QStringLiteral("<p>Pictures</p>"), name));
        inView(view, [&](QTextDocument *document) {
            QVERIFY(document->size().width() > 0); // laid out: the picture has been asked for
            QVERIFY(!named.wasOpened());
            QCOMPARE(pictureSize(document, name), refused());
        });
    }

    void printingReadsOnlySafePictures()
    {
        HostilePage page;
        QVERIFY(page.isValid());
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(TestEnvironment::newTempPath(QStringLiteral("entry.pdf")));
        PagedPrintout printout(page.html(), page.html(), page.html(), true);
        QVERIFY(printout.print(&printer));
        QCOMPARE(printout.pageCount(), 1);
        QVERIFY(!page.fifo.wasOpened());
    }
};

MERIDANE_TEST_MAIN(TestSafePreviews)
#include "tst_safepreviews.moc"
