#include "input/editinput.h"

#include "input/keynames.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QString>

#include <algorithm>
#include <iterator>

namespace EditInput {

bool mayEdit(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    // The engine's own editing keys, and the platform's for the same commands.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (key.key()) {
        case Qt::Key_X: // cut
        case Qt::Key_V: // paste, plain or matching the style
        case Qt::Key_Z: // undo; with Shift, redo
        case Qt::Key_Y: // redo
            return true;
        case Qt::Key_B:
        case Qt::Key_I:
        case Qt::Key_U:
            return modifiers == Qt::ControlModifier;
        default:
            break;
        }
    }
    if (key.key() == Qt::Key_Insert && modifiers == Qt::ShiftModifier)
        return true; // paste
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (key.matches(edit))
            return true;
    }
    const Qt::KeyboardModifiers held = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier && held != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    return KeyNames::isPrintable(key.text());
}

bool isPageEditingKey(const QKeyEvent &key)
{
    if (mayEdit(key))
        return true;
    static const QKeySequence::StandardKey pageKeys[] = {
        QKeySequence::Copy,
        QKeySequence::SelectAll,
        QKeySequence::Deselect,
        QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToNextLine,
        QKeySequence::MoveToPreviousLine,
        QKeySequence::MoveToNextPage,
        QKeySequence::MoveToPreviousPage,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectNextLine,
        QKeySequence::SelectPreviousLine,
        QKeySequence::SelectNextPage,
        QKeySequence::SelectPreviousPage,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
    };
    return std::any_of(std::begin(pageKeys), std::end(pageKeys),
                       [&key](QKeySequence::StandardKey standard) { return key.matches(standard); });
}

bool mayEdit(const QInputMethodEvent &input)
{
    return !input.commitString().isEmpty() || !input.preeditString().isEmpty() || input.replacementLength() != 0;
}

QString typedText(const QEvent &input)
{
    QString typed;
    if (input.type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(input);
        if (!mayEdit(key))
            return {};
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            typed = QStringLiteral("\n");
        else
            typed = key.text();
    } else if (input.type() == QEvent::InputMethod) {
        typed = static_cast<const QInputMethodEvent &>(input).commitString();
    }
    typed.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\n'); });
    return typed;
}

} // namespace EditInput
