/*
 * Lists, questions and steers the windows of an X server from outside the programs that own them,
 * over an xcb connection of its own. open() must succeed before the other calls, because they go
 * through function pointers that stay null until libxcb is loaded. Plain questions send a request
 * and wait for its reply at once; a null reply, as for a window that has just gone, becomes an
 * empty result. Answers that arrive as events are awaited in short polls under a time limit. Those
 * loops drain one shared queue, so each passes every event it reads to note(), which keeps the
 * withdrawals for takeWithdrawn().
 */
#include "xwindows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPoint>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <utility>
#include <xcb/xcb.h>

namespace XDisplay {

namespace {
// Replies and events are the library's, freed with free().
template<typename T>
struct Freed
{
    T *p = nullptr;
    explicit Freed(T *reply)
        : p(reply)
    {
    }
    ~Freed() { std::free(p); }
    // A copy would free the same reply twice.
    Freed(const Freed &) = delete;
    Freed &operator=(const Freed &) = delete;
    T *operator->() const { return p; }
    // xcb hands back a null reply when the request failed, so this is the test to make before
    // using ->.
    explicit operator bool() const { return p != nullptr; }
};
} // namespace

// The functions of libxcb this class calls, found at run time.
struct XWindows::Api
{
    void *library = nullptr;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    // Both caches live as long as the connection: the server keeps an atom's number and name
    // unchanged while clients are connected, so each needs one round trip at most.
    QHash<QByteArray, xcb_atom_t> atoms;
    QHash<xcb_atom_t, QByteArray> atomNames;

// Declares a member pointer named like the library function and with its exact type, taken from
// the header. The leading :: reaches the global function, which the member's own name would
// otherwise hide. decltype does not evaluate its operand, so this makes no link-time reference to
// libxcb.
#define MERIDANE_XCB(name) decltype(&::name) name = nullptr
    MERIDANE_XCB(xcb_connect);
    MERIDANE_XCB(xcb_disconnect);
    MERIDANE_XCB(xcb_connection_has_error);
    MERIDANE_XCB(xcb_get_setup);
    MERIDANE_XCB(xcb_setup_roots_iterator);
    MERIDANE_XCB(xcb_flush);
    MERIDANE_XCB(xcb_get_file_descriptor);
    MERIDANE_XCB(xcb_poll_for_event);
    MERIDANE_XCB(xcb_intern_atom);
    MERIDANE_XCB(xcb_intern_atom_reply);
    MERIDANE_XCB(xcb_get_atom_name);
    MERIDANE_XCB(xcb_get_atom_name_reply);
    MERIDANE_XCB(xcb_get_atom_name_name);
    MERIDANE_XCB(xcb_get_atom_name_name_length);
    MERIDANE_XCB(xcb_query_tree);
    MERIDANE_XCB(xcb_query_tree_reply);
    MERIDANE_XCB(xcb_query_tree_children);
    MERIDANE_XCB(xcb_query_tree_children_length);
    MERIDANE_XCB(xcb_get_window_attributes);
    MERIDANE_XCB(xcb_get_window_attributes_reply);
    MERIDANE_XCB(xcb_get_geometry);
    MERIDANE_XCB(xcb_get_geometry_reply);
    MERIDANE_XCB(xcb_translate_coordinates);
    MERIDANE_XCB(xcb_translate_coordinates_reply);
    MERIDANE_XCB(xcb_get_property);
    MERIDANE_XCB(xcb_get_property_reply);
    MERIDANE_XCB(xcb_get_property_value);
    MERIDANE_XCB(xcb_get_property_value_length);
    MERIDANE_XCB(xcb_get_input_focus);
    MERIDANE_XCB(xcb_get_input_focus_reply);
    MERIDANE_XCB(xcb_query_pointer);
    MERIDANE_XCB(xcb_query_pointer_reply);
    MERIDANE_XCB(xcb_send_event);
    MERIDANE_XCB(xcb_configure_window);
    MERIDANE_XCB(xcb_change_window_attributes);
    MERIDANE_XCB(xcb_generate_id);
    MERIDANE_XCB(xcb_create_window);
    MERIDANE_XCB(xcb_change_property);
    MERIDANE_XCB(xcb_get_selection_owner);
    MERIDANE_XCB(xcb_get_selection_owner_reply);
    MERIDANE_XCB(xcb_convert_selection);
    MERIDANE_XCB(xcb_set_input_focus);
    MERIDANE_XCB(xcb_get_image);
    MERIDANE_XCB(xcb_get_image_reply);
    MERIDANE_XCB(xcb_get_image_data);
    MERIDANE_XCB(xcb_get_image_data_length);
#undef MERIDANE_XCB

