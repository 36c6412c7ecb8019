#pragma once
// The window system's key symbols (X keysyms) as Qt names keys: its key
// code (Qt::Key) and the text the key types. For the keys the program reads
// from the window system itself and never hands to Qt (WindowSystemInput):
// to name them to the writer as Qt would.
#include "input/keynames.h"

#include <QtGlobal>

namespace KeySymbols {

// Sets `key`'s key and text (its modifiers are left as they are, the
// keypad's mark added to a key of the keypad): Latin-1 and Unicode symbols
// type their character, and so do the keypad's digits and signs; Return,
// Tab, Escape, the arrows, the function keys, the modifier keys and the
// keypad's keys without Num Lock are named by their Qt key and type
// nothing; any other symbol is Qt::Key_unknown.
void name(quint32 symbol, KeyNames::Typed *key);

} // namespace KeySymbols
