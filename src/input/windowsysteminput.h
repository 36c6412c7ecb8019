#pragma once
// The writer's input as the window system hands it to the program, read
// before Qt turns it into events for the windows (the native events of an
// application-wide filter): each key press, button press or release,
// keyboard move and close request in the order the writer made them, with
// the window system's time where it gives one. On X, Qt reads a whole batch
// of waiting input and passes every event of it through the native filters
// before any of it reaches a window: only here does a click stand in its
// place among the keys typed around it.
//
// Only X is read (the X protocol's and its input extension's event
// layouts); elsewhere nothing is (isAvailable() is false) and the program
// reads Qt's events, which come one by one in order.
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QtGlobal>

#include "input/keynames.h"

class QWindow;

class WindowSystemInput
{
public:
    enum class Kind {
        None,
        KeyPress,
        KeyRelease,
        ButtonPress,
        ButtonRelease,
        KeyboardMoved, // the window system gave the keyboard to `window`
        CloseRequest,  // the window manager asks to close `window`
    };
    struct Input
    {
        Kind kind = Kind::None;
        QWindow *window = nullptr; // the program's window it reaches; null for none (one that went
                                   // after the window system sent the input, before the program read it)
        quint32 nativeWindow = 0;  // the window system's window it was sent to
        quint32 time = 0;          // by the window system's clock (0: none)
        quint32 detail = 0;        // the key's code, the button's number
        QPoint at;                 // a button's point in the window (device independent pixels)
        quint16 state = 0;         // the modifiers and buttons held (a key's)
    };

    // Reads the display the program runs on, where it is X.
    WindowSystemInput();
    bool isAvailable() const { return m_available; }

    // What a native event of the application's filter is. (A change of the
    // keyboard's mapping, which comes as None, is taken note of.)
    Input read(const QByteArray &eventType, const void *message) const;

    // The key a key press (read()) is, as Qt would name it: its Qt key, the
    // modifiers held and the text it types (by the keyboard's mapping and
    // the locks on, the keypad's digits with Num Lock: the text of one key,
    // not of an input method). For a key the program will never hand to
    // Qt, which would drop it (a window a box blocks).
    KeyNames::Typed typed(const Input &keyPress) const;

    // Hands a key press of a window that has gone (a long store's progress
    // box, closed after the key was typed into it) to the program's window
    // `to` (by its id), where Qt takes it as a key of the window that has
    // the keyboard; Qt drops a key of a window it no longer knows.
    static void redirectKey(void *message, quint32 to);

    // The window system's time now, asked of the X server on a connection
    // of its own (Qt's events stay Qt's): a property changed on a window of
    // that connection comes back with the server's time. False elsewhere.
    static bool serverTime(quint32 *time);

    // Buttons 4 to 7 turn the wheel.
    static bool isWheel(quint32 button) { return button >= 4 && button <= 7; }

private:
    // The window system's key symbols of each key code, asked once and again
    // after the keyboard's mapping changed (with the modifier Num Lock is).
    const QList<quint32> &keySymbols() const;

    bool m_available = false;
    mutable QList<quint32> m_keySymbols;
    mutable int m_symbolsPerCode = 0;
    mutable quint32 m_firstCode = 0;
    mutable quint16 m_numLockMask = 0; // the modifier of the key Num Lock (0: none)
    quint32 m_protocolsAtom = 0;
    quint32 m_deleteAtom = 0;
    quint8 m_inputExtension = 0; // the X input extension's code, whose events carry the buttons
};
