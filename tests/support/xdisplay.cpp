#include "xdisplay.h"

#include <QElapsedTimer>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace XDisplay {

bool XServer::start()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    m_pid = ::fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
        // It ends with the program that started it, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        // -br: a black root, so nothing on it passes for a painted page.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                 "-br", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    QByteArray number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty())
        return false;
    m_display = ":" + number;
    return true;
}

XServer::~XServer()
{
    if (m_windowManager > 0) {
        ::kill(m_windowManager, SIGTERM);
        ::waitpid(m_windowManager, nullptr, 0);
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void XServer::useForThisProgram() const
{
    qputenv("DISPLAY", m_display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (::geteuid() == 0) // the engine's sandbox refuses to run as root
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool XServer::startWindowManager(const QByteArray &program)
{
    return startWindowManager(program, {});
}

bool XServer::startWindowManager(const QByteArray &program, const QList<QByteArray> &arguments)
{
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    m_windowManager = ::fork();
    if (m_windowManager < 0)
        return false;
    if (m_windowManager == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setenv("DISPLAY", m_display.constData(), 1);
        ::execvp(program.constData(), argv.data());
        ::_exit(127);
    }
    // It takes the screen over in a moment.
    ::usleep(1500 * 1000);
    return ::waitpid(m_windowManager, nullptr, WNOHANG) == 0;
}

KeyTyper::KeyTyper(const QByteArray &display, QList<Key> keys)
    : m_display(display)
    , m_keys(std::move(keys))
{
}

KeyTyper::~KeyTyper()
{
    wait();
    if (m_xtst)
        ::dlclose(m_xtst);
    if (m_x11)
        ::dlclose(m_x11);
}

bool KeyTyper::load()
{
    m_x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    m_xtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!m_x11 || !m_xtst)
        return false;
    openDisplay = reinterpret_cast<OpenDisplay>(::dlsym(m_x11, "XOpenDisplay"));
    closeDisplay = reinterpret_cast<CloseDisplay>(::dlsym(m_x11, "XCloseDisplay"));
    keysymToKeycode = reinterpret_cast<KeysymToKeycode>(::dlsym(m_x11, "XKeysymToKeycode"));
    sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    fakeKey = reinterpret_cast<FakeKey>(::dlsym(m_xtst, "XTestFakeKeyEvent"));
    return openDisplay && closeDisplay && keysymToKeycode && sync && fakeKey;
}

void KeyTyper::run()
{
    void *display = openDisplay(m_display.constData());
    if (!display)
        return;
    QElapsedTimer clock;
    clock.start();
    for (const Key &key : std::as_const(m_keys)) {
        if (const qint64 early = key.dueMs - clock.elapsed(); early > 0)
            QThread::msleep(quint64(early));
        // Latin-1 letters and the blank are their own key symbols.
        constexpr unsigned long kReturn = 0xff0d;
        constexpr unsigned long kControl = 0xffe3; // the left Ctrl key
        constexpr unsigned long kAlt = 0xffe9;     // the left Alt key
        const unsigned long symbol = key.symbol           ? key.symbol
                                     : key.letter == '\n' ? kReturn
                                                          : static_cast<unsigned long>(key.letter);
        const unsigned char code = keysymToKeycode(display, symbol);
        const unsigned char control = key.control ? keysymToKeycode(display, kControl) : 0;
        const unsigned char alt = key.alt ? keysymToKeycode(display, kAlt) : 0;
        m_sent.append(wallMs());
        if (control)
            fakeKey(display, control, 1, 0);
        if (alt)
            fakeKey(display, alt, 1, 0);
        fakeKey(display, code, 1, 0);
        fakeKey(display, code, 0, 0);
        if (alt)
            fakeKey(display, alt, 0, 0);
        if (control)
            fakeKey(display, control, 0, 0);
        sync(display, 0);
    }
    closeDisplay(display);
}

XInput::XInput(const QByteArray &display)
    : m_display(display)
{
}

XInput::~XInput()
{
    if (m_connection && m_spare) {
        // The spare key code bears nothing again.
        using ChangeMapping = int (*)(void *, int, int, unsigned long *, int);
        using Sync = int (*)(void *, int);
        unsigned long none[2] = {0, 0};
        reinterpret_cast<ChangeMapping>(::dlsym(m_x11, "XChangeKeyboardMapping"))(m_connection, m_spare, 2, none, 1);
        reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"))(m_connection, 0);
    }
    if (m_connection) {
        using CloseDisplay = int (*)(void *);
        reinterpret_cast<CloseDisplay>(::dlsym(m_x11, "XCloseDisplay"))(m_connection);
    }
    if (m_xtst)
        ::dlclose(m_xtst);
    if (m_x11)
        ::dlclose(m_x11);
}

bool XInput::open()
{
    m_x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    m_xtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!m_x11 || !m_xtst)
        return false;
    using OpenDisplay = void *(*)(const char *);
    auto openDisplay = reinterpret_cast<OpenDisplay>(::dlsym(m_x11, "XOpenDisplay"));
    m_connection = openDisplay ? openDisplay(m_display.constData()) : nullptr;
    return m_connection && ::dlsym(m_xtst, "XTestFakeButtonEvent") && ::dlsym(m_xtst, "XTestFakeMotionEvent");
}

void XInput::click(int x, int y, unsigned int buttonNumber)
{
    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto motion = reinterpret_cast<Motion>(::dlsym(m_xtst, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<Button>(::dlsym(m_xtst, "XTestFakeButtonEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    motion(m_connection, -1, x, y, 0);
    sync(m_connection, 0);
    ::usleep(50 * 1000);
    button(m_connection, buttonNumber, 1, 0);
    sync(m_connection, 0);
    ::usleep(60 * 1000);
    button(m_connection, buttonNumber, 0, 0);
    sync(m_connection, 0);
}

void XInput::clickWithKeys(int x, int y, const QList<unsigned long> &symbols)
{
    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using ToCode = unsigned char (*)(void *, unsigned long);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto motion = reinterpret_cast<Motion>(::dlsym(m_xtst, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<Button>(::dlsym(m_xtst, "XTestFakeButtonEvent"));
    const auto toCode = reinterpret_cast<ToCode>(::dlsym(m_x11, "XKeysymToKeycode"));
    const auto fakeKey = reinterpret_cast<FakeKey>(::dlsym(m_xtst, "XTestFakeKeyEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    motion(m_connection, -1, x, y, 0);
    sync(m_connection, 0);
    ::usleep(50 * 1000);
    button(m_connection, 1, 1, 0);
    button(m_connection, 1, 0, 0);
    for (const unsigned long symbol : symbols) {
        const unsigned char code = toCode(m_connection, symbol);
        fakeKey(m_connection, code, 1, 0);
        fakeKey(m_connection, code, 0, 0);
    }
    sync(m_connection, 0);
}

void XInput::key(unsigned long symbol, bool alt, bool control)
{
    using ToCode = unsigned char (*)(void *, unsigned long);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto toCode = reinterpret_cast<ToCode>(::dlsym(m_x11, "XKeysymToKeycode"));
    const auto fakeKey = reinterpret_cast<FakeKey>(::dlsym(m_xtst, "XTestFakeKeyEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    const unsigned char code = toCode(m_connection, symbol);
    const unsigned char altCode = alt ? toCode(m_connection, 0xffe9) : 0;
    const unsigned char controlCode = control ? toCode(m_connection, 0xffe3) : 0;
    if (controlCode)
        fakeKey(m_connection, controlCode, 1, 0);
    if (altCode)
        fakeKey(m_connection, altCode, 1, 0);
    fakeKey(m_connection, code, 1, 0);
    fakeKey(m_connection, code, 0, 0);
    if (altCode)
        fakeKey(m_connection, altCode, 0, 0);
    if (controlCode)
        fakeKey(m_connection, controlCode, 0, 0);
    sync(m_connection, 0);
}

void XInput::press(unsigned long symbol, bool down)
{
    using ToCode = unsigned char (*)(void *, unsigned long);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto toCode = reinterpret_cast<ToCode>(::dlsym(m_x11, "XKeysymToKeycode"));
    const auto fakeKey = reinterpret_cast<FakeKey>(::dlsym(m_xtst, "XTestFakeKeyEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    fakeKey(m_connection, toCode(m_connection, symbol), down ? 1 : 0, 0);
    sync(m_connection, 0);
}

unsigned char XInput::spareKeyCode()
{
    if (m_spare)
        return m_spare;
    using DisplayKeycodes = int (*)(void *, int *, int *);
    using GetMapping = unsigned long *(*)(void *, unsigned char, int, int *);
    using Free = int (*)(void *);
    const auto displayKeycodes = reinterpret_cast<DisplayKeycodes>(::dlsym(m_x11, "XDisplayKeycodes"));
    const auto getMapping = reinterpret_cast<GetMapping>(::dlsym(m_x11, "XGetKeyboardMapping"));
    const auto xFree = reinterpret_cast<Free>(::dlsym(m_x11, "XFree"));
    int low = 0;
    int high = 0;
    displayKeycodes(m_connection, &low, &high);
    int perCode = 0;
    unsigned long *symbols = getMapping(m_connection, static_cast<unsigned char>(low), high - low + 1, &perCode);
    if (!symbols)
        return 0;
    // The highest key code that bears no symbol at all.
    for (int code = high; code >= low && !m_spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && symbols[(code - low) * perCode + i] == 0;
        if (empty)
            m_spare = static_cast<unsigned char>(code);
    }
    xFree(symbols);
    return m_spare;
}

void XInput::character(char32_t c)
{
    // Latin-1 characters are their own key symbols, the others Unicode's.
    const unsigned long symbol =
        c < 0x100 ? static_cast<unsigned long>(c) : 0x01000000UL | static_cast<unsigned long>(c);
    using ToCode = unsigned char (*)(void *, unsigned long);
    using ChangeMapping = int (*)(void *, int, int, unsigned long *, int);
    using Sync = int (*)(void *, int);
    const auto toCode = reinterpret_cast<ToCode>(::dlsym(m_x11, "XKeysymToKeycode"));
    const auto changeMapping = reinterpret_cast<ChangeMapping>(::dlsym(m_x11, "XChangeKeyboardMapping"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    if (toCode(m_connection, symbol) == 0 && m_spareSymbol != symbol) {
        const unsigned char spare = spareKeyCode();
        if (!spare)
            return;
        unsigned long both[2] = {symbol, symbol}; // with and without Shift
        changeMapping(m_connection, spare, 2, both, 1);
        sync(m_connection, 0);
        m_spareSymbol = symbol;
        ::usleep(300 * 1000); // the server and the program learn the new key
    }
    key(symbol);
}

void XInput::moveTo(int x, int y)
{
    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Sync = int (*)(void *, int);
    reinterpret_cast<Motion>(::dlsym(m_xtst, "XTestFakeMotionEvent"))(m_connection, -1, x, y, 0);
    reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"))(m_connection, 0);
}

void XInput::clickButton(int x, int y, unsigned int button, int count)
{
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto press = reinterpret_cast<Button>(::dlsym(m_xtst, "XTestFakeButtonEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    moveTo(x, y);
    ::usleep(50 * 1000);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            ::usleep(80 * 1000); // well within any double-click interval
        press(m_connection, button, 1, 0);
        sync(m_connection, 0);
        ::usleep(40 * 1000);
        press(m_connection, button, 0, 0);
        sync(m_connection, 0);
    }
}

void XInput::wheel(int x, int y, int notches)
{
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto press = reinterpret_cast<Button>(::dlsym(m_xtst, "XTestFakeButtonEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    moveTo(x, y);
    ::usleep(30 * 1000);
    const unsigned int button = notches > 0 ? 5 : 4; // X's buttons of the wheel: 4 up, 5 down
    for (int i = 0; i < std::abs(notches); ++i) {
        press(m_connection, button, 1, 0);
        press(m_connection, button, 0, 0);
        sync(m_connection, 0);
        ::usleep(30 * 1000);
    }
}

void XInput::drag(int fromX, int fromY, int toX, int toY)
{
    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using Sync = int (*)(void *, int);
    const auto motion = reinterpret_cast<Motion>(::dlsym(m_xtst, "XTestFakeMotionEvent"));
    const auto press = reinterpret_cast<Button>(::dlsym(m_xtst, "XTestFakeButtonEvent"));
    const auto sync = reinterpret_cast<Sync>(::dlsym(m_x11, "XSync"));
    moveTo(fromX, fromY);
    ::usleep(50 * 1000);
    press(m_connection, 1, 1, 0);
    sync(m_connection, 0);
    constexpr int kSteps = 10; // past any drag distance in the first steps
    for (int i = 1; i <= kSteps; ++i) {
        ::usleep(25 * 1000);
        motion(m_connection, -1, fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps, 0);
        sync(m_connection, 0);
    }
    ::usleep(50 * 1000);
    press(m_connection, 1, 0, 0);
    sync(m_connection, 0);
}

void XInput::chord(const QList<unsigned long> &held, unsigned long symbol)
{
    for (const unsigned long key : held)
        press(key, true);
    press(symbol, true);
    press(symbol, false);
    for (auto key = held.crbegin(); key != held.crend(); ++key)
        press(*key, false);
}

double wallMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace XDisplay
