// Every paste into a box of a form (a QTextEdit or QPlainTextEdit that takes
// edits: a prompt, a description, notes) takes one road: no file that the
// pasted HTML names as a picture, a style sheet or a background is opened (a
// FIFO named so would stop the program until someone writes into it,
// /dev/zero would fill its memory), and what the box shows, and stores, is
// the text without pictures, control characters or direction controls left
// open. The paste keys, the box's context menu and a drop from another
// program; the entry editor's Prompt box and Page Properties' Description
// as stored; and every such box of every window and dialog.
#include "../journals/hostilefiles.h"
#include "formwindows.h"
#include "testmain.h"

#include "base/pastedtext.h"
#include "storage/kvdbbuffer.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace FormWindows;

namespace {

// What the tests paste: HTML naming hostile files as pictures (a FIFO by its
// path and by its address, /dev/zero) and a small picture of a regular file,
// with control characters; its text as a browser gives it along; and, first,
// Markdown naming the FIFO as a picture (which a box that takes no rich text
// reads when it comes first).
struct HostileCopy
{
    HostileFiles::WatchedFifo fifo;
    QString picture = HostileFiles::picture();

    bool isValid() const { return fifo.isValid() && !picture.isEmpty(); }
    QString html() const
    {
        return QStringLiteral("<p>Ann <img src=\"%1\"> met <img src=\"%2\"> Bo<img src=\"/dev/zero\">"
                              "<img src=\"%3\">&#27;&#7;</p>")
            .arg(fifo.path(), QUrl::fromLocalFile(fifo.path()).toString(), picture);
    }
    // As the box that takes rich text shows it, and stores it.
    static QString htmlText() { return QStringLiteral("Ann  met  Bo"); }
    static QString text() { return QStringLiteral("Ann\u0000 met\x1b Bo\x07\u202E"); }
    static QString keptText() { return QStringLiteral("Ann met Bo"); }

    QMimeData *mimeData() const
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/markdown"), QStringLiteral("Ann ![x](%1) met").arg(fifo.path()).toUtf8());
        data->setHtml(html());
        data->setText(text());
        return data;
    }
    void copy() const { QGuiApplication::clipboard()->setMimeData(mimeData()); }
    // Its text alone, as a program that copies no HTML gives it.
    static void copyText()
    {
        auto *data = new QMimeData;
        data->setText(text());
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

QString textOf(const QWidget *box)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(box))
        return text->toPlainText();
    return static_cast<const QPlainTextEdit *>(box)->toPlainText();
}

bool takesRichText(const QWidget *box)
{
    const auto *text = qobject_cast<const QTextEdit *>(box);
    return text && text->acceptRichText();
}

QWidget *viewportOf(QWidget *box)
{
    return static_cast<QAbstractScrollArea *>(box)->viewport();
}

// The ways to paste that the offscreen platform has (it has no selection).
enum class Way { ControlV, ShiftInsert, ContextMenu, Drop };

// The Paste of the box's own context menu, opened as a right click opens it.
void pasteFromContextMenu(QWidget *box)
{
    QWidget *viewport = viewportOf(box);
    const QPoint at = viewport->rect().center();
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &open);
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY2(menu, "no context menu");
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste"))
            paste = action;
    }
    QVERIFY2(paste && paste->isEnabled(), "the menu offers no Paste");
    paste->trigger();
    if (menu)
        menu->close();
}