    // Looks one symbol up in the loaded library and stores it with the type of the member it is
    // given; a missing symbol leaves null there and returns false.
    template<typename F>
    bool find(F &function, const char *name)
    {
        function = reinterpret_cast<F>(::dlsym(library, name));
        return function != nullptr;
    }

    // A function added to the members above must be added to this chain too, or its pointer stays
    // null and the first call through it crashes. The chain stops at the first symbol not found,
    // and open() then makes no connection.
    bool load()
    {
        library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
// Passes the member and its own name as text: MERIDANE_FIND(xcb_flush) becomes find(xcb_flush,
// "xcb_flush").
#define MERIDANE_FIND(name) find(name, #name)
        return MERIDANE_FIND(xcb_connect) && MERIDANE_FIND(xcb_disconnect) && MERIDANE_FIND(xcb_connection_has_error)
               && MERIDANE_FIND(xcb_get_setup) && MERIDANE_FIND(xcb_setup_roots_iterator) && MERIDANE_FIND(xcb_flush)
               && MERIDANE_FIND(xcb_get_file_descriptor) && MERIDANE_FIND(xcb_poll_for_event)
               && MERIDANE_FIND(xcb_intern_atom) && MERIDANE_FIND(xcb_intern_atom_reply)
               && MERIDANE_FIND(xcb_get_atom_name) && MERIDANE_FIND(xcb_get_atom_name_reply)
               && MERIDANE_FIND(xcb_get_atom_name_name) && MERIDANE_FIND(xcb_get_atom_name_name_length)
               && MERIDANE_FIND(xcb_query_tree) && MERIDANE_FIND(xcb_query_tree_reply)
               && MERIDANE_FIND(xcb_query_tree_children) && MERIDANE_FIND(xcb_query_tree_children_length)
               && MERIDANE_FIND(xcb_get_window_attributes) && MERIDANE_FIND(xcb_get_window_attributes_reply)
               && MERIDANE_FIND(xcb_get_geometry) && MERIDANE_FIND(xcb_get_geometry_reply)
               && MERIDANE_FIND(xcb_translate_coordinates) && MERIDANE_FIND(xcb_translate_coordinates_reply)
               && MERIDANE_FIND(xcb_get_property) && MERIDANE_FIND(xcb_get_property_reply)
               && MERIDANE_FIND(xcb_get_property_value) && MERIDANE_FIND(xcb_get_property_value_length)
               && MERIDANE_FIND(xcb_get_input_focus) && MERIDANE_FIND(xcb_get_input_focus_reply)
               && MERIDANE_FIND(xcb_query_pointer) && MERIDANE_FIND(xcb_query_pointer_reply)
               && MERIDANE_FIND(xcb_send_event) && MERIDANE_FIND(xcb_configure_window)
               && MERIDANE_FIND(xcb_change_window_attributes) && MERIDANE_FIND(xcb_generate_id)
               && MERIDANE_FIND(xcb_create_window) && MERIDANE_FIND(xcb_change_property)
               && MERIDANE_FIND(xcb_get_selection_owner) && MERIDANE_FIND(xcb_get_selection_owner_reply)
               && MERIDANE_FIND(xcb_convert_selection) && MERIDANE_FIND(xcb_set_input_focus)
               && MERIDANE_FIND(xcb_get_image) && MERIDANE_FIND(xcb_get_image_reply)
               && MERIDANE_FIND(xcb_get_image_data) && MERIDANE_FIND(xcb_get_image_data_length);
#undef MERIDANE_FIND
    }

