// The keys of the program's forms, pressed as the writer presses them:
// Return in a field of a form presses OK, never another of its buttons
// ("Select...", Cancel); Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab move on
// from a form's box of several lines (a description, notes, a prompt), which
// takes none of them as a tab.
#include "../journals/entryeditorsupport.h"
#include "../libraries/addressbookfixture.h"
#include "../todos/todofixture.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "allwindows.h"
#include "app/dialogdbexternal.h"
#include "app/dialogdbselect.h"
#include "app/kvwindowcounts.h"
#include "journals/dialogbigday.h"
#include "journals/dialogexportimport.h"
#include "journals/htmleditorform.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "records/dialognumberunits.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "todos/windowmgrtodos.h"
#include "widgets/dialoggeneric.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace LibraryFixture;

namespace {

// A window or dialog shown and active, with the widget a row is about.
struct Form
{
    // Left null for the entry editor, which is closed through an entry in held instead. Code that
    // needs the window therefore asks field for it with window().
    std::shared_ptr<QWidget> window;
    // Null when formNamed gave up part way, and it turns null by itself if the widget is deleted.
    // A test checks it before going on.
    QPointer<QWidget> field;
    std::vector<std::shared_ptr<void>> held; // what the window needs while it lives
};

// The two box classes share no text method and neither derives from the other, so each is tried in
// turn. Null or any other kind of widget gives an empty string.
QString textOf(const QWidget *box)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    return QString();
}

// Returns false when the window does not become active within the wait. Keyboard focus, which both
// tests read through QApplication::focusWidget(), depends on an active window.
bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// What has the keyboard after the key, pressed into the window as the writer does.
QWidget *press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key goes to the native window rather than to a widget, so Qt picks the receiver by
    // focus, as with a real keyboard. windowHandle() is null until the window has been created, so
    // it must be a top-level window already shown.
    QTest::keyClick(window->windowHandle(), key, modifiers);
    return QApplication::focusWidget();
}

} // namespace

