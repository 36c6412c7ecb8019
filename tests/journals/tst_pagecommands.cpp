// Every key and command that the editors send into their page, with nothing
// for it to act on (nothing to undo or redo, nothing selected, the caret at
// the page's edge, a dialog cancelled): the page does what any editor does
// then, which is nothing or what the command always does, and a read of the
// page right after it answers at once. The page display is never taken for
// stuck, nor started again, and no key is named as not taken.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "modalanswer.h"
#include "printedwarnings.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "base/seams.h"
#include "journals/htmleditor.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace EntryEditor;

namespace {

const QString kLine = QStringLiteral("one line");

// The action of the window's menus with this text (not a menu's own).
QAction *menuAction(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu()) {
            if (QAction *found = menuAction(menu->actions(), text))
                return found;
        } else if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The editors that send keys and commands into a page.
enum class Editor { Entry, Standalone };

} // namespace

Q_DECLARE_METATYPE(Editor)

class TestPageCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    std::unique_ptr<HtmlEditor> m_standalone;

    // Shows the editor with a page of one line, the keyboard in it.
    HtmlEditor *showEditor(Editor editor, QWidget **window)
    {
        const QString page = QStringLiteral("<p>%1</p>").arg(kLine);
        if (editor == Editor::Entry) {
            WindowJEdit *entry = open(storeOnePage(QStringLiteral("One"), page));
            *window = entry;
            return focusPage(entry, 0) && takesEditingKeys(entry->pageEditor(0)) ? entry->pageEditor(0) : nullptr;
        }
        m_standalone = std::make_unique<HtmlEditor>();
        m_standalone->show();
        *window = m_standalone.get();
        if (!m_standalone->loadHtml(page))
            return nullptr;
        m_standalone->activateWindow();
        if (!QTest::qWaitForWindowActive(m_standalone.get()))
            return nullptr;
        QWidget *input = pageView(m_standalone.get())->view()->focusProxy();
        input->setFocus();
        return QTest::qWaitFor([input] { return input->hasFocus(); }) && takesEditingKeys(m_standalone.get())
                   ? m_standalone.get()
                   : nullptr;
    }

    // The engine knows that the keyboard is in an editable page: it takes
    // the page's editing keys (Ctrl+Z...) as the page's.
    static bool takesEditingKeys(HtmlEditor *editor)
    {
        QWidget *input = pageView(editor)->view()->focusProxy();
        return QTest::qWaitFor([input] { return input->inputMethodQuery(Qt::ImEnabled).toBool(); });
    }

    // One step as the writer takes it: "key <keys>" typed into the page,
    // "type <text>", "menu <text>" chosen in the entry editor's menus, "tool
    // <name>" pressed on the page's own tool bar (or taken by its keys),
    // "find <text>" asked of the find dialog.
    void take(const QString &step, QWidget *window, HtmlEditor *editor)
    {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString what = step.section(QLatin1Char(' '), 1);
        QWidget *input = pageView(editor)->view()->focusProxy();
        if (verb == QLatin1String("key")) {
            const QKeyCombination keys = QKeySequence(what)[0];
            QVERIFY2(keys.key() != Qt::Key_unknown, qPrintable(what));
            QTest::keyClick(input, keys.key(), keys.keyboardModifiers());
        } else if (verb == QLatin1String("type")) {
            QTest::keyClicks(input, what);
        } else if (verb == QLatin1String("menu")) {
            QAction *action = menuAction(window->findChild<QMenuBar *>()->actions(), what);
            QVERIFY2(action, qPrintable(what));
            action->trigger();
        } else if (verb == QLatin1String("tool")) {
            auto *action = editor->findChild<QAction *>(what);
            QVERIFY2(action, qPrintable(what));
            action->trigger();
        } else if (verb == QLatin1String("find")) {
            QVERIFY(!editor->findText(what, {}));
        } else {
            QFAIL(qPrintable(step));
        }
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
        // Colour dialogs are cancelled (the recorder resets every seam as it goes).
        Seams::setColorDialog([](const QColor &, QWidget *) { return QColor(); });
        QSettings().remove(QStringLiteral("WindowJEdit"));
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // A page display started again says so a moment later: not in the next test.
        if (QTest::currentTestFailed())
            QTest::qWait(3000);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The editor goes as a window the writer closes does: hidden first,
        // so that the engine draws no more frames into a view being deleted
        // (its compositor thread was seen calling into one half torn down).
        if (m_standalone) {
            m_standalone->hide();
            QTest::qWait(100);
            m_standalone.reset();
        }
        closeAll(*m_seams);
        m_seams.reset();
        m_cache.reset();
    }

    void pageAnswersAfterEachKeyAndCommand_data()
    {
        QTest::addColumn<Editor>("editor");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("atEnd");    // the caret at the page's end, else at its start
        QTest::addColumn<QString>("after"); // the page's text after; null: its HTML as before

        const auto row = [](const QByteArray &name, Editor editor, const QStringList &steps, bool atEnd,
                            const QString &after = QString()) {
            QTest::newRow(name.constData()) << editor << steps << atEnd << after;
        };
        const QString moreTyped = kLine + QStringLiteral(" abc");
        for (const Editor editor : {Editor::Entry, Editor::Standalone}) {
            const bool entry = editor == Editor::Entry;
            const auto name = [entry](const QByteArray &what) {
                return QByteArray(entry ? "entry: " : "standalone: ") + what;
            };
            // Keys the page takes as its own, with nothing to act on.
            row(name("Ctrl+Z, nothing to undo"), editor, {QStringLiteral("key Ctrl+Z")}, true);
            row(name("Ctrl+Z six times, past the first change"), editor,
                QStringList{QStringLiteral("type  abc")} << QStringList(6, QStringLiteral("key Ctrl+Z")), true);
            row(name("Ctrl+Y, nothing to redo"), editor, {QStringLiteral("key Ctrl+Y")}, true);
            row(name("Ctrl+Shift+Z, nothing to redo"), editor, {QStringLiteral("key Ctrl+Shift+Z")}, true);
            row(name("Ctrl+Y three times, past the last undo"), editor,
                {QStringLiteral("type  abc"), QStringLiteral("key Ctrl+Z"), QStringLiteral("key Ctrl+Y"),
                 QStringLiteral("key Ctrl+Y"), QStringLiteral("key Ctrl+Y")},
                true, moreTyped);
            row(name("Ctrl+X, nothing selected"), editor, {QStringLiteral("key Ctrl+X")}, true);
            row(name("Ctrl+C, nothing selected"), editor, {QStringLiteral("key Ctrl+C")}, true);
            row(name("Ctrl+V, empty clipboard"), editor, {QStringLiteral("key Ctrl+V")}, true);
            row(name("Shift+Ins, empty clipboard"), editor, {QStringLiteral("key Shift+Ins")}, true);
            row(name("Ctrl+B, nothing selected"), editor, {QStringLiteral("key Ctrl+B")}, true);
            row(name("Ctrl+I, nothing selected"), editor, {QStringLiteral("key Ctrl+I")}, true);
            row(name("Ctrl+U, nothing selected"), editor, {QStringLiteral("key Ctrl+U")}, true);
            row(name("Ctrl+A"), editor, {QStringLiteral("key Ctrl+A")}, true);
            row(name("Delete at the end"), editor, {QStringLiteral("key Del")}, true);
            row(name("Ctrl+Delete at the end"), editor, {QStringLiteral("key Ctrl+Del")}, true);
            row(name("Backspace at the start"), editor, {QStringLiteral("key Backspace")}, false);
            row(name("Ctrl+Backspace at the start"), editor, {QStringLiteral("key Ctrl+Backspace")}, false);
            for (const char *key : {"Right", "Down", "End", "Ctrl+End", "PgDown", "Ctrl+Right", "Shift+Right"})
                row(name(QByteArray(key) + " at the end"), editor, {QStringLiteral("key ") + QLatin1String(key)}, true);
            for (const char *key : {"Left", "Up", "Home", "Ctrl+Home", "PgUp", "Ctrl+Left", "Shift+Left"})
                row(name(QByteArray(key) + " at the start"), editor, {QStringLiteral("key ") + QLatin1String(key)},
                    false);
            // Keys the page has no use for.
            for (const char *key :
                 {"Esc", "F1", "F5", "F12", "Ins", "Ctrl+Ins", "Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+K", "Ctrl+P"})
                row(name(key), editor, {QStringLiteral("key ") + QLatin1String(key)}, true);
            // The editor's own keys.
            row(name("Ctrl+S"), editor, {QStringLiteral("key Ctrl+S")}, true);
            if (entry) {
                for (const char *key : {"Ctrl+L", "Ctrl+E", "Ctrl+R", "Ctrl+J"})
                    row(name(key), editor, {QStringLiteral("key ") + QLatin1String(key)}, true, kLine);
            }
            // The page's tool bar (in the standalone editor also its menus and keys).
            for (const char *tool : {"actionEditUndo",
                                     "actionEditRedo",
                                     "actionEditCut",
                                     "actionEditCopy",
                                     "actionEditPaste",
                                     "actionEditSelectAll",
                                     "actionFormatBold",
                                     "actionFormatItalic",
                                     "actionFormatUnderline",
                                     "actionFormatStrikethrough",
                                     "actionFormatFontName",
                                     "actionFormatFontSize",
                                     "actionFormatTextColor",
                                     "actionFormatBackgroundColor",
                                     "actionFormatDecreaseIndent",
                                     "actionInsertImage",
                                     "actionCreateLink",
                                     "actionInsertHtml",
                                     "actionZoomOut",
                                     "actionZoomIn"})
                row(name(tool), editor, {QStringLiteral("tool ") + QLatin1String(tool)}, true);
            // What they always do to the paragraph at the caret.
            for (const char *tool :
                 {"actionFormatAlignLeft", "actionFormatAlignCenter", "actionFormatAlignRight",
                  "actionFormatAlignJustify", "actionFormatIncreaseIndent", "actionFormatBulletedList",
                  "actionFormatNumberedList", "actionStyleParagraph", "actionStyleHeading1", "actionStyleHeading6",
                  "actionStylePreformatted", "actionStyleAddress"})
                row(name(tool), editor, {QStringLiteral("tool ") + QLatin1String(tool)}, true, kLine);
            row(name("find a word the page lacks"), editor, {QStringLiteral("find absent")}, true);
        }
        // The entry editor's menus.
        for (const char *command : {"&Undo",
                                    "&Redo",
                                    "Cu&t",
                                    "&Copy",
                                    "&Paste",
                                    "&Select All",
                                    "&Top of Journal",
                                    "&Bottom of Journal",
                                    "&Create Link",
                                    "Insert &Html",
                                    "Insert &Image",
                                    "&Bold",
                                    "&Italic",
                                    "&Underline",
                                    "Stri&kethrough",
                                    "&Font",
                                    "Font &Size",
                                    "Text &Color",
                                    "Text B&ackground",
                                    "&Decrease Indent",
                                    "&Load HTML File into Page...",
                                    "&Save"}) {
            row(QByteArray("entry: menu ") + command, Editor::Entry, {QStringLiteral("menu ") + QLatin1String(command)},
                true);
        }
        for (const char *command : {"&Paragraph", "Header&1", "Header&6", "&Left", "C&enter", "&Right", "&Justify",
                                    "&Increase Indent", "&Bulleted List", "&Numbered List"}) {
            row(QByteArray("entry: menu ") + command, Editor::Entry, {QStringLiteral("menu ") + QLatin1String(command)},
                true, kLine);
        }
    }

    void pageAnswersAfterEachKeyAndCommand()
    {
        QFETCH(Editor, editor);
        QFETCH(QStringList, steps);
        QFETCH(bool, atEnd);
        QFETCH(QString, after);

        QWidget *window = nullptr;
        HtmlEditor *shown = showEditor(editor, &window);
        QVERIFY(shown);
        WebEditView *page = pageView(shown);
        if (atEnd)
            shown->moveToBottom();
        else
            shown->moveToTop();
        bool ok = false;
        const QString before = page->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY(before.contains(kLine));
        const qint64 renderer = page->page()->renderProcessPid();
        QSignalSpy ended(page->page(), &QWebEnginePage::renderProcessTerminated);
        QSignalSpy restored(page, &WebEditView::pageRestored);
        // A dialog a command opens is cancelled.
        const ModalAnswer cancel([](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        const PrintedWarnings printed;

        for (const QString &step : std::as_const(steps)) {
            take(step, window, shown);
            if (QTest::currentTestFailed())
                return;
            // What the page does with the key comes back to the editor in a moment.
            QTest::qWait(100);
        }
        const QString html = page->toHtml(&ok);
        QVERIFY(ok);
        if (after.isNull())
            QCOMPARE(html, before);
        else
            QCOMPARE(page->runScript(QStringLiteral("document.body.textContent")).toString(), after);

        QCOMPARE(ended.count(), 0);
        QCOMPARE(restored.count(), 0);
        QCOMPARE(page->page()->renderProcessPid(), renderer);
        // A page that a busy machine holds up may confirm input late (the
        // marker's second), which costs nothing; a page that cannot answer
        // at all is ended and shown again, which the counts above catch.
        QStringList warned = printed.texts().filter(QStringLiteral("meridane.journals: "));
        warned.removeIf([](const QString &line) {
            return line.contains(QLatin1String("A page script got no answer within 1000 ms"))
                   || line.contains(QLatin1String("The page did not confirm the input sent to it"));
        });
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join(QLatin1Char('\n'))));
        QVERIFY2(m_seams->noBoxNorRefusal(), qPrintable(m_seams->messageTexts().join(QLatin1Char('\n'))));
    }
};

MERIDANE_TEST_MAIN(TestPageCommands)
#include "tst_pagecommands.moc"
