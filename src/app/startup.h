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

// Everything between the application object and the event loop: the master
// database, the login, the writer's journal database, the data cache and the
// start-up windows. Returns -1 when the master database cannot be opened or
// the login is cancelled, otherwise 0.
int startMeridane();

// Runs the program from its first statement to the end of the event loop and
// returns the exit status.
int runMeridane(int argc, char **argv);
