/*
 * Keeps a stack of the input deliveries that give commands, numbered from one counter shared with
 * typing. A Delivery pushes its entry when built and pops the top one when destroyed, so
 * deliveries must end in the reverse order of their start, as nested event loops make them do.
 * underWay() compares the numbers on the stack with that of the last typing. Live key presses also
 * teach the offset from which windowSystemNow() is reckoned.
 */
#include "base/commandunderway.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

// Stamps further apart than this from the offset seen belong to a clock
// that started again (or wrapped): the offset is learnt anew.
constexpr qint64 kStampJumpMs = qint64(1) << 31;

bool commandsByModifiers(const QKeyEvent &key)
{
    return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isPrintable(const QKeyEvent &key)
{
    return !key.text().isEmpty() && key.text().at(0).isPrint();
}

// Whether the event, delivered to `receiver`, gives the writer's command.
bool givesCommand(const QObject *receiver, const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        // Judged at the widget, where it is known where the key goes.
        return !receiver->isWindowType()
               && CommandUnderWay::isCommandKey(static_cast<const QKeyEvent &>(event), receiver);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

CommandUnderWay &CommandUnderWay::instance()
{
    static CommandUnderWay commands;
    return commands;
}

CommandUnderWay::CommandUnderWay()
{
    m_clock.start();
}

CommandUnderWay::Delivery::Delivery(QObject *receiver, const QEvent *event, Source source)
{
    CommandUnderWay &commands = instance();
    if (source == Source::WritersEarlier) {
        m_earlier = true;
        // A count, not a flag, because such deliveries can nest; while it is above zero,
        // deliveries started inside give no command either.
        ++commands.m_earlier;
        return;
    }
    if (event->type() == QEvent::KeyPress && event->spontaneous())
        commands.noteStamp(static_cast<const QInputEvent &>(*event));
    // A shortcut comes from the writer's key (the program sends it as the
    // key's own event, before the key itself).
    const bool writers = event->spontaneous() || source == Source::WritersLast;
    m_command = commands.m_earlier == 0
                && (event->type() == QEvent::Shortcut || (writers && receiver && givesCommand(receiver, *event)));
    if (m_command)
        commands.m_commands.append({++commands.m_inputs, event});
}

CommandUnderWay::Delivery::~Delivery()
{
    if (m_earlier)
        --instance().m_earlier;
    if (m_command)
        instance().m_commands.removeLast();
}

bool CommandUnderWay::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool CommandUnderWay::isTypingKey(const QKeyEvent &key)
{
    if (commandsByModifiers(key) || isModifierKey(key.key()))
        return false;
    // Backspace and Delete bring a control character or no text, which isPrintable() refuses, so
    // they are named here.
    return isPrintable(key) || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete;
}

bool CommandUnderWay::isCommandKey(const QKeyEvent &key, const QObject *receiver)
{
    if (isModifierKey(key.key()))
        return false;
    if (commandsByModifiers(key) || !isPrintable(key))
        return true;
    // A letter for a menu chooses its item; Space presses a button.
    if (QApplication::activePopupWidget())
        return true;
    for (const QObject *o = receiver; o; o = o->parent()) {
        if (qobject_cast<const QMenu *>(o) || qobject_cast<const QMenuBar *>(o))
            return true;
        // The nearest widget decides: a text field placed inside a menu bar still types.
        if (o->isWidgetType())
            break;
    }
    return key.key() == Qt::Key_Space && qobject_cast<const QAbstractButton *>(receiver);
}

// With Delete as command 5 on top, its own key sets m_typedAt to 4, so 5 still counts and older
// commands do not; other typing takes 6 and outdates both.
void CommandUnderWay::noteTyping(const QEvent *key)
{
    const bool ownKey = key && !m_commands.isEmpty() && m_commands.last().event == key;
    m_typedAt = ownKey ? m_commands.last().input - 1 : ++m_inputs;
}

bool CommandUnderWay::underWay() const
{
    const quint64 typedAt = m_typedAt;
    return std::any_of(m_commands.cbegin(), m_commands.cend(),
                       [typedAt](const Command &c) { return c.input > typedAt; });
}

void CommandUnderWay::noteStamp(const QInputEvent &event)
{
    if (event.timestamp() == 0)
        return;
    const qint64 offset = m_clock.elapsed() - qint64(quint32(event.timestamp()));
    // With the clock at 1000 and a stamp of 400 the offset is 600; a later 550 replaces it, while
    // 700 only means a slower key. When the stamps wrap, the offset leaps by about 2^32, past the
    // jump limit, and is taken anew.
    if (!m_stampOffset || offset < *m_stampOffset || offset - *m_stampOffset > kStampJumpMs)
        m_stampOffset = offset;
}

std::optional<quint32> CommandUnderWay::windowSystemNow() const
{
    if (!m_stampOffset)
        return std::nullopt;
    return quint32(m_clock.elapsed() - *m_stampOffset);
}

bool CommandUnderWay::happenedBefore(const QInputEvent &event, std::optional<quint32> at)
{
    if (event.timestamp() == 0 || !at)
        return false;
    // The signed difference survives a wrap: a stamp of 4294967290 against 10 gives -16, so it
    // came before. This holds while the two are less than 2^31 ms apart.
    return qint32(quint32(event.timestamp()) - *at) < 0;
}
