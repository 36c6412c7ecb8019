#include "processends.h"

#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// Netlink's alignment of its messages.
constexpr size_t aligned(size_t size)
{
    return (size + NLMSG_ALIGNTO - 1) & ~size_t(NLMSG_ALIGNTO - 1);
}

// One message to the connector: netlink's header, the connector's and the
// request (listen, ignore).
bool ask(int socket, proc_cn_mcast_op operation)
{
    char request[aligned(sizeof(nlmsghdr)) + sizeof(cn_msg) + sizeof(proc_cn_mcast_op)] = {};
    nlmsghdr header{};
    header.nlmsg_len = sizeof request;
    header.nlmsg_pid = ::getpid();
    header.nlmsg_type = NLMSG_DONE;
    cn_msg message{};
    message.id.idx = CN_IDX_PROC;
    message.id.val = CN_VAL_PROC;
    message.len = sizeof(proc_cn_mcast_op);
    std::memcpy(request, &header, sizeof header);
    std::memcpy(request + aligned(sizeof(nlmsghdr)), &message, sizeof message);
    std::memcpy(request + aligned(sizeof(nlmsghdr)) + sizeof(cn_msg), &operation, sizeof operation);
    return ::send(socket, request, sizeof request, 0) == ssize_t(sizeof request);
}

} // namespace

ProcessEnds::~ProcessEnds()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0) {
        ask(m_socket, PROC_CN_MCAST_IGNORE);
        ::close(m_socket);
    }
}

bool ProcessEnds::start(QString *why)
{
    m_socket = ::socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_CONNECTOR);
    if (m_socket < 0) {
        *why = QStringLiteral("the kernel's process connector cannot be opened: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    sockaddr_nl address;
    std::memset(&address, 0, sizeof address);
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    address.nl_pid = 0; // the kernel gives one
    // Every process of the machine forks and ends through this queue: room
    // for a busy moment (root may go past the system's limit).
    const int room = 8 << 20;
    if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    // A read returns now and then, so that the thread sees when to stop.
    timeval wait{0, 200 * 1000};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || !ask(m_socket, PROC_CN_MCAST_LISTEN)) {
        *why = QStringLiteral("the kernel's process connector refused to tell the ends of processes: %1 (root only)")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(m_socket);
        m_socket = -1;
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void ProcessEnds::follow(pid_t program)
{
    QMutexLocker lock(&m_mutex);
    m_program = program;
    m_depths.clear();
    m_depths.insert(program, 0);
}

void ProcessEnds::letGo()
{
    QMutexLocker lock(&m_mutex);
    m_program = 0;
    m_depths.clear();
}

QList<ProcessEnds::End> ProcessEnds::takeSignalled()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_signalled, {});
}

bool ProcessEnds::takeLost()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_lost, false);
}

void ProcessEnds::run()
{
    alignas(nlmsghdr) char buffer[16384];
    while (!m_stop) {
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got < 0) {
            if (errno == ENOBUFS) {
                QMutexLocker lock(&m_mutex);
                m_lost = true;
            }
            continue; // a timeout, an interruption or an overflow: read on
        }
        // The messages one after the other, each a netlink header, the
        // connector's header and the event.
        size_t at = 0;
        while (at + sizeof(nlmsghdr) <= size_t(got)) {
            nlmsghdr header;
            std::memcpy(&header, buffer + at, sizeof header);
            if (header.nlmsg_len < sizeof header || at + header.nlmsg_len > size_t(got))
                break;
            const size_t body = at + aligned(sizeof(nlmsghdr));
            if (header.nlmsg_type != NLMSG_ERROR && header.nlmsg_type != NLMSG_NOOP
                && body + sizeof(cn_msg) <= at + header.nlmsg_len) {
                cn_msg message;
                std::memcpy(&message, buffer + body, sizeof message);
                const size_t data = body + sizeof(cn_msg);
                if (data + message.len <= at + header.nlmsg_len)
                    handle(buffer + data, int(message.len));
            }
            at += aligned(header.nlmsg_len);
        }
    }
}

void ProcessEnds::handle(const char *data, int length)
{
    if (length < int(sizeof(proc_event)))
        return;
    proc_event event;
    std::memcpy(&event, data, sizeof event);
    QMutexLocker lock(&m_mutex);
    if (!m_program)
        return;
    if (event.what == proc_event::PROC_EVENT_FORK) {
        // A new process (not a thread) of a followed one.
        const pid_t parent = event.event_data.fork.parent_tgid;
        const pid_t child = event.event_data.fork.child_pid;
        if (child == event.event_data.fork.child_tgid && m_depths.contains(parent))
            m_depths.insert(child, m_depths.value(parent) + 1);
    } else if (event.what == proc_event::PROC_EVENT_EXIT) {
        const pid_t pid = event.event_data.exit.process_pid;
        if (pid != event.event_data.exit.process_tgid || !m_depths.contains(pid))
            return; // a thread's end, or another program's
        const int depth = m_depths.take(pid);
        if (depth == 0) {
            // The program itself: what its group does after it (the walk
            // ends the processes it left) is no end of its own.
            m_program = 0;
            m_depths.clear();
            return;
        }
        const int status = int(event.event_data.exit.exit_code);
        if (depth >= 2 && WIFSIGNALED(status))
            m_signalled.append({pid, depth, WTERMSIG(status), bool(WCOREDUMP(status))});
    }
}
