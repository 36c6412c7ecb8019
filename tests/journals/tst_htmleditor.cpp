// The HTML editor of a page: loading, the modified mark and its report to the
// owner window, the source tab, saving to files, commands and their tool bar
// states, find, zoom, keyboard shortcuts and opening bookmarks.
#include "documentwithpicture.h"
#include "renderersupport.h"
#include "seamrecorder.h"
#include "nonregulartargets.h"
#include "testenvironment.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "base/datalocation.h"
#include "journals/dialogfind.h"
#include "journals/htmleditor.h"
#include "journals/htmleditorowner.h"
#include "journals/webeditview.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// A window whose pages are HTML editors, as the entry editor is.
class PageOwner : public QWidget, public HtmlEditorOwner
{
public:
    PageOwner()
    {
        auto *tabs = new QTabWidget(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        page = new HtmlEditor(this);
        tabs->addTab(page, QStringLiteral("Page"));
        resize(900, 700);
    }
    void setEditorModified(bool modified) override { reports << modified; }
    // As the entry editor: a page larger than a page may hold is held.
    bool spreadsLargePages() const override { return spreads; }

    HtmlEditor *page = nullptr;
    QList<bool> reports;
    bool spreads = false;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeTempFile(const QString &name, const QByteArray &bytes)
{
    const QString path = TestEnvironment::newTempPath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

const QByteArray Bom("\xEF\xBB\xBF");

} // namespace

class TestHtmlEditor : public QObject
{
    Q_OBJECT

    // Two editors side by side in one window, and a page of an owner window.
    // Each test loads its own page into the one it uses.
    QWidget *m_pair = nullptr;
    HtmlEditor *m_first = nullptr;
    HtmlEditor *m_second = nullptr;
    PageOwner *m_owner = nullptr;

    static WebEditView *pageOf(HtmlEditor *editor) { return editor->findChild<WebEditView *>(); }
    static QAction *action(HtmlEditor *editor, const char *name)
    {
        return editor->findChild<QAction *>(QLatin1String(name));
    }
    static QVariant script(HtmlEditor *editor, const QString &source)
    {
        return pageOf(editor)->runScript(source);
    }
    static QString bodyText(HtmlEditor *editor)
    {
        return script(editor, QStringLiteral("document.body.textContent")).toString();
    }
    static int selectionStart(HtmlEditor *editor)
    {
        return script(editor, QStringLiteral(
                                  "(function () { const s = getSelection(); if (!s.rangeCount) return -1;"
                                  " const r = document.createRange(); r.setStart(document.body, 0);"
                                  " r.setEnd(s.getRangeAt(0).startContainer, s.getRangeAt(0).startOffset);"
                                  " return r.toString().length; })()"))
            .toInt();
    }

    // Loads the text and puts the keyboard focus into the page.
    static bool show(HtmlEditor *editor, const QString &html)
    {
        if (!editor->loadHtml(html))
            return false;
        return focus(editor);
    }
    static bool focus(HtmlEditor *editor)
    {
        editor->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(editor->window()))
            return false;
        QWidget *input = pageOf(editor)->view()->focusProxy();
        input->setFocus();
        return QTest::qWaitFor([input] { return input->hasFocus(); });
    }
    static void type(HtmlEditor *editor, const QString &text)
    {
        QTest::keyClicks(pageOf(editor)->view()->focusProxy(), text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pair = new QWidget;
        auto *layout = new QHBoxLayout(m_pair);
        m_first = new HtmlEditor;
        m_second = new HtmlEditor;
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        m_pair->resize(1400, 700);
        m_pair->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pair));

        m_owner = new PageOwner;
        m_owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_owner));
    }

    void cleanupTestCase()
    {
        delete m_pair;
        delete m_owner;
    }

    void init()
    {
        m_owner->reports.clear();
        for (HtmlEditor *editor : {m_first, m_second, m_owner->page})
            editor->changeZoom(100);
    }

    void startsBlankWithItsForm()
    {
        HtmlEditor editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral("untitled[*] - HTML Editor"));
        QVERIFY(!editor.isModified());
        QVERIFY(!action(&editor, "actionFileSave")->isEnabled());
        QVERIFY(action(&editor, "actionZoomIn")->isEnabled());
        QVERIFY(action(&editor, "actionZoomOut")->isEnabled());
        QCOMPARE(editor.findChild<QSlider *>()->value(), 100);
        QCOMPARE(editor.zoomPercent(), 100);
        QVERIFY(!action(&editor, "actionFormatBold")->icon().pixmap(16).isNull());

        auto *tabs = editor.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Normal View"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("HTML Source"));
        QCOMPARE(tabs->tabPosition(), QTabWidget::South);
        auto *source = editor.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"));
        QVERIFY(source->isReadOnly());
        QCOMPARE(source->frameShape(), QFrame::NoFrame);
        QVERIFY(source->document()->findChild<QSyntaxHighlighter *>());

        // The standard bar, with the zoom control the editor adds at its end.
        QStringList items;
        for (QAction *a : editor.findChild<QToolBar *>(QStringLiteral("standardToolBar"))->actions()) {
            if (a->isSeparator())
                items << QStringLiteral("|");
            else if (QWidget *widget = editor.findChild<QToolBar *>(QStringLiteral("standardToolBar"))->widgetForAction(a);
                     widget && !qobject_cast<QAbstractButton *>(widget))
                items << QLatin1String(widget->metaObject()->className());
            else
                items << a->objectName();
        }
        QCOMPARE(items.join(QLatin1Char(' ')),
                 QStringLiteral("actionFileNew actionFileOpen actionFileSave | actionEditUndo actionEditRedo | "
                                "actionEditCut actionEditCopy actionEditPaste | actionInsertImage "
                                "actionCreateLink actionInsertHtml | QWidget QLabel actionZoomOut QSlider "
                                "actionZoomIn"));
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(), QStringLiteral(" Zoom: 100% "));
        auto *formatBar = editor.findChild<QToolBar *>(QStringLiteral("formatToolBar"));
        QVERIFY(editor.toolBarBreak(formatBar));
        QCOMPARE(std::count_if(formatBar->actions().cbegin(), formatBar->actions().cend(),
                               [](QAction *a) { return a->isSeparator(); }),
                 4);

        // Nothing to edit yet, and no web engine started for it.
        QVERIFY(!editor.findChild<QWebEngineView *>());
        bool ok = false;
        QCOMPARE(editor.getContent(&ok), QString());
        QVERIFY(ok);
    }

    void loadsFilesAsUtf8()
    {
        const QString text = QStringLiteral("Grüße – 日本語 😀");
        const QString path = writeTempFile(QStringLiteral("page.html"),
                                           QStringLiteral("<p>%1</p>").arg(text).toUtf8());
        m_first->setModified(true);
        QVERIFY(m_first->load(path));
        QCOMPARE(m_first->windowTitle(), QStringLiteral("page.html[*] - HTML Editor"));
        QCOMPARE(m_first->currentFileName(), path);
        QVERIFY(action(m_first, "actionFileSave")->isEnabled());
        QVERIFY(!m_first->isModified());
        QCOMPARE(bodyText(m_first), text);
        QCOMPARE(script(m_first, QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));

        // A missing file changes nothing.
        m_first->setModified(true);
        QVERIFY(!m_first->load(TestEnvironment::newTempPath(QStringLiteral("missing.html"))));
        QCOMPARE(m_first->currentFileName(), path);
        QVERIFY(m_first->isModified());
        QCOMPARE(bodyText(m_first), text);

        // Text goes through the page's private scratch file, as UTF-8.
        QVERIFY(m_first->loadHtml(QStringLiteral("<p>%1 again</p>").arg(text)));
        QCOMPARE(m_first->currentFileName(), pageOf(m_first)->scratchFilePath());
        QCOMPARE(m_first->windowTitle(), QStringLiteral("jtmp.html[*] - HTML Editor"));
        QVERIFY(!m_first->isModified());
        const QByteArray scratch = readAll(m_first->currentFileName());
        QVERIFY(scratch.startsWith(Bom));
        QVERIFY(scratch.contains(text.toUtf8()));
        QVERIFY(m_first->getContent().contains(text + QLatin1String(" again")));
    }

    // A paste that would make the page larger than a page may be is refused
    // with a message that names the limit; the page stays as it was.
    void refusesAPasteLargerThanAPage()
    {
        SeamRecorder seams;
        QVERIFY(show(m_first, QStringLiteral("<p>small</p>")));
        m_first->moveToBottom();
        QGuiApplication::clipboard()->setText(QString(int(WebEditView::maxPageBytes()), QLatin1Char('x')));
        m_first->editPaste();
        QGuiApplication::clipboard()->clear();
        const QList<Seams::MessageRequest> refused = seams.told(QStringLiteral("The clipboard was not pasted."));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().icon, QMessageBox::Warning);
        QCOMPARE(refused.first().informativeText,
                 QStringLiteral("Pasted, it would make the page larger than 2.0 MiB, the most a page may hold."));
        QCOMPARE(bodyText(m_first), QStringLiteral("small"));
    }

    // HTML inserted through "Insert HTML..." that would make the page
    // larger than a page may be is refused with a message that names the
    // limit; the page stays as it was.
    void refusesInsertedHtmlNoPageMayHold()
    {
        SeamRecorder seams;
        QString page;
        while (page.size() < 2040 * 1024)
            page += QStringLiteral("<p>a paragraph of a long page</p>\n");
        QVERIFY(show(m_first, page));
        const QString before = m_first->getContent();
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPlainTextEdit *>()->setPlainText(
                QStringLiteral("<p>twenty kilobytes of inserted text</p>\n").repeated(500));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        m_first->insertHtml();
        const QList<Seams::MessageRequest> refused = seams.told(QStringLiteral("The HTML was not inserted."));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().icon, QMessageBox::Warning);
        QCOMPARE(refused.first().informativeText,
                 QStringLiteral("Inserted, it would make the page larger than 2.0 MiB, the most a page may hold."));
        QCOMPARE(m_first->getContent(), before);
    }

    // Right after a paste of 1.2 MB (Ctrl+V, as the writer pastes), before
    // any copy of the page holds it, 1.2 MB of inserted HTML is refused: the
    // page is measured as it is, not as last copied.
    void refusesInsertedHtmlRightAfterAPaste()
    {
        SeamRecorder seams;
        QVERIFY(show(m_first, QStringLiteral("<p>small</p>")));
        m_first->moveToBottom();
        const QString pasted = QStringLiteral("pasted words ").repeated(1200 * 1024 / 13) + QStringLiteral("end");
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(pageOf(m_first)->view()->focusProxy(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the paste, which waits for the page; then at once the insert
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPlainTextEdit *>()->setPlainText(
                QStringLiteral("<p>%1</p>").arg(QStringLiteral("inserted words ").repeated(1200 * 1024 / 15)));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        m_first->insertHtml();
        const QList<Seams::MessageRequest> refused = seams.told(QStringLiteral("The HTML was not inserted."));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().informativeText,
                 QStringLiteral("Inserted, it would make the page larger than 2.0 MiB, the most a page may hold."));
        QGuiApplication::clipboard()->clear();
        QCOMPARE(bodyText(m_first), QStringLiteral("small") + pasted);
    }

    // A second Ctrl+V, typed while the paste of 1.2 MB that the first one
    // made still waits on a busy page display (its box shows), is not lost:
    // once the first paste is in, the second is refused with the message
    // that names the limit, and the words typed after it follow the first
    // paste.
    void refusesAPasteKeyTypedDuringAPasteAloud()
    {
        using Keys = RendererSupport::KeysWhileWaitBarShows;
        SeamRecorder seams;
        QVERIFY(show(m_first, QStringLiteral("<p>small</p>")));
        m_first->moveToBottom();
        const QString pasted = QStringLiteral("pasted words ").repeated(1200 * 1024 / 13) + QStringLiteral("end");
        QGuiApplication::clipboard()->setText(pasted);
        pageOf(m_first)->page()->runJavaScript(RendererSupport::busyFor(7000), QWebEngineScript::ApplicationWorld);
        const Keys typing(QList<Keys::Stroke>{Keys::chord(Qt::Key_V, Qt::ControlModifier)} << Keys::text(" after"));
        QTest::keyClick(pageOf(m_first)->view()->focusProxy(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(typing.typed(), 30000);
        const QString refused = QStringLiteral("The clipboard was not pasted.");
        QTRY_COMPARE_WITH_TIMEOUT(seams.told(refused).size(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(m_first).replace(QChar(0xA0), QLatin1Char(' ')),
                                  QStringLiteral("small") + pasted + QStringLiteral(" after"), 60000);
        QGuiApplication::clipboard()->clear();
        QCOMPARE(seams.told(refused).size(), 1);
    }

    // A page stored larger than a page may be (by an older version, or in a
    // file from elsewhere) opens as it is, with a note above it that says
    // what that costs; the note goes once the page is small enough.
    void notesAPageLargerThanAPageMayHold()
    {
        QString paragraphs;
        while (paragraphs.size() < 5 * 1024 * 1024 / 2) // 2.5 MB
            paragraphs += QStringLiteral("<p>some words of a long page stored long ago</p>\n");
        QVERIFY(show(m_first, paragraphs));
        auto *note = m_first->findChild<QWidget *>(QStringLiteral("pageSizeNote"));
        QVERIFY(note);
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->findChild<QLabel *>(QStringLiteral("pageSizeText"))->text(),
                 QStringLiteral("This page holds 2.5 MiB, more than the 2.0 MiB a page may hold: typing into it lags, "
                                "and nothing can be pasted into it. Move part of its text to a new page to edit it at "
                                "full speed."));
        // An editor of no entry shows such a page whole, and offers no spread.
        QVERIFY(!m_first->isHeld());
        QVERIFY(!note->findChild<QWidget *>(QStringLiteral("spreadPageButton"))->isVisible());
        QVERIFY(bodyText(m_first).startsWith(QLatin1String("some words")));

        // Cut down below the limit, as its copy shows.
        script(m_first, QStringLiteral("while (document.body.childNodes.length > 100) document.body.lastChild.remove()"));
        QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), 20000);

        QVERIFY(show(m_first, QStringLiteral("<p>small</p>")));
        QVERIFY(!note->isVisible());
    }

    // A page larger than a page may hold, of a window that spreads pages,
    // is held: it shows its beginning within the 256 KiB shown, whatever
    // opens it. The lines before a picture of megabytes; where the page
    // opens with one (in a styled document, in a figure, or with nothing
    // around it), the picture is named in its place and the lines after it
    // follow, rather than an empty page or the whole picture.
    void holdsThePagesBeginningWithinWhatItShows_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("firstShown");
        const qint64 twoMiB = WebEditView::maxPageBytes();
        const qint64 threeMiB = 3 * 1024 * 1024;
        const DocumentWithPicture::Wrapper styled = DocumentWithPicture::styledDocument();
        int next = 0;
        QTest::newRow("a styled document that opens with a picture of 2 MiB")
            << styled.before + DocumentWithPicture::picture(twoMiB) + DocumentWithPicture::lines(0, 300 * 1000, &next)
                   + styled.after
            << QStringLiteral("[a picture (<img>) of 2.0 MiB, not shown here]line 0 of the diary");
        QTest::newRow("a picture of 3 MiB without a frame, then lines")
            << DocumentWithPicture::picture(threeMiB) + DocumentWithPicture::lines(0, 300 * 1000, &next)
            << QStringLiteral("[a picture (<img>) of 3.0 MiB, not shown here]line 0 of the diary");
        QTest::newRow("a picture of 3 MiB in a figure that opens the body")
            << QStringLiteral("<html><body><figure>") + DocumentWithPicture::picture(threeMiB)
                   + QStringLiteral("<figcaption>line 0 of the diary</figcaption></figure>")
                   + DocumentWithPicture::lines(1, 300 * 1000, &next) + QStringLiteral("</body></html>")
            << QStringLiteral("[a picture (<img>) of 3.0 MiB, not shown here]line 0 of the diary");
        QTest::newRow("lines before a picture of 2 MiB")
            << DocumentWithPicture::document(DocumentWithPicture::wrappers().at(2), twoMiB, &next)
            << QStringLiteral("line 0 of the diary");
    }
    void holdsThePagesBeginningWithinWhatItShows()
    {
        QFETCH(QString, html);
        QFETCH(QString, firstShown);
        PageOwner owner;
        owner.spreads = true;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        HtmlEditor *page = owner.page;
        QVERIFY(page->loadHtml(html));
        QVERIFY(page->isHeld());
        QCOMPARE(page->getContent(), html);
        // Within the 256 KiB shown, and the html, head and body the page
        // display adds around a page that holds none.
        const int shownLength = script(page, QStringLiteral("document.documentElement.outerHTML.length")).toInt();
        QVERIFY2(shownLength > 0 && shownLength <= 256 * 1024 + 64, qPrintable(QString::number(shownLength)));
        const QString shown = bodyText(page).trimmed();
        QVERIFY2(shown.startsWith(firstShown), qPrintable(shown.left(200)));
        QVERIFY(shown.contains(QLatin1String("line 100 of the diary")));
    }

    // The note over a held page names its size, and where that reads as the
    // limit (to a tenth) the bytes of both after them.
    void namesTheHeldPagesSizeBesideTheLimit_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("opening");
        QTest::newRow("2,098,551 bytes")
            << qint64(2098551)
            << QStringLiteral("This page holds 2.0 MiB (2,098,551 bytes), more than the 2.0 MiB (2,097,152 bytes) a "
                              "page may hold: so large a page cannot take typing without losing it.");
        QTest::newRow("6.1 MiB") << qint64(6400000)
                                 << QStringLiteral("This page holds 6.1 MiB, more than the 2.0 MiB a page may hold: so "
                                                   "large a page cannot take typing without losing it.");
    }
    void namesTheHeldPagesSizeBesideTheLimit()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, opening);
        int next = 0;
        QString html = DocumentWithPicture::lines(0, bytes - 100, &next);
        html += QStringLiteral("<p>%1</p>").arg(QString(int(bytes - PageSpread::storedBytes(html) - 7), u'x'));
        QCOMPARE(PageSpread::storedBytes(html), bytes);
        PageOwner owner;
        owner.spreads = true;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(owner.page->loadHtml(html));
        QVERIFY(owner.page->isHeld());
        auto *note = owner.page->findChild<QLabel *>(QStringLiteral("pageSizeText"));
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().startsWith(opening), qPrintable(note->text()));
    }

    void reportsItsModifiedMarkToItsOwner()
    {
        HtmlEditor *page = m_owner->page;
        QVERIFY(show(page, QStringLiteral("<p>text</p>")));
        QVERIFY(!page->isModified());
        QCOMPARE(m_owner->reports, QList<bool>());

        page->setModified(true);
        page->setModified(false);
        QCOMPARE(m_owner->reports, (QList<bool>{true, false}));
        QVERIFY(!page->isModified());

        // Typing marks the page; the owner reads that mark when it asks.
        m_owner->reports.clear();
        page->moveToBottom();
        type(page, QStringLiteral("x"));
        QTRY_VERIFY(page->isModified());
        QVERIFY(bodyText(page).endsWith(QLatin1Char('x')));
        QCOMPARE(m_owner->reports, QList<bool>());

        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        page->editPaste();
        QVERIFY(bodyText(page).contains(QStringLiteral("pasted")));
        QVERIFY(m_owner->reports.contains(true));
        QVERIFY(!m_owner->reports.contains(false));

        // Any other parent is told nothing.
        QWidget plain;
        HtmlEditor child(&plain);
        child.setModified(true);
        QVERIFY(child.isModified());
        child.setModified(false);
        QVERIFY(!child.isModified());
    }

    void showsTheSourceOnItsTab()
    {
        QVERIFY(show(m_first, QStringLiteral("<p class=\"c\">one</p>")));
        auto *tabs = m_first->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        auto *source = m_first->findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"));
        tabs->setCurrentIndex(1);
        QCOMPARE(source->toPlainText(), m_first->getContent());
        QVERIFY(source->toPlainText().contains(QStringLiteral("<p class=\"c\">one</p>")));
        QTextBlock block = source->document()->firstBlock();
        bool coloured = false;
        for (; block.isValid() && !coloured; block = block.next())
            coloured = !block.layout()->formats().isEmpty();
        QVERIFY(coloured);

        // Unchanged, the page is not read again.
        source->setPlainText(QStringLiteral("as it was"));
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(1);
        QCOMPARE(source->toPlainText(), QStringLiteral("as it was"));

        // A change shows at once while the source is shown.
        script(m_first, QStringLiteral("document.body.append('two')"));
        QTRY_VERIFY(source->toPlainText().contains(QStringLiteral("two")));
        QVERIFY(m_first->isModified());
        tabs->setCurrentIndex(0);
    }

    void savesWhatThePageShows()
    {
        SeamRecorder seams;
        const QString path = writeTempFile(QStringLiteral("saved.html"), QStringLiteral("<p>start ä€</p>").toUtf8());
        QVERIFY(m_first->load(path));
        QVERIFY(focus(m_first));
        m_first->moveToBottom();
        type(m_first, QStringLiteral(" typed"));
        QTRY_VERIFY(m_first->isModified());

        QVERIFY(m_first->fileSave());
        QVERIFY(!m_first->isModified());
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes, Bom + m_first->getContent().toUtf8());
        QVERIFY(bytes.contains(QStringLiteral("start ä€ typed").toUtf8()));
        QVERIFY(seams.noBoxNorRefusal());

        QVERIFY(m_second->load(path));
        QCOMPARE(bodyText(m_second), QStringLiteral("start ä€ typed"));
    }

    void saveAsNamesTheFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "notes" << "notes.htm";
        QTest::newRow(".htm") << "notes.htm" << "notes.htm";
        QTest::newRow(".html") << "notes.html" << "notes.html";
        QTest::newRow("upper case") << "NOTES.HTML" << "NOTES.HTML";
        QTest::newRow("mixed case") << "notes.hTm" << "notes.hTm";
        QTest::newRow("other suffix") << "notes.txt" << "notes.txt.htm";
        QTest::newRow("suffix inside") << "notes.html.bak" << "notes.html.bak.htm";
    }

    void saveAsNamesTheFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        const QString folder = QFileInfo(TestEnvironment::newTempPath(QStringLiteral("x"))).absolutePath();
        SeamRecorder seams;
        seams.fileAnswers.enqueue({folder + QLatin1Char('/') + chosen});
        QVERIFY(show(m_first, QStringLiteral("<p>named</p>")));
        m_first->setModified(true);

        QVERIFY(m_first->fileSaveAs());
        QCOMPARE(seams.fileRequests.size(), 1);
        QCOMPARE(seams.fileRequests.first().kind, Seams::FileRequest::SaveFile);
        QCOMPARE(seams.fileRequests.first().caption, QStringLiteral("Save as..."));
        QCOMPARE(seams.fileRequests.first().filter, QStringLiteral("HTML-Files (*.htm *.html);;All Files (*)"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
        QVERIFY(readAll(folder + QLatin1Char('/') + written).contains("<p>named</p>"));
        QCOMPARE(m_first->currentFileName(), folder + QLatin1Char('/') + written);
        QCOMPARE(m_first->windowTitle(), written + QLatin1String("[*] - HTML Editor"));
        QVERIFY(!m_first->isModified());
    }

    void saveAsCancelledChangesNothing()
    {
        SeamRecorder seams;
        QVERIFY(show(m_first, QStringLiteral("<p>kept</p>")));
        m_first->setModified(true);
        QVERIFY(!m_first->fileSaveAs());
        QCOMPARE(m_first->currentFileName(), pageOf(m_first)->scratchFilePath());
        QVERIFY(m_first->isModified());

        // Without a file name, Save asks for one.
        HtmlEditor fresh;
        QVERIFY(!fresh.fileSave());
        QCOMPARE(seams.fileRequests.size(), 2);
        QCOMPARE(seams.fileRequests.last().kind, Seams::FileRequest::SaveFile);
    }

    // A page that could not be written stays modified and the writer is
    // told; a page that could not be shown is saved as it was given, never
    // as an empty page.
    void failedSaveKeepsThePageModified()
    {
        SeamRecorder seams;
        QVERIFY(show(m_first, QStringLiteral("<p>unsaved</p>")));
        m_first->setModified(true);
        seams.fileAnswers.enqueue({TestEnvironment::newTempPath(QStringLiteral("missing/folder/page.htm"))});
        QVERIFY(!m_first->fileSaveAs());
        QVERIFY(m_first->isModified());
        QCOMPARE(m_first->currentFileName(), pageOf(m_first)->scratchFilePath());
        QCOMPARE(seams.boxes().size(), 1);
        QCOMPARE(seams.boxes().first().icon, QMessageBox::Warning);

        // A page too large to show without the scratch file fails to load.
        HtmlEditor broken;
        QVERIFY(QDir().mkdir(pageOf(&broken)->scratchFilePath())); // a folder in the file's place
        const QString given(3 * 1024 * 1024, QLatin1Char('x'));
        QVERIFY(!broken.loadHtml(given));
        bool ok = false;
        QCOMPARE(broken.getContent(&ok), given);
        QVERIFY(ok);
        const QString target = writeTempFile(QStringLiteral("target.htm"), "<p>keep me</p>");
        seams.fileAnswers.enqueue({target});
        QVERIFY(broken.fileSave());
        QCOMPARE(readAll(target), Bom + given.toUtf8());
        QCOMPARE(seams.boxes().size(), 1);
    }

    // {data} is the data folder; {outside} holds "master.htm", a link to the
    // master database, and "lookalike.htm", a link to the bytes 0xFD 0xFD,
    // which are not there, while the name their text reads as (two U+FFFD)
    // is a link to the master database.
    void saveAsNeverInsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("because");
        const QString inside = QStringLiteral("is inside Meridane's data folder");
        QTest::newRow("new page in the data folder") << "{data}/page.htm" << inside;
        QTest::newRow("page in a writer's folder") << "{data}/db/ann/page.html" << inside;
        QTest::newRow("link to the master database") << "{outside}/master.htm" << inside;
        QTest::newRow("link to bytes that read like a link to the master database")
            << "{outside}/lookalike.htm"
            << "leads through a symbolic link to a name that is not UTF-8 text";
    }

    void saveAsNeverInsideTheDataFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, because);
        const QString outside = QFileInfo(TestEnvironment::newTempPath(QStringLiteral("x"))).absolutePath();
        const QString master = DataLocation::masterDbFile();
        QVERIFY(QDir().mkpath(DataLocation::writerFolder(QStringLiteral("ann"))));
        {
            QFile file(master);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("master");
        }
        QVERIFY(QFile::link(master, outside + QStringLiteral("/master.htm")));
        QVERIFY(QFile::link(master, outside + QLatin1Char('/') + QString(2, QChar::ReplacementCharacter)));
        QVERIFY(::symlink("\xfd\xfd", QFile::encodeName(outside + QStringLiteral("/lookalike.htm")).constData()) == 0);
        chosen.replace(QLatin1String("{data}"), DataLocation::root()).replace(QLatin1String("{outside}"), outside);
        SeamRecorder seams;
        seams.fileAnswers.enqueue({chosen});
        QVERIFY(show(m_first, QStringLiteral("<p>not there</p>")));
        m_first->setModified(true);
        const QString current = m_first->currentFileName();

        QVERIFY(!m_first->fileSaveAs());
        const QList<Seams::MessageRequest> refused = seams.told(QStringLiteral("The page cannot be saved there."));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().informativeText.contains(because), qPrintable(refused.first().informativeText));
        QVERIFY(m_first->isModified());
        QCOMPARE(m_first->currentFileName(), current);
        QCOMPARE(readAll(master), QByteArray("master"));
        QDirIterator files(DataLocation::root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY(files.hasNext());
        QCOMPARE(files.next(), master);
        QVERIFY(!files.hasNext());
        QVERIFY(QDir(DataLocation::root()).removeRecursively());
    }

    // A page saved as a name that holds no regular file is refused with the
    // reason: the named pipe, the socket or the device (a null device of
    // the test's own, made only as root) stays, and the page stays modified.
    void saveAsRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        NonRegularTargets::addRefusalRows({QStringLiteral("named pipe"), QStringLiteral("link to named pipe"), QStringLiteral("socket"), QStringLiteral("device")});
    }

    void saveAsRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const QString target = TestEnvironment::newTempPath(QStringLiteral("page.htm"));
        const QString folder = QFileInfo(target).absolutePath();
        if (kind.endsWith(QLatin1String("device")) && !NonRegularTargets::canMakeDevices(folder))
            QSKIP("Device nodes can be made only as root.");
        NonRegularTargets special;
        QVERIFY(special.make(kind, target));
        const mode_t held = NonRegularTargets::typeAt(target, true);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        SeamRecorder seams;
        seams.fileAnswers.enqueue({target});
        QVERIFY(show(m_first, QStringLiteral("<p>not saved</p>")));
        m_first->setModified(true);
        const QString current = m_first->currentFileName();

        QVERIFY(!m_first->fileSaveAs());
        const QList<Seams::MessageRequest> refused = seams.told(QStringLiteral("The page cannot be saved there."));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().informativeText.contains(refusal), qPrintable(refused.first().informativeText));
        QVERIFY(m_first->isModified());
        QCOMPARE(m_first->currentFileName(), current);
        QCOMPARE(NonRegularTargets::typeAt(target, true), held);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // The page of an entry is stored with the entry: writing a copy of it to
    // a file must not make the entry look saved.
    void pageOfAnEntryStaysModifiedWhenWrittenToAFile()
    {
        SeamRecorder seams;
        HtmlEditor *page = m_owner->page;
        QVERIFY(show(page, QStringLiteral("<p>entry page</p>")));
        page->moveToBottom();
        type(page, QStringLiteral("!"));
        QTRY_VERIFY(page->isModified());

        const QString path = TestEnvironment::newTempPath(QStringLiteral("copy.htm"));
        seams.fileAnswers.enqueue({path});
        QVERIFY(page->fileSaveAs());
        QVERIFY(readAll(path).contains("entry page!"));
        QVERIFY(page->isModified());
        QVERIFY(page->fileSave());
        QVERIFY(page->isModified());
        QVERIFY(!m_owner->reports.contains(false));
    }

    void loadingAFileIntoAPageIsAChange()
    {
        SeamRecorder seams;
        HtmlEditor *page = m_owner->page;
        QVERIFY(show(page, QStringLiteral("<p>old</p>")));
        const QString path = writeTempFile(QStringLiteral("new.html"), "<p>from a file</p>");
        QVERIFY(page->replaceWithFile(path));
        QCOMPARE(bodyText(page), QStringLiteral("from a file"));
        QVERIFY(page->isModified());
        QCOMPARE(m_owner->reports, QList<bool>{true});

        m_owner->reports.clear();
        QVERIFY(!page->replaceWithFile(TestEnvironment::newTempPath(QStringLiteral("none.html"))));
        QCOMPARE(bodyText(page), QStringLiteral("from a file"));
        QCOMPARE(m_owner->reports, QList<bool>());

        // The editor's own Open does the same in a page of an entry.
        QVERIFY(page->loadHtml(QStringLiteral("<p>old</p>")));
        seams.fileAnswers.enqueue({path});
        page->fileOpen();
        QCOMPARE(bodyText(page), QStringLiteral("from a file"));
        QVERIFY(page->isModified());
    }

    // The editor's own Open takes no file that would make a page larger
    // than a page may hold, in an editor of its own or in a page of an entry:
    // a file larger than that, Latin-1 whose letters take two bytes each in
    // the page, or markup that the page completes. It says why, naming the
    // limit, and the page stays as it was.
    void openRefusesAFileNoPageMayHold_data()
    {
        QTest::addColumn<bool>("ofAnEntry");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("largerThanAPage"); // the file itself
        const QByteArray large = QByteArray("<p>") + QByteArray(3 * 1024 * 1024, 'x') + QByteArray("</p>");
        // 1.5 MB of "\xe9" (é), declared as Latin-1: 3 MB in the page.
        const QByteArray latin1 = QByteArray("<html><head><meta charset=\"iso-8859-1\"></head><body><p>")
                                  + QByteArray(1536 * 1024, '\xe9') + QByteArray("</p></body></html>");
        // "<p>a" a third of a million times: each paragraph is closed in the page, 2.7 MB.
        const QByteArray unclosed = QByteArray("<p>a").repeated(340 * 1024);
        for (const bool ofAnEntry : {false, true}) {
            const char *owner = ofAnEntry ? "a page of an entry" : "an editor of its own";
            QTest::addRow("larger than a page, %s", owner) << ofAnEntry << large << true;
            QTest::addRow("Latin-1, %s", owner) << ofAnEntry << latin1 << false;
            QTest::addRow("markup completed, %s", owner) << ofAnEntry << unclosed << false;
        }
    }
    void openRefusesAFileNoPageMayHold()
    {
        QFETCH(bool, ofAnEntry);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, largerThanAPage);
        SeamRecorder seams;
        HtmlEditor *page = ofAnEntry ? m_owner->page : m_first;
        // Given as the entry editor gives its pages: unchanged, it reads back as given.
        const QString given = QStringLiteral("<p>kept</p>");
        page->loadHtmlWhenShown(given);
        QVERIFY(page->loadPendingPage());
        QVERIFY(bytes.size() < 2 * 1024 * 1024 || largerThanAPage);
        const QString path = writeTempFile(QStringLiteral("large.html"), bytes);
        seams.fileAnswers.enqueue({path});
        page->fileOpen();
        const QList<Seams::MessageRequest> refused = seams.told(QStringLiteral("The file was not opened."));
        QCOMPARE(refused.size(), 1);
        // The size of the page the file makes, as the page display measures it.
        const QRegularExpression makes(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QStringLiteral("The file \"%1\" makes a page of ").arg(path))
            + QStringLiteral("[0-9]\\.[0-9] MiB, larger than 2\\.0 MiB, the most a page may hold\\.")));
        if (largerThanAPage)
            QCOMPARE(refused.first().informativeText,
                     QStringLiteral("The file \"%1\" is larger than 2.0 MiB, the most a page may hold.").arg(path));
        else
            QVERIFY2(makes.match(refused.first().informativeText).hasMatch(),
                     qPrintable(refused.first().informativeText));
        QCOMPARE(bodyText(page), QStringLiteral("kept"));
        QVERIFY(!page->isModified());
        QCOMPARE(page->getContent(), given);
    }

    // A file is read in the encoding it declares, else as UTF-8, else as a
    // detector finds; the page holds its letters.
    void loadsFilesInTheirEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1, declared") << QByteArray("<meta charset=\"iso-8859-1\"><p>caf\xe9 cr\xe8me</p>");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF<p>caf\xc3\xa9 cr\xc3\xa8me</p>");
        QTest::newRow("Latin-1, undeclared")
            << QByteArray("<p>Le caf\xe9 cr\xe8me du matin, pr\xe8s de la fen\xeatre, \xe9tait d\xe9j\xe0 "
                          "froid quand la lettre est arriv\xe9"
                          "e; il l'a lue deux fois, puis encore une fois.</p>");
    }
    void loadsFilesInTheirEncoding()
    {
        QFETCH(QByteArray, bytes);
        const QString path = writeTempFile(QStringLiteral("encoded.html"), bytes);
        QVERIFY(m_owner->page->replaceWithFile(path));
        QVERIFY2(bodyText(m_owner->page).contains(QStringLiteral("caf\u00e9 cr\u00e8me")),
                 qPrintable(bodyText(m_owner->page)));
    }

    void runsCommands_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const QString plain = QStringLiteral("<p>alpha beta</p>");
        QTest::newRow("bold") << "toggleBold" << plain << "<b>alpha</b>";
        QTest::newRow("italic") << "toggleItalic" << plain << "<i>alpha</i>";
        QTest::newRow("underline") << "toggleUnderline" << plain << "<u>alpha</u>";
        QTest::newRow("strike") << "formatStrikeThrough" << plain << "<strike>alpha</strike>";
        QTest::newRow("left") << "formatAlignLeft" << "<p style=\"text-align: right;\">alpha beta</p>"
                              << "text-align: left;";
        QTest::newRow("center") << "formatAlignCenter" << plain << "text-align: center;";
        QTest::newRow("right") << "formatAlignRight" << plain << "text-align: right;";
        QTest::newRow("justify") << "formatAlignJustify" << plain << "text-align: justify;";
        QTest::newRow("indent") << "formatIncreaseIndent" << plain << "<blockquote";
        QTest::newRow("outdent") << "formatDecreaseIndent"
                                 << "<blockquote style=\"margin: 0 0 0 40px;\"><p>alpha beta</p></blockquote>"
                                 << "<body><p>alpha beta</p></body>";
        QTest::newRow("numbered") << "formatNumberedList" << plain << "<ol><li>alpha beta";
        QTest::newRow("bulleted") << "formatBulletedList" << plain << "<ul><li>alpha beta";
        QTest::newRow("paragraph") << "styleParagraph" << "<h3>alpha beta</h3>" << "<p>alpha beta</p>";
        QTest::newRow("heading 1") << "styleHeading1" << plain << "<h1>alpha beta</h1>";
        QTest::newRow("heading 6") << "styleHeading6" << plain << "<h6>alpha beta</h6>";
        QTest::newRow("preformatted") << "stylePreformatted" << plain << "<pre>alpha beta</pre>";
        QTest::newRow("address") << "styleAddress" << plain << "<address>alpha beta</address>";
    }

    void runsCommands()
    {
        QFETCH(QString, slot);
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QVERIFY(show(m_first, html));
        QVERIFY(m_first->findText(QStringLiteral("alpha"), {}));
        QVERIFY(QMetaObject::invokeMethod(m_first, slot.toLatin1().constData()));
        const QString content = m_first->getContent();
        QVERIFY2(content.contains(expected), qPrintable(content));
        QVERIFY(m_first->isModified());
    }

    void toolBarFollowsThePage()
    {
        QVERIFY(show(m_first, QStringLiteral(
                                  "<p>plain <b>heavy</b> <strike>struck</strike></p><ol><li>item</li></ol>")));
        QAction *bold = action(m_first, "actionFormatBold");
        QAction *strike = action(m_first, "actionFormatStrikethrough");
        QAction *numbered = action(m_first, "actionFormatNumberedList");
        QAction *bulleted = action(m_first, "actionFormatBulletedList");
        QAction *italic = action(m_first, "actionFormatItalic");
        QAction *undo = action(m_first, "actionEditUndo");
        QVERIFY(!undo->isEnabled());

        QVERIFY(m_first->findText(QStringLiteral("heavy"), {}));
        QTRY_VERIFY(bold->isChecked());
        QVERIFY(!strike->isChecked());
        QVERIFY(m_first->findText(QStringLiteral("struck"), {}));
        QTRY_VERIFY(strike->isChecked());
        QVERIFY(!bold->isChecked());
        QVERIFY(m_first->findText(QStringLiteral("item"), {}));
        QTRY_VERIFY(numbered->isChecked());
        QVERIFY(!bulleted->isChecked());
        QVERIFY(!m_first->isModified());

        // The tool bar's own buttons run the page's command; the page's
        // change report marks it modified.
        italic->trigger();
        QVERIFY(m_first->getContent().contains(QStringLiteral("<i>item</i>")));
        QVERIFY(italic->isChecked());
        QTRY_VERIFY(m_first->isModified());
        QTRY_VERIFY(undo->isEnabled());
        undo->trigger();
        QVERIFY(!m_first->getContent().contains(QStringLiteral("<i>")));
        QTRY_VERIFY(!italic->isChecked());
    }

    // Typing asks the page for the tool bar's states once it pauses; then the
    // tool bar shows them, and follows the caret moved after the typing. A
    // change typed right after the modified mark was cleared sets it again,
    // though the page was just reporting the keys before it.
    void toolBarFollowsThePageWhenTypingPauses()
    {
        QVERIFY(show(m_first, QStringLiteral("<p>plain <b>heavy</b></p>")));
        QAction *bold = action(m_first, "actionFormatBold");
        QAction *undo = action(m_first, "actionEditUndo");
        m_first->moveToBottom();
        QTRY_VERIFY(bold->isChecked());
        QVERIFY(!undo->isEnabled());

        type(m_first, QStringLiteral("ly"));
        QTRY_VERIFY(undo->isEnabled());
        QVERIFY(bold->isChecked());
        QTRY_VERIFY(m_first->isModified());
        m_first->setModified(false);
        type(m_first, QStringLiteral("!"));
        QTRY_VERIFY(m_first->isModified());
        QVERIFY(bodyText(m_first).endsWith(QStringLiteral("heavyly!")));

        QTest::keyClick(pageOf(m_first)->view()->focusProxy(), Qt::Key_Home);
        QTRY_VERIFY(!bold->isChecked());
        QVERIFY(undo->isEnabled());
    }

    // Font, size and colours are asked for; a cancelled dialog runs nothing
    // but still marks the page.
    void runsCommandsChosenInDialogs_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("answer"); // null: cancelled
        QTest::addColumn<QString>("expected");
        QTest::newRow("size small") << "formatFontSize" << "small" << "<font size=\"2\">alpha</font>";
        QTest::newRow("size xx-large") << "formatFontSize" << "xx-large" << "<font size=\"6\">alpha</font>";
        QTest::newRow("size cancelled") << "formatFontSize" << QString() << QString();
        QTest::newRow("font") << "formatFontName" << "Courier Test" << "<font face=\"Courier Test\">alpha</font>";
        QTest::newRow("font cancelled") << "formatFontName" << QString() << QString();
        QTest::newRow("text colour") << "formatTextColor" << "#12ab34" << "<font color=\"#12ab34\">alpha</font>";
        QTest::newRow("text colour cancelled") << "formatTextColor" << QString() << QString();
        QTest::newRow("background") << "formatBackgroundColor" << "#ffee00"
                                    << "background-color: rgb(255, 238, 0);";
        QTest::newRow("background cancelled") << "formatBackgroundColor" << QString() << QString();
    }

    void runsCommandsChosenInDialogs()
    {
        QFETCH(QString, slot);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        SeamRecorder seams;
        seams.textAnswers.enqueue(answer);
        QList<QColor> initialColours;
        Seams::setColorDialog([&](const QColor &initial, QWidget *) {
            initialColours << initial;
            return answer.isNull() ? QColor() : QColor(answer);
        });
        QVERIFY(show(m_first, QStringLiteral("<p>alpha beta</p>")));
        const QString before = m_first->getContent();
        QVERIFY(m_first->findText(QStringLiteral("alpha"), {}));

        QVERIFY(QMetaObject::invokeMethod(m_first, slot.toLatin1().constData()));
        const QString content = m_first->getContent();
        if (expected.isEmpty())
            QCOMPARE(content, before);
        else
            QVERIFY2(content.contains(expected), qPrintable(content));
        QVERIFY(m_first->isModified());
        if (slot == QLatin1String("formatTextColor"))
            QCOMPARE(initialColours, QList<QColor>{QColor(Qt::black)});
        if (slot == QLatin1String("formatBackgroundColor"))
            QCOMPARE(initialColours, QList<QColor>{QColor(Qt::white)});
        if (slot == QLatin1String("formatFontSize")) {
            const Seams::ItemRequest request = seams.itemRequests.value(0);
            QCOMPARE(request.title, QStringLiteral("Font Size"));
            QCOMPARE(request.items, HtmlEditor::fontSizeNames());
            QCOMPARE(request.items.value(request.current), QStringLiteral("medium"));
            QVERIFY(!request.editable);
        }
    }

    void makesLinkUrls_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("url");
        QTest::newRow("host with blanks") << " www.example.com " << "http://www.example.com";
        QTest::newRow("ftp host") << "FTP.example.org/pub" << "ftp://ftp.example.org/pub";
        QTest::newRow("with scheme") << " https://example.com/a?b=1 " << "https://example.com/a?b=1";
        QTest::newRow("mail") << "mailto:someone@example.com" << "mailto:someone@example.com";
        QTest::newRow("plain word") << "notes" << "notes";
    }

    void makesLinkUrls()
    {
        QFETCH(QString, entered);
        QFETCH(QString, url);
        QCOMPARE(HtmlEditor::urlFromLinkText(entered).toString(), url);
    }

    void insertsLinksAndImages()
    {
        SeamRecorder seams;
        QVERIFY(show(m_first, QStringLiteral("<p>alpha beta</p>")));

        // Cancelled or empty: nothing at all.
        seams.textAnswers << QString() << QStringLiteral("");
        m_first->createLink();
        m_first->createLink();
        m_first->insertImage();
        QVERIFY(!m_first->isModified());

        const QString existing = writeTempFile(QStringLiteral("linked file.html"), "x");
        QVERIFY(m_first->findText(QStringLiteral("alpha"), {}));
        seams.textAnswers << existing;
        m_first->createLink();
        QVERIFY(m_first->getContent().contains(
            QStringLiteral("<a href=\"%1\">alpha</a>").arg(QUrl::fromLocalFile(existing).toString())));
        QVERIFY(m_first->isModified());

        QVERIFY(m_first->findText(QStringLiteral("beta"), {}));
        seams.textAnswers << QStringLiteral(" www.example.com ");
        m_first->createLink();
        QVERIFY(m_first->getContent().contains(QStringLiteral("<a href=\"http://www.example.com\">beta</a>")));

        const QString image = TestEnvironment::newTempPath(QStringLiteral("dot.png"));
        QImage dot(3, 3, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        QVERIFY(dot.save(image));
        m_first->moveToBottom();
        seams.fileAnswers.enqueue({image});
        m_first->insertImage();
        QVERIFY(m_first->getContent().contains(
            QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(image).toString())));
        QCOMPARE(seams.fileRequests.last().caption, QStringLiteral("Open image..."));
    }

    // Quotes and line breaks in the typed HTML reach the page unchanged.
    void insertsHtmlAsTyped()
    {
        QVERIFY(show(m_first, QStringLiteral("<p>start</p>")));
        m_first->moveToBottom();
        const QString typed = QStringLiteral("<em title=\"a &quot;b&quot;\">say \"hi\"\nand 'bye'</em>");
        QString shownLabel;
        QString startText = QStringLiteral("not looked at");
        const auto answer = [&](bool accept) {
            QTimer::singleShot(0, this, [&, accept] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shownLabel = dialog->findChild<QLabel *>()->text();
                auto *field = dialog->findChild<QPlainTextEdit *>();
                startText = field->toPlainText();
                field->setPlainText(typed);
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
        };
        answer(true);
        m_first->insertHtml();
        QCOMPARE(shownLabel, QStringLiteral("HTML Code:"));
        QCOMPARE(startText, QString());
        QCOMPARE(script(m_first, QStringLiteral("document.querySelector('em').textContent")).toString(),
                 QStringLiteral("say \"hi\"\nand 'bye'"));
        QCOMPARE(script(m_first, QStringLiteral("document.querySelector('em').title")).toString(),
                 QStringLiteral("a \"b\""));

        // The dialog is kept, empty again, and Cancel inserts nothing.
        const QString before = m_first->getContent();
        answer(false);
        m_first->insertHtml();
        QCOMPARE(startText, QString());
        QCOMPARE(m_first->getContent(), before);
        QCOMPARE(m_first->findChildren<QDialog *>().size(), 1);
        QVERIFY(!m_first->findChild<QDialog *>()->findChild<QPlainTextEdit *>()->document()
                     ->findChild<QSyntaxHighlighter *>());
    }

    void findsThroughTheFindDialog_data()
    {
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QList<int>>("hits"); // selection starts; -1: not found

        // The page reads "alpha Alpha alpha"; the search is for "alpha".
        QTest::newRow("forward") << false << false << false << QList<int>{0, 6, 12, -1};
        QTest::newRow("case") << true << false << false << QList<int>{0, 12, -1};
        QTest::newRow("case, wrap") << true << false << true << QList<int>{0, 12, 0};
        QTest::newRow("backward") << false << true << false << QList<int>{12, 6, 0, -1};
        QTest::newRow("backward, case, wrap") << true << true << true << QList<int>{12, 0, 12};
    }

    void findsThroughTheFindDialog()
    {
        QFETCH(bool, matchCase);
        QFETCH(bool, backward);
        QFETCH(bool, wrap);
        QFETCH(QList<int>, hits);
        QVERIFY(show(m_first, QStringLiteral("<p>alpha Alpha alpha</p>")));
        backward ? m_first->moveToBottom() : m_first->moveToTop();

        QPointer<DialogFind> dialog = m_first->openFindDialog();
        QCOMPARE(dialog->parentWidget(), m_first);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("alpha"));
        findButton<QCheckBox>(dialog, QStringLiteral("Match &case"))->setChecked(matchCase);
        findButton<QCheckBox>(dialog, QStringLiteral("Search &backward"))->setChecked(backward);
        findButton<QCheckBox>(dialog, QStringLiteral("Wrap Search"))->setChecked(wrap);
        int previous = selectionStart(m_first);
        for (int hit : hits) {
            findButton<QPushButton>(dialog, QStringLiteral("&Find"))->click();
            QCOMPARE(selectionStart(m_first), hit >= 0 ? hit : previous);
            previous = selectionStart(m_first);
        }
        dialog->close();
        QTRY_VERIFY(!dialog);
    }

    void zoomsInSteps_data()
    {
        QTest::addColumn<int>("start"); // set with the slider
        QTest::addColumn<bool>("in");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("inEnabled");
        QTest::addColumn<bool>("outEnabled");
        QTest::newRow("in from 100") << 100 << true << 125 << true << true;
        QTest::newRow("in from 110") << 110 << true << 125 << true << true;
        QTest::newRow("in from 137") << 137 << true << 150 << true << true;
        QTest::newRow("in from 375") << 375 << true << 400 << false << true;
        QTest::newRow("in at 400") << 400 << true << 400 << false << true;
        QTest::newRow("out from 100") << 100 << false << 75 << true << true;
        QTest::newRow("out from 110") << 110 << false << 100 << true << true;
        QTest::newRow("out from 50") << 50 << false << 25 << true << false;
        QTest::newRow("out at 25") << 25 << false << 25 << true << false;
    }

    void zoomsInSteps()
    {
        QFETCH(int, start);
        QFETCH(bool, in);
        QFETCH(int, zoom);
        QFETCH(bool, inEnabled);
        QFETCH(bool, outEnabled);
        QVERIFY(m_first->loadHtml(QStringLiteral("<p>zoom</p>")));
        auto *slider = m_first->findChild<QSlider *>();
        auto *label = m_first->findChild<QLabel *>(QStringLiteral("zoomLabel"));
        slider->setValue(start);
        QCOMPARE(m_first->zoomPercent(), start);
        QCOMPARE(label->text(), QStringLiteral(" Zoom: %1% ").arg(start));

        action(m_first, in ? "actionZoomIn" : "actionZoomOut")->trigger();
        QCOMPARE(m_first->zoomPercent(), zoom);
        QCOMPARE(pageOf(m_first)->view()->zoomFactor(), zoom / 100.0);
        QCOMPARE(slider->value(), zoom);
        QCOMPARE(label->text(), QStringLiteral(" Zoom: %1% ").arg(zoom));
        QCOMPARE(action(m_first, "actionZoomIn")->isEnabled(), inEnabled);
        QCOMPARE(action(m_first, "actionZoomOut")->isEnabled(), outEnabled);
    }

    // Editors side by side in one window: a key reaches the one with the
    // focus only. A page of an owner window leaves all keys to the owner.
    void keysReachOnlyTheFocusedEditor()
    {
        const QString firstPath = writeTempFile(QStringLiteral("first.html"), "<p>first</p>");
        const QString secondPath = writeTempFile(QStringLiteral("second.html"), "<p>second</p>");
        QVERIFY(m_first->load(firstPath));
        QVERIFY(m_second->load(secondPath));

        QVERIFY(focus(m_first));
        m_first->moveToBottom();
        type(m_first, QStringLiteral(" typed"));
        QTRY_VERIFY(m_first->isModified());
        QTest::keyClick(pageOf(m_first)->view()->focusProxy(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(readAll(firstPath).contains("first typed"));
        QVERIFY(!m_first->isModified());
        QCOMPARE(readAll(secondPath), QByteArray("<p>second</p>"));

        QVERIFY(focus(m_second));
        m_second->editSelectAll();
        QTest::keyClick(pageOf(m_second)->view()->focusProxy(), Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY(m_second->getContent().contains(QStringLiteral("<b>second</b>")));
        QVERIFY(!m_first->getContent().contains(QStringLiteral("<b>")));

        for (QAction *a : m_owner->page->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
        QCOMPARE(action(m_first, "actionFormatBold")->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    }

    // Windows hold hidden editors only to open bookmarks: no web engine.
    void opensBookmarksAfterAsking()
    {
        SeamRecorder seams;
        HtmlEditor editor;
        const QUrl url(QStringLiteral("https://example.com/a path?q=1"));
        seams.messageAnswers << QMessageBox::Cancel << QMessageBox::Open;
        editor.openBookmark(url);
        QVERIFY(seams.openedUrls.isEmpty());
        editor.openBookmark(url);
        QCOMPARE(seams.openedUrls, QList<QUrl>{url});

        const Seams::MessageRequest asked = seams.boxes().first();
        QCOMPARE(asked.parent, &editor);
        QCOMPARE(asked.title, QStringLiteral("Open link"));
        QCOMPARE(asked.text, QStringLiteral("Open https://example.com/a path?q=1 ?"));
        QCOMPARE(asked.buttons, QMessageBox::Open | QMessageBox::Cancel);
        QCOMPARE(asked.defaultButton, QMessageBox::NoButton);
        QVERIFY(!editor.findChild<QWebEngineView *>());
    }

    void refusesToClose()
    {
        HtmlEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(!editor.close());
        action(&editor, "actionExit")->trigger();
        QVERIFY(editor.isVisible());
    }
};

MERIDANE_TEST_MAIN(TestHtmlEditor)
#include "tst_htmleditor.moc"
