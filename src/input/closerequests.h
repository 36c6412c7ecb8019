#pragma once
// The window system's requests to close the program's windows (a window's
// close button, Alt+F4 through a window manager), each decided by its own
// time as it is read: during a wait it does nothing, then or later. On X the
// input judge (InputJudge) reads each request before Qt does and drops the
// one made during a wait there, so nothing of it is kept. Where a request is
// told apart from Qt's close event (tests, which play the window system's
// part offscreen), the decision is kept by the native window until Qt hands
// the request on, its time is kept by the native window: a request for a
// window a box blocks is never handed on by Qt, so nothing is kept for it,
// and a time not taken within a moment goes, so that no later close is
// judged by the time of an earlier one.
#include <QList>
#include <QtGlobal>
#include <QWindow>

#include <optional>

class CloseRequests
{
public:
    // The window system asked to close `window` at `time` (its clock).
    void told(WId window, quint32 time);
    // The time of the request Qt hands on for `window` now, if one was kept.
    std::optional<quint32> take(WId window);

private:
    struct Request
    {
        WId window = 0;
        quint32 time = 0;
        qint64 toldAt = 0; // ThreadStop's clock
    };
    void forgetOld();

    QList<Request> m_requests;
};
