#pragma once
// Keys as the writer reads them, for the bars that name keys the program
// could not take: the text typed in quotes, other keys by their names
// ("Ctrl+S", "Return"), modifier keys alone left out, a key held down
// until it repeated once with how long it was held ("Return, held 2.0 s").
#include <QList>
#include <QString>
#include <Qt>

namespace KeyNames {

// A key pressed, or an input method's text.
struct Typed
{
    bool inputMethod = false;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text; // the key's text, or the input method's text committed
    // The window system's record of the key (KeysDown), where it gives one:
    // its key code, when its hold began, and for a key held down until it
    // repeated, for how long (0: pressed once).
    quint32 code = 0;
    quint32 downAt = 0;
    quint32 heldMs = 0;
};

// Whether the text holds a character that shows (a letter, a digit, a mark,
// an emoji: judged by whole characters, never by the halves of a surrogate
// pair).
bool isPrintable(const QString &text);
// Whether Ctrl, Alt or Meta is held, as for a command rather than a
// character (AltGr's characters come with Ctrl and Alt together).
bool holdsCommandModifier(Qt::KeyboardModifiers modifiers);
// Shift, Control, Alt, Meta, the locks and their like.
bool isModifierKey(int key);
// The writer's words for the keys, in the order typed; empty when only
// modifier keys, or keys that have no name, were pressed.
QString describe(const QList<Typed> &keys);

} // namespace KeyNames
