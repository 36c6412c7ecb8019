// Names written right to left among the program's words: every text that
// joins a writer's name (a journal, a category, a path...) with words or
// counts sets the name apart (between U+2068 and U+2069), so that a count or
// a comma never lands inside a Hebrew or Arabic name's run and the parts of a
// path keep their order, as the writer reads the text laid out.
#include "appfixture.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "testenvironment.h"
#include "testmain.h"

#include "app/dialogdbmanager.h"
#include "base/exporttarget.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/savemerge.h"
#include "exchange/journalxmlreader.h"
#include "exchange/wizards/journalimportgaps.h"
#include "exchange/wizards/wizardtexts.h"
#include "journals/windowmgrjournals.h"
#include "storage/kvdbbuffer.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextLayout>

namespace {

const QString kJournal = QStringLiteral("\u05D9\u05D5\u05DE\u05DF \u05E9\u05E0\u05D9"); // "second journal"
const QString kTranslationAr = QStringLiteral("\u062A\u0631\u062C\u0645\u0629");        // "translation"
const QString kTranslationHe = QStringLiteral("\u05EA\u05E8\u05D2\u05D5\u05DD");        // "translation"
const QString kWork = QStringLiteral("\u05E2\u05D1\u05D5\u05D3\u05D4");                 // "work"
const QString kBackups = QStringLiteral("\u05D2\u05D9\u05D1\u05D5\u05D9\u05D9\u05DD");  // "backups"
const QString kFolder = QStringLiteral("\u05EA\u05D9\u05E7\u05D9\u05D9\u05D4");         // "folder"

bool opensIsolate(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

// A text as it reads on the screen, for a rich text one.
QString plainOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

struct Range
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// Where each name stands in the text, every time it does.
QList<Range> rangesOf(const QString &text, const QStringList &names)
{
    QList<Range> ranges;
    for (const QString &name : names) {
        for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + name.size()))
            ranges.append({at, name.size()});
    }
    return ranges;
}

// What is wrong with the order in which the text reads, laid out left to
// right as the program's labels, bars and boxes are: empty when everything
// but the names (the program's words, counts, punctuation, the separators
// of a path) reads in the order written, left to right, and none of it
// stands inside a name.
QString readingOrderFault(const QString &text, const QList<Range> &names)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();

    // The text as units in the order written: each name whole, and each
    // other letter, number or mark, with their left and right ends on the line.
    struct Unit
    {
        qsizetype start;
        qreal left;
        qreal right;
    };
    QList<Unit> units;
    QList<bool> inName(text.size(), false);
    for (const Range &name : names) {
        Unit unit{name.start, 1e9, -1e9};
        for (qsizetype i = name.start; i <= name.start + name.length; ++i) {
            unit.left = qMin(unit.left, line.cursorToX(int(i)));
            unit.right = qMax(unit.right, line.cursorToX(int(i)));
            if (i < name.start + name.length)
                inName[i] = true;
        }
        units.append(unit);
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!inName.at(i) && !c.isSpace() && !opensIsolate(c) && c != QuotedText::kPopDirectionalIsolate)
            units.append({i, line.cursorToX(i), line.cursorToX(i)});
    }
    std::sort(units.begin(), units.end(), [](const Unit &a, const Unit &b) { return a.start < b.start; });
    const auto shown = [&text, &names](const Unit &unit) {
        for (const Range &name : names) {
            if (name.start == unit.start)
                return text.mid(name.start, name.length);
        }
        return QString(text.at(unit.start));
    };
    for (int n = 1; n < units.size(); ++n) {
        if (units.at(n).left < units.at(n - 1).right - 0.5)
            return QStringLiteral("\"%1\" reads before \"%2\"").arg(shown(units.at(n)), shown(units.at(n - 1)));
    }
    return QString();
}

