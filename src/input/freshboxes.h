#pragma once
// A box of buttons (a question or a message, QMessageBox) answers only what
// the writer typed once they could read it: no key typed before it showed,
// by the window system's clock, nor in its first moment on screen (kReadingMs,
// sooner than anyone reads a question), nor any key of the typing that went
// on from then without a pause (keys less than kTypingOnMs apart): a writer
// who reads a question stops typing before answering it. A writer who clicks
// "Delete" and types on at once would otherwise answer the question with the
// space between two words, or the last letter of a long one. Browsers hold
// the buttons of their permission prompts for the same reason.
//
// The input judge (InputJudge) tells it of every box as Qt shows it, and
// asks it of every key a box reaches. The box's time is the window system's
// as Qt is asked to show it, a moment before it is on screen, so that a
// writer who answers once they have read it is never refused. Without the
// window system's clock (offscreen) no time is known and boxes take their
// keys as they come.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class FreshBoxes
{
public:
    static constexpr quint32 kReadingMs = 500;
    static constexpr quint32 kTypingOnMs = 400;

    // Qt shows the box now.
    void opening(QWidget *box);
    // Whether a key typed at `time` (the window system's) that reached
    // `window` came before the writer could read the box it is: false for
    // any other window, and for input without a time. Asked once for each
    // key, in the order typed (a key refused keeps the typing after it out).
    bool refuses(const QWidget *window, quint32 time);

private:
    struct Box
    {
        QPointer<QWidget> widget;
        quint32 shownAt = 0;
        quint32 lastRefused = 0; // the time of the last key refused
        bool refused = false;
    };
    Box *find(const QWidget *window);

    QList<Box> m_boxes;
};
