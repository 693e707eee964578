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
// catalogue. So before writing the storage layer asks the kernel, which lists
// every lock in /proc/locks.
#include <QByteArray>

namespace cx {

enum class LockHold {
    Held,
    Lost,
    Unknown, // the kernel's list cannot be read here (no /proc, another pid namespace)
};

// path is the catalogue file as the engine opened it (encoded for the file
// system). Shared: a read lock on the engine's shared range of the file and
// one on the shared memory's "in use" byte, which every connection keeps for
// as long as it is open. Exclusive (a catalogue on a network file system,
// held by one process at a time): the write lock on the shared range.
// Unknown as well once calibrateLockDetection() found the list not to show
// this process's locks as expected.
LockHold catalogueLockHold(const QByteArray &path, bool exclusive);

// Called by a connection that has just read the catalogue, so that it holds
// its locks: the first such call of the process tells whether the kernel's
// list shows them here at all. If not, nothing is reported lost (every write
// refused for a list this code cannot read would be worse than no check).
void calibrateLockDetection(const QByteArray &path, bool exclusive);

} // namespace cx
