// The about box shows the version from the master database and the support
// and website lines of the running flavour.
#include "testdatabases.h"
#include "testmaster.h"
#include "testmain.h"

#include "app/kvdbmaster.h"
#include "widgets/dialogabout.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>

// Each test first puts the version it wants into the master database's startup table, then builds
// dialogs on the stack and reads the text of their QTextEdit. That order matters, because a box
// keeps the version it found when it was built. The stored row and the flavour flags are shared
// state that outlasts a test, so a test sets the version itself and does not rely on what an
// earlier one left.
class TestDialogAbout : public QObject
{
    Q_OBJECT

    static void setVersion(const QVariant &version)
    {
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kMasterConnectionName)));
        // Clearing the row first lets tests call this repeatedly without piling up versions. A
        // null version stops after the delete, so the table then holds no version at all.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM startup WHERE field = 'app_version_number'")));
        if (version.isNull())
            return;
        q.prepare(QStringLiteral("INSERT INTO startup (field, value) VALUES ('app_version_number', ?)"));
        // Binding the value stores markup and special characters exactly as given.
        q.addBindValue(version);
        QVERIFY(q.exec());
    }
    static QTextEdit *textBox(DialogAbout &dialog) { return dialog.findChild<QTextEdit *>(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabases::installAndOpenMaster());
        gpMaster = new KvDbMaster(this);
        _APP_NAME_ = QStringLiteral("Meridane");
    }

    void showsVersionAndFlavourLines_data()
    {
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<bool>("vellumo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed") << QVariant(QStringLiteral("1.0.0")) << false
                                   << "Version Number: 1.0.0\nSupport: Meridane\nWebsite: https://example.org/meridane";
        QTest::newRow("first flavour") << QVariant(QStringLiteral("2.1")) << true
                                       << "Version Number: 2.1\nSupport: Vellumo\nWebsite: https://example.org/vellumo";
        // The null QVariant makes setVersion() leave no row, and the box must then fall back to
        // "Unknown".
        QTest::newRow("no version") << QVariant() << false
                                    << "Version Number: Unknown\nSupport: Meridane\nWebsite: https://example.org/meridane";
        QTest::newRow("markup in the version is shown as text")
            << QVariant(QStringLiteral("<i>3</i> & up")) << false
            << "Version Number: <i>3</i> & up\nSupport: Meridane\nWebsite: https://example.org/meridane";
    }
    void showsVersionAndFlavourLines()
    {
        QFETCH(QVariant, version);
        QFETCH(bool, vellumo);
        QFETCH(QString, expected);
        setVersion(version);
        // The flags are set as opposites, so one flavour is on at a time, and before the dialog
        // exists.
        KV_APP_VL = vellumo;
        KV_APP_MN = !vellumo;

        DialogAbout dialog;
        // Line breaks inside a paragraph can be held as Unicode line separators, while the
        // expected texts use newlines.
        QCOMPARE(textBox(dialog)->toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')), expected);
        QTextDocument *document = textBox(dialog)->document();
        // A failed find() gives a null cursor with a default, upright format, so a missing label
        // fails here too.
        QVERIFY(document->find(QStringLiteral("Version Number")).charFormat().fontItalic());
        QVERIFY(document->find(QStringLiteral("Website")).charFormat().fontItalic());
        // "Unknown" must be bold when there is no version. With one, such as 2.1, the word is not
        // found, the default weight is not bold, and both sides are false.
        QCOMPARE(document->find(QStringLiteral("Unknown")).charFormat().fontWeight() == QFont::Bold,
                 version.isNull());
    }

    void isATopLevelBoxThatCloses()
    {
        setVersion(QStringLiteral("1.0.0"));
        DialogAbout first;
        DialogAbout second;
        QCOMPARE(first.windowTitle(), QStringLiteral("About the Meridane Application "));
        QVERIFY(!first.parent());
        QVERIFY(!first.isModal());
        QVERIFY(textBox(first)->minimumWidth() >= 300);

        // Two boxes can be open at once; Close hides one and keeps it.
        first.show();
        second.show();
        QVERIFY(first.isVisible() && second.isVisible());
        QPushButton *close = first.findChild<QPushButton *>();
        QCOMPARE(close->text(), QStringLiteral("Close"));
        close->click();
        QVERIFY(!first.isVisible());
        QVERIFY(second.isVisible());
    }

    void readsTheVersionAnewForEachBox()
    {
        setVersion(QStringLiteral("1.0.0"));
        // Built between the two writes, this box must still show 1.0.0 after the row changes to
        // 1.1.0.
        DialogAbout before;
        setVersion(QStringLiteral("1.1.0"));
        DialogAbout after;
        QVERIFY(textBox(before)->toPlainText().contains(QLatin1String("1.0.0")));
        QVERIFY(textBox(after)->toPlainText().contains(QLatin1String("1.1.0")));
    }
};

MERIDANE_TEST_MAIN(TestDialogAbout)
#include "tst_dialogabout.moc"
