#pragma once
// The top-level windows of an X server as a window manager sees them, through
// a connection of their own (xcb, loaded at run time like the X libraries of
// xdisplay.h): which windows show, where, with what title and of what kind,
// whose window holds the keyboard; and what a window manager asks of a
// window (to close, to move and resize, to answer a ping). A connection
// belongs to one thread: a thread that pings makes an object of its own.
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

namespace XDisplay {

class XWindows
{
public:
    struct Window
    {
        quint32 id = 0;           // the program's window (a window manager's frame holds it)
        quint32 frame = 0;        // the child of the root that holds it: a frame, or the window itself
        QRect rect;               // the window's area on the screen
        QRect frameRect;          // its frame's (the window's own area without a window manager)
        QString title;            // _NET_WM_NAME, else WM_NAME
        QByteArray type;          // its first _NET_WM_WINDOW_TYPE without the prefix ("NORMAL", "DIALOG",
                                  // "POPUP_MENU", "TOOLTIP", ...); empty when it names none
        bool modal = false;       // _NET_WM_STATE_MODAL
        bool popup = false;       // override-redirect: a menu, a list or a tool tip, outside the window manager
        quint32 transientFor = 0; // WM_TRANSIENT_FOR
        qint64 pid = 0;           // _NET_WM_PID, 0 when unset
    };

    explicit XWindows(const QByteArray &display);
    ~XWindows();
    XWindows(const XWindows &) = delete;
    XWindows &operator=(const XWindows &) = delete;

    // Loads the library and connects; false when either fails.
    bool open();
    // The viewable top-level windows that name a process (_NET_WM_PID),
    // lowest in the stack first.
    QList<Window> windows();
    // The process whose window holds the keyboard (the focus window or the
    // nearest of its ancestors that names one; with the focus following the
    // pointer, the window under it); 0 when no such window has it.
    qint64 keyboardOwner();
    // The program's window (as windows() names it) that holds the keyboard;
    // 0 when none does.
    quint32 keyboardWindow();
    // Gives the window the keyboard as a window manager does: through the
    // one that runs (_NET_ACTIVE_WINDOW), else by setting the focus itself.
    void giveKeyboard(quint32 window);
    // What the primary selection holds (the text last selected with the
    // mouse), asked of its owner as a program that pastes it asks: its text
    // (UTF8_STRING) and the X server's time at which the owner took it
    // (TIMESTAMP). `owned` is false when no program owns it; `text` is empty
    // when the owner did not answer within limitMs.
    struct Selected
    {
        bool owned = false;
        QString text;
        quint32 time = 0;
    };
    Selected primarySelection(int limitMs);
    // What a window shows, as the X server holds it: its pixels, 0xRRGGBB
    // each, row after row; empty when it could not be read.
    struct Picture
    {
        int width = 0;
        int height = 0;
        QList<quint32> pixels;
        quint32 at(int x, int y) const { return pixels.value(y * width + x); }
    };
    Picture picture(quint32 window);
    // The point of the pointer on the screen.
    QPoint pointer();
    bool exists(quint32 window);
    // Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
    void requestClose(quint32 window);
    // The same with the time a window manager gives it: the X server's time
    // of the writer's request (serverTime()).
    void requestClose(quint32 window, quint32 time);
    // The X server's time now (that of a property changed on a window of
    // this connection's own); 0 when the server did not tell it within 2 s.
    quint32 serverTime();
    // Asks for the window at this place and size (a window manager that
    // runs decides, as it does for the program's own requests).
    void requestGeometry(quint32 window, const QRect &rect);
    // Sends the window a ping as a window manager does (_NET_WM_PING) and
    // waits for its answer: the milliseconds until it came, or -1 when none
    // came within limitMs or the window went meanwhile.
    qint64 ping(quint32 window, int limitMs);
    // From now on, notes the top-level windows their programs withdraw
    // (hide or close): a program announces each to the root window (a
    // synthetic UnmapNotify, ICCCM 4.1.4, which Qt sends as it hides a
    // window), unlike a window that goes because its program ended.
    void watchWithdrawals();
    // The windows withdrawn since the last call, up to now.
    QList<quint32> takeWithdrawn();

private:
    void watchRoot(quint32 eventMask);
    void note(const void *event); // every event read, whatever waited for it
    quint32 ownWindow();          // an input-only window of this connection's own
    // Asks the primary selection's owner for `target` into a property of
    // ownWindow(); its bytes, empty when no answer came in time.
    QByteArray convertSelection(const char *target, int limitMs);
    struct Api;
    std::unique_ptr<Api> m_api;
    QByteArray m_display;
    quint32 m_pingSerial = 0;
    quint32 m_rootEvents = 0; // the events of the root window this connection asked for
    quint32 m_ownWindow = 0;
    QList<quint32> m_withdrawn;
};

} // namespace XDisplay
