#pragma once
// A real X display for the programs that run the windows on one (the
// benchmarks, the tests of input on a real display): an X server of their
// own (Xvfb), and keys and clicks sent on it as a keyboard and a mouse send
// them (XTest), so that they pass through the server as a writer's do.
#include <QByteArray>
#include <QList>
#include <QThread>

#include <sys/types.h>

namespace XDisplay {

// An Xvfb server on a display number it chooses itself (-displayfd), ended
// with this object.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool start();
    pid_t pid() const { return m_pid; }
    QByteArray display() const { return m_display; }
    // Points the program at the server: DISPLAY, the xcb platform, and the
    // web engine without its sandbox when run as root (which it refuses).
    // Before the application object is made.
    void useForThisProgram() const;
    // Starts the window manager `program` (e.g. "openbox") on the server,
    // ended with this object; false when it could not be started.
    bool startWindowManager(const QByteArray &program);
    // The same with arguments (openbox: {"--config-file", path}).
    bool startWindowManager(const QByteArray &program, const QList<QByteArray> &arguments);

private:
    pid_t m_pid = -1;
    pid_t m_windowManager = -1;
    QByteArray m_display;
};

// Keys typed on the X server as a keyboard types them (the XTest extension,
// through the X libraries the web engine brings), from a thread of its own:
// key i is sent at dueMs(i) from the start, whatever the program's own
// thread does meanwhile. The keys go to the window that has the keyboard.
class KeyTyper : public QThread
{
public:
    struct Key
    {
        qint64 dueMs = 0;
        char letter = 'a';        // a lower-case letter, a blank, or '\n' for Return
        bool control = false;     // typed with Ctrl held (Ctrl+V: {due, 'v', true})
        bool alt = false;         // typed with Alt held
        unsigned long symbol = 0; // another key: its X key symbol (Escape: 0xff1b)
    };

    KeyTyper(const QByteArray &display, QList<Key> keys);
    ~KeyTyper() override;

    // Loads the X libraries; false when they cannot be loaded.
    bool load();
    // The wall-clock time (as realtime ms) each key was sent at.
    QList<double> sentAt() const { return m_sent; }

protected:
    void run() override;

private:
    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    using Sync = int (*)(void *, int);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    Sync sync = nullptr;
    FakeKey fakeKey = nullptr;
    QByteArray m_display;
    QList<Key> m_keys;
    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    QList<double> m_sent;
};

// Clicks and keys sent on the X server at once, from the calling thread (the
// program's own: what they do comes through the server, as a writer's do).
class XInput
{
public:
    explicit XInput(const QByteArray &display);
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    // Opens the display through the X libraries; false when it cannot.
    bool open();
    // A click at the point of the screen: the left button, or the button
    // given (2: the middle one, 3: the right one).
    void click(int x, int y, unsigned int button = 1);
    // A left click at the point and the keys of plain letters (their X key
    // symbols) sent with it in one go, as a tool sends them: the server has
    // them all before any program could answer the click.
    void clickWithKeys(int x, int y, const QList<unsigned long> &symbols);
    // A key (its X key symbol) with Alt or Ctrl held.
    void key(unsigned long symbol, bool alt = false, bool control = false);
    // A key pressed (down) or let go, as a writer who holds it down.
    void press(unsigned long symbol, bool down);
    // The key of a character that no key of the keyboard bears (an emoji,
    // any character beyond Latin-1): a spare key code is given its key
    // symbol first, as xdotool does, and the server told a moment before the
    // key is typed (typed fast, such keys get lost or changed on the way).
    void character(char32_t c);
    // The pointer moved to the point, no button held.
    void moveTo(int x, int y);
    // A click of a mouse button (1 left, 2 middle, 3 right) at the point;
    // `count` clicks in a row, as a double click makes them.
    void clickButton(int x, int y, unsigned int button, int count = 1);
    // The wheel turned by `notches` at the point: down (towards the writer)
    // when positive, up when negative.
    void wheel(int x, int y, int notches);
    // The left button pressed at one point, the pointer moved to the other
    // in steps, and let go there.
    void drag(int fromX, int fromY, int toX, int toY);
    // A key typed while other keys are held (Shift+Insert: {Shift_L},
    // Insert), as a writer presses them one after the other.
    void chord(const QList<unsigned long> &held, unsigned long symbol);

private:
    unsigned char spareKeyCode();
    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    void *m_connection = nullptr;
    QByteArray m_display;
    unsigned char m_spare = 0;       // the key code given other symbols
    unsigned long m_spareSymbol = 0; // the one it bears now
};

// Wall-clock milliseconds, as a page's Date.now() gives them.
double wallMs();

} // namespace XDisplay