void trigger(QWidget *dialog, const QString &actionText)
{
    for (QAction *action : dialog->findChildren<QAction *>()) {
        if (action->text() == actionText) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no action ") + actionText));
}

} // namespace

class TestIsolatedNames : public QObject
{
    Q_OBJECT

    QList<QPointer<QWidget>> m_windows;

    // A folder below the temporary folder, made, with Hebrew names on the way.
    static QString hebrewFolder()
    {
        const QString folder = TestEnvironment::newTempPath(kBackups) + QLatin1Char('/') + kFolder;
        return QDir().mkpath(folder) ? folder : QString();
    }

    // The text a row names, as the program shows it.
    QString shownText(const QString &source)
    {
        if (source == QLatin1String("status bar")) {
            KvDbInfo *database = gpMaster->getCurrentDbInfo();
            database->setName(kJournal);
            if (!gpMaster->saveDbInfo(database))
                return QStringLiteral("not stored");
            gpBuf = new KvDbBuffer; // never freed while the test runs, as in the program
            auto *manager = new WindowMgrJournals(nullptr, false);
            m_windows << manager;
            manager->show();
            return manager->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
        }
        if (source == QLatin1String("import: categories created")) {
            const QStringList made{kTranslationAr, kTranslationHe};
            return plainOf(JournalImportGaps::resultLines(JournalXmlGaps(), &made, QString()));
        }
        if (source == QLatin1String("import: categories left out")) {
            JournalXmlGaps gaps;
            gaps.categories.append({kWork + QStringLiteral("::") + kTranslationHe, 2, true});
            gaps.categories.append({kTranslationAr, 1, true});
            return plainOf(JournalImportGaps::resultLines(gaps, nullptr, QString()));
        }
        if (source == QLatin1String("backup message")) {
            const QString folder = hebrewFolder();
            DialogDbManager dialog(nullptr, 0);
            dialog.findChild<QListWidget *>(QStringLiteral("databaseList"))->setCurrentRow(0);
            SeamRecorder seams;
            seams.fileAnswers << QStringList{folder + QLatin1Char('/') + kJournal + QStringLiteral("_2024.jdb")};
            trigger(&dialog, QStringLiteral("Backup database file to another location"));
            return seams.rawMessages.isEmpty() ? QString() : plainOf(seams.rawMessages.last().informativeText);
        }
        if (source == QLatin1String("file to replace")) {
            const QString path = hebrewFolder() + QLatin1Char('/') + kJournal + QStringLiteral(" 2.xml");
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return QString();
            file.close();
            SeamRecorder seams;
            seams.messageAnswers << QMessageBox::No;
            ExportTarget::replaceAccepted(nullptr, QStringLiteral("Export"), path);
            return seams.rawMessages.isEmpty() ? QString() : seams.rawMessages.last().text;
        }
        if (source == QLatin1String("folder where a file goes"))
            return FileTarget::refusal(hebrewFolder());
        if (source == QLatin1String("wizard path"))
            return plainOf(QStringLiteral("File Exported: <em>'")
                           + WizardTexts::htmlPath(QStringLiteral("/home/") + kBackups + QLatin1Char('/') + kFolder)
                           + QStringLiteral("'</em> 3 entries"));
        if (source == QLatin1String("values in a save question"))
            return MergeText::of(QStringList{kTranslationAr, kTranslationHe});
        return QString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(AppFixture::freshInstall());
        QVERIFY(AppFixture::logInNewWriter(QStringLiteral("Ann")));
    }

    void cleanup()
    {
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
    }

