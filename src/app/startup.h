#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Which manager windows open after the login, from the journal database's
// "journal_mgr_on_startup" and "todo_mgr_on_startup" values: each opens
// unless its value is exactly "0", and when both are "0" the journal manager
// opens all the same.
struct StartupWindows
{
    bool journalManager = true;
    bool todoManager = true;
};
StartupWindows chooseStartupWindows(const QString &journalValue, const QString &todoValue);

struct StartupOptions
{
    // While the login waits for the writer the web engine starts, and once
    // the journal manager shows a page view is made ready, so that the first
    // entry the writer opens shows at once (see WebEditView). The engine
    // starts early, while the program is small: started after a large
    // journal is read, it would make every page of it count as copied once.
    bool prepareEditors = false;
};

// Everything between the application object and the event loop: the master
// database, the login, the writer's journal database, the data cache and the
// start-up windows. Returns -1 when the master database cannot be opened or
// the login is cancelled, otherwise 0.
int startMeridane(const StartupOptions &options = {});

// Whether the windowing platform Qt will use can reach a display, decided
// from the command line (`arguments` as the program got them, its name
// first) and the environment before the application object exists (without
// a display Qt would abort with a core dump). The platforms
// are the ones named by a "-platform" (or "--platform") argument, else by
// QT_QPA_PLATFORM, a ';'-separated list of which the first that works is
// used; a name counts up to its first ':'.
// - "xcb" needs DISPLAY set (or a "-display" argument);
// - a "wayland..." platform needs WAYLAND_DISPLAY set;
// - any other platform (offscreen, minimal, vnc, eglfs, linuxfb, ...) needs
//   no display and may always start;
// - no platform named: the desktop session decides between X11 and Wayland,
//   so DISPLAY or WAYLAND_DISPLAY set is enough.
// An empty variable counts as not set.
bool displayReachable(const QStringList &arguments, const QProcessEnvironment &environment);

// Runs the program from its first statement to the end of the event loop and
// returns the exit status: 1 without a display (see displayReachable).
int runMeridane(int argc, char **argv);
