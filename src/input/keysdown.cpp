/*
 * Joins presses and releases into holds, with one record kept per key code.
 */
#include "input/keysdown.h"

quint32 KeysDown::pressed(quint32 code, quint32 time)
{
    Hold &hold = m_holds[code];
    // Pressed at 100, then released and pressed at 600, the key is still in the hold begun at 100;
    // a next press at 650 instead begins a new one.
    const bool repeat = hold.since != 0 && time != 0 && (hold.down || hold.releasedAt == time);
    if (!repeat)
        hold.since = time;
    hold.down = true;
    return hold.since;
}

quint32 KeysDown::released(quint32 code, quint32 time)
{
    const auto hold = m_holds.find(code);
    if (hold == m_holds.end() || !hold->down)
        return 0;
    hold->down = false;
    hold->releasedAt = time;
    return hold->since;
}

quint32 KeysDown::endOf(quint32 code, quint32 since) const
{
    // Once the key is pressed anew its start differs, so asking about the earlier hold gives 0.
    const auto hold = m_holds.constFind(code);
    return hold != m_holds.cend() && hold->since == since && !hold->down ? hold->releasedAt : 0;
}
