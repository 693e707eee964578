#pragma once
// What kind of file system the catalogue is on. The engine's write-ahead log
// shares its index between copies through a file mapped into memory, and
// that sharing works only between processes of one machine: on a file system
// shared over the network two machines each see their own memory, and
// writing the catalogue from both damages it. So on such a file system the
// catalogue is held by one process at a time (see openConnection).
#include <QString>

#include <functional>

namespace cx {

enum class FileSystemKind { Local, Network };

// The kind for a file system type as statfs() reports it (f_type): NFS,
// SMB/CIFS, FUSE (sshfs and the like: a FUSE file system may pass its files
// to another machine, and its memory mapping is its own), 9P, AFS, Coda,
// Ceph, cluster file systems and the like are Network; everything else
// (ext4, btrfs, xfs, tmpfs, overlay, ...) is Local.
FileSystemKind fileSystemKindOfType(quint64 type);

// The kind of file system the directory is on (statfs); Local when it
// cannot be told. Or what a test has set.
FileSystemKind fileSystemKindAt(const QString &directory);

// For tests: every later answer of fileSystemKindAt comes from probe; an
// empty function goes back to statfs. The probe must answer the same for a
// directory as long as any connection to a catalogue there is open.
void setFileSystemProbe(std::function<FileSystemKind(const QString &directory)> probe);

} // namespace cx
