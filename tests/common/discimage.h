#pragma once
// Compact discs made at test time: a cue sheet over a sparse data file of the
// right size, so a whole album takes no disk space and nothing large is kept
// in the repository.
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace testdisc
{

// Frames (75 to the second) of a "mm:ss:ff" text.
inline qint64 frames(const QString &msf)
{
    const QStringList p = msf.split(u':');
    return (p.at(0).toLongLong() * 60 + p.at(1).toLongLong()) * 75 + p.at(2).toLongLong();
}

inline QString cueTime(qint64 frames)
{
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QChar(u'0'))
        .arg(frames / 75 % 60, 2, 10, QChar(u'0'))
        .arg(frames % 75, 2, 10, QChar(u'0'));
}

// Writes name.cue and name.bin into dir: one audio track per length (frames),
// the first starting at the beginning of the file. Returns the cue sheet's path.
inline QString makeCue(const QString &dir, const QList<qint64> &trackFrames,
                       const QString &name = QStringLiteral("disc"))
{
    QString cue = QStringLiteral("REM made by a test\nFILE \"%1.bin\" BINARY\n").arg(name);
    qint64 at = 0;
    for (int i = 0; i < trackFrames.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                   .arg(i + 1, 2, 10, QChar(u'0'))
                   .arg(cueTime(at));
        at += trackFrames.at(i);
    }
    QFile bin(QDir(dir).filePath(name + QStringLiteral(".bin")));
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate) || !bin.resize(at * 2352))
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".cue"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(cue.toUtf8()) < 0)
        return {};
    return path;
}

inline QString makeCue(const QString &dir, const QStringList &trackLengths,
                       const QString &name = QStringLiteral("disc"))
{
    QList<qint64> f;
    for (const QString &l : trackLengths)
        f << frames(l);
    return makeCue(dir, f, name);
}

inline QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// The twelve-track disc whose identifier is 12350101245012390130001: 58:21:40
// in all, its first three tracks 04:05:20, 03:59:02 and 05:00:70.
inline QStringList twelveTracks()
{
    QStringList t = {QStringLiteral("04:05:20"), QStringLiteral("03:59:02"),
                     QStringLiteral("05:00:70")};
    for (int i = 0; i < 8; ++i)
        t << QStringLiteral("04:53:25"); // 22000 frames
    t << QStringLiteral("06:09:48");     // 27723 frames: the rest of 262615
    return t;
}

} // namespace testdisc