// Two table-driven tests share the builders dialogNamed and formNamed. Qt Test runs init and
// cleanup around each row, so every row gets its own cache and seam recorder, and a window built
// by one row must be gone or hidden before the next.
class TestFormKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    // The deleter that formNamed stores for the entry editor uses this, so it has to outlive the
    // Form. It does: the Form is a local of the test function, and cleanup resets the recorder
    // afterwards.
    std::unique_ptr<SeamRecorder> m_seams;
    QWidget m_owner; // the opener of the dialogs that need one

    // ---- The dialogs of the Return table ----

    std::shared_ptr<QDialog> dialogNamed(const QString &name)
    {
        // The names are compared one by one, and one that matches none falls through to the
        // generic dialog at the end. A misspelt row therefore tests DialogGeneric instead of
        // failing here.
        if (name == QLatin1String("external database"))
            return std::make_shared<DialogDbExternal>(nullptr);
        if (name == QLatin1String("big day"))
            return std::make_shared<DialogBigday>(nullptr);
        if (name == QLatin1String("category export"))
            return std::make_shared<DialogExportImport>(&m_owner);
        if (name == QLatin1String("measurement units"))
            return std::make_shared<DialogNumberUnits>(nullptr, true);
        if (name == QLatin1String("template chooser"))
            return std::make_shared<DialogSelectTemplate>(nullptr);
        if (name == QLatin1String("template folder chooser"))
            return std::make_shared<DialogSelectTemplateFolder>(nullptr);
        if (name == QLatin1String("database chooser"))
            return std::make_shared<DialogDbSelect>(nullptr, -1);
        auto dialog = std::make_shared<DialogGeneric>(&m_owner);
        dialog->setLabel1(QStringLiteral("Name:"));
        dialog->setLabel2(QStringLiteral("Place:"));
        dialog->setLabel3(QStringLiteral("Description:"));
        return dialog;
    }

    // ---- The forms of the Tab table ----

    Form formNamed(const QString &name)
    {
        // Every early return below comes before field is set, so a failed step hands back a null
        // field and the test stops at its check of it.
        Form f;
        if (name == QLatin1String("generic dialog")) {
            f.window = dialogNamed(QStringLiteral("generic"));
            // Found by type alone, so this is the first QTextEdit among the descendants. A
            // QPlainTextEdit would not match, as it is a separate class.
            f.field = f.window->findChild<QTextEdit *>();
        } else if (name == QLatin1String("external database")) {
            f.window = dialogNamed(name);
            f.field = f.window->findChild<QTextEdit *>(QStringLiteral("descriptionField"));
        } else if (name == QLatin1String("category export")) {
            f.window = dialogNamed(name);
            f.field = f.window->findChild<QTextEdit *>();
        } else if (name == QLatin1String("big day")) {
            f.window = dialogNamed(name);
            f.field = f.window->findChild<QTextEdit *>(QStringLiteral("phraseField"));
        } else if (name == QLatin1String("insert HTML")) {
            auto dialog = std::make_shared<QDialog>();
            // The generated object only points at the widgets; setupUi makes them children of the
            // dialog, which deletes them. The object is kept in held beside the dialog.
            auto form = std::make_shared<HtmlEditorUi::Ui_Dialog>();
            form->setupUi(dialog.get());
            f.window = dialog;
            f.held.push_back(form);
            f.field = form->plainTextEdit;
        } else if (name == QLatin1String("to-do notes")) {
            // Put in place before the to-dos are made and before the window is built, so both
            // steps run under the fixed clock, which then stays until the Form goes.
            f.held.push_back(std::make_shared<FixedClock>(TodoFixture::kNow));
            if (!TodoFixture::makeTodos())
                return f;
            auto manager = std::make_shared<WindowMgrTodos>();
            f.window = manager;
            // Shown here rather than at the common end of the method, because the clicks that
            // follow need a live window. The later step skips windows that are already visible.
            if (!showActive(manager.get()))
                return f;
            named(manager.get(), "allTodosButton")->click();
            TodoFixture::clickTodo(manager.get(), 1);
            f.field = manager->findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
        } else if (name == QLatin1String("contact notes") || name == QLatin1String("place notes")) {
            // One flag picks both the data and the window, so they cannot disagree: "contact
            // notes" gives contacts, "place notes" gives places.
            const bool contacts = name.startsWith(QLatin1String("contact"));
            // Evaluated left to right: the bookmarks are added first, then the contacts or the
            // places, and the second step is not tried if the first fails.
            if (!AddressBookFixture::addBookmarks()
                || !(contacts ? AddressBookFixture::addContacts() : AddressBookFixture::addPlaces()))
                return f;
            // Each branch is wrapped as a pointer to QWidget because the conditional operator
            // needs one common type, which pointers to two different window classes do not have.
            f.window = contacts ? std::shared_ptr<QWidget>(new WindowContacts(nullptr))
                                : std::shared_ptr<QWidget>(new WindowPlaces(nullptr));
            if (!showActive(f.window.get()))
                return f;
            AddressBookFixture::clickItemRow(f.window.get(), 101);
            f.field = f.window->findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
        } else if (name == QLatin1String("bookmark description")) {
            if (!addBookmarkLibrary() || !openBookmarkLibraryAtStart(2))
                return f;
            f.window = std::shared_ptr<QWidget>(new WindowBookmarks(nullptr, BD_NONE));
            if (!showActive(f.window.get()))
                return f;
            // The order matters: the folder is clicked first, and only then is item 101 looked up
            // in the list, so the lookup sees what the list holds after that click.
            auto *folders = child<QTreeWidget>(f.window.get(), "folderTree");
            auto *items = child<QTreeWidget>(f.window.get(), "itemList");
            clickItem(folders, itemWithId(folders, 12));
            clickItem(items, itemWithId(items, 101, 3));
            f.field = f.window->findChild<QPlainTextEdit *>(QStringLiteral("descriptionEdit"));
        } else if (name.startsWith(QLatin1String("prompt manager"))) {
            if (!addPromptLibrary() || !openPromptLibraryAtStart(2))
                return f;
            f.window = std::shared_ptr<QWidget>(new WindowPrompts(nullptr));
            if (!showActive(f.window.get()))
                return f;
            auto *list = child<QListWidget>(f.window.get(), "promptList");
            list->setCurrentRow(0);
            // The end of the row name chooses the box: "prompt manager: prompt text" ends in
            // "text" and gives promptText, while another ending gives selectedPromptBox.
            f.field = f.window->findChild<QTextEdit *>(name.endsWith(QLatin1String("text"))
                                                           ? QStringLiteral("promptText")
                                                           : QStringLiteral("selectedPromptBox"));
        } else if (name.startsWith(QLatin1String("entry editor"))) {
            // The editor is closed by a shared pointer to nothing: its deleter runs when the last
            // copy goes, even though the pointer is null. It is added before the check for a null
            // editor, so closeAll runs at the end of the test on that path too, and also when a
            // check in the test returns early.
            QPointer<WindowJEdit> editor = EntryEditor::open(0);
            // Closed, discarding what it holds, before the cache goes.
            f.held.push_back(
                std::shared_ptr<void>(nullptr, [this, editor](void *) mutable { EntryEditor::closeAll(*m_seams); }));
            if (!editor)
                return f;
            f.field = editor->findChild<QTextEdit *>(
                name.endsWith(QLatin1String("prompt")) ? QStringLiteral("promptEdit") : QStringLiteral("summaryText"));
            // The button is a toggle, so it is pressed only while the box is hidden; pressed
            // otherwise, it would fold away the box the test needs.
            if (f.field && !f.field->isVisible()) // the folded areas above the page shown
                named(editor, "buttonToggleTop")->click();
            // Repeated here because this branch returns before the common steps at the end.
            showTabsHolding(f.field);
            return f; // not held here: the editor goes by its own close
        }
        // The result is not used: the test activates the window again and checks that itself.
        if (f.window && !f.window->isVisible())
            showActive(f.window.get());
        showTabsHolding(f.field);
        return f;
    }

    // Shows the page of every tab widget that holds the widget.
    static void showTabsHolding(QWidget *widget)
    {
        // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the
        // grandparent of a page, not its parent. The indexOf test rules out other grandchildren.
        // The walk goes on to the top, so nested tab widgets are each switched; a null widget does
        // nothing.
        for (QWidget *page = widget; page && page->parentWidget(); page = page->parentWidget()) {
            auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
            if (tabs && tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
        }
    }

    static QAbstractButton *named(QWidget *window, const char *name)
    {
        // Gives null when no button has this object name. The callers click the result at once, so
        // the names they pass must match those in the windows.
        return window->findChild<QAbstractButton *>(QLatin1String(name));
    }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }

    void init()
    {
        // The cache comes first and the recorder second; cleanup takes them down in the opposite
        // order.
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        // Hidden rather than closed, so no close handling runs, and no window left over from this
        // row can hold the focus when the next one wants it.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        m_seams.reset();
        Seams::resetAll();
        m_cache.reset();
        // These counts are static and outlast the windows and the row, so they are put back to
        // zero by hand; otherwise a row would start from what an earlier one left.
        KvWindowCounts::countWindowContacts = 0;
        KvWindowCounts::countWindowPlaces = 0;
        KvWindowCounts::countWindowBookmarks = 0;
        KvWindowCounts::countWindowMgrTodos = 0;
    }

    // Return (or Enter) in a field of a form presses its OK button, as in
    // every form: never "Select..." or Cancel, which came first in the form.
    // The field is named, or given as the nth line field ("line 2").
    void returnInAFieldPressesOk_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        // The Enter of the keypad, a different key code from Return. It is held as an int because
        // the type streamed into a row must match the type of its column.
        const int enter = Qt::Key_Enter;
        QTest::newRow("external database: name") << "external database"
                                                 << "nameField" << int(Qt::Key_Return);
        QTest::newRow("external database: name, Enter") << "external database"
                                                        << "nameField" << enter;
        QTest::newRow("external database: file") << "external database"
                                                 << "pathField" << int(Qt::Key_Return);
        QTest::newRow("big day: picture") << "big day"
                                          << "imageField" << int(Qt::Key_Return);
        QTest::newRow("category export: folder") << "category export"
                                                 << "line 1" << int(Qt::Key_Return);
        QTest::newRow("category export: file name") << "category export"
                                                    << "line 2" << int(Qt::Key_Return);
        QTest::newRow("measurement units: sets") << "measurement units"
                                                 << "unitSetList" << int(Qt::Key_Return);
        QTest::newRow("measurement units: units") << "measurement units"
                                                  << "unitList" << enter;
        QTest::newRow("template chooser: folders") << "template chooser"
                                                   << "folderTree" << int(Qt::Key_Return);
        QTest::newRow("template chooser: templates") << "template chooser"
                                                     << "templateList" << int(Qt::Key_Return);
        QTest::newRow("template folder chooser") << "template folder chooser"
                                                 << "folderTree" << int(Qt::Key_Return);
        QTest::newRow("database chooser: list") << "database chooser"
                                                << "databaseList" << int(Qt::Key_Return);
        QTest::newRow("database chooser: database to open") << "database chooser"
                                                            << "openField" << enter;
        // "generic" matches no name in dialogNamed and so reaches its last case, the dialog with
        // three labels.
        QTest::newRow("name and description: name") << "generic"
                                                    << "line 1" << int(Qt::Key_Return);
        QTest::newRow("name and description: second line") << "generic"
                                                           << "line 2" << int(Qt::Key_Return);
    }

    void returnInAFieldPressesOk()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(int, key);
        std::shared_ptr<QDialog> shown = dialogNamed(dialog);
        QStringList pressed;
        // Every push button is watched, not just OK, so a wrong one shows up by name in the
        // failure. The ampersand that marks a shortcut letter is removed: "&OK" is recorded as
        // "OK".
        for (QPushButton *button : shown->findChildren<QPushButton *>()) {
            connect(button, &QPushButton::clicked, this,
                    [&pressed, button] { pressed << QString(button->text()).remove(QLatin1Char('&')); });
        }
        QVERIFY(showActive(shown.get()));
        QWidget *start = field.startsWith(QLatin1String("line "))
                             ? shown->findChildren<QLineEdit *>().value(field.mid(5).toInt() - 1)
                             : shown->findChild<QWidget *>(field);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        // Waits for the focus to arrive, since a key sent earlier would go to whichever widget
        // held it.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // A real keypad Enter carries the keypad modifier, so it is sent along with that key;
        // Return goes without any modifier.
        press(shown.get(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The whole list is compared, so the key must cause exactly one click: none, a second one
        // or another button fails.
        QCOMPARE(pressed, QStringList{"OK"});
    }

    // A box of several lines in a form takes the writer's text and never a
    // tab: Tab moves on to the next field, Shift+Tab back to the one before,
    // and Ctrl+Tab and Ctrl+Shift+Tab move the same ways. The walk: a word
    // typed into the box, then each key from the box.
    void tabMovesOnFromAFormsBox_data()
    {
        QTest::addColumn<QString>("form");
        // The row's name is also its data, and formNamed chooses by it, so a new form needs the
        // same text in both places.
        for (const char *form : {"generic dialog", "external database", "category export", "big day", "insert HTML",
                                 "to-do notes", "contact notes", "place notes", "bookmark description",
                                 "prompt manager: prompt text", "entry editor: prompt", "entry editor: summary"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }

    void tabMovesOnFromAFormsBox()
    {
        QFETCH(QString, form);
        Form shown = formNamed(form);
        QVERIFY(shown.field);
        QWidget *box = shown.field;
        // Taken from the box, not from the Form, whose window is null for the entry editor.
        QWidget *window = box->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(box->isVisible());
        box->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        // Ctrl+End puts the cursor behind any text already there, so the word is added to it: a
        // box holding "abc" would then hold "abcwords".
        QTest::keyClick(window->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        // A byte array yields just the five letters; looping over the bare literal would also send
        // its closing null character.
        for (const char letter : QByteArrayLiteral("words"))
            QTest::keyClick(window->windowHandle(), letter);
        const QString typed = textOf(box);

        // Each key starts from the box again, because the key before it has moved the focus away.
        // If the box does not take the focus back, the result is null and the checks below fail.
        const auto from = [box, window](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            box->setFocus(Qt::MouseFocusReason);
            return QApplication::focusWidget() == box ? press(window, key, modifiers) : nullptr;
        };
        QWidget *next = from(Qt::Key_Tab, Qt::NoModifier);
        // Qt reports Shift+Tab as the key Backtab with Shift held, so that pair is sent here and,
        // with Ctrl added, below.
        QWidget *previous = from(Qt::Key_Backtab, Qt::ShiftModifier);
        // Moving on means to another widget of the same window; no focus at all, the box itself or
        // a widget elsewhere fails.
        QVERIFY(next && next != box && window->isAncestorOf(next));
        QVERIFY(previous && previous != box && window->isAncestorOf(previous));
        // The Ctrl keys are measured against the plain ones, not against named fields, so a
        // changed tab order in a form does not break the test.
        QCOMPARE(from(Qt::Key_Tab, Qt::ControlModifier), next);
        QCOMPARE(from(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), previous);
        // Read after all four keys, so one that typed anything into the box or removed text from
        // it shows here. As typed was taken before those keys, this and the next check together
        // mean that the box holds no tab at the end.
        QCOMPARE(textOf(box), typed);
        QVERIFY2(!typed.contains(QLatin1Char('\t')), qPrintable(typed));
    }
};

MERIDANE_TEST_MAIN(TestFormKeys)
#include "tst_formkeys.moc"
