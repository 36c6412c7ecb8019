#pragma once
#include <QString>

// The characters XML 1.0 allows nowhere in a document: the control
// characters other than tab, line feed and carriage return, the halves of
// surrogate pairs, U+FFFE and U+FFFF; and how the program names them to the
// writer, who cannot see them: by their code and a name where one is common
// ("U+000C", "a form feed"), "a control character" for the others.
namespace XmlCharacters {

// Inline: the reading of a file asks it of every character.
inline bool allowed(char32_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}
// "U+000C".
QString code(char32_t c);
// "a form feed".
QString name(char32_t c);
// "a form feed (U+000C)".
QString named(char32_t c);

} // namespace XmlCharacters
