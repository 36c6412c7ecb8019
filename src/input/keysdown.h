#pragma once
// The keys the writer holds down, by the window system's record of each key
// press and release (per key code, with its time). A key held past the
// window system's delay repeats: each repeat comes as another press of the
// same code. X sends a release and a press of the same time before each
// repeat (as Xvfb does, and any X server to a program that did not ask for
// repeats without releases); a server asked otherwise sends the presses
// alone. Either way a repeat is told here from a key pressed anew: a press
// of a key still down, or one at the very time of its release, belongs to
// the hold that began with the key's last press.
#include <QHash>
#include <QtGlobal>

class KeysDown
{
public:
    // A press of the key `code` at `time`: when its hold began, `time`
    // itself for a key pressed anew, earlier for a repeat.
    quint32 pressed(quint32 code, quint32 time);
    // A release of the key at `time`: when its hold began; 0 when the key
    // was not known to be down.
    quint32 released(quint32 code, quint32 time);
    // When the hold of the key that began at `since` ended, if it has (0:
    // it goes on, or is not known).
    quint32 endOf(quint32 code, quint32 since) const;

private:
    struct Hold
    {
        quint32 since = 0;
        quint32 releasedAt = 0;
        bool down = false;
    };
    QHash<quint32, Hold> m_holds;
};
