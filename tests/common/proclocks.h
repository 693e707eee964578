#pragma once
// The POSIX locks this process holds on a file, as the kernel lists them in
// /proc/locks: for the tests that check that the engine's locks on the
// catalogue and its shared memory are still there. Only stat() touches the
// file itself (opening and closing it would drop the very locks looked for).
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The engine's lock bytes: the first of its shared range of the catalogue
// file, and the shared memory's byte that tells a copy starting later that
// the memory is in use.
constexpr qint64 kSharedFirst = 0x40000000 + 2;
constexpr qint64 kShmInUse = 128;

struct HeldLock {
    qint64 start = 0;
    qint64 end = 0; // -1: to the end of the file
    bool write = false;
};

inline QList<HeldLock> locksHeldOn(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    const QByteArray file = QByteArray::number(qulonglong(major(st.st_dev)), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(qulonglong(minor(st.st_dev)), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(qulonglong(st.st_ino));
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    QList<HeldLock> out;
    // "1: POSIX  ADVISORY  READ 1234 fe:00:5678 128 128"; waiting requests have "->".
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() != 8 || f.at(1) != "POSIX" || f.at(4) != pid || f.at(5) != file)
            continue;
        out.append({f.at(6).toLongLong(), f.at(7) == "EOF" ? -1 : f.at(7).toLongLong(), f.at(3) == "WRITE"});
    }
    return out;
}

inline bool holdsLockAt(const QString &path, qint64 offset, bool write = false)
{
    for (const HeldLock &l : locksHeldOn(path))
        if (l.start <= offset && (l.end < 0 || offset <= l.end) && (l.write || !write))
            return true;
    return false;
}

// What every connection of a copy keeps while it works on the catalogue: a
// read lock at both bytes.
inline bool holdsCatalogueLocks(const QString &path)
{
    return holdsLockAt(path, kSharedFirst) && holdsLockAt(path + QStringLiteral("-shm"), kShmInUse);
}
