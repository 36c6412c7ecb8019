#pragma once
// The writer at a real X display, for the tests that act as a writer around
// the program's waits: real X input (XTest) at a writer's pace from a thread
// of its own, while the program's thread waits; a second connection that
// holds the journal; a close request as a window manager makes it.
#include "xdisplay.h"
#include "xtestmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace XWriter {

constexpr int kKeyGapMs = 60; // a writer's pace between keys

// The journal held by another connection (BEGIN IMMEDIATE), on a thread of
// its own, until told to let go.
class JournalHolder : public QThread
{
public:
    explicit JournalHolder(QString file)
        : m_file(std::move(file))
    {
    }
    ~JournalHolder() override
    {
        letGo();
        wait();
    }
    std::atomic<bool> held{false};
    std::atomic<bool> failed{false};
    void letGo() { m_letGo = true; }

protected:
    void run() override
    {
        const QString name = QStringLiteral("holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            if (db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                held = true;
                while (!m_letGo)
                    QThread::msleep(10);
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            } else {
                failed = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_file;
    std::atomic<bool> m_letGo{false};
};

// A close request as a window manager makes it (WM_DELETE_WINDOW), with the
// X server's time of now, through a connection of its own.
void requestClose(const QByteArray &display, quint32 window)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The server's time: that of a property changed on a window of its own.
    const xcb_window_t own = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, own, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "MERIDANE_TIME";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t marker = atom ? atom->atom : xcb_atom_t(XCB_ATOM_WM_NAME);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, marker, XCB_ATOM_STRING, 8, 1, "t");
    std::free(atom);
    xcb_flush(c);
    quint32 time = 0;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (property)
            time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
        std::free(event);
        if (property)
            break;
    }
    auto internAtom = [c](const char *atomName) {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(atomName)), atomName), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom("WM_PROTOCOLS");
    message.data.data32[0] = internAtom("WM_DELETE_WINDOW");
    message.data.data32[1] = time;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    // A round trip before going: a server that finds the connection closed
    // may drop what it had not read of it yet, the request among it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

// The writer, on a thread of its own: real X input at a writer's pace, and
// looks at the screen (on the program's thread, once it takes events).
class Writer : public QThread
{
public:
    using Script = std::function<void(Writer &)>;
    explicit Writer(Script script)
        : m_input(XTestDisplay::display())
        , m_script(std::move(script))
    {
    }
    ~Writer() override { wait(); }
    bool open() { return m_input.open(); }
    std::atomic<bool> done{false};

    void pause(int ms) { QThread::msleep(quint64(std::max(0, ms))); }
    // Lower-case letters and blanks, a key every kKeyGapMs.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            m_input.key(c.unicode());
            pause(kKeyGapMs);
        }
    }
    void key(unsigned long symbol, bool alt = false, bool control = false)
    {
        m_input.key(symbol, alt, control);
        pause(kKeyGapMs);
    }
    // A key held down for `ms`, as a writer who leans on it (the X server
    // repeats it meanwhile).
    void hold(unsigned long symbol, int ms)
    {
        m_input.press(symbol, true);
        pause(ms);
        m_input.press(symbol, false);
        pause(kKeyGapMs);
    }
    void click(QPoint at) { m_input.click(at.x(), at.y()); }
    // A click and keys sent with it in one go, as a tool sends them.
    void clickWithKeys(QPoint at, const QList<unsigned long> &symbols)
    {
        m_input.clickWithKeys(at.x(), at.y(), symbols);
    }
    // Runs `look` on the program's thread once it takes events.
    void look(const std::function<void()> &look)
    {
        QMetaObject::invokeMethod(qApp, look, Qt::BlockingQueuedConnection);
    }
    template<typename T>
    T see(const std::function<T()> &seen)
    {
        T value{};
        look([&] { value = seen(); });
        return value;
    }
    bool waitUntil(const std::function<bool()> &seen, int limitMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!seen()) {
            if (waited.elapsed() > limitMs)
                return false;
            pause(20);
        }
        return true;
    }

protected:
    void run() override
    {
        m_script(*this);
        done = true;
    }

private:
    XDisplay::XInput m_input;
    Script m_script;
};

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace XWriter
