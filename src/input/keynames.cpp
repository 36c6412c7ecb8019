/*
 * Turns a list of keys into one line for the writer. Plain text is gathered in a run by
 * describe(), which closes the run in quotes when a named or held key follows, so the parts keep
 * the order typed. Whether a key joins the run depends on its modifiers and on whether its text
 * shows.
 */
#include "input/keynames.h"
#include "base/quotedtext.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace KeyNames {

bool isPrintable(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.cbegin(), characters.cend(), [](uint c) { return QChar::isPrint(char32_t(c)); });
}

bool holdsCommandModifier(Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad flag are masked out first. Ctrl and Alt together count as typing, but
    // with Meta added they make a command again.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held != Qt::NoModifier && held != (Qt::ControlModifier | Qt::AltModifier);
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

QString describe(const QList<Typed> &keys)
{
    QStringList parts;
    QString typed;
    const auto quoted = [](const QString &text) {
        return QStringLiteral("\u201C%1\u201D").arg(QuotedText::isolated(text));
    };
    const auto endTyped = [&] {
        if (!typed.isEmpty())
            parts << quoted(std::exchange(typed, QString()));
    };
    for (const Typed &key : keys) {
        if (key.inputMethod) {
            typed += key.text;
            continue;
        }
        if (isModifierKey(key.key))
            continue;
        const bool text = !holdsCommandModifier(key.modifiers) && isPrintable(key.text);
        // Typing a, b, Ctrl+S, c gives “ab”, Ctrl+S, “c”. Text from a key held until it repeated
        // stays out of the run, to be told with its own time.
        if (text && key.heldMs == 0) {
            typed += key.text;
            continue;
        }
        // A key of the keypad by its own name ("Enter", not "Num+Enter").
        const Qt::KeyboardModifiers modifiers = key.modifiers & ~Qt::KeypadModifier;
        const QString name =
            text ? quoted(key.text)
                 : QKeySequence(QKeyCombination(modifiers, Qt::Key(key.key))).toString(QKeySequence::NativeText);
        if (name.isEmpty())
            continue; // a key Qt has no name for: nothing to tell
        // The run is closed after the check for a name, so a nameless key does not split the text
        // around it.
        endTyped();
        parts << (key.heldMs == 0 ? name
                                  : QCoreApplication::translate("KeyNames", "%1, held %2 s")
                                        .arg(name, QString::number(key.heldMs / 1000.0, 'f', 1)));
    }
    endTyped();
    return parts.join(QStringLiteral(", "));
}

} // namespace KeyNames
