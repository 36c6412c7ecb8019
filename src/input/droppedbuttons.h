#pragma once
// The presses of the pointer's buttons that the input judge (InputJudge)
// dropped, so that their releases go with them: a window that took a
// release without its press would act on it (a button clicked, a drag
// dropped). On X a press is judged as the window system hands it over, by
// the window system's button number; Qt's own events (elsewhere, and a press
// Qt makes of its own) by Qt's button.
#include "input/windowsysteminput.h"

#include <QSet>
#include <Qt>

#include <optional>

class DroppedButtons
{
public:
    // Qt passes the input extension's button events through the native
    // filters twice: the decision made the first time, for the second.
    std::optional<bool> decidedAlready(const WindowSystemInput::Input &input) const;
    // A button event the window system handed over was decided.
    void decided(const WindowSystemInput::Input &input, bool dropped);
    // Whether the release of that window system's button goes with a press dropped.
    bool releaseDropped(quint32 button);

    // A press Qt handed on was decided: its release, and a double click
    // whose first click did nothing, follow it.
    void qtPressDecided(Qt::MouseButton button, bool dropped);
    bool qtReleaseDropped(Qt::MouseButton button);
    // Whether the first click of the double click Qt hands on now did
    // nothing (the second is then a click of its own); asked once.
    bool takeFirstOfDoubleDropped();

private:
    QSet<quint32> m_native; // by the window system's button number
    WindowSystemInput::Input m_last;
    bool m_lastDropped = false;
    Qt::MouseButtons m_qt;
    bool m_lastQtPressDropped = false;
    bool m_qtPressBeforeDropped = false;
};