    // The atom's number, asked of the server once and then taken from the cache. The 0 in the
    // request (only_if_exists) has the server create an atom it does not know yet, so the names
    // private to this class work as well.
    xcb_atom_t atom(const char *name)
    {
        const QByteArray key(name);
        if (const auto found = atoms.constFind(key); found != atoms.constEnd())
            return *found;
        Freed reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(key.size()), name), nullptr));
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        atoms.insert(key, value);
        return value;
    }

    // The way back from atom() for numbers read out of properties. The name in the reply has no
    // terminating zero, so its length must be passed along.
    QByteArray atomName(xcb_atom_t value)
    {
        if (const auto found = atomNames.constFind(value); found != atomNames.constEnd())
            return *found;
        Freed reply(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, value), nullptr));
        const QByteArray name =
            reply ? QByteArray(xcb_get_atom_name_name(reply.p), xcb_get_atom_name_name_length(reply.p)) : QByteArray();
        atomNames.insert(value, name);
        return name;
    }

    // The property's value as bytes (of 32-bit items where it holds such),
    // empty when unset; at most `longs` 32-bit items of it.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t longs = 4096)
    {
        Freed reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr));
        // An unset property has the type none. One of another type than asked for comes back with
        // its real type and no bytes, so it ends up empty as well.
        if (!reply || reply->type == XCB_ATOM_NONE)
            return QByteArray();
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.p)),
                          xcb_get_property_value_length(reply.p));
    }

    // Reads any property of 32-bit items, so atoms and window ids as well as numbers; `type` must
    // be the one the property was stored with. An incomplete last item is dropped: 10 bytes give 2
    // values.
    QList<quint32> cardinals(xcb_window_t window, const char *name, xcb_atom_t type)
    {
        const QByteArray bytes = property(window, atom(name), type);
        if (bytes.size() < 4)
            return {};
        QList<quint32> values(bytes.size() / 4);
        // Copied rather than read through a cast pointer, since a byte array promises no alignment
        // for 32-bit values.
        std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * 4);
        return values;
    }

    bool hasPid(xcb_window_t window)
    {
        return !cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL).isEmpty();
    }

    // On failure `parent` is left untouched, so callers set it to 0 first; their walk up the tree
    // then ends when a window vanishes under them.
    QList<xcb_window_t> children(xcb_window_t window, xcb_window_t *parent = nullptr)
    {
        Freed reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!reply)
            return {};
        if (parent)
            *parent = reply->parent;
        // The list lies inside the reply, so it is copied out before the reply is freed.
        const xcb_window_t *list = xcb_query_tree_children(reply.p);
        return QList<xcb_window_t>(list, list + xcb_query_tree_children_length(reply.p));
    }

    // The window below `window` (itself included, two levels down at most)
    // that names a process: a program's window inside a frame.
    xcb_window_t client(xcb_window_t window, int depth = 2)
    {
        if (hasPid(window))
            return window;
        // With depth 2 the search covers the window (2), its children (1) and their children (0),
        // and goes no deeper.
        if (depth == 0)
            return 0;
        for (xcb_window_t child : children(window)) {
            if (const xcb_window_t found = client(child, depth - 1))
                return found;
        }
        return 0;
    }

    // Sends a client message to the window itself. With an empty event mask the server delivers it
    // to the client that created the window, whatever events that client selected.
    void sendMessage(xcb_window_t window, xcb_atom_t type, quint32 d0, quint32 d1, quint32 d2)
    {
        xcb_client_message_event_t event;
        // Zeroes the data items not set below, so that no stray stack bytes are sent.
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = d0;
        event.data.data32[1] = d1;
        event.data.data32[2] = d2;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        // xcb buffers requests; without the flush the message could sit here while the caller
        // waits for its effect.
        xcb_flush(connection);
    }
};

XWindows::XWindows(const QByteArray &display)
    : m_api(std::make_unique<Api>())
    , m_display(display)
{
}

XWindows::~XWindows()
{
    // The connection goes first, since xcb_disconnect is code inside the library closed after it.
    // A connection exists only once load() found every function, so the pointer is set here.
    if (m_api->connection)
        m_api->xcb_disconnect(m_api->connection);
    if (m_api->library)
        ::dlclose(m_api->library);
}

