#pragma once
// A box of buttons (a question or a message, QMessageBox) answers only what
// the writer typed once they could read it. It refuses:
// - a key typed before it showed, by the window system's clock, or in its
//   first moment on screen (kReadingMs, sooner than anyone reads a
//   question);
// - a key held down since before it showed, or since a press it refused:
//   its repeats (KeysDown) answer nothing until the key has been released
//   and pressed again; the key whose press opened the box among them;
// - the typing that went on from a refused key without a pause (keys less
//   than kTypingOnMs apart): a writer who reads a question stops typing
//   before answering it.
// A writer who has read the box is answered all the same: the key refused
// last, pressed again once the bar naming the refused keys has been on
// screen for kReadingMs (from the moment the program named the first of
// them), and kPressedAgainMs or more after it (a typist's doubled letter
// comes sooner), is taken. So a writer who taps Return until the box
// answers is answered, while a writer who clicks "Delete" and types on at
// once answers nothing with the space between two words or the last letter
// of a long one, and a key held as the question opens answers nothing with
// its repeats. Browsers hold the buttons of their permission prompts for
// the same reason.
//
// The input judge (InputJudge) tells it of every box as Qt shows it, and
// asks it of every key a box reaches. The box's time is the window system's
// as Qt is asked to show it, a moment before it is on screen, so that a
// writer who answers once they have read it is never refused. Without the
// window system's clock (offscreen) no time is known and boxes take their
// keys as they come.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class FreshBoxes
{
public:
    static constexpr quint32 kReadingMs = 500;
    static constexpr quint32 kTypingOnMs = 400;
    static constexpr quint32 kPressedAgainMs = 200;

    // A key press as the window system handed it over.
    struct Key
    {
        quint32 time = 0;      // the window system's (0: none)
        quint32 code = 0;      // the window system's key code
        quint32 heldSince = 0; // when its hold began (KeysDown): `time` unless it repeats
        bool repeats() const { return heldSince != time; }
    };

    // Qt shows the box now.
    void opening(QWidget *box);
    // Whether `key`, which reached `window`, came before the writer could
    // read the box it is: false for any other window, and for input without
    // a time. Asked once for each key, in the order typed (a key refused
    // keeps the typing after it out).
    bool refuses(const QWidget *window, const Key &key);

private:
    struct Hold
    {
        quint32 since = 0;
        bool refused = false;
    };
    struct Box
    {
        QPointer<QWidget> widget;
        quint32 shownAt = 0;
        bool refused = false;
        quint32 namedAt = 0;     // when the program named the first key refused
        quint32 lastRefused = 0; // the time of the last key refused
        quint32 lastRefusedCode = 0;
        QHash<quint32, Hold> holds; // the box's judgement of each key's press, by its code
    };
    Box *find(const QWidget *window);
    static bool judge(Box *box, const Key &key);

    QList<Box> m_boxes;
};
