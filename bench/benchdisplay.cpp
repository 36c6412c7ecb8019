/*
 * Starts a private Xvfb server and types keys into it from a thread at planned times.
 * XServer::start() has to succeed before the display name is of use, and useForThisProgram() then
 * puts that name into the environment, which Qt reads when the application object is made.
 * KeyTyper finds the X functions at run time: load() must return true before the thread starts,
 * because run() calls the pointers unchecked. The moment of each key is kept in wall clock time.
 */
#include "benchdisplay.h"

#include <QElapsedTimer>

#include <csignal>
#include <ctime>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace Bench {

// Blocks until the server reports its display. With -displayfd, Xvfb picks a free number itself
// and writes it with a newline to the pipe, so "99\n" becomes ":99".
bool XServer::start()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    m_pid = ::fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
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
    // When Xvfb cannot be run, the child exits and the pipe closes without a digit, which ends the
    // loop above with nothing read.
    if (number.isEmpty())
        return false;
    m_display = ":" + number;
    return true;
}

XServer::~XServer()
{
    // A failed fork leaves -1 here, and kill() with -1 would signal all processes the user may
    // signal.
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

KeyTyper::KeyTyper(const QByteArray &display, QList<Key> keys)
    : m_display(display)
    , m_keys(std::move(keys))
{
}

KeyTyper::~KeyTyper()
{
    // The thread must be finished before the libraries are unloaded, as run() calls into them.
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
        // Due times count from the start of the clock, not from the previous key, so delays don't
        // add up; a key that is already late goes out at once.
        if (const qint64 early = key.dueMs - clock.elapsed(); early > 0)
            QThread::msleep(quint64(early));
        // Latin-1 letters and the blank are their own key symbols.
        constexpr unsigned long kReturn = 0xff0d;
        constexpr unsigned long kControl = 0xffe3; // the left Ctrl key
        const unsigned long symbol = key.letter == '\n' ? kReturn : static_cast<unsigned long>(key.letter);
        const unsigned char code = keysymToKeycode(display, symbol);
        // 0 is no valid X keycode, so it can stand for "no Ctrl" below.
        const unsigned char control = key.control ? keysymToKeycode(display, kControl) : 0;
        // Taken before the events are sent, so a delay measured from it includes their delivery.
        m_sent.append(wallMs());
        if (control)
            fakeKey(display, control, 1, 0);
        fakeKey(display, code, 1, 0);
        fakeKey(display, code, 0, 0);
        if (control)
            fakeKey(display, control, 0, 0);
        sync(display, 0);
    }
    closeDisplay(display);
}

double wallMs()
{
    // The real-time clock is shared by all processes, so times taken in two programs can be
    // compared.
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace Bench