// A drop from another program, at the end of the box's text.
void dropOn(QWidget *box, const QMimeData *data)
{
    QWidget *viewport = viewportOf(box);
    const QPoint at(viewport->width() - 4, viewport->height() - 4);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// Pastes the copy into the box, which has the keyboard, its cursor at the end.
void paste(Way way, QWidget *box, const HostileCopy &copy)
{
    switch (way) {
    case Way::ControlV:
        copy.copy();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        copy.copy();
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::ContextMenu:
        copy.copy();
        pasteFromContextMenu(box);
        break;
    case Way::Drop: {
        const std::unique_ptr<QMimeData> data(copy.mimeData());
        dropOn(box, data.get());
        break;
    }
    }
}

const QList<std::pair<Way, const char *>> &ways()
{
    static const QList<std::pair<Way, const char *>> all{
        {Way::ControlV, "Ctrl+V"},
        {Way::ShiftInsert, "Shift+Insert"},
        {Way::ContextMenu, "context menu"},
        {Way::Drop, "drop"},
    };
    return all;
}

// Puts the box's cursor at the end of its text and gives it the keyboard.
bool focusAtEnd(QWidget *box)
{
    box->activateWindow();
    box->setFocus();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        text->moveCursor(QTextCursor::End);
    else
        static_cast<QPlainTextEdit *>(box)->moveCursor(QTextCursor::End);
    return QTest::qWaitFor([box] { return box->hasFocus(); });
}

// The stored text and SQLite's length of it.
std::pair<QString, int> storedWithLength(const QString &sql)
{
    QSqlQuery query;
    if (!query.exec(sql) || !query.next())
        return {QString(), -1};
    return {query.value(0).toString(), query.value(1).toInt()};
}

} // namespace

class TestFormPaste : public QObject
{
    Q_OBJECT

