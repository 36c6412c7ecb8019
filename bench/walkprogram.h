#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The program as a writer starts it, as a child process of the benchmark
// on an X display, with everything it reaches inside one scratch folder: its
// home and working folder, data, settings, cache and temporary folders.
// Links it opens reach a stub that only notes them (links-opened.txt), and
// when the benchmark runs as root the program runs as an unprivileged user
// who can write nowhere else, so that a file dialog walked to another folder
// stores nothing there.
class WalkProgram
{
public:
    struct End
    {
        // Ended by a signal, or left a sanitizer's report (one that let the
        // program go on counts too, even when the walk ended it). Ended by
        // the walk (stop()): by a signal other than the walk's SIGTERM
        // (SIGSEGV, SIGABRT while it ends), or an exit with a code other
        // than 0 (the program's own answer to SIGTERM is to end by it).
        bool crashed = false;
        int exitCode = 0; // -1 when a signal ended it
        int signal = 0;
        bool killed = false; // stop()'s SIGKILL: no end within 5 s of its SIGTERM
        QString log;         // what it wrote on standard error and output
        QString report;      // the sanitizer's report (from its first line), or empty
        QString cannotStart; // the system's loader refused it: its message
        // "exit code 1", "signal 11 (Segmentation fault)".
        QString how() const;
    };

    WalkProgram(const QString &scratch, const QString &binary);
    ~WalkProgram();
    WalkProgram(const WalkProgram &) = delete;
    WalkProgram &operator=(const WalkProgram &) = delete;

    // The folders and stubs; when the benchmark runs as root, a program the
    // unprivileged user can start (the one named, else a copy of it and of
    // its own libraries in the scratch folder, which that user reaches).
    // False (said) when any of it cannot be made.
    bool prepare();
    // The data location of the program (XDG_DATA_HOME) and its home folder.
    QString dataHome() const;
    QString home() const;
    // Hands every file below the scratch folder to the program's user.
    void handOver() const;

    // Starts it on the display; false when it could not be started, with
    // the cause in startError().
    bool start(const QByteArray &display);
    QString startError() const { return m_startError; }
    bool running();
    pid_t pid() const { return m_pid; }
    // How the last run ended (once running() is false).
    End end() const { return m_end; }
    // Ends it and every process it started; false when it was not running.
    bool stop();
    int starts() const { return m_starts; }

private:
    bool reachForUser();
    void ended(int status);
    QString m_scratch;
    QString m_binary;
    QString m_libraryPath; // the copy's libraries, searched first
    QString m_copyFolder;
    pid_t m_pid = -1;
    int m_starts = 0;
    QString m_log;
    QString m_startError;
    End m_end;
};
