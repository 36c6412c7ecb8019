#pragma once
#include "widgets/seams.h"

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

// Replaces "now" for the lifetime of the object.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &moment);
    ~FixedClock();
    void set(const QDateTime &moment) { m_moment = moment; }

private:
    QDateTime m_moment;
};