    // The helper keeps every name inside its isolate, whatever direction
    // marks the name holds.
    void isolatedNamesStayInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Hebrew") << kJournal;
        QTest::newRow("closes an isolate it never opened") << kJournal + QChar(0x2069) + QStringLiteral(" 7");
        QTest::newRow("opens an isolate it never closes") << QChar(0x2067) + kJournal;
        QTest::newRow("right-to-left override left open") << QChar(0x202E) + QStringLiteral("abc");
        QTest::newRow("empty") << QString();
    }

    void isolatedNamesStayInside()
    {
        QFETCH(QString, name);
        const QString shown = QuotedText::isolated(name);
        QCOMPARE(shown.front(), QuotedText::kFirstStrongIsolate);
        QCOMPARE(shown.back(), QuotedText::kPopDirectionalIsolate);
        // The isolate opened first closes last, and nothing else closes it.
        int open = 0;
        for (int i = 0; i < shown.size(); ++i) {
            if (opensIsolate(shown.at(i)))
                ++open;
            else if (shown.at(i) == QuotedText::kPopDirectionalIsolate)
                --open;
            QVERIFY2(open > 0 || i == shown.size() - 1, qPrintable(QStringLiteral("closed at %1").arg(i)));
        }
        QCOMPARE(open, 0);
        const QString before = QStringLiteral("Ann / ");
        QCOMPARE(readingOrderFault(before + shown + QStringLiteral(" / 0 Total Journal Entries"),
                                   {{before.size(), shown.size()}}),
                 QString());
    }

    // Every text that joins a name with the program's words isolates the
    // name, and reads with its words and counts in their places.
    void textsSetNamesApart_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("names"); // each as it stands isolated in the text
        QTest::newRow("status bar") << "status bar" << QStringList{kJournal, QStringLiteral("Ann")};
        QTest::newRow("import: categories created")
            << "import: categories created" << QStringList{kTranslationAr, kTranslationHe};
        QTest::newRow("import: categories left out")
            << "import: categories left out" << QStringList{kWork, kTranslationHe, kTranslationAr};
        QTest::newRow("backup message") << "backup message"
                                        << QStringList{kBackups, kFolder, kJournal + QStringLiteral("_2024.jdb")};
        QTest::newRow("file to replace") << "file to replace"
                                         << QStringList{kBackups, kFolder, kJournal + QStringLiteral(" 2.xml")};
        QTest::newRow("folder where a file goes") << "folder where a file goes" << QStringList{kBackups, kFolder};
        QTest::newRow("wizard path") << "wizard path" << QStringList{kBackups, kFolder};
        QTest::newRow("values in a save question")
            << "values in a save question" << QStringList{kTranslationAr, kTranslationHe};
    }

    void textsSetNamesApart()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, names);
        const QString text = shownText(source);
        QVERIFY2(!text.isEmpty(), "no text shown");
        for (const QString &name : std::as_const(names)) {
            QVERIFY2(text.contains(QuotedText::kFirstStrongIsolate + name + QuotedText::kPopDirectionalIsolate),
                     qPrintable(name + QStringLiteral(" is not isolated in: ") + text));
        }
        const QString fault = readingOrderFault(text, rangesOf(text, names));
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(" in: ") + text));
    }

    // What the writer copies from a box is the text without the isolates:
    // a path copied and pasted into a file dialog is the path.
    void copiedFromABoxWithoutIsolates()
    {
        const QString path = hebrewFolder() + QLatin1Char('/') + kJournal + QStringLiteral(".xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString copied;
        QString shown;
        ModalAnswer answer([&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box) {
                window->close();
                return;
            }
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            shown = label->text();
            label->setFocus();
            label->setSelection(0, int(label->text().size()));
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box->done(QMessageBox::No);
        });
        ExportTarget::replaceAccepted(nullptr, QStringLiteral("Export"), path);
        QVERIFY(answer.seen());
        QVERIFY2(shown.contains(QuotedText::kFirstStrongIsolate + kFolder + QuotedText::kPopDirectionalIsolate),
                 qPrintable(shown));
        QVERIFY2(copied.contains(path), qPrintable(copied));
        QCOMPARE(copied, QuotedText::withoutIsolates(shown));
    }
};

MERIDANE_TEST_MAIN(TestIsolatedNames)
#include "tst_isolatednames.moc"
