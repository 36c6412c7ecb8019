#pragma once
#include "base/seams.h"
#include "fixedclock.h"

#include <QDateTime>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

// Answers the program's message boxes, file and input dialogs offscreen and
// records what was asked. Installs itself on construction, restores the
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
    QList<Seams::MessageRequest> messages;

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
};
