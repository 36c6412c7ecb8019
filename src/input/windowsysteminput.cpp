/*
 * Turns raw X events into Input records and answers questions about the keyboard and the server's
 * clock. The constructor fetches the atoms and the extension code that read() compares events
 * with; without an X connection read() gives Kind::None. typed() names a key by the symbol table
 * that keySymbols() fetches on first need and read() empties when the mapping changes, so these
 * const methods share mutable state. redirectKey() and serverTime() are static and use none of it.
 */
#include "input/windowsysteminput.h"

#include "input/keysymbols.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef MERIDANE_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#endif

namespace {

// The key symbols of Num Lock and of the keypad's keys.
constexpr quint32 kNumLock = 0xff7f;
constexpr quint32 kKeypadFirst = 0xff80;
constexpr quint32 kKeypadLast = 0xffbd;

#ifdef MERIDANE_HAVE_XCB
xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atom of that name on the program's X display; 0 elsewhere.
quint32 atom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks only for an atom that exists already: where no client has made the name yet, the
    // answer is 0 and no new atom.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 found = reply ? reply->atom : 0;
    std::free(reply);
    return found;
}

// The X input extension's events come under this code (0: none), where the
// server has it: Qt takes the buttons from them then.
quint8 inputExtensionCode(xcb_connection_t *connection)
{
    static const char name[] = "XInputExtension";
    const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, uint16_t(qstrlen(name)), name);
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const quint8 code = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return code;
}

// The program's top-level window of that X window; null for another.
QWindow *windowOf(quint32 xWindow)
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        // winId() would create a native window for a QWindow that has none yet, so handle() is
        // asked first.
        if (window->handle() && window->winId() == WId(xWindow))
            return window;
    }
    return nullptr;
}

QPoint pointIn(QWindow *window, double x, double y)
{
    const qreal ratio = window ? window->devicePixelRatio() : 1.0;
    return QPoint(qRound(x / ratio), qRound(y / ratio));
}
#endif

} // namespace

WindowSystemInput::WindowSystemInput()
{
#ifdef MERIDANE_HAVE_XCB
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return;
    m_available = true;
    m_protocolsAtom = atom(connection, "WM_PROTOCOLS");
    m_deleteAtom = atom(connection, "WM_DELETE_WINDOW");
    m_inputExtension = inputExtensionCode(connection);
#endif
}

