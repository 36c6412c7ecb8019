// What the windows show of a long value: a screenful of it in a view's cell
// (LongText::screenful, the program's style), a part of it in a field that
// cannot take it to edit, read-only and told in a bar (PartShown), and the
// whole of it kept for the form's save (KeptText).
#include "longvalues.h"
#include "noticebars.h"
#include "testmain.h"

#include "base/longtext.h"
#include "base/partshown.h"
#include "base/savemerge.h"
#include "widgets/kepttext.h"
#include "widgets/plaintooltip.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Letters without a line break, cycling through the alphabet.
QString letters(qsizetype count)
{
    QString text;
    text.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        text += QChar(char16_t(u'a' + i % 26));
    return text;
}

// Paragraphs of `each` letters, each ended by a line break, `count` of them.
QString paragraphs(qsizetype count, qsizetype each)
{
    return (letters(each) + QLatin1Char('\n')).repeated(count);
}

const QChar kEmoji[] = {QChar(0xD83D), QChar(0xDE00)}; // one letter outside the basic plane
const QString kEmojiText(kEmoji, 2);

// A form of its own with one labelled field, in a window that can show bars.
template<class Field>
struct Form
{
    Form()
    {
        auto *layout = new QVBoxLayout(&dialog);
        auto *label = new QLabel(QStringLiteral("&Story:"));
        field = new Field;
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
        dialog.show();
    }
    QStringList bars() const { return NoticeBars::texts(field).filter(QStringLiteral("too long to edit")); }

    QDialog dialog;
    Field *field = nullptr;
};

QString textOf(const QLineEdit *line)
{
    return line->text();
}
template<class Box>
QString textOf(const Box *box)
{
    return box->toPlainText();
}

} // namespace

class TestLongText : public QObject
{
    Q_OBJECT

