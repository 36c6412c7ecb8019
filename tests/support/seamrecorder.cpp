#include "seamrecorder.h"

namespace {
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(b)))
            return static_cast<QMessageBox::StandardButton>(b);
    }
    return QMessageBox::NoButton;
}
}

SeamRecorder::SeamRecorder()
{
    Seams::setMessageBox([this](const Seams::MessageRequest &r) {
        messages.append(r);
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
    Seams::setInputText([this, answerText](const Seams::InputRequest &r, QString *answer) {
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
}

SeamRecorder::~SeamRecorder() { Seams::resetAll(); }

QStringList SeamRecorder::messageTexts() const
{
    QStringList texts;
    for (const auto &m : messages)
        texts << m.text;
    return texts;
}
