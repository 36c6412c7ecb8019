#pragma once
#include <QList>
#include <QString>

class QElapsedTimer;
class WindowMgrJournals;
class QWidget;

namespace XDisplay {
class XServer;
}
namespace Bench {
using XDisplay::XServer; // as benchdisplay.h names it
}

// The program as the window benchmarks start it: a fresh data folder with one
// writer, and the login answered as the writer would.
namespace BenchWriter {

inline constexpr char kWriter[] = "Bench";
inline constexpr char kPassword[] = "a good password";

// Points the data, settings and cache folders (XDG_*_HOME) into `scratch`,
// so that nothing the program writes reaches the user's own folders.
void useFolders(const QString &scratch);

// Installs the master and Basic databases into the (fresh) data folder, with
// the writer kWriter whose first journal holds `entries` generated entries;
// the journal's path, empty on failure.
QString install(int entries);

// What the window benchmarks that measure the program as it starts do: the
// data is made by a second run of the benchmark ("--install", which runs
// installWithLargeEntries()), so that the measuring run starts with none of
// the memory the making used. Whether the benchmark runs as that second run.
bool isInstallRun(int argc, char **argv);
// install(entries), then one entry of one page per size in `pageBytes`
// (ids entries + 1, + 2, ...), all on the disk, as a journal written long
// ago is; whether all of it was made.
bool installWithLargeEntries(int entries, const QList<int> &pageBytes);
// Before the application object is made: the install run needs no display
// (offscreen); the measuring run gets folders of its own below `scratch`,
// starts `display` and uses it, and prepares the web engine as the program
// does unless `engineSetup` is false. False (said) when it cannot.
bool prepareRun(bool installing, const QString &scratch, Bench::XServer *display, bool engineSetup = true);
// Runs this program again as the install run and waits for it; whether it
// made the data.
bool installInSecondRun();

// Starts the program and answers its login as the writer, who types for a
// moment first (typingMs); the journal manager once it lists `entries` rows,
// else null. `fromOk`, when given, starts at the click on "OK".
inline constexpr int kLoginTypingMs = 1500;
WindowMgrJournals *logIn(int entries, QElapsedTimer *fromOk = nullptr, int typingMs = kLoginTypingMs);

// Lets the event loop run for a while, as it does while the writer reads.
void idle(int ms);
// The text a notice bar (a widget named "noticeBar") shows: its labels' texts, joined.
QString barText(const QWidget *bar);

} // namespace BenchWriter