    Opener m_windows;
    SeamRecorder *m_seams = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_windows.setUp());
        m_seams = new SeamRecorder; // answers an entry editor's questions as it closes
    }
    void cleanup() { m_windows.closeAll(*m_seams); }

    void keepsWhatAWriterMeant_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const auto same = [](const char *name, const QString &text) { QTest::newRow(name) << text << text; };
        same("plain text", QStringLiteral("Ann's day, 3 > 2 & more"));
        same("tabs and line breaks", QStringLiteral("a\tb\nc\r\nd\re"));
        QTest::newRow("NUL, BEL and ESC") << QStringLiteral("a\u0000b\u0007c\u001b[31md") << "abc[31md";
        QTest::newRow("DEL and C1 controls") << QStringLiteral("a\u007f b\u0085c\u009b") << "a bc";
        QTest::newRow("object replacement") << QStringLiteral("A \uFFFC B\uFFFC") << "A  B";
        QTest::newRow("unclosed override") << QStringLiteral("abc\u202Edef") << "abcdef";
        QTest::newRow("unclosed embeddings") << QStringLiteral("\u202Aa\u202Bb\u202Dc") << "abc";
        same("closed override", QStringLiteral("a\u202Ebc\u202Cd"));
        same("closed isolates",
             QStringLiteral("name: \u2067\u05E9\u05DC\u05D5\u05DD\u2069, \u2066x\u2069 \u2068y\u2069"));
        same("nested and closed", QStringLiteral("\u2067a\u202Bb\u202Cc\u2069"));
        QTest::newRow("unclosed isolate") << QStringLiteral("\u2068x") << "x";
        QTest::newRow("closing what is not open") << QStringLiteral("a\u202Cb\u2069c") << "abc";
        QTest::newRow("open at the line's end")
            << QStringLiteral("a\u202Bb\nc\u202C\u2029\u2066d\u2028e\u2069") << QStringLiteral("ab\nc\u2029d\u2028e");
        QTest::newRow("an embedding left open inside an isolate")
            << QStringLiteral("\u2066a\u202Eb\u2069") << QStringLiteral("\u2066ab\u2069");
        QTest::newRow("an embedding closes none across an isolate")
            << QStringLiteral("\u202Ba\u2066b\u202Cc\u2069\u202C") << QStringLiteral("\u202Ba\u2066bc\u2069\u202C");
        same("direction marks", QStringLiteral("\u200Fa\u200Eb\u061Cc"));
        same("letters beyond the basic plane", QStringLiteral("\U0001F600 \U00010348"));
    }

    void keepsWhatAWriterMeant()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QCOMPARE(PastedText::kept(pasted), kept);
    }

    void htmlOpensNothingItNames_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // %1: the FIFO's path, %2: its address.
        QTest::newRow("picture by path") << "<p>a <img src=\"%1\"> b</p>"
                                         << "a  b";
        QTest::newRow("picture by address") << "<p>a <img src=\"%2\"> b</p>"
                                            << "a  b";
        QTest::newRow("picture of /dev/zero") << "<p>a <img src=\"/dev/zero\"> b</p>"
                                              << "a  b";
        QTest::newRow("style sheet") << "<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>a</body></html>"
                                     << "a";
        QTest::newRow("imported style sheet")
            << "<html><head><style>@import url(%2);</style></head><body>a</body></html>"
            << "a";
        QTest::newRow("background of the body") << "<body background=\"%1\">a</body>"
                                                << "a";
        QTest::newRow("background of a table")
            << "<table background=\"%1\"><tr><td background=\"%2\">a</td></tr></table>"
            << "a";
        QTest::newRow("background in a style") << "<p style=\"background-image: url(%1)\">a</p>"
                                               << "a";
    }

    // The text of the HTML, read with no file opened: the FIFO would stop
    // the reader until the watcher opened its other end, and be seen.
    void htmlOpensNothingItNames()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        HostileFiles::WatchedFifo fifo;
        QVERIFY(fifo.isValid());
        QCOMPARE(PastedText::fromHtml(html.arg(fifo.path(), QUrl::fromLocalFile(fifo.path()).toString())).trimmed(),
                 text);
        QVERIFY2(!fifo.wasOpened(), "the FIFO was opened");
    }

    void everyWayToPasteTakesTheRoad_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("way");
        for (const char *box : {"rich text box", "plain text box", "QPlainTextEdit"}) {
            for (const auto &[way, name] : ways())
                QTest::newRow(QByteArray(box).append(", ").append(name).constData())
                    << QString::fromLatin1(box) << int(way);
        }
    }

    // A box that takes rich text shows the text of the HTML, any other box
    // the text (even where Markdown that names a picture comes first); no
    // picture, no control character; the paste is one step to undo.
    void everyWayToPasteTakesTheRoad()
    {
        QFETCH(QString, box);
        QFETCH(int, way);
        HostileCopy copy;
        QVERIFY(copy.isValid());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *target = nullptr;
        if (box == QLatin1String("QPlainTextEdit")) {
            auto *plain = new QPlainTextEdit(&window);
            plain->setPlainText(QStringLiteral("Before: "));
            target = plain;
        } else {
            auto *text = new QTextEdit(&window);
            text->setAcceptRichText(box == QLatin1String("rich text box"));
            text->setPlainText(QStringLiteral("Before: "));
            target = text;
        }
        layout->addWidget(target);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(focusAtEnd(target));

        paste(Way(way), target, copy);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!copy.fifo.wasOpened(), "the FIFO was opened");
        const QString pasted = takesRichText(target) ? HostileCopy::htmlText() : HostileCopy::keptText();
        QCOMPARE(textOf(target), QStringLiteral("Before: ") + pasted);
        // Typing goes on after what was pasted.
        QTest::keyClicks(target, QStringLiteral("!"));
        QCOMPARE(textOf(target), QStringLiteral("Before: ") + pasted + QLatin1Char('!'));
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textOf(target), QStringLiteral("Before: "));
        QVERIFY(!copy.fifo.wasOpened());
    }

    void promptBoxStoresWhatItShowed_data()
    {
        QTest::addColumn<bool>("html");
        QTest::newRow("HTML with pictures") << true;
        QTest::newRow("text with control characters") << false;
    }

    // The entry editor's Prompt box stores what it showed: the text, without
    // a mark for each picture nor control characters, read whole by SQLite.
    void promptBoxStoresWhatItShowed()
    {
        QFETCH(bool, html);
        HostileCopy copy;
        QVERIFY(copy.isValid());
        auto *editor = qobject_cast<WindowJEdit *>(m_windows.open(Window::EntryEditor));
        QVERIFY(editor);
        auto *prompt = EntryEditor::child<QTextEdit>(editor, "promptEdit");
        QVERIFY(prompt && prompt->isVisible());
        prompt->setPlainText(QStringLiteral("Asked: "));
        QVERIFY(focusAtEnd(prompt));
        if (html)
            copy.copy();
        else
            HostileCopy::copyText();
        QTest::keyClick(prompt, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(!copy.fifo.wasOpened(), "the FIFO was opened");
        const QString expected = QStringLiteral("Asked: ") + (html ? HostileCopy::htmlText() : HostileCopy::keptText());
        QCOMPARE(prompt->toPlainText(), expected);

        QVERIFY(editor->saveJournal());
        const auto [stored, length] =
            storedWithLength(QStringLiteral("SELECT jnl_prompt, length(jnl_prompt) FROM jnl2prompt WHERE jnl_id = %1")
                                 .arg(editor->journalIdLoaded()));
        QCOMPARE(stored, expected);
        QCOMPARE(length, stored.size());
    }

    // Page Properties' Description, pasted into with the keys, stores what
    // it showed.
    void pageDescriptionStoresWhatItShowed()
    {
        HostileCopy copy;
        QVERIFY(copy.isValid());
        auto *editor = qobject_cast<WindowJEdit *>(m_windows.open(Window::EntryEditor));
        QVERIFY(editor);
        QString shown;
        {
            ModalAnswer answer([&](QWidget *modal) {
                auto *dialog = qobject_cast<QDialog *>(modal);
                auto *description = dialog ? dialog->findChild<QTextEdit *>() : nullptr;
                if (description && focusAtEnd(description)) {
                    paste(Way::ControlV, description, copy);
                    shown = description->toPlainText();
                }
                dialog->accept();
            });
            EntryEditor::action(editor, QStringLiteral("Page Propert&ies..."))->trigger();
            QVERIFY(answer.seen());
        }
        QVERIFY2(!copy.fifo.wasOpened(), "the FIFO was opened");
        QVERIFY(shown.endsWith(HostileCopy::htmlText()));
        QCOMPARE(editor->pageDescription(0), shown);

        QVERIFY(editor->saveJournal());
        const auto [stored, length] =
            storedWithLength(QStringLiteral("SELECT page_description, length(page_description) FROM jnl2page "
                                            "WHERE jnl_id = %1 AND page_order = 0")
                                 .arg(editor->journalIdLoaded()));
        QCOMPARE(KvDbBuffer::dbdecode(stored), shown);
        QCOMPARE(length, stored.size());
    }

    void everyFormBoxTakesTheRoad_data()
    {
        QTest::addColumn<int>("window");
        for (const WindowCase &c : windowCases())
            QTest::newRow(c.name) << int(c.window);
    }

    // Every box of every window and dialog that takes text, each way.
    void everyFormBoxTakesTheRoad()
    {
        QFETCH(int, window);
        const WindowCase &c = *std::find_if(windowCases().cbegin(), windowCases().cend(),
                                            [window](const WindowCase &w) { return int(w.window) == window; });
        QWidget *opened = m_windows.open(c.window);
        QVERIFY2(opened, "the window did not open");
        const QList<QAbstractScrollArea *> boxes = editableBoxes(opened);
        QStringList names;
        for (const QAbstractScrollArea *box : boxes)
            names << box->objectName();
        QVERIFY2(!boxes.isEmpty(), "the window shows no box that takes text");
        for (const QString &required : c.boxes) {
            if (required != QLatin1String("page"))
                QVERIFY2(names.contains(required), qPrintable(names.join(QLatin1Char(','))));
        }
        for (QAbstractScrollArea *box : boxes) {
            for (const auto &[way, name] : ways()) {
                const QString where = box->objectName() + QStringLiteral(", ") + QLatin1String(name);
                HostileCopy copy;
                QVERIFY(copy.isValid());
                bringForward(box);
                QVERIFY2(focusAtEnd(box), qPrintable(where));
                const QString before = textOf(box);
                paste(way, box, copy);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY2(!copy.fifo.wasOpened(), qPrintable(where));
                const QString pasted = takesRichText(box) ? HostileCopy::htmlText() : HostileCopy::keptText();
                QVERIFY2(textOf(box) == before + pasted, qPrintable(where + QStringLiteral(": ") + textOf(box)));
            }
        }
    }
};

MERIDANE_TEST_MAIN(TestFormPaste)
#include "tst_formpaste.moc"
