#include "platform/storage/filesystem.h"

#include <QFile>
#include <QMutex>

#include <sys/vfs.h>

namespace cx {

namespace {
QMutex &probeMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<FileSystemKind(const QString &)> &probe()
{
    static std::function<FileSystemKind(const QString &)> p;
    return p;
}
} // namespace

FileSystemKind fileSystemKindOfType(quint64 type)
{
    // The kernel's magic numbers (linux/magic.h and the file systems' own
    // headers), compared as the 32 bits they are.
    switch (quint32(type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB (smbfs)
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2/3 (cifs)
    case 0x65735546: // FUSE: sshfs, rclone, gvfs ...
    case 0x01021997: // 9P (virtual machine and WSL shares)
    case 0x5346414F: // AFS
    case 0x6B414653: // kAFS
    case 0x73757245: // Coda
    case 0x00C36400: // Ceph
    case 0x564C:     // NCP (NetWare)
    case 0x01161970: // GFS2
    case 0x7461636F: // OCFS2
    case 0x0BD00BD0: // Lustre
    case 0x47504653: // GPFS
    case 0x20030528: // OrangeFS
    case 0x786F4256: // VirtualBox shared folders
        return FileSystemKind::Network;
    default:
        return FileSystemKind::Local;
    }
}

FileSystemKind fileSystemKindAt(const QString &directory)
{
    {
        QMutexLocker lock(&probeMutex());
        if (probe())
            return probe()(directory);
    }
    struct statfs fs {};
    if (::statfs(QFile::encodeName(directory).constData(), &fs) != 0)
        return FileSystemKind::Local;
    return fileSystemKindOfType(quint64(fs.f_type));
}

void setFileSystemProbe(std::function<FileSystemKind(const QString &directory)> p)
{
    QMutexLocker lock(&probeMutex());
    probe() = std::move(p);
}

} // namespace cx