// Blocks until the server answers. The wait ends with the property's event, or with null when the
// connection breaks; `*time` is written only in the first case.
bool WindowSystemInput::serverTime(quint32 *time)
{
#ifdef MERIDANE_HAVE_XCB
    if (!xConnection())
        return false;
    // The display Qt opened, as the environment names it.
    xcb_connection_t *own = xcb_connect(nullptr, nullptr);
    bool told = false;
    if (own && !xcb_connection_has_error(own)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
        const xcb_window_t window = xcb_generate_id(own);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // The window is never mapped, it only has to carry a property. Its event mask is set as it
        // is created, before the property changes, or the change would go unreported.
        xcb_create_window(own, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        // Appending no bytes leaves the property's value as it was, yet the server still sends a
        // PropertyNotify with its time.
        xcb_change_property(own, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        // xcb holds requests in a buffer: unsent, they would leave the wait below without an
        // answer.
        xcb_flush(own);
        while (xcb_generic_event_t *event = xcb_wait_for_event(own)) {
            const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            if (property)
                *time = reinterpret_cast<const xcb_property_notify_event_t *>(event)->time;
            std::free(event);
            if (property) {
                told = true;
                break;
            }
        }
        xcb_destroy_window(own, window);
    }
    if (own)
        xcb_disconnect(own);
    return told;
#else
    Q_UNUSED(time)
    return false;
#endif
}

// What is not recognised comes back as the default Input, Kind::None. The casts below rest on the
// check of `eventType`, so that check has to stay first.
WindowSystemInput::Input WindowSystemInput::read(const QByteArray &eventType, const void *message) const
{
    Input input;
#ifdef MERIDANE_HAVE_XCB
    if (!m_available || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return input;
    const auto *generic = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event another client sent with SendEvent; it is cut off so that such an
    // event is read like one of the server's own.
    const quint8 kind = generic->response_type & 0x7f;
    switch (kind) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto *key = static_cast<const xcb_key_press_event_t *>(message);
        return {kind == XCB_KEY_PRESS ? Kind::KeyPress : Kind::KeyRelease,
                windowOf(key->event),
                key->event,
                key->time,
                key->detail,
                {},
                key->state};
    }
    case XCB_MAPPING_NOTIFY:
        // Only the list is emptied: m_symbolsPerCode and m_firstCode keep their old values until
        // keySymbols() gets a new reply.
        m_keySymbols.clear(); // asked again when next needed
        return input;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto *button = static_cast<const xcb_button_press_event_t *>(message);
        QWindow *window = windowOf(button->event);
        return {kind == XCB_BUTTON_PRESS ? Kind::ButtonPress : Kind::ButtonRelease,
                window,
                button->event,
                button->time,
                button->detail,
                pointIn(window, button->event_x, button->event_y)};
    }
    case XCB_FOCUS_IN: {
        // Not a focus that only follows the pointer over the window.
        const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return input;
        if (QWindow *window = windowOf(focus->event))
            return {Kind::KeyboardMoved, window, focus->event, 0, 0, {}};
        return input;
    }
    case XCB_GE_GENERIC: {
        const auto *extended = static_cast<const xcb_ge_generic_event_t *>(message);
        // Extensions share this one event code and number their event types on their own, so the
        // extension is checked before event_type means anything.
        if (m_inputExtension == 0 || extended->extension != m_inputExtension)
            return input;
        if (extended->event_type == XCB_INPUT_KEY_PRESS || extended->event_type == XCB_INPUT_KEY_RELEASE) {
            const auto *key = static_cast<const xcb_input_key_press_event_t *>(message);
            // The keyboard group goes into bits 13 and 14, where a core event's state has it:
            // modifiers 0x01 with group 1 give 0x2001.
            return {extended->event_type == XCB_INPUT_KEY_PRESS ? Kind::KeyPress : Kind::KeyRelease,
                    windowOf(key->event),
                    key->event,
                    key->time,
                    key->detail,
                    {},
                    quint16(key->mods.effective | (key->group.effective << 13))};
        }
        if (extended->event_type != XCB_INPUT_BUTTON_PRESS && extended->event_type != XCB_INPUT_BUTTON_RELEASE)
            return input;
        const auto *button = static_cast<const xcb_input_button_press_event_t *>(message);
        QWindow *window = windowOf(button->event);
        // The extension gives positions as 16.16 fixed point: 655360 / 65536 is 10 device pixels.
        return {extended->event_type == XCB_INPUT_BUTTON_PRESS ? Kind::ButtonPress : Kind::ButtonRelease,
                window,
                button->event,
                button->time,
                button->detail,
                pointIn(window, button->event_x / 65536.0, button->event_y / 65536.0)};
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        // A delete atom of 0 was not found and must match nothing. The data holds 32-bit items
        // only with format 32: the first names the protocol, the second is the time.
        if (m_deleteAtom == 0 || client->format != 32 || client->type != m_protocolsAtom
            || client->data.data32[0] != m_deleteAtom)
            return input;
        if (QWindow *window = windowOf(client->window))
            return {Kind::CloseRequest, window, client->window, client->data.data32[1], 0, {}};
        return input;
    }
    default:
        return input;
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    return input;
#endif
}

// Returns the member itself, which read() may empty later. After a failed request the list stays
// empty and the next call asks again.
const QList<quint32> &WindowSystemInput::keySymbols() const
{
#ifdef MERIDANE_HAVE_XCB
    xcb_connection_t *connection = xConnection();
    if (!m_keySymbols.isEmpty() || !connection)
        return m_keySymbols;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const quint8 count = quint8(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (reply) {
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        // The symbols lie in one run, m_symbolsPerCode for each key code: with 7 per code and a
        // first code of 8, code 10 starts at (10 - 8) * 7 = 14.
        m_keySymbols = QList<quint32>(symbols, symbols + length);
        m_symbolsPerCode = reply->keysyms_per_keycode;
        m_firstCode = setup->min_keycode;
        std::free(reply);
    }
    // The modifier whose keys bear Num_Lock.
    m_numLockMask = 0;
    xcb_get_modifier_mapping_reply_t *modifiers =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (modifiers && m_symbolsPerCode > 0) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modifiers);
        const int perModifier = modifiers->keycodes_per_modifier;
        // The mapping lists eight modifiers, perModifier codes each, in the order of the state's
        // bits: a Num Lock key found under modifier 4 gives 1 << 4 = 0x10. Only a key's first
        // symbol is compared.
        for (int modifier = 0; modifier < 8 && m_numLockMask == 0; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                const qsizetype at = qsizetype(code - m_firstCode) * m_symbolsPerCode;
                // Unused places hold code 0, below the first code, where the subtraction wraps:
                // `code` is tested before `at` is trusted as an index.
                if (code >= m_firstCode && at < m_keySymbols.size() && m_keySymbols.at(at) == kNumLock)
                    m_numLockMask = quint16(1u << modifier);
            }
        }
    }
    std::free(modifiers);
