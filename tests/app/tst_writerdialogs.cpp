// The login, add-writer, change-password and writers dialogs, driven
// offscreen through their widgets.
#include "appfixture.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "shownmessagebox.h"
#include "testmain.h"

#include "app/dialogadduser.h"
#include "app/dialogchangepassword.h"
#include "app/dialoglogin.h"
#include "app/dialogpasswordhint.h"
#include "app/dialogwriters.h"
#include "app/windowmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
// Looks a field up by its object name, at any depth below the dialog. The result is null for an
// unknown name, and the callers use it unchecked, so a field renamed in a dialog has to be renamed
// in these tests as well.
QLineEdit *field(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

// Fills the four fields of the add-writer or change-password form.
void fillForm(QWidget *dialog, const QString &first, const QString &password, const QString &confirmation,
              const QString &hint = QString())
{
    // The same object name serves two forms: in the add-writer form this is the new writer's name,
    // in the change-password form it is the current password.
    field(dialog, "firstField")->setText(first);
    field(dialog, "passwordField")->setText(password);
    field(dialog, "confirmationField")->setText(confirmation);
    // Leaving the hint argument out still writes to the field: the null default empties it. In the
    // change-password form this wipes the stored hint that the field came up with, so a test that
    // wants to keep the hint has to fill the other fields one by one.
    field(dialog, "hintField")->setText(hint);
}

// The add-writer form ("add writer") or, with a writer logged in, the
// change-password form, every field filled; null if the login failed.
std::unique_ptr<QDialog> filledPasswordForm(const QString &dialog)
{
    if (dialog == QLatin1String("add writer")) {
        auto form = std::make_unique<DialogAddUser>(nullptr);
        fillForm(form.get(), QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("pw"),
                 QStringLiteral("a cat"));
        return form;
    }
    // The login comes before the dialog is built, because the change-password form works on the
    // writer who is logged in and shows that writer's stored hint. Writers made by this fixture
    // have the password "secret", which is why that is typed as the current one below.
    if (!AppFixture::logInNewWriter(QStringLiteral("Ann")))
        return nullptr;
    auto form = std::make_unique<DialogChangePassword>(nullptr);
    fillForm(form.get(), QStringLiteral("secret"), QStringLiteral("new"), QStringLiteral("new"),
             QStringLiteral("a dog"));
    return form;
}

using AppFixture::click;

// Names a writer is stored under and typed as, and whether they name the same
// writer: letter case never counts, in any script, and nothing else is ignored.
void writerNameCases()
{
    // Three data functions share these rows, for the login, the hint and the add-writer check, so
    // a case added here is tested against all three. The typed name is looked up against the
    // stored one, and "same" says whether the writer must be found.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");
    QTest::newRow("accented capitals") << QStringLiteral("Zoë Émile") << QStringLiteral("ZOË ÉMILE") << true;
    QTest::newRow("Greek capitals") << QStringLiteral("σοφία") << QStringLiteral("ΣΟΦΊΑ") << true;
    // Lowercasing "ΝΊΚΟΣ" letter by letter ends in "σ", while the stored name ends in the final
    // form "ς". The two are equal only under case folding, which maps both forms to "σ", so
    // comparing lowercased names would fail this row.
    QTest::newRow("Greek final sigma") << QStringLiteral("Νίκος") << QStringLiteral("ΝΊΚΟΣ") << true;
    // The long s "ſ" is itself a small letter, so lowercasing leaves it alone; case folding maps
    // it to "s" and makes the names equal.
    QTest::newRow("long s") << QStringLiteral("Susanne") << QStringLiteral("ſusanne") << true;
    // Full case folding would turn "ß" into "ss" and find the writer. The expected false fixes the
    // rule to folding one letter to one letter, under which names of different length stay
    // different.
    QTest::newRow("sharp s is no capital") << QStringLiteral("Straße") << QStringLiteral("STRASSE") << false;
    QTest::newRow("accents count") << QStringLiteral("Zoë") << QStringLiteral("ZOE") << false;
}

// Asks the user table of the master database, not the list that gpMaster keeps in memory, so it
// shows what was really stored. It also counts a writer with id 0, which the writers dialog leaves
// out.
int writerCount()
{
    return AppFixture::masterValue(QStringLiteral("SELECT count(*) FROM user")).toInt();
}

// The password hint box as the writer sees it after clicking "Password Hint".
struct ShownHint
{
    // Stays false when no hint box came up. The other members then hold their defaults, and an
    // empty hint is a valid result too, so tests look at this one first where the box itself
    // matters.
    bool shown = false;
    QString heading;
    QString hint;
    QSize size;
    // True only if two things hold together: the text wraps at the width of the widget, and it
    // cannot be edited.
    bool wraps = false;
    // Starts as Qt::AutoText, which differs from the Qt::PlainText the test expects, so a heading
    // that was not read cannot pass for a plain one.
    Qt::TextFormat headingFormat = Qt::AutoText;
};

// Clicks the login's hint button and reports what the box showed. The handler has to be set before
// the click, because the click opens a modal box and comes back only when that box is closed; the
// result is filled by reference during that time, while this function is still waiting.
ShownHint clickPasswordHint(DialogLogin *login)
{
    ShownHint seen;
    AppFixture::whenModal<DialogPasswordHint>([&seen](DialogPasswordHint *box) {
        seen.shown = true;
        const auto *heading = box->findChild<QLabel *>(QStringLiteral("headingLabel"));
        const auto *text = box->findChild<QPlainTextEdit *>(QStringLiteral("hintText"));
        seen.heading = heading->text();
        seen.headingFormat = heading->textFormat();
        seen.hint = text->toPlainText();
        seen.wraps = text->lineWrapMode() == QPlainTextEdit::WidgetWidth && text->isReadOnly();
        seen.size = box->size();
        // Closing comes last, after the values were copied out of the widgets. Without it the
        // click on the hint button below would not return and the test would hang.
        QTest::mouseClick(box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    QTest::mouseClick(login->findChild<QToolButton *>(QStringLiteral("hintButton")), Qt::LeftButton);
    return seen;
}
} // namespace

class TestWriterDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and, in a data-driven test, before each row.
    // So rows share no writers, and the first writer added in a test gets id 1, as several checks
    // expect.
    void init() { QVERIFY(AppFixture::freshInstall()); }

    // ---- Login ----

    void loginPreselectsLastWriter_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("descriptionShown");
        // The recorded name "ben" does not select "Ben": the preselection goes by the exact
        // spelling, unlike a name typed by the writer, for which letter case does not count. The
        // box then falls back to its first entry, Anna.
        QTest::newRow("letter case differs") << "ben"
                                             << "Anna" << false;
        QTest::newRow("none stored") << ""
                                     << "Anna" << false;
        QTest::newRow("found") << "Ben"
                               << "Ben" << true;
    }

    void loginPreselectsLastWriter()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, selected);
        QFETCH(bool, descriptionShown);
        // The ids 3 and 5 have a gap and differ from the positions 0 and 1 in the box, so the
        // check that entry 1 carries 5 cannot be met by an index taken for an id.
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Anna"), QStringLiteral("pw"), QStringLiteral("first")));
        QVERIFY(
            AppFixture::insertWriter(5, QStringLiteral("Ben"), QStringLiteral("pw"), QStringLiteral("Ben's <notes>")));
        // insertWriter() puts a row into the database, and initializeUsers() then makes gpMaster
        // read the writers again. This has to happen before the dialog is built, since the box is
        // expected to be filled right after construction.
        gpMaster->initializeUsers();
        QVERIFY(gpMaster->saveStartupValue(QStringLiteral("last_username"), lastName));
        DialogLogin login;
        auto *box = login.findChild<QComboBox *>(QStringLiteral("writerBox"));
        QCOMPARE(AppFixture::texts(box), (QStringList{QStringLiteral("Anna"), QStringLiteral("Ben")}));
        QCOMPARE(box->itemData(1).toInt(), 5);
        QCOMPARE(box->currentText(), selected);
        const QString shown = login.findChild<QTextEdit *>(QStringLiteral("descriptionBox"))->toPlainText();
        // Anna has the description "first", yet nothing is shown when she is merely the fallback:
        // the description appears only for a recorded last writer who was found. The "<notes>" in
        // Ben's text shows that it is not read as markup.
        QCOMPARE(shown, descriptionShown ? QStringLiteral("Ben's <notes>") : QString());
        QCOMPARE(login.windowTitle(), QStringLiteral("Login to Meridane"));
    }

    // Keys typed as soon as the login window is up are the password, kept
    // out of sight, whenever a writer's name shows: the last writer's, or
    // the first listed where none was recorded (as after a crash, which
    // records none). Only with no writer listed do they name the writer.
    void loginTakesTypingAtOnce_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<bool>("writersListed");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("writerShown");
        QTest::newRow("last writer chosen") << "Ben" << true << "passwordField"
                                            << "Ben";
        QTest::newRow("no last writer") << "" << true << "passwordField"
                                        << "Ann";
        QTest::newRow("a last writer no longer listed") << "Cid" << true << "passwordField"
                                                        << "Ann";
        QTest::newRow("no writer listed") << "" << false << "writerBox"
                                          << "secret";
    }

    void loginTakesTypingAtOnce()
    {
        QFETCH(QString, lastName);
        QFETCH(bool, writersListed);
        QFETCH(QString, focused);
        QFETCH(QString, writerShown);
        if (writersListed) {
            QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Ann"), QStringLiteral("secret"), QString()));
            QVERIFY(AppFixture::insertWriter(5, QStringLiteral("Ben"), QStringLiteral("secret"), QString()));
        }
        gpMaster->initializeUsers();
        QVERIFY(gpMaster->saveStartupValue(QStringLiteral("last_username"), lastName));
        DialogLogin login;
        login.show();
        login.activateWindow();
        // Keyboard focus depends on the window being active, so the test waits for that before it
        // types. Keys sent earlier could be lost or land in no field.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // Typed into the window, as the keyboard does: the keys go wherever
        // the focus is.
        for (const char key : QByteArrayLiteral("secret"))
            QTest::keyClick(login.windowHandle(), key);
        auto *box = login.findChild<QComboBox *>(QStringLiteral("writerBox"));
        const bool typedPassword = focused == QLatin1String("passwordField");
        QCOMPARE(box->currentText(), writerShown);
        // The letters must have reached one place only: with writers listed, the password field
        // holds "secret"; with none listed, the writer box took them and the password field is
        // still empty.
        QCOMPARE(field(&login, "passwordField")->text(), typedPassword ? QStringLiteral("secret") : QString());
        const QWidget *focus = login.focusWidget();
        QVERIFY(focus);
        // In an editable combo box the inner line edit has the focus, not the box itself. When the
        // focus lies inside the box, the box's own name is compared, so the rows can simply say
        // "writerBox".
        QCOMPARE((box->isAncestorOf(focus) ? box : focus)->objectName(), focused);
    }

    void loginTitleFollowsFlavour()
    {
        // Both flags are set before the dialog is constructed, because the title is compared
        // straight afterwards, without the dialog being shown.
        KV_APP_VL = true;
        KV_APP_MN = false;
        DialogLogin login;
        QCOMPARE(login.windowTitle(), QStringLiteral("Login to Vellumo"));
    }

    void loginChecksPassword_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("good") << "Ann"
                              << "secret" << true;
        QTest::newRow("name in other case") << "aNN"
                                            << "secret" << true;
        QTest::newRow("wrong password") << "Ann"
                                        << "Secret" << false;
        // An unknown writer has no stored password, and an empty one was typed. The two must not
        // be taken as equal, or anyone could log in under a name that does not exist.
        QTest::newRow("unknown name, empty password") << "Nobody"
                                                      << "" << false;
        // Pasted into a query as it is, this name would end the quoted string and add a result row
        // holding 'a', which equals the password typed in this row. The login has to treat it as
        // an ordinary name that nobody has.
        QTest::newRow("injected name") << "x' UNION SELECT 'a' --"
                                       << "a" << false;
    }

    void loginChecksPassword()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QVERIFY(AppFixture::addWriter(QStringLiteral("Ann")));
        DialogLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(typedName);
        field(&login, "passwordField")->setText(password);
        // The recorder is made before the click, so that it receives the message which the click
        // brings up and the test can read its text and buttons afterwards.
        SeamRecorder seams;
        click(&login, QStringLiteral("OK"));
        // A dialog that is still open has the result Rejected, its initial value. The visibility
        // check that follows is what tells a refused login, which keeps the window up, from a
        // closed one.
        QCOMPARE(login.result() == QDialog::Accepted, accepted);
        QCOMPARE(login.isVisible(), !accepted);
        if (accepted) {
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(login.getUserLoginId(), 1);
        } else {
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Invalid password for this Writer")});
            QCOMPARE(seams.messages.first().informativeText,
                     QStringLiteral("<em>Note that the password is case-sensitive</em>"));
            QCOMPARE(field(&login, "passwordField")->text(), password); // fields kept
        }
    }

    void passwordHint_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known writer") << "anna"
                                      << "my <cat>";
        // For an unknown name the box still opens, with an empty hint and no message. The typed
        // name "anna" in the row above also shows that the lookup ignores letter case.
        QTest::newRow("unknown writer") << "Nobody"
                                        << "";
    }

    void passwordHint()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, shown);
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Anna"), QStringLiteral("pw"), QString(),
                                         QStringLiteral("my <cat>")));
        gpMaster->initializeUsers();
        DialogLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(typedName);
        SeamRecorder seams;
        const ShownHint seen = clickPasswordHint(&login);
        QVERIFY(seen.shown);
        QCOMPARE(seen.heading, QStringLiteral("Password Hint :"));
        QCOMPARE(seen.headingFormat, Qt::PlainText);
        QCOMPARE(seen.hint, shown);
        QVERIFY(seams.messages.isEmpty());
    }

    // The hint is the writer's way back in: it shows whole, however long,
    // with its line breaks, wrapped in a box that stays on the screen and
    // scrolls where it must.
    void passwordHintShowsWhole_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::newRow("201 letters") << QString(201, QLatin1Char('h'));
        // Each of the 60 repetitions holds one line break, so the text has 61 lines and is higher
        // than a small box: it must scroll, and the breaks must come back unchanged.
        QTest::newRow("lines and words") << QStringLiteral("my first cat, then\nthe street we lived in ").repeated(60);
        // With no blank to break at, wrapping has to split the word itself; otherwise the box
        // would have to grow far beyond the screen's width.
        QTest::newRow("10,000 letters without a blank") << QString(10000, QLatin1Char('x'));
    }

    void passwordHintShowsWhole()
    {
        QFETCH(QString, hint);
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Anna"), QStringLiteral("pw"), QString(), hint));
        gpMaster->initializeUsers();
        DialogLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(QStringLiteral("Anna"));
        const ShownHint seen = clickPasswordHint(&login);
        QVERIFY(seen.shown);
        // The lengths are compared before the texts, so a hint that was cut short fails with two
        // plain numbers instead of two very long strings.
        QCOMPARE(seen.hint.size(), hint.size());
        QCOMPARE(seen.hint, hint);
        QVERIFY(seen.wraps);
        // The available geometry leaves out areas such as a task bar, so the box is held to the
        // space that a window can really use.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(seen.size.width() <= screen.width() && seen.size.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(seen.size.width()).arg(seen.size.height())));
    }

    // One rule for writer names: the login, the hint and the check for a
    // name in use find the same writer.
    void loginFindsWriterInAnyLetterCase_data() { writerNameCases(); }

    void loginFindsWriterInAnyLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        QVERIFY(AppFixture::insertWriter(3, stored, QStringLiteral("pw")));
        gpMaster->initializeUsers();
        DialogLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(typed);
        field(&login, "passwordField")->setText(QStringLiteral("pw"));
        SeamRecorder seams;
        click(&login, QStringLiteral("OK"));
        QCOMPARE(login.result() == QDialog::Accepted, same);
        // The login id is -1 as long as nobody was accepted; 3 is the id under which the writer
        // was inserted, so a match with another writer would show up.
        QCOMPARE(login.getUserLoginId(), same ? 3 : -1);
        QCOMPARE(seams.messages.size(), same ? 0 : 1);
    }

    void passwordHintFindsWriterInAnyLetterCase_data() { writerNameCases(); }

    void passwordHintFindsWriterInAnyLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        QVERIFY(AppFixture::insertWriter(3, stored, QStringLiteral("pw"), QString(), QStringLiteral("my cat")));
        gpMaster->initializeUsers();
        const QString hint = same ? QStringLiteral("my cat") : QString();
        // The lookup is checked directly and then through the dialog, so a failure tells whether
        // the name rule or the dialog is at fault. A null and an empty QString compare as equal,
        // so this does not depend on which of them an unknown name yields.
        QCOMPARE(gpMaster->getPasswordHint(typed), hint);
        DialogLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(typed);
        QCOMPARE(clickPasswordHint(&login).hint, hint);
    }

    void progressDisplay()
    {
        DialogLogin login;
        QSignalSpy spy(&login, &DialogLogin::progressShown);
        login.showProgressValue(30, QStringLiteral("Initializing startup..."));
        // The call returns the value that was shown before it: 30 was set by the first call, so
        // setting 50 gives back 30. A caller can use this to restore an earlier state.
        QCOMPARE(login.showProgressValue(50, QStringLiteral("Initializing startup (database) ...")), 30);
        QCOMPARE(login.findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 50);
        QCOMPARE(login.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(),
                 QStringLiteral("Initializing startup (database) ..."));
        // One signal for each of the two calls.
        QCOMPARE(spy.count(), 2);
    }

    void newUserAddsWriterFromLoginAndLogsIn()
    {
        DialogLogin login;
        login.show();
        auto *box = login.findChild<QComboBox *>(QStringLiteral("writerBox"));
        QCOMPARE(box->count(), 0);
        // The answer to the add-writer dialog is prepared first, because clicking the button
        // further down opens that dialog modally and does not return until the handler's OK has
        // closed it.
        AppFixture::whenModal<DialogAddUser>([](DialogAddUser *add) {
            fillForm(add, QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("pw"), QStringLiteral("cat"));
            click(add, QStringLiteral("OK"));
        });
        login.findChild<QToolButton *>(QStringLiteral("addWriterButton"))->click();
        QCOMPARE(AppFixture::texts(box), QStringList{QStringLiteral("Ann")});
        QCOMPARE(box->currentText(), QStringLiteral("Ann"));
        field(&login, "passwordField")->setText(QStringLiteral("pw"));
        click(&login, QStringLiteral("OK"));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(login.getUserLoginId(), 1);
        // The new writer is made current so that the database made along with the writer can be
        // checked: it is named after the writer, "Database for Ann".
        QVERIFY(gpMaster->setCurrentUser(1));
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Database for Ann"));
    }

    void addedWriterGoesToEndOfListAndIsSelected()
    {
        // "Zoe" sorts after "Ann", so the expected order Zoe, Ann proves that the new writer is
        // appended and the list is not sorted again. With Zoe stored under id 3, the new writer
        // gets 4.
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Zoe"), QStringLiteral("pw"), QString()));
        gpMaster->initializeUsers();
        DialogLogin login;
        auto *box = login.findChild<QComboBox *>(QStringLiteral("writerBox"));
        AppFixture::whenModal<DialogAddUser>([](DialogAddUser *add) {
            fillForm(add, QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("pw"));
            click(add, QStringLiteral("OK"));
        });
        login.addUser();
        QCOMPARE(AppFixture::texts(box), (QStringList{QStringLiteral("Zoe"), QStringLiteral("Ann")}));
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(box->itemData(1).toInt(), 4);

        // The second dialog gets a handler of its own, which presses Cancel. Both the box and the
        // table must then still have two writers.
        AppFixture::whenModal<DialogAddUser>([](DialogAddUser *add) { click(add, QStringLiteral("Cancel")); });
        login.addUser();
        QCOMPARE(box->count(), 2);
        QCOMPARE(writerCount(), 2);
    }

    // ---- Add writer ----

    void addWriterRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmation in other case") << "New"
                                                    << "pw"
                                                    << "PW"
                                                    << "Passwords do not match \n";
        QTest::newRow("name taken in other case") << "ANN"
                                                  << "pw"
                                                  << "pw"
                                                  << "A Writer of this name already exists \n";
        // This row breaks two rules at once, a taken name and differing passwords. Exactly one
        // message is expected, which fixes the order of the checks: the passwords are compared
        // before the name is looked up.
        QTest::newRow("both: mismatch first") << "ann"
                                              << "pw"
                                              << "px"
                                              << "Passwords do not match \n";
        // A nameless writer could log in with nothing at all.
        QTest::newRow("empty name") << ""
                                    << ""
                                    << ""
                                    << "A Writer needs a name \n";
        // The blanks are not an empty string, yet they count as no name. The field itself is left
        // alone: getName() must still return the three blanks as typed.
        QTest::newRow("name of blanks") << "   "
                                        << "pw"
                                        << "pw"
                                        << "A Writer needs a name \n";
    }

    void addWriterRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"));
        gpMaster->setCurrentUser(ann->getId());
        QVERIFY(gpMaster->createDatabase(QStringLiteral("Database for Taken"), QString(), ann->getDirPath(), 2, -1));
        DialogAddUser dialog;
        dialog.show();
        fillForm(&dialog, name, password, confirmation);
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        // The whole list is compared, so a second message would fail the test as well. The blank
        // and the line break at the end belong to the text and have to match.
        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(seams.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Close));
        QVERIFY(dialog.isVisible());
        QCOMPARE(writerCount(), 1);
        QCOMPARE(dialog.getName(), name);
    }

    // A new writer's first database is named after the writer; another
    // writer's database of that name does not stop it (names tell databases
    // apart within a writer's list only), and nothing tells the new writer
    // what another one named a journal.
    void addWriterBesideAnotherWritersDatabaseOfThatName()
    {
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"));
        gpMaster->setCurrentUser(ann->getId());
        QVERIFY(gpMaster->createDatabase(QStringLiteral("Database for Taken"), QString(), ann->getDirPath(), 2, -1));
        DialogAddUser dialog;
        dialog.show();
        fillForm(&dialog, QStringLiteral("Taken"), QStringLiteral("pw"), QStringLiteral("pw"));
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Taken from the dialog, which holds the writer it has just made. The writer's default
        // database must bear the expected name although Ann owns one that is called the same.
        KvUser *taken = dialog.getUser();
        QVERIFY(taken);
        QCOMPARE(gpMaster->getDbInfo(taken->getDefaultDbId())->getName(), QStringLiteral("Database for Taken"));
        QListWidget annsList;
        gpMaster->loadDbInfo(&annsList, ann);
        QListWidget takensList;
        gpMaster->loadDbInfo(&takensList, taken);
        // The lists are loaded per writer: Ann's has both of her databases, while the new writer's
        // list has one of that name, the writer's own. Had the name check looked beyond a single
        // writer's list, the creation would have been refused.
        QCOMPARE(AppFixture::texts(&annsList),
                 (QStringList{"Basic Database*", "Database for Ann", "Database for Taken"}));
        QCOMPARE(AppFixture::texts(&takensList), (QStringList{"Basic Database*", "Database for Taken"}));
    }

    void addWriterRefusesNameInAnyLetterCase_data() { writerNameCases(); }

    void addWriterRefusesNameInAnyLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        QVERIFY(AppFixture::addWriter(stored));
        DialogAddUser dialog;
        dialog.show();
        fillForm(&dialog, typed, QStringLiteral("pw"), QStringLiteral("pw"));
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        if (same)
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("A Writer of this name already exists \n")});
        else
            QVERIFY(seams.messages.isEmpty());
        QCOMPARE(dialog.result() == QDialog::Accepted, !same);
        // One writer was there before; a refusal must leave it at that, while an accepted name
        // brings the count to two.
        QCOMPARE(writerCount(), same ? 1 : 2);
    }

    void addWriterWithEmptyPasswordsAndNameThatMakesNoFolderName()
    {
        DialogAddUser dialog;
        QCOMPARE(dialog.getDbSource(), AppFixture::basicDatabase());
        dialog.show();
        // Nothing of "..." can be used as a folder name, so the folder falls back to "writer",
        // while the login name stays exactly as typed. The empty password is valid too, as long as
        // its confirmation is equally empty.
        fillForm(&dialog, QStringLiteral("..."), QString(), QString());
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.getUser());
        QCOMPARE(dialog.getUser()->getLoginName(), QStringLiteral("..."));
        QCOMPARE(dialog.getUser()->getDirPath(), QStringLiteral("writer"));
        QVERIFY(gpMaster->checkPassword(QStringLiteral("..."), QString()));
    }

    // A writer's name becomes the name of the writer's folder, which takes
    // at most 255 bytes: a longer name is refused up front, saying how long
    // a name may be, and nothing is made. A name that just fits is taken.
    void addWriterRefusesANameLongerThanAFolderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        const QString cyrillic = QStringLiteral("\u0436"); // two bytes
        // The limit is counted in bytes, not letters: 128 letters of two bytes make 256 and are
        // one too many, while 127 make 254 and fit. A check on the number of letters would let
        // this row through.
        QTest::newRow("128 Cyrillic letters") << cyrillic.repeated(128) << false;
        QTest::newRow("127 Cyrillic letters") << cyrillic.repeated(127) << true;
        QTest::newRow("256 Latin letters") << QString(256, QLatin1Char('a')) << false;
        QTest::newRow("255 Latin letters") << QString(255, QLatin1Char('a')) << true;
        // Four bytes for each of 64 letters make 256. In a QString each of them takes two units,
        // so its size() is only 128, which would look well within the limit.
        QTest::newRow("64 letters of four bytes") << QStringLiteral("\U0001F600").repeated(64) << false;
    }

    void addWriterRefusesANameLongerThanAFolderName()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        // The folders are noted before anything is tried, so that a refusal can be shown to have
        // left no new one behind.
        const QStringList foldersBefore = QDir(DataLocation::dbFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        DialogAddUser dialog;
        dialog.show();
        // Because the passwords differ as well, the message tells which check comes first: a name
        // that is too long is reported before the mismatch, and a name that fits leaves the
        // mismatch as the only complaint.
        fillForm(&dialog, name, QStringLiteral("pw"), QStringLiteral("px")); // the passwords differ too
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        if (taken) {
            // Only the passwords are refused.
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Passwords do not match \n")});
            fillForm(&dialog, name, QStringLiteral("pw"), QStringLiteral("pw"));
            click(&dialog, QStringLiteral("OK"));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(dialog.getUser());
            QCOMPARE(dialog.getUser()->getLoginName(), name);
            // encodeName() gives the bytes in which the file system sees the name, which is what
            // the limit of 255 applies to.
            QVERIFY(QFile::encodeName(dialog.getUser()->getDirPath()).size() <= 255);
            QVERIFY(QFileInfo(DataLocation::writerFolder(dialog.getUser()->getDirPath())).isDir());
            return;
        }
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The Writer's name is too long \n")});
        const QString why = seams.messages.first().informativeText;
        QVERIFY2(why.contains(QLatin1String("at most 255 bytes")), qPrintable(why));
        QVERIFY2(!why.contains(name), qPrintable(why)); // the box stays narrow
        QVERIFY(dialog.isVisible());
        QCOMPARE(writerCount(), 0);
        QCOMPARE(QDir(DataLocation::dbFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
        // Refused the same way when made without the dialog.
        QVERIFY(!gpMaster->createUser(name, QStringLiteral("pw"), QString(), AppFixture::basicDatabase()));
        // The dialog's explanation and the text that createUser() leaves in lastError() must be
        // the same, so both ways of making a writer follow one rule.
        QCOMPARE(gpMaster->lastError(), why);
    }

    // A second writer whose name makes the same folder name as the first's
    // gets a numbered folder, still within the limit.
    void numberedWriterFolderStaysWithinTheLimit()
    {
        // Both names make the folder name of 254 letters and "_" (255 bytes).
        const QString letters(254, QLatin1Char('a'));
        KvUser *first = AppFixture::addWriter(letters + QLatin1Char('/'));
        QVERIFY(first);
        // A character that cannot stand in a folder name becomes "_": 254 letters plus "/" give
        // 254 letters plus "_", which is exactly 255 bytes. The second name, ending in ":", would
        // give the same folder.
        QCOMPARE(first->getDirPath(), letters + QLatin1Char('_'));
        KvUser *second = AppFixture::addWriter(letters + QLatin1Char(':'));
        QVERIFY2(second, qPrintable(gpMaster->lastError()));
        // The number takes the place of the last character instead of being added. Appending "1"
        // to the 255 bytes would make 256, so the base is cut to the 254 letters first, and the
        // result is 255 bytes long again.
        QCOMPARE(second->getDirPath(), letters + QLatin1Char('1'));
        QVERIFY(QFileInfo(DataLocation::writerFolder(second->getDirPath())).isDir());
    }

    void addWriterWithoutBasicDatabaseSaysSo()
    {
        QVERIFY(MasterSql::exec(QStringLiteral("DELETE FROM metadb")));
        // Emptying the table does not change what the running master object already knows, so a
        // new one that lists no "Basic Database" takes its place. The null getDbSource() below
        // confirms that the dialog finds none.
        KvDbMaster master;
        gpMaster = &master;
        DialogAddUser dialog;
        QVERIFY(!dialog.getDbSource());
        dialog.show();
        fillForm(&dialog, QStringLiteral("Ann"), QString(), QString());
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The Writer could not be created")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(writerCount(), 0);
        // gpMaster points to a local object that ends with this function, so the pointer is
        // cleared before the object is gone.
        gpMaster = nullptr;
    }

    // A new writer that the master database refuses (another program holds
    // it) is not made: the dialog stays with everything typed and says why;
    // once the master is free, OK makes the writer, once.
    void addWriterRefusedByAHeldMasterKeepsTheForm()
    {
        DialogAddUser dialog;
        dialog.show();
        fillForm(&dialog, QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("pw"), QStringLiteral("a cat"));
        // A second holder takes the write lock on the master database's file, so the program's own
        // attempt to write meets a locked database. The dialog was filled in before this and shows
        // what becomes of the typing.
        WriteLock hold(DataLocation::masterDbFile(), MasterSql::db());
        QVERIFY(hold.isHeld());
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The Writer could not be created")});
        QVERIFY2(seams.messages.first().informativeText.contains(QLatin1String("database is locked")),
                 qPrintable(seams.messages.first().informativeText));
        // Said in a bar of the dialog, whose fields keep the typing.
        QVERIFY(seams.isNotice(0));
        QVERIFY(NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
        QVERIFY(dialog.isVisible());
        QCOMPARE(writerCount(), 0);
        QCOMPARE((QStringList{field(&dialog, "firstField")->text(), field(&dialog, "passwordField")->text(),
                              field(&dialog, "confirmationField")->text(), field(&dialog, "hintField")->text()}),
                 (QStringList{"Ann", "pw", "pw", "a cat"}));

        hold.release();
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Still the one message from the refused attempt: the successful second OK added none. The
        // count of one writer after it shows that the first attempt had left nothing half made.
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(writerCount(), 1);
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("pw")));
    }

    // A writer that cannot be made is refused with the cause that was met,
    // and only that one: the master database held by another program is no
    // missing "Basic Database" and no folder that cannot be made.
    void addWriterNamesTheCauseItMet_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("the master database held") << "held";
        QTest::newRow("no Basic Database listed") << "unlisted";
        QTest::newRow("the Basic Database's file missing") << "file";
        QTest::newRow("the folder cannot be made") << "folder";
    }

    void addWriterNamesTheCauseItMet()
    {
        QFETCH(QString, cause);
        // Declared at function level, outside the branch that uses it, so that it lives as long as
        // gpMaster may point to it. The other rows leave gpMaster as it is.
        KvDbMaster withoutBasicDatabase;
        if (cause == QLatin1String("unlisted")) {
            QVERIFY(MasterSql::exec(QStringLiteral("DELETE FROM metadb")));
            gpMaster = &withoutBasicDatabase;
        }
        // The path is asked for before the file is removed, and it is needed again for the
        // expected message, which names the missing file.
        const QString basicFile = gpMaster->filePathFor(AppFixture::basicDatabase());
        if (cause == QLatin1String("file"))
            QVERIFY(QFile::remove(basicFile));
        // Something that is no folder where the Writer's folder would be made.
        const QString folder = DataLocation::writerFolder(QStringLiteral("ann"));
        // The link points to a target that does not exist, but it still occupies the name, so no
        // folder can be made there. The folder name "ann" is the one that the writer name "Ann"
        // leads to.
        if (cause == QLatin1String("folder"))
            QVERIFY(QFile::link(QStringLiteral("nowhere"), folder));
        // Held through a pointer because only one row needs the lock, while it has to last beyond
        // the block that takes it, until the click has been answered.
        std::unique_ptr<WriteLock> hold;
        if (cause == QLatin1String("held")) {
            hold = std::make_unique<WriteLock>(DataLocation::masterDbFile(), MasterSql::db());
            QVERIFY(hold->isHeld());
        }
        // Maps each cause to the complete explanation expected for it. Comparing the whole text,
        // not a part of it, is what shows that no second cause is named along with the real one.
        const QMap<QString, QString> said{
            {QStringLiteral("held"), QStringLiteral("The master database did not accept the change: database is "
                                                    "locked.")},
            {QStringLiteral("unlisted"), QStringLiteral("The \"Basic Database\", of which a new Writer's first "
                                                        "database is a copy, is not in the list of databases.")},
            {QStringLiteral("file"), QStringLiteral("The new Writer's first database, a copy of the \"Basic "
                                                    "Database\", could not be made. The database file \"%1\" "
                                                    "does not exist.")
                                         .arg(basicFile)},
            {QStringLiteral("folder"), QStringLiteral("The Writer's folder \"%1\" cannot be made: check that the "
                                                      "data folder can be written to.")
                                           .arg(folder)},
        };

        DialogAddUser dialog;
        dialog.show();
        fillForm(&dialog, QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("pw"));
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The Writer could not be created")});
        QCOMPARE(seams.messages.first().informativeText, said.value(cause));
        QVERIFY(dialog.isVisible());
        QCOMPARE(writerCount(), 0);
        // Where the folder could have been made, none may be left after the failure, whether it
        // was never made or was taken away again.
        if (cause != QLatin1String("folder"))
            QVERIFY(!QFileInfo::exists(folder));
        // As the substitute master is a local object, the global pointer must let go of it before
        // the function returns.
        if (gpMaster == &withoutBasicDatabase)
            gpMaster = nullptr;
    }

    // ---- Change password ----

    void changePasswordRefusals_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("button");
        // The two refusals differ in their button as well as in their text: Ok for a wrong current
        // password, Close for passwords that do not match. The button is kept as an int so that it
        // fits a plain data column.
        QTest::newRow("current in other case") << "SECRET"
                                               << "new"
                                               << "The value for your current password is incorrect \n\n"
                                               << int(QMessageBox::Ok);
        QTest::newRow("confirmation in other case") << "secret"
                                                    << "NEW"
                                                    << "Passwords do not match \n"
                                                    << int(QMessageBox::Close);
    }

    void changePasswordRefusals()
    {
        QFETCH(QString, current);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(int, button);
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        DialogChangePassword dialog;
        dialog.show();
        fillForm(&dialog, current, QStringLiteral("new"), confirmation);
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(seams.messageTexts(), QStringList{message});
        QCOMPARE(int(seams.messages.first().buttons), button);
        QVERIFY(dialog.isVisible());
    }

    void changePasswordAcceptsSamePasswordAndNeedsWriter()
    {
        // With no writer logged in, OK has nothing to work on: the dialog stays open and no
        // message appears.
        DialogChangePassword noWriter;
        noWriter.show();
        SeamRecorder seams;
        click(&noWriter, QStringLiteral("OK"));
        QVERIFY(noWriter.isVisible());
        QVERIFY(seams.messages.isEmpty());

        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        DialogChangePassword dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Your Password"));
        // The first field holds the current password and hides its letters, whereas the hint is
        // meant to be read while it is typed and is shown plainly.
        QCOMPARE(field(&dialog, "firstField")->echoMode(), QLineEdit::Password);
        QCOMPARE(field(&dialog, "hintField")->echoMode(), QLineEdit::Normal);
        dialog.show();
        // The new password equals the current one. This is not refused; only the match with the
        // confirmation and the correct current password count.
        fillForm(&dialog, QStringLiteral("secret"), QStringLiteral("secret"), QStringLiteral("secret"));
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getOldPassword(), QStringLiteral("secret"));
    }

    void baseWindowChangesPasswordTwice()
    {
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        WindowMain window;
        // Each entry is the new password of one round and the current password of the next:
        // "secret", set by the fixture, becomes the quoted text, and that becomes "third". The
        // quotes of both kinds would break an SQL statement put together without care for them.
        const QStringList passwords{QStringLiteral("secret"), QStringLiteral("it's \"new\""), QStringLiteral("third")};
        for (int i = 1; i < passwords.size(); ++i) {
            const QString current = passwords.at(i - 1);
            const QString next = passwords.at(i);
            // Both passwords are captured by value, so the handler does not depend on the loop's
            // variables. It is set anew in each round, for the dialog which changePassword() is
            // about to open.
            AppFixture::whenModal<DialogChangePassword>([current, next](DialogChangePassword *d) {
                fillForm(d, current, next, next, QString());
                click(d, QStringLiteral("OK"));
            });
            SeamRecorder seams;
            window.changePassword();
            QVERIFY(seams.messages.isEmpty());
            QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), next));
            // The old password must stop working, not merely the new one start to; otherwise a
            // change that was never stored over the old value would go unnoticed.
            QVERIFY(!gpMaster->checkPassword(QStringLiteral("Ann"), current));
        }
        // The fixture gave Ann a hint, but both rounds filled the hint field with nothing, and the
        // change stores what the field holds.
        QCOMPARE(gpMaster->getPasswordHint(QStringLiteral("Ann")), QString());

        // The form is filled correctly, with the right current password and matching new ones, so
        // Cancel is the only reason why nothing changes.
        AppFixture::whenModal<DialogChangePassword>([](DialogChangePassword *d) {
            fillForm(d, QStringLiteral("third"), QStringLiteral("x"), QStringLiteral("x"));
            click(d, QStringLiteral("Cancel"));
        });
        window.changePassword();
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("third")));
    }

    // The hint field shows the hint as stored, so that changing only the
    // password keeps it; the change stores what the field holds.
    void changePasswordKeepsOrChangesTheHint_data()
    {
        // The null string of the first row and the empty one of the last mean different things:
        // null leaves the field alone, while "" empties it on purpose.
        QTest::addColumn<QString>("hint"); // typed over the hint; null: left as shown
        QTest::addColumn<QString>("stored");
        QTest::newRow("password only") << QString() << "hint for Ann";
        QTest::newRow("hint changed") << "the cat's name"
                                      << "the cat's name";
        QTest::newRow("hint emptied") << ""
                                      << "";
    }
    void changePasswordKeepsOrChangesTheHint()
    {
        QFETCH(QString, hint);
        QFETCH(QString, stored);
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        WindowMain window;
        QString shown;
        AppFixture::whenModal<DialogChangePassword>([&shown, hint](DialogChangePassword *d) {
            // The hint is read before anything is typed, so the test sees what the dialog itself
            // put there.
            shown = field(d, "hintField")->text();
            field(d, "firstField")->setText(QStringLiteral("secret"));
            field(d, "passwordField")->setText(QStringLiteral("new"));
            field(d, "confirmationField")->setText(QStringLiteral("new"));
            // Tests for null and not for empty, because the row that empties the hint carries an
            // empty string which has to be typed into the field like the others.
            if (!hint.isNull())
                field(d, "hintField")->setText(hint);
            click(d, QStringLiteral("OK"));
        });
        SeamRecorder seams;
        window.changePassword();
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(shown, QStringLiteral("hint for Ann"));
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("new")));
        QCOMPARE(gpMaster->getPasswordHint(QStringLiteral("Ann")), stored);
    }

    // A change the master database refuses (another program holds it) says
    // why and keeps the dialog open with the fields as typed; once the
    // database is free, OK stores them.
    void refusedPasswordChangeSaysWhyAndKeepsTheFields()
    {
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        DialogChangePassword dialog;
        dialog.show();
        fillForm(&dialog, QStringLiteral("secret"), QStringLiteral("new"), QStringLiteral("new"),
                 QStringLiteral("my new hint"));
        WriteLock hold(DataLocation::masterDbFile(), MasterSql::db());
        QVERIFY(hold.isHeld());
        SeamRecorder seams;
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("Your password could not be changed")});
        QVERIFY(seams.isNotice(0));
        QVERIFY(NoticeBars::find(&dialog, QLatin1String(Notices::kSaveRefused)));
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The master database did not accept the change: database is locked. The password "
                                "and the password hint stay as they were."));
        QVERIFY(dialog.isVisible());
        // Rejected is the value a dialog has before it is closed, so together with its being
        // visible this shows that OK did not finish it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(field(&dialog, "firstField")->text(), QStringLiteral("secret"));
        QCOMPARE(field(&dialog, "passwordField")->text(), QStringLiteral("new"));
        QCOMPARE(field(&dialog, "confirmationField")->text(), QStringLiteral("new"));
        QCOMPARE(field(&dialog, "hintField")->text(), QStringLiteral("my new hint"));
        // The old password is still valid, as the message promises: the refused change stored no
        // part of itself.
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("secret")));

        hold.release();
        click(&dialog, QStringLiteral("OK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("new")));
        QCOMPARE(gpMaster->getPasswordHint(QStringLiteral("Ann")), QStringLiteral("my new hint"));
    }

    // ---- Return in a field ----

    void returnInAFieldPressesOk_data()
    {
        QTest::addColumn<QString>("dialog");
        // In these rows a notice bar has been added to the dialog before the walk starts, which
        // might otherwise disturb the tab order or the default button.
        QTest::addColumn<bool>("refusedFirst"); // OK refused once (the master database held): a bar shows
        QTest::newRow("login") << "login" << false;
        QTest::newRow("add writer") << "add writer" << false;
        QTest::newRow("add writer, after a refusal bar") << "add writer" << true;
        QTest::newRow("change password") << "change password" << false;
        QTest::newRow("change password, after a refusal bar") << "change password" << true;
    }

    // Return in a field presses OK, the dialog's default, also after Tab
    // went round the form through OK and Cancel: a button that had the
    // keyboard is no default once the keyboard has left it.
    void returnInAFieldPressesOk()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, refusedFirst);
        std::unique_ptr<QDialog> shown;
        QLineEdit *start = nullptr; // the field the writer tabs on from
        if (dialog == QLatin1String("login")) {
            QVERIFY(AppFixture::addWriter(QStringLiteral("Ann")));
            shown = std::make_unique<DialogLogin>(nullptr);
            start = field(shown.get(), "passwordField");
            start->setText(QStringLiteral("secret"));
        } else {
            shown = filledPasswordForm(dialog);
            QVERIFY(shown);
            start = field(shown.get(), "hintField");
        }
        shown->show();
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        SeamRecorder seams;
        if (refusedFirst) {
            // The lock lives only inside this block. Once the block ends, the master database is
            // free, so that the Return pressed later can succeed.
            WriteLock hold(DataLocation::masterDbFile(), MasterSql::db());
            QVERIFY(hold.isHeld());
            click(shown.get(), QStringLiteral("OK"));
            QVERIFY(NoticeBars::find(shown.get(), QLatin1String(Notices::kSaveRefused)));
            QVERIFY(shown->isVisible());
        }
        QPushButton *ok = AppFixture::button(shown.get(), QStringLiteral("OK"));
        QPushButton *cancel = AppFixture::button(shown.get(), QStringLiteral("Cancel"));
        QVERIFY(ok && cancel);
        // The spies are attached after the refused click, which therefore is not counted: the
        // single click expected at the end is the one that Return causes.
        QSignalSpy cancelled(cancel, &QPushButton::clicked);
        QSignalSpy pressed(ok, &QPushButton::clicked);

        // Tab on round the form, through OK and Cancel, to the next field.
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(shown->focusWidget(), start);
        bool okHadKeyboard = false;
        bool cancelHadKeyboard = false;
        // True when the keyboard is in a plain line edit. The line edit inside an editable combo
        // box does not count, so in the login the walk goes on past the writer box to the password
        // field.
        const auto inField = [&shown] {
            auto *edit = qobject_cast<QLineEdit *>(shown->focusWidget());
            return edit && !qobject_cast<QComboBox *>(edit->parentWidget());
        };
        // Goes on until Cancel has had the keyboard and the focus is back in a field. The bound of
        // 40 ends the loop if the focus gets stuck, and the check after it then fails instead of
        // the test hanging.
        for (int tab = 0; tab < 40 && !(cancelHadKeyboard && inField()); ++tab) {
            QTest::keyClick(shown->windowHandle(), Qt::Key_Tab);
            okHadKeyboard = okHadKeyboard || shown->focusWidget() == ok;
            cancelHadKeyboard = cancelHadKeyboard || shown->focusWidget() == cancel;
        }
        QVERIFY(okHadKeyboard && cancelHadKeyboard && inField());
        // In a dialog, a push button may become the default while it has the focus. After the walk
        // the role must be back with OK; if it had stayed with Cancel, Return would throw away the
        // form.
        QVERIFY(ok->isDefault());
        QVERIFY(!cancel->isDefault());

        QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(shown->result(), int(QDialog::Accepted));
        QVERIFY(!shown->isVisible());
        // Beyond closing, the forms must have done their work: the added writer can log in with
        // the typed password, and the change dialog holds the new one. For the login, the accepted
        // result says enough.
        if (dialog == QLatin1String("add writer"))
            QVERIFY(gpMaster->checkPassword(QStringLiteral("Ann"), QStringLiteral("pw")));
        else if (dialog == QLatin1String("change password"))
            QCOMPARE(qobject_cast<DialogChangePassword *>(shown.get())->getNewPassword(), QStringLiteral("new"));
    }

    // Return (or Enter) in any field of the login presses OK at once, the
    // writer box included, an editable box that would keep the key to take
    // its selected text or its inline completion. The walk: the password
    // typed, Tab four times (through the hint, OK and Cancel, back to the
    // writer box, whose text is then selected), then Return.
    void returnInAnyLoginFieldLogsIn_data()
    {
        // The login has seven stops for Tab, counted from the password field: 4 steps lead to the
        // writer box, 6 to the description, and 7 back to the password field.
        QTest::addColumn<int>("tabs");          // pressed after the password
        QTest::addColumn<QString>("retyped");   // then typed where the keyboard is
        QTest::addColumn<QString>("focused");   // what has the keyboard at Return
        QTest::addColumn<bool>("nameSelected"); // the writer box's text selected at Return
        QTest::addColumn<int>("key");
        QTest::newRow("password field") << 0 << QString() << "passwordField" << false << int(Qt::Key_Return);
        QTest::newRow("password field, Enter") << 0 << QString() << "passwordField" << false << int(Qt::Key_Enter);
        QTest::newRow("writer box after Tab round the form (its text selected)")
            << 4 << QString() << "writerBox" << true << int(Qt::Key_Return);
        QTest::newRow("writer box after Tab round the form, Enter")
            << 4 << QString() << "writerBox" << true << int(Qt::Key_Enter);
        // Typing "an" replaces the selected name, and the box completes it to Ann's name with the
        // added letter selected. Return must take the completed name and log in at once instead of
        // only accepting the completion.
        QTest::newRow("writer box, name retyped in part (completed inline)")
            << 4 << "an"
            << "writerBox" << true << int(Qt::Key_Return);
        // With the whole name typed nothing is left to complete, so no text is selected when
        // Return comes.
        QTest::newRow("writer box, name retyped whole") << 4 << "Ann"
                                                        << "writerBox" << false << int(Qt::Key_Return);
        // "b" is completed to Bea, who is not the writer the dialog started with, so the login id
        // shows whether the completed name is really the one used.
        QTest::newRow("writer box, other writer's name retyped in part") << 4 << "b"
                                                                         << "writerBox" << true << int(Qt::Key_Return);
        QTest::newRow("writer's description (read only)")
            << 6 << QString() << "descriptionBox" << false << int(Qt::Key_Return);
        QTest::newRow("password field after Tab all round the form")
            << 7 << QString() << "passwordField" << false << int(Qt::Key_Return);
    }

    void returnInAnyLoginFieldLogsIn()
    {
        QFETCH(int, tabs);
        QFETCH(QString, retyped);
        QFETCH(QString, focused);
        QFETCH(bool, nameSelected);
        QFETCH(int, key);
        QVERIFY(AppFixture::addWriter(QStringLiteral("Ann")));
        QVERIFY(AppFixture::addWriter(QStringLiteral("Bea")));
        // With Ann recorded as the last writer, the dialog opens with her name chosen and the
        // keyboard in the password field, which is where the counting of the Tab steps starts.
        QVERIFY(gpMaster->saveStartupValue(QStringLiteral("last_username"), QStringLiteral("Ann")));
        DialogLogin login;
        login.show();
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        auto *box = login.findChild<QComboBox *>(QStringLiteral("writerBox"));
        QPushButton *ok = AppFixture::button(&login, QStringLiteral("OK"));
        QPushButton *cancel = AppFixture::button(&login, QStringLiteral("Cancel"));
        QSignalSpy pressed(ok, &QPushButton::clicked);
        QSignalSpy cancelled(cancel, &QPushButton::clicked);
        SeamRecorder seams;

        QTRY_COMPARE(QApplication::focusWidget(), field(&login, "passwordField"));
        for (const char letter : QByteArrayLiteral("secret"))
            QTest::keyClick(login.windowHandle(), letter);
        for (int tab = 0; tab < tabs; ++tab)
            QTest::keyClick(login.windowHandle(), Qt::Key_Tab);
        // The first letter replaces the name, since Tab left the box's text selected. An empty
        // string sends no keys, so the rows without a retyped name skip this.
        for (const QChar letter : retyped)
            QTest::keyClick(login.windowHandle(), letter.toLatin1());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE((box->isAncestorOf(focus) ? box : focus)->objectName(), focused);
        QCOMPARE(box->lineEdit()->hasSelectedText(), nameSelected);
        // The name is read before Return is pressed, as it stands in the box at that moment,
        // completion included; it decides below whose id is expected.
        const QString writer = box->currentText();

        // Enter is the key on the number pad and carries the keypad modifier, as a real keyboard
        // sends it; Return comes without one.
        QTest::keyClick(login.windowHandle(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(pressed.count(), 1);
        const bool bea = writer.compare(QStringLiteral("Bea"), Qt::CaseInsensitive) == 0;
        // The password was typed first, so this confirms that neither the Tab steps nor the
        // retyped letters ended up in its field.
        QCOMPARE(field(&login, "passwordField")->text(), QStringLiteral("secret"));
        QVERIFY2(bea || writer.compare(QStringLiteral("Ann"), Qt::CaseInsensitive) == 0, qPrintable(writer));
        // Both have the password "secret": OK logs in whichever was named.
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!login.isVisible());
        QCOMPARE(login.getUserLoginId(), gpMaster->getUser(writer)->getId());
        QVERIFY(seams.messages.isEmpty());
    }

    // Return in each field of the add-writer and change-password forms
    // presses OK at once.
    void returnInEachPasswordFormFieldPressesOk_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("fieldName");
        // Two dialogs with the same four field names give eight rows, named for example "add
        // writer: hintField".
        for (const char *dialog : {"add writer", "change password"}) {
            for (const char *name : {"firstField", "passwordField", "confirmationField", "hintField"})
                QTest::addRow("%s: %s", dialog, name) << dialog << name;
        }
    }

    void returnInEachPasswordFormFieldPressesOk()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, fieldName);
        std::unique_ptr<QDialog> shown;
        shown = filledPasswordForm(dialog);
        QVERIFY(shown);
        shown->show();
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        SeamRecorder seams;
        QSignalSpy pressed(AppFixture::button(shown.get(), QStringLiteral("OK")), &QPushButton::clicked);
        // The temporary byte array lives until the end of the whole statement, so the pointer into
        // it is valid while field() searches.
        QLineEdit *start = field(shown.get(), fieldName.toLatin1().constData());
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(shown->result(), int(QDialog::Accepted));
        QVERIFY(!shown->isVisible());
    }

    // ---- The boxes as shown ----

    // The program's own markup shows formatted, never as tags.
    void ownMarkupShownFormatted_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::newRow("wrong password") << "wrong password"
                                        << "Invalid password for this Writer"
                                        << "Note that the password is case-sensitive";
        // The add-writer and the change-password forms explain a mismatch in the same words, so
        // both rows share this text. It is written without tags, as the reader should see it.
        const QString differ = QStringLiteral("The text that you entered for the Password does not match the text that "
                                              "you entered for the Password Confirm. Note that passwords are "
                                              "case-sensitive.");
        QTest::newRow("new writer's passwords differ") << "add writer"
                                                       << "Passwords do not match" << differ;
        QTest::newRow("new passwords differ") << "change password"
                                              << "Passwords do not match" << differ;
    }

    void ownMarkupShownFormatted()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        AppFixture::logInNewWriter(QStringLiteral("Ann"));
        DialogLogin login;
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(QStringLiteral("Ann"));
        DialogAddUser add;
        // The name is one that nobody has and the passwords differ in one letter, so the mismatch
        // is the only thing the form can be refused for.
        fillForm(&add, QStringLiteral("Ben"), QStringLiteral("pw"), QStringLiteral("px"));
        DialogChangePassword change;
        fillForm(&change, QStringLiteral("secret"), QStringLiteral("new"), QStringLiteral("NEW"));
        // All three dialogs are built for each row, but only the function chosen by the row is
        // run. The functions refer to the local dialogs, which outlive the call further down.
        const QMap<QString, std::function<void()>> show{
            {QStringLiteral("wrong password"), [&] { click(&login, QStringLiteral("OK")); }},
            {QStringLiteral("add writer"), [&] { click(&add, QStringLiteral("OK")); }},
            {QStringLiteral("change password"), [&] { click(&change, QStringLiteral("OK")); }},
        };
        const ShownMessageBox seen = ShownMessageBoxes::read(show.value(box));
        QVERIFY(seen.shown);
        QCOMPARE(seen.textFormat, Qt::RichText);
        // The messages may carry blanks and line breaks at their ends, such as the " \\n" after
        // "Passwords do not match"; they do not matter for what is read, so they are trimmed.
        QCOMPARE(seen.text.trimmed(), text);
        if (!informative.isEmpty())
            QCOMPARE(seen.informativeFormat, Qt::RichText);
        QCOMPARE(seen.informativeText.trimmed(), informative);
    }

    // A writer's text inside the program's markup shows as written.
    void writerTextInHintShownAsWritten_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::newRow("tags") << "<b>x</b>";
        // Read as markup, this would appear as a lone "&". It must come out as the five characters
        // that the writer typed.
        QTest::newRow("entity") << "&amp;";
        QTest::newRow("script") << "<script>alert(1)</script>";
        // A "<" that starts no tag and a bare "&&" are what a lenient markup reader might swallow
        // or change.
        QTest::newRow("comparison") << "a < b && c > d";
    }

    void writerTextInHintShownAsWritten()
    {
        QFETCH(QString, hint);
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Anna"), QStringLiteral("pw"), QString(), hint));
        gpMaster->initializeUsers();
        DialogLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("writerBox"))->setEditText(QStringLiteral("anna"));
        const ShownHint seen = clickPasswordHint(&login);
        QVERIFY(seen.shown);
        QCOMPARE(seen.hint, hint);
    }

    // A writer's description shows at the login as written, its line
    // breaks kept.
    void loginShowsTheDescriptionsLines_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lines") << "Ann's journal\nsince 2009"
                               << "Ann's journal\nsince 2009";
        // Both "\\r\\n" and a lone "\\r" count as one line break and come out as "\\n", so the
        // three words stand on three lines with no empty line between them.
        QTest::newRow("lines of elsewhere") << "one\r\ntwo\rthree"
                                            << "one\ntwo\nthree";
        QTest::newRow("markup and lines") << "<b>bold</b>\n&amp;"
                                          << "<b>bold</b>\n&amp;";
    }

    void loginShowsTheDescriptionsLines()
    {
        QFETCH(QString, description);
        QFETCH(QString, shown);
        QVERIFY(AppFixture::insertWriter(3, QStringLiteral("Anna"), QStringLiteral("pw"), description));
        gpMaster->initializeUsers();
        // The login shows a description only for the recorded last writer, so Anna has to be set
        // as that one before the dialog is built.
        QVERIFY(MasterSql::exec(QStringLiteral("UPDATE startup SET value = 'Anna' WHERE field = 'last_username'")));
        DialogLogin login;
        QCOMPARE(login.findChild<QTextEdit *>(QStringLiteral("descriptionBox"))->toPlainText(), shown);
    }

    // ---- Writers ----

    void writersDialogShowsChosenWriter()
    {
        KvUser *ben = AppFixture::addWriter(QStringLiteral("Ben"));
        KvUser *ann = AppFixture::addWriter(QStringLiteral("Ann"));
        ann->setDescription(QStringLiteral("Ann writes"));
        QVERIFY(gpMaster->saveUser(ann));
        // A writer stored under id 0 is in the table but must not be listed. That explains the two
        // counts further down: two entries in the dialog's list, but three rows in the table.
        QVERIFY(AppFixture::insertWriter(0, QStringLiteral("Zero"), QStringLiteral("pw"), QString()));
        gpMaster->initializeUsers();
        DialogWriters dialog(nullptr, 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Remove Writer"));
        auto *writers = dialog.findChild<QListWidget *>(QStringLiteral("writersList"));
        auto *databases = dialog.findChild<QListWidget *>(QStringLiteral("databasesList"));
        QCOMPARE(writers->count(), 2); // the writer with id 0 is left out
        // Nothing was clicked yet: the first entry is chosen when the dialog opens, and that is
        // Ben, who was added first.
        QCOMPARE(dialog.getChosenWriter()->getId(), ben->getId());
        QCOMPARE(field(&dialog, "loginField")->text(), QStringLiteral("Ben"));
        QCOMPARE(field(&dialog, "folderField")->text(), QStringLiteral("ben"));
        QCOMPARE(databases->count(), 2);
        // Entry 0 is the "Basic Database" that each writer's list starts with, so the writer's own
        // database is at index 1.
        QCOMPARE(databases->item(1)->text(), QStringLiteral("Database for Ben"));

        // Choosing another row has to refresh the databases and the description together;
        // leftovers of Ben would show in the checks that follow.
        writers->setCurrentRow(1);
        QCOMPARE(dialog.getChosenWriter()->getId(), ann->getId());
        QCOMPARE(databases->item(1)->text(), QStringLiteral("Database for Ann"));
        QCOMPARE(dialog.findChild<QTextEdit *>()->toPlainText(), QStringLiteral("Ann writes"));

        // Removing is not offered: the button and the box change nothing.
        dialog.findChild<QToolButton *>()->click();
        QCOMPARE(writerCount(), 3);
        // The index passed is invalid, yet the dialog closes as accepted, so the slot does not
        // depend on which entry was double-clicked.
        dialog.itemDoubleClicked(QModelIndex());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

// The test classes with Q_OBJECT stand in this .cpp file, so the .moc file with their meta-object
// code has to be included after them.
MERIDANE_TEST_MAIN(TestWriterDialogs)
#include "tst_writerdialogs.moc"