    // A field shown a value longer than it takes shows its part, read-only,
    // with a bar naming it; shown a value it takes, it is editable again and
    // the bar goes.
    template<class Field>
    void checkPartComesAndGoes(const QString &whole, const QString &taken)
    {
        Form<Field> form;
        QVERIFY(!PartShown::show(form.field, taken));
        QCOMPARE(textOf(form.field), taken);
        QVERIFY(!form.field->isReadOnly());
        QVERIFY(PartShown::show(form.field, whole));
        QVERIFY(PartShown::isPart(form.field));
        QVERIFY(form.field->isReadOnly());
        LongValues::checkShownInPart(form.field, textOf(form.field), whole, QStringLiteral("Story"));
        QVERIFY(!PartShown::show(form.field, QStringLiteral("short")));
        QVERIFY(!form.field->isReadOnly());
        QTRY_VERIFY(form.bars().isEmpty());
    }

private Q_SLOTS:
    void aScreenfulOfAText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept"); // the characters kept; -1: the text whole
        const qsizetype screen = LongText::kScreenLetters;
        QTest::newRow("short") << QStringLiteral("A title") << -1;
        QTest::newRow("a screenful of letters") << letters(screen) << -1;
        QTest::newRow("one letter more") << letters(screen + 1) << int(screen);
        QTest::newRow("megabytes") << letters(3 * 1024 * 1024) << int(screen);
        QTest::newRow("a letter outside the basic plane across the cut")
            << letters(screen - 1) + kEmojiText + letters(10) << int(screen - 1);
        const QString lines = QStringLiteral("line\n").repeated(LongText::kScreenLines);
        QTest::newRow("as many lines as a screen") << lines.chopped(1) << -1;
        QTest::newRow("one line more") << lines + QStringLiteral("last") << int(lines.size() - 1);
        QTest::newRow("\\r\\n ends one line") << QStringLiteral("line\r\n").repeated(LongText::kScreenLines - 1) << -1;
        QTest::newRow("\\r and the line separator end a line too")
            << QStringLiteral("a\rb").append(QChar::LineSeparator).repeated(LongText::kScreenLines) << 49 * 4 + 3;
    }
    void aScreenfulOfAText()
    {
        QFETCH(QString, text);
        QFETCH(int, kept);
        const QString shown = LongText::screenful(text);
        QCOMPARE(LongText::fitsScreen(text), kept < 0);
        if (kept < 0) {
            QCOMPARE(shown, text);
            return;
        }
        QCOMPARE(shown, text.left(kept) + LongText::kCutMark);
        QVERIFY(LongText::fitsScreen(shown.chopped(1)));
    }

    void whatABoxTakes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("takes"); // -1: the whole text
        const qsizetype paragraph = LongText::kParagraphLetters;
        QTest::newRow("short") << QStringLiteral("Notes") << -1;
        QTest::newRow("the longest paragraph") << letters(paragraph) << -1;
        QTest::newRow("a paragraph one letter longer") << letters(paragraph + 1) << int(paragraph);
        QTest::newRow("the longest text, of short paragraphs") << paragraphs(LongText::kBoxLetters / 1024, 1023) << -1;
        QTest::newRow("a letter more") << paragraphs(LongText::kBoxLetters / 1024, 1023) + QStringLiteral("x")
                                       << int(LongText::kBoxLetters);
        const QString before = paragraphs(10, 99);
        QTest::newRow("a long paragraph after short ones")
            << before + letters(paragraph + 500) + QStringLiteral("\nafter") << int(before.size() + paragraph);
        QTest::newRow("a letter outside the basic plane across the cut")
            << letters(paragraph - 1) + kEmojiText << int(paragraph - 1);
    }
    void whatABoxTakes()
    {
        QFETCH(QString, text);
        QFETCH(int, takes);
        QCOMPARE(LongText::boxTakes(text), takes < 0 ? text.size() : qsizetype(takes));
        QCOMPARE(LongText::boxPart(text), takes < 0 ? text : text.left(takes) + LongText::kCutMark);
    }

    void aToolTipShowsAScreenful_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString words = LongValues::text(QStringLiteral("Folder"), 1);
        QTest::newRow("short") << QStringLiteral("Old world") << QStringLiteral("Old world");
        QTest::newRow("megabytes") << words << LongText::screenful(words);
        const QString markup = QStringLiteral("<b>bold</b> & ") + words;
        QTest::newRow("megabytes that look like markup")
            << markup << QStringLiteral("<qt>%1</qt>").arg(LongText::screenful(markup).toHtmlEscaped());
    }
    // A writer's text as a tool tip (a folder's description) lays out a
    // screenful of it, as written.
    void aToolTipShowsAScreenful()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(plainToolTip(text), shown);
    }

    void aFieldShowsAPartOfWhatItCannotTake()
    {
        checkPartComesAndGoes<QLineEdit>(letters(LongText::kLineLetters + 1), letters(LongText::kLineLetters));
        checkPartComesAndGoes<QTextEdit>(letters(LongText::kParagraphLetters + 1),
                                         letters(LongText::kParagraphLetters));
        checkPartComesAndGoes<QPlainTextEdit>(paragraphs(LongText::kBoxLetters / 1024 + 1, 1023),
                                              paragraphs(LongText::kBoxLetters / 1024, 1023));
    }

    // A field the window keeps read-only only shows: no bar. Once the
    // window would have it editable, the bar says why it is not; the window's
    // wish holds once the part goes.
    void theWindowsOwnReadOnlyStateHolds()
    {
        const QString whole = letters(LongText::kLineLetters + 1);
        Form<QLineEdit> form;
        PartShown::setReadOnly(form.field, true);
        QVERIFY(PartShown::show(form.field, whole));
        QTest::qWait(50);
        QVERIFY(form.bars().isEmpty());
        PartShown::setReadOnly(form.field, false);
        QVERIFY(form.field->isReadOnly());
        QTRY_COMPARE(form.bars().size(), 1);
        PartShown::setReadOnly(form.field, true);
        QTRY_VERIFY(form.bars().isEmpty());
        PartShown::show(form.field, QStringLiteral("short"));
        QVERIFY(form.field->isReadOnly()); // as the window keeps it
        PartShown::setReadOnly(form.field, false);
        QVERIFY(!form.field->isReadOnly());
    }

    // Another text the window puts into the field (cleared for a new item)
    // ends the part: the field is editable again, the bar goes.
    void theWindowsOwnTextEndsThePart()
    {
        Form<QPlainTextEdit> form;
        QVERIFY(PartShown::show(form.field, letters(LongText::kParagraphLetters + 1)));
        QTRY_COMPARE(form.bars().size(), 1);
        form.field->clear();
        QVERIFY(!PartShown::isPart(form.field));
        QVERIFY(!form.field->isReadOnly());
        QTRY_VERIFY(form.bars().isEmpty());
    }

    // A form built anew (the record form for another record) deletes its
    // fields: a field's bar goes with it.
    void aFieldDeletedTakesItsBarAlong()
    {
        Form<QTextEdit> form;
        QVERIFY(PartShown::show(form.field, letters(LongText::kParagraphLetters + 1)));
        QTRY_COMPARE(NoticeBars::texts(&form.dialog).filter(QStringLiteral("too long to edit")).size(), 1);
        delete form.field;
        QTRY_VERIFY(NoticeBars::texts(&form.dialog).filter(QStringLiteral("too long to edit")).isEmpty());
    }

    // A form gets the whole stored text back from a field that shows its
    // part: it counts as unchanged, a save stores what the item holds, and
    // keys typed into the field change nothing.
    void aFormNeverGetsThePartBack()
    {
        const QString whole = letters(LongText::kLineLetters * 2);
        Form<QLineEdit> form;
        KeptText kept;
        kept.show(form.field, whole);
        QVERIFY(PartShown::isPart(form.field));
        QTest::keyClicks(form.field, QStringLiteral("typed"));
        QCOMPARE(kept.text(form.field), whole);
        QVERIFY(!kept.edited(form.field));
        SaveMerge merge(&form.dialog, QStringLiteral("Save"), QStringLiteral("story"), QStringLiteral("A"));
        QCOMPARE(kept.merged(form.field, whole, merge, QStringLiteral("Story")), whole);
        const QString newer = whole + QStringLiteral(" from another window");
        QCOMPARE(kept.merged(form.field, newer, merge, QStringLiteral("Story")), newer);
        // What the save stored, the field stands for, still in part.
        kept.renew(form.field, newer);
        QCOMPARE(kept.text(form.field), newer);
        QVERIFY(PartShown::isPart(form.field));
    }

    void everyViewLaysOutAScreenful_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("list") << "list";
        QTest::newRow("tree") << "tree";
        QTest::newRow("table, its words wrapped") << "table";
    }
    // A cell of megabytes (one paragraph, or many lines) is sized as a
    // screenful of its text, whatever view holds it; the item keeps the whole.
    void everyViewLaysOutAScreenful()
    {
        QFETCH(QString, view);
        const QString words = LongValues::text(QStringLiteral("Words"), 2);
        const QString lines = QStringLiteral("a line of words\n").repeated(100000);
        std::unique_ptr<QAbstractItemView> shown;
        if (view == QLatin1String("list")) {
            auto *list = new QListWidget;
            list->addItems({words, lines});
            shown.reset(list);
        } else if (view == QLatin1String("tree")) {
            auto *tree = new QTreeWidget;
            tree->setColumnCount(1);
            new QTreeWidgetItem(tree, {words});
            new QTreeWidgetItem(tree, {lines});
            shown.reset(tree);
        } else {
            auto *table = new QTableWidget(2, 1);
            table->setItem(0, 0, new QTableWidgetItem(words));
            table->setItem(1, 0, new QTableWidgetItem(lines));
            table->setColumnWidth(0, 300);
            table->resizeRowsToContents();
            shown.reset(table);
        }
        shown->resize(600, 400);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        LongValues::checkCellCut(shown.get(), shown->model()->index(0, 0), words);
        const QModelIndex many = shown->model()->index(1, 0);
        QCOMPARE(many.data().toString(), lines);
        const int height = shown->sizeHintForIndex(many).height();
        QVERIFY2(height <= (LongText::kScreenLines + 1) * shown->fontMetrics().lineSpacing() + 20,
                 qPrintable(QString::number(height)));
    }
};

MERIDANE_TEST_MAIN(TestLongText)
#include "tst_longtext.moc"
