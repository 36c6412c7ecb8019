#include "seamrecorder.h"

#include "base/notices.h"

#include <QWidget>

namespace {
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(b)))
            return static_cast<QMessageBox::StandardButton>(b);
    }
    return QMessageBox::NoButton;
}

// The request's texts as the writer reads them.
Seams::MessageRequest asRead(Seams::MessageRequest request)
{
    request.title = QuotedText::withoutIsolates(request.title);
    request.text = QuotedText::withoutIsolates(request.text);
    request.informativeText = QuotedText::withoutIsolates(request.informativeText);
    return request;
}
}

SeamRecorder::SeamRecorder()
{
    Seams::setMessageBox([this](const Seams::MessageRequest &r) {
        rawMessages.append(r);
        messages.append(asRead(r));
        if (!messageAnswers.isEmpty())
            return messageAnswers.dequeue();
        return r.defaultButton != QMessageBox::NoButton ? r.defaultButton : firstButton(r.buttons);
    });
    Seams::setFileDialog([this](const Seams::FileRequest &r) {
        fileRequests.append(r);
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
    });
    const auto answerText = [this](QString *answer) {
        if (textAnswers.isEmpty())
            return false;
        const QString text = textAnswers.dequeue();
        if (text.isNull())
            return false;
        if (answer)
            *answer = text;
        return true;
    };
    Seams::setInputText([this, answerText](Seams::InputRequest r, QString *answer) {
        r.label = QuotedText::withoutIsolates(r.label);
        textRequests.append(r);
        return answerText(answer);
    });
    Seams::setInputItem([this, answerText](const Seams::ItemRequest &r, QString *answer) {
        itemRequests.append(r);
        return answerText(answer);
    });
    Seams::setOpenUrl([this](const QUrl &url) {
        openedUrls.append(url);
        return true;
    });
    // A notice shows as a bar in its window, as the writer sees it; it is
    // recorded among the messages too, as what the program told the writer
    // (but for a wait's own bar, which tests find in the window).
    Notices::setWatch([this](QWidget *window, const Notices::Notice &notice) {
        // A wait's own bar says only that the program waits; what it ends
        // with is told in a notice of its own.
        if (notice.takesInputDuringWaits)
            return;
        Notices::Notice read = notice;
        read.text = QuotedText::withoutIsolates(notice.text);
        read.details = QuotedText::withoutIsolates(notice.details);
        notices.append(read);
        noticeWindows.append(window);
        Seams::MessageRequest told;
        told.parent = window;
        told.icon = notice.kind == Notices::Kind::Warning ? QMessageBox::Warning : QMessageBox::Information;
        told.title = window ? window->windowTitle() : QString();
        told.text = notice.text;
        told.informativeText = notice.details;
        told.buttons = QMessageBox::NoButton;
        rawMessages.append(told);
        messages.append(asRead(told));
    });
}

SeamRecorder::~SeamRecorder()
{
    Seams::resetAll();
    Notices::setWatch({});
}

QStringList SeamRecorder::messageTexts() const
{
    QStringList texts;
    for (const auto &m : messages)
        texts << m.text;
    return texts;
}

QList<Seams::MessageRequest> SeamRecorder::boxes() const
{
    QList<Seams::MessageRequest> shown;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (!isNotice(i))
            shown << messages.at(i);
    }
    return shown;
}

QStringList SeamRecorder::boxTexts() const
{
    QStringList texts;
    for (const auto &box : boxes())
        texts << box.text;
    return texts;
}

QList<Seams::MessageRequest> SeamRecorder::told(const QString &text, qsizetype from) const
{
    QList<Seams::MessageRequest> found;
    for (qsizetype i = qMax<qsizetype>(0, from); i < messages.size(); ++i) {
        if (messages.at(i).text == text)
            found << messages.at(i);
    }
    return found;
}

QList<Notices::Notice> SeamRecorder::noticesOf(const QString &key) const
{
    QList<Notices::Notice> found;
    for (const Notices::Notice &notice : notices) {
        if (notice.key.startsWith(key))
            found << notice;
    }
    return found;
}

bool SeamRecorder::noBoxNorRefusal() const
{
    return boxes().isEmpty() && noticesOf(QLatin1String(Notices::kSaveRefused)).isEmpty()
           && noticesOf(QStringLiteral("pasteRefused")).isEmpty();
}
