#include "platform/storage/filelocks.h"

#include <QDebug>
#include <QHash>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cx {

namespace {
// The engine's lock bytes: its shared range starts two bytes after the
// pending byte at 1 GiB; the shared memory's byte 128 is read-locked by every
// connection that has it mapped ("dead man's switch": a copy that can lock it
// exclusively knows it is the only one and resets the memory).
constexpr long long kSharedFirst = 0x40000000LL + 2;
constexpr long long kShmInUse = 128;

// Files are matched by inode number alone: the device the kernel's list
// names is the file system's own, which is not always the one stat() gives
// (a btrfs subvolume has a device number of its own). This process holds
// locks on a handful of files, so two of them sharing an inode number on
// different file systems is not a case to design for.
struct FileId {
    unsigned long long inode = 0;
    bool valid = false;
};

FileId fileId(const char *path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return {};
    return {static_cast<unsigned long long>(st.st_ino), true};
}

// Whether the kernel's list names this process as this process sees itself:
// inside a pid namespace whose /proc belongs to another one it does not.
bool listIsOurs()
{
    static const bool ours = [] {
        char self[32] = {};
        const ssize_t n = ::readlink("/proc/self", self, sizeof self - 1);
        const bool ok = n > 0 && std::strtoll(self, nullptr, 10) == ::getpid() && ::access("/proc/locks", R_OK) == 0;
        if (!ok)
            qWarning() << "storage: /proc/locks cannot be read here; a lost lock on the catalogue is not detected";
        return ok;
    }();
    return ours;
}

bool readList(std::string &out)
{
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        out.append(chunk, static_cast<size_t>(n));
    }
}

// 0: not yet known; 1: the list shows this process's locks; -1: it does not.
std::atomic<int> &detection()
{
    static std::atomic<int> state{0};
    return state;
}

LockHold lookUp(const QByteArray &path, bool exclusive);

struct Wanted {
    FileId file;
    long long offset = 0;
    bool write = false; // a write lock is needed; else any lock will do
    bool found = false;
};
} // namespace

LockHold catalogueLockHold(const QByteArray &path, bool exclusive)
{
    if (detection().load() < 0)
        return LockHold::Unknown;
    return lookUp(path, exclusive);
}

void calibrateLockDetection(const QByteArray &path, bool exclusive)
{
    if (detection().load() != 0)
        return;
    const LockHold hold = lookUp(path, exclusive);
    int unknown = 0;
    if (detection().compare_exchange_strong(unknown, hold == LockHold::Held ? 1 : -1) && hold == LockHold::Lost)
        qWarning() << "storage: /proc/locks does not show the catalogue's locks here; a lost lock is not detected";
}

namespace {
LockHold lookUp(const QByteArray &path, bool exclusive)
{
    if (!listIsOurs())
        return LockHold::Unknown;
    Wanted wanted[2];
    int count = 0;
    wanted[count++] = {fileId(path.constData()), kSharedFirst, exclusive, false};
    if (!exclusive)
        wanted[count++] = {fileId(QByteArray(path + "-shm").constData()), kShmInUse, false, false};
    // A file that is gone (removed, or replaced by another under its name)
    // holds none of this process's locks.
    for (int i = 0; i < count; ++i)
        if (!wanted[i].file.valid)
            return LockHold::Lost;
    std::string list;
    if (!readList(list))
        return LockHold::Unknown;
    const long long pid = ::getpid();
    // "12: POSIX  ADVISORY  READ 4711 fe:00:10953187 1073741826 1073742335";
    // a request still waiting has "->" before POSIX and is not held.
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(at, end - at);
        at = end + 1;
        char kind[16] = {}, mode[16] = {}, last[24] = {};
        long long owner = 0, first = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %*s %15s %lld %*x:%*x:%llu %lld %23s", kind, mode, &owner, &inode,
                        &first, last)
                != 6
            || std::strcmp(kind, "POSIX") != 0 || owner != pid)
            continue;
        const bool toEnd = std::strcmp(last, "EOF") == 0;
        const long long lastByte = toEnd ? 0 : std::strtoll(last, nullptr, 10);
        for (int i = 0; i < count; ++i) {
            Wanted &w = wanted[i];
            if (w.file.inode == inode && first <= w.offset
                && (toEnd || w.offset <= lastByte) && (!w.write || std::strcmp(mode, "WRITE") == 0))
                w.found = true;
        }
    }
    for (int i = 0; i < count; ++i)
        if (!wanted[i].found)
            return LockHold::Lost;
    return LockHold::Held;
}
} // namespace