bool XWindows::open()
{
    if (!m_api->load())
        return false;
    int screen = 0;
    m_api->connection = m_api->xcb_connect(m_display.constData(), &screen);
    // xcb_connect returns an object even when connecting failed, so the error has to be asked for.
    // The failed connection is kept, and the destructor releases it.
    if (!m_api->connection || m_api->xcb_connection_has_error(m_api->connection))
        return false;
    xcb_screen_iterator_t roots = m_api->xcb_setup_roots_iterator(m_api->xcb_get_setup(m_api->connection));
    for (int i = 0; i < screen && roots.rem; ++i)
        ++roots.data, --roots.rem;
    if (!roots.rem)
        return false;
    m_api->root = roots.data->root;
    return true;
}

// Walks the root's children, which the server lists from the bottom of the stack to the top, so
// the last entry is the topmost window. Each is searched for the window that names a process;
// without a frame around it, id and frame are the same window.
QList<XWindows::Window> XWindows::windows()
{
    Api &x = *m_api;
    QList<Window> shown;
    for (const xcb_window_t top : x.children(x.root)) {
        Freed attributes(
            x.xcb_get_window_attributes_reply(x.connection, x.xcb_get_window_attributes(x.connection, top), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // Top-level windows in which no process is named within two levels are left out.
        const xcb_window_t id = x.client(top);
        if (!id)
            continue;
        Window window;
        window.id = id;
        window.frame = top;
        // Windows with override-redirect set, such as menus and tooltips, are placed by their
        // program without the window manager.
        window.popup = attributes->override_redirect;
        Freed frame(x.xcb_get_geometry_reply(x.connection, x.xcb_get_geometry(x.connection, top), nullptr));
        Freed size(x.xcb_get_geometry_reply(x.connection, x.xcb_get_geometry(x.connection, id), nullptr));
        Freed place(x.xcb_translate_coordinates_reply(
            x.connection, x.xcb_translate_coordinates(x.connection, id, x.root, 0, 0), nullptr));
        // The window may have been destroyed between these requests; it is then dropped rather
        // than listed half filled.
        if (!frame || !size || !place)
            continue;
        // X gives the width without the border, while x and y are the border's outer corner: a
        // width of 800 with a border of 1 covers 802 pixels.
        window.frameRect =
            QRect(frame->x, frame->y, frame->width + 2 * frame->border_width, frame->height + 2 * frame->border_width);
        // The position a framed window reports is relative to its frame, so its corner is
        // translated to the root's coordinates; only the size comes from its own geometry.
        window.rect = QRect(place->dst_x, place->dst_y, size->width, size->height);
        // The UTF-8 title is preferred; the older WM_NAME, read as Latin-1, serves where it is
        // missing.
        const QByteArray utf8 = x.property(id, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
        window.title = utf8.isEmpty() ? QString::fromLatin1(x.property(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                      : QString::fromUtf8(utf8);
        const QList<quint32> types = x.cardinals(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        // The list starts with the type the program prefers. Its atom name loses the 20-character
        // prefix: _NET_WM_WINDOW_TYPE_DIALOG becomes DIALOG.
        if (!types.isEmpty())
            window.type = x.atomName(types.first()).mid(int(qstrlen("_NET_WM_WINDOW_TYPE_")));
        window.modal = x.cardinals(id, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(x.atom("_NET_WM_STATE_MODAL"));
        const QList<quint32> transient = x.cardinals(id, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        window.transientFor = transient.isEmpty() ? 0 : transient.first();
        const QList<quint32> pid = x.cardinals(id, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        window.pid = pid.isEmpty() ? 0 : pid.first();
        shown.append(window);
    }
    return shown;
}

// The process id of the window the keys go to, or 0 when none can be found.
qint64 XWindows::keyboardOwner()
{
    Api &x = *m_api;
    Freed focus(x.xcb_get_input_focus_reply(x.connection, x.xcb_get_input_focus(x.connection), nullptr));
    if (!focus || focus->focus == XCB_NONE)
        return 0;
    xcb_window_t window = focus->focus;
    // Pointer root is a special value and no window id, so it must be sorted out before the walk
    // below asks about the window.
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT || window == x.root) {
        // The keys go to the window under the pointer.
        Freed under(x.xcb_query_pointer_reply(x.connection, x.xcb_query_pointer(x.connection, x.root), nullptr));
        window = under && under->child ? x.client(under->child) : 0;
    }
    // The focus may rest on an inner window that names no process, so the walk climbs through the
    // parents until one does or the root is reached.
    while (window && window != x.root) {
        const QList<quint32> pid = x.cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (!pid.isEmpty())
            return pid.first();
        xcb_window_t parent = 0;
        x.children(window, &parent);
        window = parent;
    }
    return 0;
}

// The picture stays empty when the server refuses the image, as it does for a window that is not
// viewable or reaches beyond the screen.
XWindows::Picture XWindows::picture(quint32 window)
{
    Api &x = *m_api;
    Picture picture;
    Freed size(x.xcb_get_geometry_reply(x.connection, x.xcb_get_geometry(x.connection, window), nullptr));
    if (!size)
        return picture;
    Freed image(x.xcb_get_image_reply(
        x.connection,
        x.xcb_get_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, size->width, size->height, ~0u),
        nullptr));
    // Only the server's usual layout: 24 bits of colour in 32-bit pixels.
    const int count = int(size->width) * int(size->height);
    // The length is checked before the copy: 640 by 480 pixels need 1228800 bytes.
    if (!image || image->depth != 24 || x.xcb_get_image_data_length(image.p) < count * 4)
        return picture;
    picture.width = size->width;
    picture.height = size->height;
    picture.pixels.resize(count);
    std::memcpy(picture.pixels.data(), x.xcb_get_image_data(image.p), size_t(count) * 4);
    // The top byte of a pixel carries no colour at this depth and may hold anything; clearing it
    // lets pixels be compared as numbers, so 0xff336699 becomes 0x336699.
    for (quint32 &pixel : picture.pixels)
        pixel &= 0xffffff;
    return picture;
}

QPoint XWindows::pointer()
{
    Api &x = *m_api;
    Freed at(x.xcb_query_pointer_reply(x.connection, x.xcb_query_pointer(x.connection, x.root), nullptr));
    return at ? QPoint(at->root_x, at->root_y) : QPoint();
}

// Asks for the attributes only to see whether a reply comes. It is true for an unmapped window
// too, and false also when the connection is broken.
bool XWindows::exists(quint32 window)
{
    Api &x = *m_api;
    Freed attributes(
        x.xcb_get_window_attributes_reply(x.connection, x.xcb_get_window_attributes(x.connection, window), nullptr));
    return bool(attributes);
}

// Asks the program to close the window, as a window manager's close button does. It returns
// without waiting; the program may ask its user first or refuse.
void XWindows::requestClose(quint32 window)
{
    m_api->sendMessage(window, m_api->atom("WM_PROTOCOLS"), m_api->atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0);
}

void XWindows::requestClose(quint32 window, quint32 time)
{
    m_api->sendMessage(window, m_api->atom("WM_PROTOCOLS"), m_api->atom("WM_DELETE_WINDOW"), time, 0);
}

// A window made on first use, to own the properties that serverTime() and convertSelection() work
// with. It is never mapped, so windows() does not list it, and the server destroys it when the
// connection ends.
quint32 XWindows::ownWindow()
{
    Api &x = *m_api;
    if (!m_ownWindow) {
        m_ownWindow = x.xcb_generate_id(x.connection);
        // Without this mask no property events arrive and serverTime() would wait out its limit.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // An input-only window must have depth 0 and border 0, or the server rejects it;
        // XCB_COPY_FROM_PARENT is that 0 for the depth.
        x.xcb_create_window(x.connection, XCB_COPY_FROM_PARENT, m_ownWindow, x.root, 0, 0, 1, 1, 0,
                            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    return m_ownWindow;
}

// X has no request for its clock, but a property event carries the server's time, so a property is
// written and its event awaited. Gives 0 after two seconds without one or on a broken connection.
quint32 XWindows::serverTime()
{
    Api &x = *m_api;
    const xcb_window_t own = ownWindow();
    x.xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, own, x.atom("MERIDANE_TIME"), XCB_ATOM_STRING, 8, 1,
                          "t");
    x.xcb_flush(x.connection);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000 && !x.xcb_connection_has_error(x.connection)) {
        while (xcb_generic_event_t *event = x.xcb_poll_for_event(x.connection)) {
            Freed freed(event);
            note(event);
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && property->window == own)
                return property->time;
        }
        // poll() sees only what is still in the socket, not events xcb already read while waiting
        // for a reply. So the queue is drained before each wait, and no wait lasts longer than 20
        // ms.
        pollfd fd = {x.xcb_get_file_descriptor(x.connection), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    return 0;
}

// Like keyboardOwner(), but gives the window, and 0 where the focus follows the pointer instead of
// resting on a window.
quint32 XWindows::keyboardWindow()
{
    Api &x = *m_api;
    Freed focus(x.xcb_get_input_focus_reply(x.connection, x.xcb_get_input_focus(x.connection), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    xcb_window_t window = focus->focus;
    while (window && window != x.root) {
        if (x.hasPid(window))
            return window;
        xcb_window_t parent = 0;
        x.children(window, &parent);
        window = parent;
    }
    return 0;
}

void XWindows::giveKeyboard(quint32 window)
{
    Api &x = *m_api;
    // A window manager that follows the EWMH conventions sets this property on the root. It is
    // then asked to activate the window, since it decides about the focus itself; without one the
    // focus is set directly.
    if (!x.cardinals(x.root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty()) {
        // A pager's request (source 2), which a window manager honours.
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = x.atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // The message names the window but is sent to the root, with the masks that window
        // managers select there, so sendMessage() does not fit.
        x.xcb_send_event(x.connection, 0, x.root,
                         XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                         reinterpret_cast<const char *>(&event));
    } else {
        x.xcb_set_input_focus(x.connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    x.xcb_flush(x.connection);
}

// Asks the owner of the primary selection for it in the form `target`. The owner writes the data
// into a property of our window and then sends a notification; the result is empty when it
// refuses, or when `limitMs` runs out.
QByteArray XWindows::convertSelection(const char *target, int limitMs)
{
    Api &x = *m_api;
    const xcb_window_t own = ownWindow();
    const xcb_atom_t into = x.atom("MERIDANE_SELECTION");
    x.xcb_convert_selection(x.connection, own, XCB_ATOM_PRIMARY, x.atom(target), into, XCB_CURRENT_TIME);
    x.xcb_flush(x.connection);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs && !x.xcb_connection_has_error(x.connection)) {
        while (xcb_generic_event_t *event = x.xcb_poll_for_event(x.connection)) {
            Freed freed(event);
            note(event);
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            // The owner sends this event itself, so its high bit is set: 31 arrives as 159, and
            // the mask brings back 31. Checking the target skips a late answer to an earlier
            // request for another form.
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY || notify->requestor != own
                || notify->target != x.atom(target))
                continue;
            if (notify->property == XCB_ATOM_NONE)
                return QByteArray(); // refused
            // A selection of a few lines; one too large for a single
            // property (sent in parts, INCR) is not read.
            return x.property(own, into, XCB_GET_PROPERTY_TYPE_ANY, 1 << 18);
        }
        pollfd fd = {x.xcb_get_file_descriptor(x.connection), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    return QByteArray();
}

// `owned` tells a missing selection from one whose owner gave no text. The two conversions each
// have the full limit, so the call can take about twice `limitMs`.
XWindows::Selected XWindows::primarySelection(int limitMs)
{
    Api &x = *m_api;
    Selected result;
    Freed owner(x.xcb_get_selection_owner_reply(x.connection, x.xcb_get_selection_owner(x.connection, XCB_ATOM_PRIMARY),
                                                nullptr));
    result.owned = owner && owner->owner != XCB_NONE;
    if (!result.owned)
        return result;
    const QByteArray time = convertSelection("TIMESTAMP", limitMs);
    if (time.size() >= 4)
        std::memcpy(&result.time, time.constData(), 4);
    result.text = QString::fromUtf8(convertSelection("UTF8_STRING", limitMs));
    return result;
}

void XWindows::requestGeometry(quint32 window, const QRect &rect)
{
    // The values must stand in the order of the mask bits: x, y, width, height. A size of 0 is an
    // error in X, so it becomes 1; a negative x survives the cast, as the server reads the low 16
    // bits as signed.
    const uint32_t values[] = {uint32_t(rect.x()), uint32_t(rect.y()), uint32_t(qMax(1, rect.width())),
                               uint32_t(qMax(1, rect.height()))};
    m_api->xcb_configure_window(
        m_api->connection, window,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    m_api->xcb_flush(m_api->connection);
}

// Milliseconds until the program answered, or -1 when the time ran out, the window went or the
// connection broke. The answer has to come from the program's event loop, so a program that is
// stuck gives none.
qint64 XWindows::ping(quint32 window, int limitMs)
{
    Api &x = *m_api;
    // The answer goes to the root window, to those who watch its structure.
    watchRoot(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    const xcb_atom_t protocols = x.atom("WM_PROTOCOLS");
    const xcb_atom_t ping = x.atom("_NET_WM_PING");
    // A new number for each ping keeps a late answer out: if ping 7 timed out and is answered
    // during ping 8, its number does not match.
    const quint32 serial = ++m_pingSerial;
    QElapsedTimer clock;
    clock.start();
    x.sendMessage(window, protocols, ping, serial, window);
    qint64 checked = 0;
    while (clock.elapsed() < limitMs) {
        while (xcb_generic_event_t *event = x.xcb_poll_for_event(x.connection)) {
            Freed freed(event);
            note(event);
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (message->type == protocols && message->data.data32[0] == ping && message->data.data32[1] == serial
                && message->data.data32[2] == window)
                return clock.elapsed();
        }
        if (x.xcb_connection_has_error(x.connection))
            return -1;
        // Looks every 250 ms whether the window still exists, so that a closed one ends the wait
        // early without a round trip on each turn.
        if (clock.elapsed() - checked >= 250) {
            if (!exists(window))
                return -1;
            checked = clock.elapsed();
        }
        pollfd fd = {x.xcb_get_file_descriptor(x.connection), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    return -1;
}

// Setting the mask replaces this client's earlier one, so the bits are gathered in m_rootEvents:
// 0x20000 followed by 0x80000 sets 0xa0000. Setting the new bits alone would silently end the
// earlier watch.
void XWindows::watchRoot(quint32 eventMask)
{
    if ((m_rootEvents & eventMask) == eventMask)
        return;
    m_rootEvents |= eventMask;
    const uint32_t mask = m_rootEvents;
    m_api->xcb_change_window_attributes(m_api->connection, m_api->root, XCB_CW_EVENT_MASK, &mask);
    m_api->xcb_flush(m_api->connection);
}

// Records a withdrawal: a program that takes its window back sends the root a synthetic unmap
// event, of type 18 | 0x80 = 146. The server's own unmap events have type 18 and are not counted.
// The type is tested first, since the other fields mean something only for that event.
void XWindows::note(const void *event)
{
    // A synthetic event has the high bit of its type set.
    const auto *unmap = static_cast<const xcb_unmap_notify_event_t *>(event);
    if (unmap->response_type == (XCB_UNMAP_NOTIFY | 0x80) && unmap->event == m_api->root)
        m_withdrawn.append(unmap->window);
}

// Must be called before the withdrawals of interest, as the server sends no events for what
// happened earlier.
void XWindows::watchWithdrawals()
{
    watchRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

QList<quint32> XWindows::takeWithdrawn()
{
    Api &x = *m_api;
    // A reply comes after every event the server sent before it.
    Freed sync(x.xcb_get_input_focus_reply(x.connection, x.xcb_get_input_focus(x.connection), nullptr));
    while (xcb_generic_event_t *event = x.xcb_poll_for_event(x.connection)) {
        Freed freed(event);
        note(event);
    }
    // Hands the list over and leaves it empty, so each withdrawal is reported once, including
    // those noted while other calls were waiting.
    return std::exchange(m_withdrawn, {});
}

} // namespace XDisplay
