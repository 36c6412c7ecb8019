#include "input/droppedbuttons.h"

#include <utility>

std::optional<bool> DroppedButtons::decidedAlready(const WindowSystemInput::Input &input) const
{
    const bool again = m_last.kind == input.kind && m_last.time == input.time && m_last.detail == input.detail
                       && m_last.nativeWindow == input.nativeWindow;
    return again ? std::optional<bool>(m_lastDropped) : std::nullopt;
}

void DroppedButtons::decided(const WindowSystemInput::Input &input, bool dropped)
{
    m_last = input;
    m_lastDropped = dropped;
    if (input.kind == WindowSystemInput::Kind::ButtonPress && dropped)
        m_native.insert(input.detail);
}

bool DroppedButtons::releaseDropped(quint32 button)
{
    return m_native.remove(button);
}

void DroppedButtons::qtPressDecided(Qt::MouseButton button, bool dropped)
{
    m_qtPressBeforeDropped = m_lastQtPressDropped;
    m_lastQtPressDropped = dropped;
    if (dropped)
        m_qt.setFlag(button);
}

bool DroppedButtons::qtReleaseDropped(Qt::MouseButton button)
{
    const bool dropped = m_qt.testFlag(button);
    m_qt.setFlag(button, false);
    return dropped;
}

bool DroppedButtons::takeFirstOfDoubleDropped()
{
    return std::exchange(m_qtPressBeforeDropped, false);
}
