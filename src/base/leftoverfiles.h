#pragma once
#include <QByteArray>

// Files and folders the program makes for its own passing use and removes
// when done or at its exit: the private scratch folder with the copies of
// the pages being edited, the temporary ".part" file of an export. A
// SIGTERM or SIGINT ends the program without that exit; once the handlers
// are installed, whatever is listed here is removed first (a folder with
// all it holds), and then the signal ends the program as it would have
// (nothing else is done on the way: the journal database is left to
// SQLite, which rolls back an unfinished transaction at the next start).
//
// The list is read in the signal handler, on whatever thread the signal
// arrives: it is a fixed array that the handler reads without locks or
// allocations, and a name that is being changed while the signal arrives
// is left alone.
namespace LeftoverFiles {

enum class Kind { File, Folder };

// Installs the handlers of SIGTERM and SIGINT (a signal the program was
// started to ignore stays ignored). Later additions to the list install
// them again where something reset them to the default meanwhile.
void installSignalHandlers();

// One listed name for as long as the object lives (or until release()).
// The list holds a fixed number of names: beyond it, a name goes unlisted.
class Entry
{
public:
    Entry() = default;
    // `path` as the system takes it (SystemPath::encoded).
    Entry(const QByteArray &path, Kind kind);
    ~Entry() { release(); }
    Entry(Entry &&other) noexcept;
    Entry &operator=(Entry &&other) noexcept;
    Entry(const Entry &) = delete;
    Entry &operator=(const Entry &) = delete;

    // Takes the name off the list: it is the caller's again (removed or kept).
    void release();
    bool isListed() const { return m_slot >= 0; }

private:
    int m_slot = -1;
};

} // namespace LeftoverFiles
