#pragma once
#include <QString>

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

// Runs the program from its first statement to the end of the event loop and
// returns the exit status.
int runMeridane(int argc, char **argv);
