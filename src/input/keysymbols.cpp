#include "input/keysymbols.h"

#include <QChar>
#include <QString>

namespace KeySymbols {
namespace {

struct Named
{
    quint32 symbol;
    Qt::Key key;
};

// The keys that type no character, as X and Qt call them (the keypad's
// without Num Lock last).
constexpr Named kNamed[] = {
    {0xff08, Qt::Key_Backspace},   {0xff09, Qt::Key_Tab},      {0xfe20, Qt::Key_Backtab},
    {0xff0d, Qt::Key_Return},      {0xff8d, Qt::Key_Enter},    {0xff1b, Qt::Key_Escape},
    {0xffff, Qt::Key_Delete},      {0xff63, Qt::Key_Insert},   {0xff50, Qt::Key_Home},
    {0xff57, Qt::Key_End},         {0xff55, Qt::Key_PageUp},   {0xff56, Qt::Key_PageDown},
    {0xff51, Qt::Key_Left},        {0xff52, Qt::Key_Up},       {0xff53, Qt::Key_Right},
    {0xff54, Qt::Key_Down},        {0xffe1, Qt::Key_Shift},    {0xffe2, Qt::Key_Shift},
    {0xffe3, Qt::Key_Control},     {0xffe4, Qt::Key_Control},  {0xffe9, Qt::Key_Alt},
    {0xffea, Qt::Key_Alt},         {0xffe7, Qt::Key_Meta},     {0xffe8, Qt::Key_Meta},
    {0xffeb, Qt::Key_Super_L},     {0xffec, Qt::Key_Super_R},  {0xfe03, Qt::Key_AltGr},
    {0xffe5, Qt::Key_CapsLock},    {0xff7f, Qt::Key_NumLock},  {0xff14, Qt::Key_ScrollLock},
    {0xff7e, Qt::Key_Mode_switch}, {0xff95, Qt::Key_Home},     {0xff96, Qt::Key_Left},
    {0xff97, Qt::Key_Up},          {0xff98, Qt::Key_Right},    {0xff99, Qt::Key_Down},
    {0xff9a, Qt::Key_PageUp},      {0xff9b, Qt::Key_PageDown}, {0xff9c, Qt::Key_End},
    {0xff9d, Qt::Key_Clear},       {0xff9e, Qt::Key_Insert},   {0xff9f, Qt::Key_Delete},
    {0xff89, Qt::Key_Tab},
};

// The keypad's keys that type a character (its digits with Num Lock, its
// signs): KP_Space, KP_Multiply to KP_Divide, KP_0 to KP_9, KP_Equal.
char32_t keypadCharacter(quint32 symbol)
{
    if (symbol == 0xff80)
        return U' ';
    if ((symbol >= 0xffaa && symbol <= 0xffb9) || symbol == 0xffbd)
        return char32_t(symbol - 0xff80);
    return 0;
}

} // namespace

void name(quint32 symbol, KeyNames::Typed *key)
{
    key->key = Qt::Key_unknown;
    key->text.clear();
    for (const Named &named : kNamed) {
        if (named.symbol == symbol) {
            key->key = named.key;
            if (symbol >= 0xff80 && symbol <= 0xffbd) // the keypad's, as Qt marks them
                key->modifiers |= Qt::KeypadModifier;
            return;
        }
    }
    if (symbol >= 0xffbe && symbol <= 0xffe0) { // F1 to F35
        key->key = Qt::Key_F1 + int(symbol - 0xffbe);
        return;
    }
    char32_t character = keypadCharacter(symbol);
    if (character != 0)
        key->modifiers |= Qt::KeypadModifier;
    else if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        character = char32_t(symbol); // Latin-1: the symbol is the character
    else if (symbol >= 0x1000100 && symbol <= 0x110ffff)
        character = char32_t(symbol - 0x1000000); // Unicode
    if (character == 0)
        return;
    const QString text = QString::fromUcs4(&character, 1);
    // Qt's key of a letter is its capital's code.
    key->key = int(QString(text).toUpper().toUcs4().value(0, character));
    // Ctrl and Alt make a command of the key, not a character.
    if (!KeyNames::holdsCommandModifier(key->modifiers))
        key->text = text;
}

} // namespace KeySymbols