namespace {
// The sentinel's byte: far above the engine's lock bytes (which start at
// 1 GiB), one for each process, so that another copy's sentinel is never
// taken for this one's.
off_t sentinelByte() { return off_t(0x70000000) + off_t(::getpid() & 0x0fffffff); }

struct Watches {
    QMutex mutex;
    QHash<QPair<quint64, quint64>, std::weak_ptr<LockWatch>> byFile;
};

Watches &watches()
{
    static Watches w;
    return w;
}

// Held when this process's own record lock is on the byte, Lost when no lock
// is, Unknown when another process's is (reported instead of ours) or the
// test is not supported here.
LockHold sentinelHeld(int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = sentinelByte();
    probe.l_len = 1;
    probe.l_pid = 0;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return LockHold::Unknown;
    if (probe.l_type == F_UNLCK)
        return LockHold::Lost;
    return probe.l_pid == ::getpid() ? LockHold::Held : LockHold::Unknown;
}
} // namespace

std::shared_ptr<LockWatch> LockWatch::forFile(const QByteArray &path, bool exclusive)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    const QPair<quint64, quint64> key(quint64(st.st_dev), quint64(st.st_ino));
    Watches &w = watches();
    QMutexLocker lock(&w.mutex);
    if (std::shared_ptr<LockWatch> existing = w.byFile.value(key).lock())
        return existing;
    std::shared_ptr<LockWatch> made(new LockWatch(path, exclusive));
    w.byFile.insert(key, made);
    return made;
}

LockWatch::LockWatch(const QByteArray &path, bool exclusive) : m_path(path), m_exclusive(exclusive)
{
    m_inode = fileId(path.constData()).inode;
    m_sentinels = placeSentinel(m_fileFd, path) && (exclusive || placeSentinel(m_memoryFd, path + "-shm"));
    // The engine's locks must be there now, and so must the sentinel: if the
    // test cannot tell, the whole list is read instead.
    if (m_sentinels && (sentinelHeld(m_fileFd) != LockHold::Held
                        || (m_memoryFd >= 0 && sentinelHeld(m_memoryFd) != LockHold::Held)))
        m_sentinels = false;
}

bool LockWatch::placeSentinel(int &fd, const QByteArray &path)
{
    // Opened here and closed only when the last connection has closed: see
    // the class comment.
    fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock sentinel {};
    sentinel.l_type = F_RDLCK;
    sentinel.l_whence = SEEK_SET;
    sentinel.l_start = sentinelByte();
    sentinel.l_len = 1;
    return ::fcntl(fd, F_SETLK, &sentinel) == 0;
}

LockWatch::~LockWatch()
{
    // Every connection of the process to the file has closed: dropping the
    // process's locks on it with these descriptors takes nothing from anyone.
    for (int fd : {m_fileFd, m_memoryFd})
        if (fd >= 0)
            ::close(fd);
    Watches &w = watches();
    QMutexLocker lock(&w.mutex);
    for (auto it = w.byFile.begin(); it != w.byFile.end();) {
        if (it.value().expired())
            it = w.byFile.erase(it);
        else
            ++it;
    }
}

LockHold LockWatch::hold() const
{
    if (!m_sentinels)
        return catalogueLockHold(m_path, m_exclusive);
    // The file replaced under its name (a copy renamed over it): what this
    // connection writes goes to a file no one will read again.
    if (fileId(m_path.constData()).inode != m_inode)
        return LockHold::Lost;
    for (int fd : {m_fileFd, m_memoryFd}) {
        if (fd < 0)
            continue;
        const LockHold held = sentinelHeld(fd);
        if (held == LockHold::Lost)
            return LockHold::Lost;
        if (held == LockHold::Unknown)
            return catalogueLockHold(m_path, m_exclusive);
    }
    return LockHold::Held;
}

} // namespace cx
