// The record import wizard as the writer meets it: the results count in
// words that fit the number, the help shows no markup, and a very long
// template name leaves the wizard on the screen while the name is stored
// whole.
#include "../exchange/wizards/wizardwalker.h"
#include "recordfixture.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "exchange/exchangelimits.h"
#include "exchange/wizards/recordimportwizard.h"

#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTextEdit>

using namespace RecordFixture;
using namespace WizardWalker;

namespace {

// A records file of one template with two reference fields, "Entry" and
// "Site", and one record per number: how many of its two references name
// something (which the import leaves out).
QString writeRecordsFile(const QString &templateName, const QList<int> &namedReferences)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<records><version>2.0</version><template><title>")
                  + templateName.toHtmlEscaped()
                  + QStringLiteral("</title><desc></desc>"
                                   "<metaReference><label>Entry</label><desc></desc></metaReference>"
                                   "<metaReference><label>Site</label><desc></desc></metaReference>");
    for (int i = 0; i < namedReferences.size(); ++i) {
        xml += QStringLiteral("<record><notes>record %1</notes>").arg(i + 1);
        for (int field = 0; field < 2; ++field) {
            xml += QStringLiteral("<valueReference><label>%1</label><value>%2</value></valueReference>")
                       .arg(field == 0 ? QStringLiteral("Entry") : QStringLiteral("Site"),
                            field < namedReferences.at(i) ? QStringLiteral("Read me") : QString());
        }
        xml += QStringLiteral("</record>");
    }
    xml += QStringLiteral("</template></records>\n");
    const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/records.xml");
    return ExchangeFixture::writeAll(path, xml.toUtf8()) ? path : QString();
}

// From the file page to the page of the records choice, the folder "My
// Templates" chosen when the wizard opened.
bool walkToRecordsChoice(WizardImportRecords *wizard, const QString &path)
{
    child<QLineEdit>(wizard, "fileEdit")->setText(path);
    return next(wizard) && next(wizard) && next(wizard) && pageName(wizard) == QLatin1String("IRT_GetImportRecords");
}

} // namespace

class TestRecordImportWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }

    void cleanup()
    {
        Seams::resetAll();
        m_cache.reset();
    }

    // The results say how many records were imported and how many
    // reference values were left out, in words that fit one and many.
    void theResultsCountInWords_data()
    {
        QTest::addColumn<QList<int>>("namedReferences");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QString>("leftOut"); // empty: none said
        QTest::newRow("one record, one reference left out")
            << QList<int>{1} << "- Imported 1 record "
            << "- Left out 1 reference value: it names an entry, bookmark or record of the journal the file came "
               "from.";
        QTest::newRow("three records, three references left out")
            << QList<int>{2, 1, 0} << "- Imported 3 records "
            << "- Left out 3 reference values: they name entries, bookmarks or records of the journal the file "
               "came from.";
        QTest::newRow("two records, none left out") << QList<int>{0, 0} << "- Imported 2 records "
                                                    << "";
    }
    void theResultsCountInWords()
    {
        QFETCH(QList<int>, namedReferences);
        QFETCH(QString, imported);
        QFETCH(QString, leftOut);
        const QString path = writeRecordsFile(QStringLiteral("Visits"), namedReferences);
        QVERIFY(!path.isEmpty());
        SeamRecorder seams;
        WizardImportRecords wizard(nullptr, kMyTemplates);
        wizard.show();
        QVERIFY(walkToRecordsChoice(&wizard, path));
        child<QRadioButton>(&wizard, "oneRadio")->setChecked(true); // with the records
        QVERIFY(next(&wizard) && next(&wizard) && next(&wizard));
        QCOMPARE(pageName(&wizard), QStringLiteral("IRT_ConclusionPage"));
        QCOMPARE(wizard.storedCount(), int(namedReferences.size()));
        const QString result = child<QTextEdit>(&wizard, "resultText")->toPlainText();
        QVERIFY2(result.contains(imported), qPrintable(result));
        if (leftOut.isEmpty())
            QVERIFY2(!result.contains(QStringLiteral("Left out")), qPrintable(result));
        else
            QVERIFY2(result.contains(leftOut), qPrintable(result));
    }

    // Each page's help is the program's own markup, shown formatted: no
    // tag shows as text.
    void theHelpShowsItsMarkupFormatted()
    {
        const QString path = writeRecordsFile(QStringLiteral("Visits"), {0});
        QVERIFY(!path.isEmpty());
        SeamRecorder seams;
        WizardImportRecords wizard(nullptr, kMyTemplates);
        wizard.show();
        QStringList pages;
        for (;;) {
            QTest::mouseClick(wizard.button(QWizard::HelpButton), Qt::LeftButton);
            pages << pageName(&wizard);
            if (pageName(&wizard) == QLatin1String("IRT_FinalFeedback"))
                break;
            if (pageName(&wizard) == QLatin1String("IRT_IntroPage"))
                child<QLineEdit>(&wizard, "fileEdit")->setText(path);
            QVERIFY2(next(&wizard), qPrintable(pages.join(QLatin1Char(' '))));
        }
        QCOMPARE(seams.messages.size(), int(pages.size()));
        for (const Seams::MessageRequest &help : std::as_const(seams.messages)) {
            QCOMPARE(help.title, QStringLiteral("Import Wizard Help"));
            QCOMPARE(help.textFormat, Qt::RichText);
            const QString shown = QTextDocumentFragment::fromHtml(help.text).toPlainText();
            QVERIFY2(!shown.contains(QLatin1Char('<')), qPrintable(shown));
        }
        QCOMPARE(QTextDocumentFragment::fromHtml(seams.messages.first().text).toPlainText(),
                 QStringLiteral("Type the path of a records XML file or choose it with Select File...."));
        QCOMPARE(QTextDocumentFragment::fromHtml(seams.messages.last().text).toPlainText(),
                 QStringLiteral("Press Continue to store the import as shown."));
    }

    // A long template name (from the file, or of the template the records
    // merge into, 40,008 characters) is shortened on the rename and
    // summary pages, so the wizard stays within the screen; the name field
    // holds it whole and the import stores it whole.
    void aLongNameLeavesTheWizardOnTheScreen_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("a new template") << false;
        QTest::newRow("merged into a template of a long name") << true;
    }
    void aLongNameLeavesTheWizardOnTheScreen()
    {
        QFETCH(bool, merge);
        // A file gives a name as long as a name may be; a template stored
        // before files were bounded may have a longer one.
        const QString end = QStringLiteral(" the end");
        const QString longName =
            QStringLiteral("0123456789").repeated(4000).left(merge ? 40000 : ExchangeLimits::kMaxLineChars - end.size())
            + end;
        if (merge)
            QVERIFY(makeTemplate(longName, {{RCE_REFERENCE, QStringLiteral("Entry"), QStringLiteral("RCR_JOURNAL")},
                                            {RCE_REFERENCE, QStringLiteral("Site"), QStringLiteral("RCR_BOOKMARK")}}));
        const QString path = writeRecordsFile(merge ? QStringLiteral("Visits") : longName, {0});
        QVERIFY(!path.isEmpty());
        SeamRecorder seams;
        WizardImportRecords wizard(nullptr, kMyTemplates);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        const QRect screen = wizard.screen()->availableGeometry();
        const auto fits = [&] {
            QCoreApplication::processEvents();
            return wizard.sizeHint().width() <= screen.width() && wizard.minimumSizeHint().width() <= screen.width()
                   && wizard.width() <= screen.width();
        };
        QVERIFY(walkToRecordsChoice(&wizard, path));
        child<QRadioButton>(&wizard, "oneRadio")->setChecked(true);
        QVERIFY(next(&wizard));
        if (merge) {
            QCOMPARE(pageName(&wizard), QStringLiteral("IRT_MergeTemplates"));
            child<QRadioButton>(&wizard, "oneRadio")->setChecked(true);
            child<QListWidget>(&wizard, "itemList")->setCurrentRow(0);
        } else {
            QCOMPARE(pageName(&wizard), QStringLiteral("IRT_RenameTemplate"));
            QCOMPARE(child<QLineEdit>(&wizard, "nameEdit")->text(), longName);
            QVERIFY2(fits(), qPrintable(QStringLiteral("%1 of %2").arg(wizard.sizeHint().width()).arg(screen.width())));
        }
        QVERIFY(next(&wizard));
        QCOMPARE(pageName(&wizard), QStringLiteral("IRT_FinalFeedback"));
        QVERIFY2(fits(), qPrintable(QStringLiteral("%1 of %2").arg(wizard.sizeHint().width()).arg(screen.width())));
        QVERIFY(pageText(&wizard).contains(QStringLiteral("0123456789")));
        QVERIFY(next(&wizard));
        QCOMPARE(pageName(&wizard), QStringLiteral("IRT_ConclusionPage"));
        QCOMPARE(wizard.storedCount(), 1);
        QCOMPARE(text(QStringLiteral("SELECT t.mt_name FROM rctemplate t JOIN rctemplate_instance r ON r.tid = t.tid "
                                     "WHERE r.notes = 'record 1'")),
                 longName);
    }

private:
    std::unique_ptr<FreshCache> m_cache;
};

MERIDANE_TEST_MAIN(TestRecordImportWizard)
#include "tst_recordimportwizard.moc"
