#pragma once
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <sys/types.h>
#include <thread>

// How the processes a program starts end, watched from outside: the
// program's page renderers are children of the web engine's zygote, a child
// of the program, so the walk is not their parent and cannot wait for them.
// The kernel tells every fork and every end, with its status, to whoever
// listens on its process connector (a netlink socket, for root only), and
// this class follows the program's descendants through it from a thread of
// its own.
class ProcessEnds
{
public:
    struct End
    {
        pid_t pid = 0;
        int depth = 0;  // 1: a child of the program, 2: a grandchild, ...
        int signal = 0; // the signal that ended it
        bool coreDumped = false;
    };

    ProcessEnds() = default;
    ~ProcessEnds();
    ProcessEnds(const ProcessEnds &) = delete;
    ProcessEnds &operator=(const ProcessEnds &) = delete;

    // Starts listening; false with the reason when the kernel does not let
    // this process listen (not root, no process connector).
    bool start(QString *why);
    // Follows the descendants of `program` from now on, forgetting any
    // other. Called as soon as it was started, before it could start any
    // process of its own.
    void follow(pid_t program);
    // Stops following: what ends from now on (the walk ends the program and
    // its group) is the walk's doing.
    void letGo();
    // The descendants of the program, two levels down or deeper (its page
    // renderers), that ended by a signal since the last call.
    QList<End> takeSignalled();
    // Whether the kernel dropped events since the last call (its queue
    // overflowed): ends may have gone unseen.
    bool takeLost();

private:
    void run();
    void handle(const char *message, int length);

    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    QMutex m_mutex;
    pid_t m_program = 0;
    QHash<pid_t, int> m_depths; // the followed processes and their depth below the program
    QList<End> m_signalled;
    bool m_lost = false;
};
