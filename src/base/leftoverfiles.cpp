#include "base/leftoverfiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace LeftoverFiles {

namespace {
constexpr int kSlots = 64;
constexpr std::size_t kMaxPath = 4096;
// Folders deeper than this below a listed one are left (the scratch folder
// holds one level of folders).
constexpr int kMaxDepth = 8;
constexpr int kSignals[] = {SIGTERM, SIGINT};

struct Slot
{
    std::atomic<bool> used{false};
    std::atomic<unsigned> version{0}; // odd while the name is being changed
    Kind kind = Kind::File;
    char path[kMaxPath] = {};
};
Slot g_slots[kSlots];
std::atomic<bool> g_armed{false};

// ---- In the signal handler: system calls only ----

struct FolderEntry // what getdents64 gives, as the kernel lays it out
{
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes what the open folder holds; a few passes, as a listing that
// changes while it is read may skip a name.
void emptyFolder(int folder, int depth)
{
    alignas(8) char buffer[2048];
    for (int pass = 0; pass < 4; ++pass) {
        if (::lseek(folder, 0, SEEK_SET) != 0)
            return;
        bool removed = false;
        for (;;) {
            const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (long at = 0; at < got;) {
                const auto *entry = reinterpret_cast<const FolderEntry *>(buffer + at);
                at += entry->length;
                if (isDotOrDotDot(entry->name))
                    continue;
                bool isFolder = entry->type == DT_DIR;
                if (!isFolder) {
                    if (::unlinkat(folder, entry->name, 0) == 0) {
                        removed = true;
                        continue;
                    }
                    isFolder = errno == EISDIR;
                }
                if (!isFolder || depth >= kMaxDepth)
                    continue;
                const int inner = ::openat(folder, entry->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner >= 0) {
                    emptyFolder(inner, depth + 1);
                    ::close(inner);
                }
                removed = ::unlinkat(folder, entry->name, AT_REMOVEDIR) == 0 || removed;
            }
        }
        if (!removed)
            return;
    }
}

void removeListed(const char *path, Kind kind)
{
    if (kind == Kind::File) {
        ::unlink(path);
        return;
    }
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    emptyFolder(folder, 0);
    ::close(folder);
    ::rmdir(path);
}

void onSignal(int signal)
{
    const int savedErrno = errno;
    for (Slot &slot : g_slots) {
        if (!slot.used.load(std::memory_order_acquire))
            continue;
        const unsigned before = slot.version.load(std::memory_order_acquire);
        if (before & 1U)
            continue;
        char path[kMaxPath];
        std::memcpy(path, slot.path, kMaxPath);
        const Kind kind = slot.kind;
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.version.load(std::memory_order_relaxed) != before || !slot.used.load(std::memory_order_relaxed))
            continue; // changed meanwhile
        path[kMaxPath - 1] = '\0';
        if (path[0] != '\0')
            removeListed(path, kind);
    }
    // The signal then ends the program as it would have without the handler.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    errno = savedErrno;
    ::raise(signal); // delivered once the handler returns
}

// ---- Elsewhere ----

void install(int signal)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals)
        sigaddset(&action.sa_mask, other); // one handler at a time
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// The handlers again where they were reset to the default; a signal the
// program was started to ignore stays ignored.
void ensureHandlers()
{
    if (!g_armed.load())
        return;
    for (const int signal : kSignals) {
        struct sigaction now = {};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL)
            install(signal);
    }
}
} // namespace

void installSignalHandlers()
{
    g_armed.store(true);
    ensureHandlers();
}

Entry::Entry(const QByteArray &path, Kind kind)
{
    if (path.isEmpty() || std::size_t(path.size()) >= kMaxPath)
        return;
    for (int i = 0; i < kSlots; ++i) {
        Slot &slot = g_slots[i];
        bool free = false;
        if (!slot.used.compare_exchange_strong(free, true))
            continue;
        slot.version.fetch_add(1, std::memory_order_acq_rel);
        slot.kind = kind;
        std::memcpy(slot.path, path.constData(), std::size_t(path.size()));
        slot.path[path.size()] = '\0';
        slot.version.fetch_add(1, std::memory_order_release);
        m_slot = i;
        break;
    }
    ensureHandlers();
}

Entry::Entry(Entry &&other) noexcept
    : m_slot(other.m_slot)
{
    other.m_slot = -1;
}

Entry &Entry::operator=(Entry &&other) noexcept
{
    if (this != &other) {
        release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void Entry::release()
{
    if (m_slot < 0)
        return;
    Slot &slot = g_slots[m_slot];
    slot.version.fetch_add(1, std::memory_order_acq_rel);
    slot.path[0] = '\0';
    slot.used.store(false, std::memory_order_release);
    slot.version.fetch_add(1, std::memory_order_release);
    m_slot = -1;
}

} // namespace LeftoverFiles
