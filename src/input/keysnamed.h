#pragma once
// The keys the input judge (InputJudge) did not take, told to the writer in
// a bar of a window, to be typed again where they want them: the text typed
// in quotes, other keys by their names (KeyNames). Keys named one after the
// other in the same window join one bar; once the judge has taken input of
// the writer's since (a key, a click), keys named later show in a new bar.
// A key held down is named once: its repeats, and then its release, tell
// how long it was held ("Return, held 2.0 s").
//
// Keys named during a wait for a page are told once the keys held for it
// have gone on, by the entry they were typed into, beside what the page
// display says (setPageTeller()); without such a teller they show in a bar
// of their own like the rest.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "input/keynames.h"

class QWidget;

class KeysNamed : public QObject
{
    Q_OBJECT
public:
    enum class Why {
        DuringWait,           // typed while the program was busy
        AfterClickDropped,    // typed after a click the program could not take then
        AfterClickTakenLate,  // typed after clicking this window, before the program took the click
        WithClickTakenAtOnce, // sent with a click that the program took at once
        BeforeBoxShowed,      // reached a box before it showed, or in its first moment on screen
        BehindBox             // typed into a window that a box or dialog keeps waiting
    };
    // Names the keys typed into `window` (by the entry they were typed into).
    using PageTeller = std::function<void(QWidget *window, const QString &keys)>;

    // `noticeKey`: the key of the bars (Notices), a round's number after it.
    explicit KeysNamed(const char *noticeKey, QObject *parent = nullptr);

    void setPageTeller(PageTeller teller) { m_pageTeller = std::move(teller); }

    // Names the key in a bar of `window` (gone: the active window), soon;
    // `typedDuringWait`: the key itself was typed while the program was busy
    // (a key after a click that did nothing may come once the wait is over).
    // A repeat of a key held down that is named already (by its code and
    // the start of its hold) tells how long it was held instead.
    void name(QWidget *window, Why why, const KeyNames::Typed &key, bool typedDuringWait = true);
    // The key of code `code`, held down since `downAt`, was let go at
    // `time` (the window system's clock): if it was named as held, the bar
    // tells the whole time.
    void released(quint32 code, quint32 downAt, quint32 time);
    // Keys held for a page that were not taken, or named while it was
    // waited for: told now, through the page's teller.
    void nameForPage(QWidget *window, const QList<KeyNames::Typed> &keys);
    // The judge took the writer's input (a key went on, a click was taken):
    // keys named from now on show in new bars.
    void inputTaken() { m_inputTaken = true; }

private:
    struct Group
    {
        QPointer<QWidget> window;
        bool windowKnown = false;
        Why why = Why::DuringWait;
        bool afterClickDropped = false; // some keys of a wait were typed after a click that did nothing
        bool busy = false;              // some were typed while the program was busy
        quint64 round = 0;
        QList<KeyNames::Typed> keys;
        bool changed = false; // since it was told
    };
    // The key named already whose hold began at `downAt`, if any, and its group.
    KeyNames::Typed *heldAlready(quint32 code, quint32 downAt, Group **in);
    void tellSoon();
    void tell();

    QString m_noticeKey;
    PageTeller m_pageTeller;
    QList<Group> m_groups;
    quint64 m_round = 0;
    bool m_inputTaken = false;
    bool m_tellQueued = false;
};
