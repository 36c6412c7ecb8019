#pragma once
// A stored value of a few MiB, as an import or another program may have put
// it into a journal, and what a window must show of it at once: a view's
// cell lays out a screenful of it, a line field or a box shows its part,
// read-only, and a bar of the window names the field (LongText, PartShown).
#include "noticebars.h"

#include "base/longtext.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace LongValues {

// Words without a line break (one paragraph) of `mib` MiB, starting with
// `start` and ending in words that a part never shows.
inline QString text(const QString &start, double mib = 3)
{
    const QString words = QStringLiteral(" a long stored value of many words");
    QString text = start;
    const qsizetype size = qsizetype(mib * 1024 * 1024);
    text.reserve(size + words.size() + 16);
    while (text.size() < size)
        text += words;
    return text + QStringLiteral(" the end");
}

// The view lays the cell out as a screenful of its text: no wider than
// that screenful's line (a cell of the whole text is megapixels wide).
inline void checkCellCut(const QAbstractItemView *view, const QModelIndex &index, const QString &value)
{
    QVERIFY(index.isValid());
    QCOMPARE(index.data().toString(), value); // the item keeps the whole text
    const int screenful = view->fontMetrics().horizontalAdvance(LongText::screenful(value));
    const QSize hint = view->sizeHintForIndex(index);
    QVERIFY2(hint.width() <= screenful + 100, qPrintable(QStringLiteral("%1 pixels wide").arg(hint.width())));
}

// The field shows the beginning of `value` and "…", read-only; once the
// field is in its window, a bar there says so, naming the field.
template<class Field>
void checkShownInPart(Field *field, const QString &shown, const QString &value, const QString &label)
{
    QVERIFY(field);
    QVERIFY(shown.endsWith(LongText::kCutMark));
    QVERIFY2(shown.size() - 1 < value.size(), qPrintable(QString::number(shown.size())));
    QVERIFY(value.startsWith(shown.chopped(1)));
    QVERIFY(field->isReadOnly());
    const QString said = QStringLiteral("\"%1\" is too long to edit here").arg(label);
    QTRY_VERIFY2(NoticeBars::texts(field).filter(said).size() == 1, qPrintable(NoticeBars::texts(field).join('|')));
}

inline void checkShownInPart(QLineEdit *line, const QString &value, const QString &label)
{
    checkShownInPart(line, line ? line->text() : QString(), value, label);
}

inline void checkShownInPart(QTextEdit *box, const QString &value, const QString &label)
{
    checkShownInPart(box, box ? box->toPlainText() : QString(), value, label);
}

inline void checkShownInPart(QPlainTextEdit *box, const QString &value, const QString &label)
{
    checkShownInPart(box, box ? box->toPlainText() : QString(), value, label);
}

} // namespace LongValues