#endif
    return m_keySymbols;
}

KeyNames::Typed WindowSystemInput::typed(const Input &keyPress) const
{
    KeyNames::Typed key;
    const quint16 state = keyPress.state;
    key.modifiers.setFlag(Qt::ShiftModifier, state & 0x01);
    key.modifiers.setFlag(Qt::ControlModifier, state & 0x04);
    key.modifiers.setFlag(Qt::AltModifier, state & 0x08);
    key.modifiers.setFlag(Qt::MetaModifier, state & 0x40);
    // Has to come before the product below: this call fills m_firstCode and m_symbolsPerCode.
    const QList<quint32> &symbols = keySymbols();
    const qsizetype first = qsizetype(keyPress.detail - m_firstCode) * m_symbolsPerCode;
    // A code outside the table leaves the key with its modifiers alone. The size test also catches
    // a list left empty by a failed request while the old counts stand.
    if (m_symbolsPerCode == 0 || keyPress.detail < m_firstCode || first + m_symbolsPerCode > symbols.size())
        return key;
    const quint32 plain = symbols.at(first);
    const quint32 shifted = m_symbolsPerCode > 1 && symbols.at(first + 1) != 0 ? symbols.at(first + 1) : 0;
    // Shift, or Caps Lock on a letter, takes the key's second symbol (a
    // letter's capital where the mapping gives none).
    const QChar plainLetter = plain < 0x100 ? QChar(char16_t(plain)) : QChar();
    // Shift and Caps Lock cancel out on a letter: 'a' with both on stays 'a'. Caps Lock alone
    // leaves a digit key at its first symbol.
    const bool capital = bool(state & 0x01) != (bool(state & 0x02) && plainLetter.isLetter());
    quint32 symbol = capital && shifted ? shifted : plain;
    if (capital && !shifted && plainLetter.isLetter())
        symbol = plainLetter.toUpper().unicode();
    // Num Lock takes a keypad key's second symbol (its digit), and Shift
    // its first again, as X reads them.
    const bool keypad = shifted >= kKeypadFirst && shifted <= kKeypadLast;
    // Overrides the choice made above. Without Num Lock that choice stands, so Shift alone gives
    // the keypad's second symbol.
    if (keypad && (state & m_numLockMask) != 0)
        symbol = (state & 0x01) != 0 ? plain : shifted;
    KeySymbols::name(symbol, &key);
    return key;
}

// Changes the event in place, so it has to run before Qt reads the event. A generic event's
// extension and type are not looked at here: pass only a message that read() has called a key.
void WindowSystemInput::redirectKey(void *message, quint32 to)
{
#ifdef MERIDANE_HAVE_XCB
    auto *generic = static_cast<xcb_generic_event_t *>(message);
    const quint8 kind = generic->response_type & 0x7f;
    if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)
        static_cast<xcb_key_press_event_t *>(message)->event = to;
    else if (kind == XCB_GE_GENERIC)
        static_cast<xcb_input_key_press_event_t *>(message)->event = to;
#else
    Q_UNUSED(message)
    Q_UNUSED(to)
#endif
}
