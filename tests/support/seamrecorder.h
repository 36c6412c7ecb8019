#pragma once
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "fixedclock.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Answers the program's message boxes, file and input dialogs offscreen and
// records what was asked, and what notices showed. Installs itself on construction, restores the
// defaults on destruction.
class SeamRecorder
{
public:
    SeamRecorder();
    ~SeamRecorder();
    SeamRecorder(const SeamRecorder &) = delete;
    SeamRecorder &operator=(const SeamRecorder &) = delete;

    // Answers for the next message boxes, in order; when none is queued the
    // box's default button (or its first button) is taken.
    QQueue<QMessageBox::StandardButton> messageAnswers;
    // The message boxes asked, and the notices shown (as bars in their
    // windows: with no buttons, and the window's title), in order. Their
    // texts, like those of the notices and of the input dialogs, read as the
    // writer reads them: without the invisible isolates that set names apart
    // from the program's words (QuotedText::isolated); rawMessages keeps them
    // as the program gave them, isolates included.
    QList<Seams::MessageRequest> messages;
    QList<Seams::MessageRequest> rawMessages;
    // The notices shown (Notices), with the window each showed in.
    QList<Notices::Notice> notices;
    QList<QPointer<QWidget>> noticeWindows;
    // Whether messages.at(i) is a notice rather than a box.
    bool isNotice(qsizetype i) const { return messages.at(i).buttons == QMessageBox::NoButton; }

    // Answers for the next file dialogs; an empty list means cancelled.
    QQueue<QStringList> fileAnswers;
    QList<Seams::FileRequest> fileRequests;

    // Answers for input dialogs, text and list choices alike; a null QString
    // means cancelled.
    QQueue<QString> textAnswers;
    QList<Seams::InputRequest> textRequests;
    QList<Seams::ItemRequest> itemRequests;

    QList<QUrl> openedUrls;

    // Texts of the message boxes shown so far.
    QStringList messageTexts() const;

    // What a test asserts: the message it means, never the count of all
    // (a busy machine adds notices of its own, such as the page display
    // started again).
    // The message boxes asked, in order (no notices).
    QList<Seams::MessageRequest> boxes() const;
    QStringList boxTexts() const;
    // The boxes and notices of exactly this text, in order; with `from`,
    // those shown since messages.at(from).
    QList<Seams::MessageRequest> told(const QString &text, qsizetype from = 0) const;
    bool wasTold(const QString &text, qsizetype from = 0) const { return !told(text, from).isEmpty(); }
    // The notices whose key is `key` or starts with it (Notices::kSaveRefused,
    // "pasteRefused", ...), in order.
    QList<Notices::Notice> noticesOf(const QString &key) const;
    // Nothing was asked (no box) and nothing refused (no notice of a refused
    // store or paste): what a test asserts where nothing is to be said.
    bool noBoxNorRefusal() const;
};
