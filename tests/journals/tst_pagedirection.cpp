// Right-to-left writing in the entry editor: each paragraph shows in the
// direction of its own text (Hebrew and Arabic aligned right, English left),
// as the printout lays it out, while what is stored stays what was loaded
// and typed, to the byte.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "journals/htmleditor.h"
#include "journals/pagescript.h"
#include "journals/webeditview.h"
#include "journals/windowjedit.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace EntryEditor;

namespace {

const QString kHebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"); // "shalom olam"
const QString kArabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");

// A page as the engine writes it back (its doctype, a line break, the root
// element), so that what it is read back as can be compared byte for byte.
// Each paragraph is named by its id; those with a dir of their own, or inside
// a block that has one, keep the direction the writer gave.
QString pageHtml()
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>"
                          "<p id=\"english\">An English paragraph</p>"
                          "<p id=\"hebrew\">%1</p>"
                          "<p id=\"arabic\">%2</p>"
                          "<p id=\"digitsFirst\">2024 %1</p>"
                          "<h2 id=\"heading\">%1</h2>"
                          "<ul><li id=\"item\">%2</li></ul>"
                          "<table style=\"width: 100%;\"><tbody><tr><td id=\"cell\">%1</td></tr></tbody></table>"
                          "<p id=\"givenLtr\" dir=\"ltr\">%1</p>"
                          "<div dir=\"rtl\"><p id=\"insideRtl\">English inside a right-to-left block</p></div>"
                          "<p id=\"last\">The end</p>"
                          "</body></html>")
        .arg(kHebrew, kArabic);
}

// Script text: the side ("left", "right", "both") that an element's text
// lies against, by the gaps between the text and the element's edges.
const char kSideOf[] = "function sideOf(element) {"
                       "  const range = document.createRange();"
                       "  range.selectNodeContents(element);"
                       "  const text = range.getBoundingClientRect();"
                       "  const box = element.getBoundingClientRect();"
                       "  const left = text.left - box.left, right = box.right - text.right;"
                       "  return Math.abs(left - right) < 2 ? 'both' : left < right ? 'left' : 'right';"
                       "}";

// Which side each element's text lies against, measured by the program's
// script in the page.
QHash<QString, QString> textSides(WebEditView *view, const QStringList &ids)
{
    bool ok = false;
    const QString answer = view->runScript(QLatin1String(kSideOf)
                                               + QStringLiteral("; JSON.stringify(%1.map(function (id) {"
                                                                "  const element = document.getElementById(id);"
                                                                "  return [id, element ? sideOf(element) : 'missing'];"
                                                                "}))")
                                                     .arg(PageScript::literal(ids)),
                                           &ok)
                               .toString();
    QHash<QString, QString> sides;
    const QJsonArray rows = QJsonDocument::fromJson(answer.toUtf8()).array();
    for (const QJsonValue &row : rows)
        sides.insert(row.toArray().at(0).toString(), row.toArray().at(1).toString());
    return ok ? sides : QHash<QString, QString>();
}

// Each innermost paragraph's text, after the side it lies against:
// "right <text>".
QStringList paragraphSides(WebEditView *view)
{
    bool ok = false;
    const QString answer =
        view->runScript(
                QLatin1String(kSideOf)
                    + QStringLiteral("; JSON.stringify(Array.from(document.body.querySelectorAll('p, div'))"
                                     "  .filter(function (block) { return !block.querySelector('p, div'); })"
                                     "  .map(function (block) { return sideOf(block) + ' ' + block.textContent; }))"),
                &ok)
            .toString();
    QStringList sides;
    for (const QJsonValue &side : QJsonDocument::fromJson(answer.toUtf8()).array())
        sides << side.toString();
    return ok ? sides : QStringList();
}

// Types a text (in any script) at the caret as the keyboard does: a key
// event for each letter, carrying the letter.
void typeLetters(QWidget *input, const QString &text)
{
    for (const QChar letter : text) {
        QTest::sendKeyEvent(QTest::KeyAction::Press, input, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Release, input, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }
}

} // namespace

