#pragma once
// Reads a message box as the writer sees it: the real box that the default
// seam shows, where a SeamRecorder only sees the request.
#include "modalanswer.h"

#include "base/quotedtext.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

#include <functional>

struct ShownMessageBox
{
    bool shown = false;
    // The format each label reads its text in (Qt's guess resolved).
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    // The texts as a reader sees them: markup rendered, entities resolved,
    // line breaks as "\n", no invisible isolates around names. Tags written
    // as text stay visible.
    QString text;
    QString informativeText;
};

namespace ShownMessageBoxes {

inline Qt::TextFormat formatUsed(const QLabel *label)
{
    if (label->textFormat() != Qt::AutoText)
        return label->textFormat();
    return Qt::mightBeRichText(label->text()) ? Qt::RichText : Qt::PlainText;
}

inline QString seenText(const QLabel *label)
{
    if (formatUsed(label) != Qt::RichText)
        return QuotedText::withoutIsolates(label->text());
    QTextDocument document;
    document.setHtml(label->text());
    return QuotedText::withoutIsolates(document.toPlainText());
}

// Runs `trigger`, which shows one message box through the default seam (no
// SeamRecorder answering message boxes), reads the box and closes it with
// `answer`, or with its first button when it has no such button.
inline ShownMessageBox read(const std::function<void()> &trigger,
                            QMessageBox::StandardButton answer = QMessageBox::NoButton)
{
    ShownMessageBox seen;
    ModalAnswer modal([&seen, answer](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box) {
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            return;
        }
        seen.shown = true;
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.textFormat = formatUsed(label);
            seen.text = seenText(label);
        }
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            seen.informativeFormat = formatUsed(label);
            seen.informativeText = seenText(label);
        }
        QAbstractButton *button = box->button(answer);
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->done(QMessageBox::NoButton);
    });
    trigger();
    return seen;
}

} // namespace ShownMessageBoxes
