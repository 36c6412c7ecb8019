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

// The keys that type no character, as X and Qt call them.
constexpr Named kNamed[] = {
    {0xff08, Qt::Key_Backspace},   {0xff09, Qt::Key_Tab},     {0xfe20, Qt::Key_Backtab},
    {0xff0d, Qt::Key_Return},      {0xff8d, Qt::Key_Enter},   {0xff1b, Qt::Key_Escape},
    {0xffff, Qt::Key_Delete},      {0xff63, Qt::Key_Insert},  {0xff50, Qt::Key_Home},
    {0xff57, Qt::Key_End},         {0xff55, Qt::Key_PageUp},  {0xff56, Qt::Key_PageDown},
    {0xff51, Qt::Key_Left},        {0xff52, Qt::Key_Up},      {0xff53, Qt::Key_Right},
    {0xff54, Qt::Key_Down},        {0xffe1, Qt::Key_Shift},   {0xffe2, Qt::Key_Shift},
    {0xffe3, Qt::Key_Control},     {0xffe4, Qt::Key_Control}, {0xffe9, Qt::Key_Alt},
    {0xffea, Qt::Key_Alt},         {0xffe7, Qt::Key_Meta},    {0xffe8, Qt::Key_Meta},
    {0xffeb, Qt::Key_Super_L},     {0xffec, Qt::Key_Super_R}, {0xfe03, Qt::Key_AltGr},
    {0xffe5, Qt::Key_CapsLock},    {0xff7f, Qt::Key_NumLock}, {0xff14, Qt::Key_ScrollLock},
    {0xff7e, Qt::Key_Mode_switch},
};

} // namespace

void name(quint32 symbol, KeyNames::Typed *key)
{
    key->key = Qt::Key_unknown;
    key->text.clear();
    for (const Named &named : kNamed) {
        if (named.symbol == symbol) {
            key->key = named.key;
            return;
        }
    }
    if (symbol >= 0xffbe && symbol <= 0xffe0) { // F1 to F35
        key->key = Qt::Key_F1 + int(symbol - 0xffbe);
        return;
    }
    char32_t character = 0;
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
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
