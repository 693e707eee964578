#pragma once
// Inside the storage layer only: whether this process still holds the locks
// the engine keeps on the catalogue while a connection of it is open.
//
// The engine's locks are POSIX record locks, and those belong to the process
// and the file, not to a descriptor: closing any descriptor of the file (a
// file dialog that reads the file to learn its type, a QFile anywhere) drops
// every lock the process holds on it, and the engine cannot notice. A copy
// starting then takes the catalogue for unused: it resets the shared memory
// and removes the log under this one, and this copy's next write damages the
// catalogue. So the storage layer looks before it writes.
#include <QByteArray>

#include <memory>

namespace cx {

enum class LockHold {
    Held,
    Lost,
    Unknown, // cannot be told here
};

// Watches one catalogue file (and its shared memory) for the process: made
// by the first connection once it holds the engine's locks, shared by every
// later one (see forFile), and ended when the last of them has closed.
//
// The watch keeps a descriptor of each file open for as long as it lives
// (closing one while a connection is open would itself drop the locks) and
// puts a read lock of its own on one byte far from the engine's, chosen by
// the process id. Whatever drops the engine's locks drops that one too, and
// a test for a conflicting lock on that byte (an open file description lock,
// which conflicts even with this process's own record locks) says at once
// whether it is still there: a system call, whatever the number of locks on
// the machine. Where that cannot be used the kernel's whole list is read
// (/proc/locks), which costs some microseconds for each lock on the machine
// (20 ms with 5,000 of them, docs/performance.md).
class LockWatch
{
public:
    // The watch of the file at path (encoded for the file system), made when
    // there is none. exclusive: the catalogue is held by this process alone
    // (a network file system): the engine's write lock on the file, and no
    // shared memory.
    static std::shared_ptr<LockWatch> forFile(const QByteArray &path, bool exclusive);
    ~LockWatch();
    LockWatch(const LockWatch &) = delete;
    LockWatch &operator=(const LockWatch &) = delete;

    LockHold hold() const;

private:
    LockWatch(const QByteArray &path, bool exclusive);
    bool placeSentinel(int &fd, const QByteArray &path);

    QByteArray m_path;
    bool m_exclusive = false;
    unsigned long long m_inode = 0; // of the catalogue file the engine has open
    int m_fileFd = -1;
    int m_memoryFd = -1;
    bool m_sentinels = false; // false: every look reads /proc/locks
};

// The kernel's whole list, read: Held or Lost, or Unknown where the list
// cannot be read here (no /proc, another pid namespace), or once
// calibrateLockDetection() found it not to show this process's locks.
LockHold catalogueLockHold(const QByteArray &path, bool exclusive);

// Called by a connection that has just read the catalogue, so that it holds
// its locks: the first such call of the process tells whether the kernel's
// list shows them here at all. If not, nothing is reported lost (every write
// refused for a list this code cannot read would be worse than no check).
void calibrateLockDetection(const QByteArray &path, bool exclusive);

} // namespace cx