class TestPageDirection : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        closeAll(*m_seams);
        m_seams.reset();
        m_cache.reset();
    }

    // Each paragraph shows in the direction of its own text; the page reads
    // back, and is stored, as it was loaded.
    void paragraphsFollowTheirOwnText()
    {
        const QString page = pageHtml();
        const int id = storeOnePage(QStringLiteral("Directions"), page);
        QVERIFY(id > 0);
        QPointer<WindowJEdit> window = open(id);
        HtmlEditor *editor = window->pageEditor(0);
        QVERIFY(editor->loadPendingPage());
        WebEditView *view = pageView(editor);

        const QHash<QString, QString> expected{
            {QStringLiteral("english"), QStringLiteral("left")},
            {QStringLiteral("hebrew"), QStringLiteral("right")},
            {QStringLiteral("arabic"), QStringLiteral("right")},
            {QStringLiteral("digitsFirst"), QStringLiteral("right")},
            {QStringLiteral("heading"), QStringLiteral("right")},
            {QStringLiteral("item"), QStringLiteral("right")},
            {QStringLiteral("cell"), QStringLiteral("right")},
            {QStringLiteral("givenLtr"), QStringLiteral("left")},
            {QStringLiteral("insideRtl"), QStringLiteral("right")},
            {QStringLiteral("last"), QStringLiteral("left")},
        };
        const QHash<QString, QString> sides = textSides(view, expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(sides.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2").arg(it.key(), sides.value(it.key()))));

        // What the page is read back as holds nothing the display added.
        bool ok = false;
        QCOMPARE(view->toHtml(&ok), page);
        QVERIFY(ok);
        QCOMPARE(view->runScript(QStringLiteral("document.documentElement.outerHTML")).toString(),
                 page.mid(page.indexOf(QLatin1String("<html>"))));

        // Typed into and saved, the page is stored as loaded plus what was
        // typed, as the next run of the program reads it.
        QVERIFY(typeInto(window, 0, QStringLiteral(" again")));
        QVERIFY(window->saveJournal());
        QString typed = page;
        typed.replace(QStringLiteral("The end</p>"), QStringLiteral("The end again</p>"));
        QVERIFY(close(window));
        m_cache->reopen();
        KvJournal *stored = gpBuf->getJournal(id);
        QVERIFY(stored);
        QCOMPARE(stored->getPageContent(0), typed);
    }

    // A page of Latin letters alone reads left to right without the style
    // sheet, which would make every key dearer on a large page; where such a
    // page gives a paragraph a direction by a style of its own, or a mark
    // starts it, the paragraph still reads by its own text.
    void latinPagesFollowTheirOwnText_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QString>("side");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("Latin letters") << QString() << QStringLiteral("<p id=\"probe\">English, German: \u00DCber</p>")
                                       << QStringLiteral("left") << false;
        QTest::newRow("style attribute") << QString()
                                         << QStringLiteral("<p id=\"probe\" style=\"direction: rtl;\">English</p>")
                                         << QStringLiteral("left") << true;
        QTest::newRow("style element") << QStringLiteral("<style>.turned { direction: rtl; }</style>")
                                       << QStringLiteral("<p id=\"probe\" class=\"turned\">English</p>")
                                       << QStringLiteral("left") << true;
        QTest::newRow("right-to-left mark")
            << QString() << QStringLiteral("<p id=\"probe\">\u200FEnglish</p>") << QStringLiteral("right") << true;
    }

    void latinPagesFollowTheirOwnText()
    {
        QFETCH(QString, head);
        QFETCH(QString, paragraph);
        QFETCH(QString, side);
        QFETCH(bool, sheet);
        const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">%1</head><body>%2"
                                            "<p id=\"last\">The end</p></body></html>")
                                 .arg(head, paragraph);
        const int id = storeOnePage(QStringLiteral("Latin"), page);
        QVERIFY(id > 0);
        QPointer<WindowJEdit> window = open(id);
        HtmlEditor *editor = window->pageEditor(0);
        QVERIFY(editor->loadPendingPage());
        WebEditView *view = pageView(editor);

        const QHash<QString, QString> sides = textSides(view, {QStringLiteral("probe"), QStringLiteral("last")});
        QCOMPARE(sides.value(QStringLiteral("probe")), side);
        QCOMPARE(sides.value(QStringLiteral("last")), QStringLiteral("left"));
        QCOMPARE(view->runScript(QStringLiteral("document.adoptedStyleSheets.length")).toInt(), sheet ? 1 : 0);
        bool ok = false;
        QCOMPARE(view->toHtml(&ok), page);
        QVERIFY(ok);
    }

    // A new paragraph takes the direction of what the writer types into it,
    // and the caret stands where the next letter goes.
    void newParagraphsFollowWhatIsTyped()
    {
        const int id = storeOnePage(QStringLiteral("Typing"), QStringLiteral("<p id=\"first\">First</p>"));
        QVERIFY(id > 0);
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(focusPage(window, 0));
        HtmlEditor *editor = window->pageEditor(0);
        WebEditView *view = pageView(editor);
        QWidget *input = view->view()->focusProxy();
        editor->moveToBottom();

        QTest::keyClick(input, Qt::Key_Return);
        typeLetters(input, kHebrew);
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClicks(input, QStringLiteral("Latin letters"));
        QTRY_VERIFY_WITH_TIMEOUT(pageText(editor).endsWith(QStringLiteral("Latin letters")), 20000);

        QCOMPARE(paragraphSides(view), (QStringList{QStringLiteral("left First"), QStringLiteral("right ") + kHebrew,
                                                    QStringLiteral("left Latin letters")}));

        // Back in the Hebrew paragraph, at its end: the caret is at its left
        // end, where the next Hebrew letter goes.
        QTest::keyClick(input, Qt::Key_Up);
        QTest::keyClick(input, Qt::Key_End);
        QTRY_VERIFY_WITH_TIMEOUT(
            view->runScript(QStringLiteral("(function () {"
                                           "  const selection = getSelection();"
                                           "  const block = selection.focusNode && selection.focusNode.parentElement;"
                                           "  if (!block || block.textContent !== %1) return false;"
                                           "  const caret = selection.getRangeAt(0).getClientRects()[0] "
                                           "    || selection.getRangeAt(0).getBoundingClientRect();"
                                           "  const range = document.createRange();"
                                           "  range.selectNodeContents(block);"
                                           "  return Math.abs(caret.left - range.getBoundingClientRect().left) < 2;"
                                           "})()")
                                .arg(PageScript::literal(kHebrew)))
                .toBool(),
            20000);
    }

    // On a page of Latin letters alone, a paragraph without a letter yet
    // turns as the first Hebrew letter is typed into its text.
    void typedTextTurnsItsParagraph()
    {
        const int id =
            storeOnePage(QStringLiteral("Year"), QStringLiteral("<p id=\"first\">First</p><p id=\"year\">2024</p>"));
        QVERIFY(id > 0);
        QPointer<WindowJEdit> window = open(id);
        QVERIFY(focusPage(window, 0));
        HtmlEditor *editor = window->pageEditor(0);
        WebEditView *view = pageView(editor);
        editor->moveToBottom();
        typeLetters(view->view()->focusProxy(), QStringLiteral(" ") + kHebrew);
        QTRY_VERIFY_WITH_TIMEOUT(pageText(editor).endsWith(kHebrew), 20000);

        const QHash<QString, QString> sides = textSides(view, {QStringLiteral("first"), QStringLiteral("year")});
        QCOMPARE(sides.value(QStringLiteral("first")), QStringLiteral("left"));
        QCOMPARE(sides.value(QStringLiteral("year")), QStringLiteral("right"));
    }
};

MERIDANE_TEST_MAIN(TestPageDirection)
#include "tst_pagedirection.moc"
