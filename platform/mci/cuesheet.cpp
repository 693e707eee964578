#include "platform/mci/cuesheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>

namespace cx
{

namespace
{

// Far more than any disc holds (a terabyte), and small enough that the sums
// below stay exact.
constexpr qint64 kMaxFileBytes = qint64(1) << 40;

struct CueFile {
    QString name;
    QString type;
    qint64 bytes = 0;
};

struct CueTrack {
    int number = 0;
    int sectorBytes = 0; // bytes of one sector of this track in its files
    bool audio = true;
    // Index 00 (the gap before the track) and index 01 (its start): the file
    // each lies in and the position there. Index 00 may lie at the end of
    // the previous track's file and index 01 at the start of the next.
    std::optional<qint64> index0, index1;
    int file0 = -1, file1 = -1;
    qint64 lastIndex = -1; // position of the last index read, to keep them rising
    int lastIndexNumber = -1;
    int lastIndexFile = -1;
    qint64 pregap = 0, postgap = 0;
};

// Where a track's data begins in one file, and the size of its sectors there.
struct Segment {
    qint64 position;
    int sectorBytes;
    int track;
};

// Bytes of one sector for a track's mode word; 0 for a word that is no mode.
int sectorBytes(const QString &mode, bool &audio)
{
    const QString m = mode.toUpper();
    audio = m == u"AUDIO";
    if (audio || m == u"MODE1/2352" || m == u"MODE2/2352" || m == u"CDI/2352")
        return 2352;
    if (m == u"CDG")
        return 2448;
    if (m == u"MODE1/2048")
        return 2048;
    if (m == u"MODE2/2336" || m == u"CDI/2336")
        return 2336;
    return 0;
}

// "mm:ss:ff" as frames; nothing when it is not one.
std::optional<qint64> cueTime(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    qint64 values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts.at(i);
        if (p.isEmpty() || p.size() > (i == 0 ? 3 : 2))
            return std::nullopt;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        values[i] = p.toLongLong();
    }
    if (values[1] >= 60 || values[2] >= kFramesPerSecond)
        return std::nullopt;
    return (values[0] * 60 + values[1]) * kFramesPerSecond + values[2];
}

// The words of one line: blank-separated, a double-quoted word taken whole.
// False for a quote that is not closed.
bool splitLine(const QString &line, QStringList &words)
{
    words.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        if (line.at(i) == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            words << line.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !line.at(i).isSpace())
                ++i;
            words << line.mid(start, i - start);
        }
    }
    return true;
}

QString decoded(const QByteArray &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(text);
    if (utf8.hasError())
        s = QString::fromLatin1(text);
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s;
}

CueSheetResult failed(int line, const QString &what)
{
    CueSheetResult r;
    r.error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(what) : what;
    return r;
}

} // namespace

CueSheetResult CueSheet::parse(const QByteArray &text, const DataSize &dataSize)
{
    if (text.size() > kMaxBytes)
        return failed(0, QStringLiteral("too large for a cue sheet"));
    const QStringList lines = decoded(text).split(u'\n');
    QList<CueFile> files;
    QList<CueTrack> tracks;
    QStringList words;
    for (qsizetype ln = 0; ln < lines.size(); ++ln) {
        const int lineNo = int(ln + 1);
        if (!splitLine(lines.at(ln), words))
            return failed(lineNo, QStringLiteral("a quote is not closed"));
        if (words.isEmpty())
            continue;
        const QString command = words.first().toUpper();
        CueTrack *track = tracks.isEmpty() ? nullptr : &tracks.last();
        const int currentFile = int(files.size() - 1);
        if (command == u"FILE") {
            if (words.size() != 3)
                return failed(lineNo, QStringLiteral("FILE needs a name and a type"));
            if (track && !track->index0 && !track->index1)
                return failed(lineNo, QStringLiteral("track %1 has no INDEX").arg(track->number));
            files.append({words.at(1), words.at(2).toUpper(), 0});
        } else if (command == u"TRACK") {
            if (files.isEmpty())
                return failed(lineNo, QStringLiteral("TRACK before any FILE"));
            if (words.size() != 3)
                return failed(lineNo, QStringLiteral("TRACK needs a number and a mode"));
            bool isNumber = false;
            const int number = words.at(1).toInt(&isNumber);
            if (!isNumber || number != tracks.size() + 1 || number > kMaxTracks)
                return failed(lineNo, QStringLiteral("tracks must be numbered 1 to 99 in order"));
            if (!tracks.isEmpty() && !tracks.last().index1)
                return failed(lineNo,
                              QStringLiteral("track %1 has no INDEX 01").arg(tracks.last().number));
            CueTrack t;
            t.number = number;
            t.sectorBytes = sectorBytes(words.at(2), t.audio);
            if (t.sectorBytes == 0)
                return failed(lineNo, QStringLiteral("unknown track mode %1").arg(words.at(2)));
            tracks.append(t);
        } else if (command == u"INDEX" || command == u"PREGAP" || command == u"POSTGAP") {
            if (!track)
                return failed(lineNo, QStringLiteral("%1 outside a track").arg(command));
            const bool isIndex = command == u"INDEX";
            if (words.size() != (isIndex ? 3 : 2))
                return failed(lineNo, QStringLiteral("%1 is incomplete").arg(command));
            const std::optional<qint64> time = cueTime(words.last());
            if (!time)
                return failed(lineNo,
                              QStringLiteral("%1 is not a time mm:ss:ff").arg(words.last()));
            if (command == u"PREGAP") {
                if (track->index0 || track->index1)
                    return failed(lineNo, QStringLiteral("PREGAP after an INDEX"));
                track->pregap = *time;
            } else if (command == u"POSTGAP") {
                track->postgap = *time;
            } else {
                bool isNumber = false;
                const int index = words.at(1).toInt(&isNumber);
                if (!isNumber || index < 0 || index > 99 || index <= track->lastIndexNumber ||
                    (index > 1 && !track->index1))
                    return failed(lineNo, QStringLiteral("index numbers must rise from 00 or 01"));
                const bool sameFile =
                    track->lastIndexFile < 0 || track->lastIndexFile == currentFile;
                // Only a track's start may follow its gap into the next file.
                if (!sameFile && index != 1)
                    return failed(
                        lineNo,
                        QStringLiteral("INDEX %1 in another file than the track").arg(index));
                if (sameFile && *time < track->lastIndex)
                    return failed(lineNo, QStringLiteral("index times must rise"));
                if (index == 0) {
                    track->index0 = *time;
                    track->file0 = currentFile;
                } else if (index == 1) {
                    track->index1 = *time;
                    track->file1 = currentFile;
                }
                track->lastIndex = *time;
                track->lastIndexNumber = index;
                track->lastIndexFile = currentFile;
            }
        }
        // Other commands (REM, TITLE, PERFORMER, SONGWRITER, CATALOG, ISRC,
        // FLAGS, CDTEXTFILE, ...) say nothing about where the tracks lie.
    }
    if (tracks.isEmpty())
        return failed(0, QStringLiteral("no tracks"));
    if (!tracks.last().index1)
        return failed(0, QStringLiteral("track %1 has no INDEX 01").arg(tracks.last().number));

    // Each data file's length in frames: from each track's first position
    // in the file on, the file holds that track's sectors; before the first
    // such position, the first track's.
    QList<QList<Segment>> segments(files.size());
    for (const CueTrack &t : tracks) {
        if (t.index0)
            segments[t.file0].append({*t.index0, t.sectorBytes, t.number});
        if (!t.index0 || t.file1 != t.file0)
            segments[t.file1].append({*t.index1, t.sectorBytes, t.number});
    }
    QList<qint64> fileFrames;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const qint64 bytes = dataSize(files.at(f).name, files.at(f).type);
        if (bytes < 0)
            return failed(0, QStringLiteral("data file %1 cannot be read").arg(files.at(f).name));
        if (bytes > kMaxFileBytes)
            return failed(
                0, QStringLiteral("data file %1 is larger than any disc").arg(files.at(f).name));
        const QList<Segment> &in = segments.at(f);
        if (in.isEmpty()) {
            fileFrames << bytes / 2352;
            continue;
        }
        qint64 before = 0; // bytes up to the last segment
        qint64 previousStart = 0;
        int previousSize = in.first().sectorBytes;
        for (const Segment &sg : in) {
            if (sg.position < previousStart)
                return failed(
                    0, QStringLiteral("track %1 starts before the track before it").arg(sg.track));
            before += (sg.position - previousStart) * previousSize;
            previousStart = sg.position;
            previousSize = sg.sectorBytes;
        }
        if (bytes < before)
            return failed(0, QStringLiteral("data file %1 is shorter than the sheet says")
                                 .arg(files.at(f).name));
        fileFrames << previousStart + (bytes - before) / previousSize;
    }

    // Sector numbers: the files one after the other, with the gaps a PREGAP or
    // POSTGAP adds between them that are in no file.
    QList<qint64> fileStart;
    qint64 total = 0;
    for (qint64 frames : fileFrames) {
        fileStart << total;
        total += frames;
    }
    CueSheetResult result;
    qint64 gaps = 0;
    for (const CueTrack &t : tracks) {
        gaps += t.pregap;
        const qint64 start = fileStart.at(t.file1) + gaps + *t.index1;
        if (start > std::numeric_limits<qint32>::max() / 2)
            return failed(0, QStringLiteral("track %1 lies beyond any disc").arg(t.number));
        result.toc.tracks.append({t.number, qint32(start), t.audio});
        gaps += t.postgap;
    }
    const qint64 leadOut = total + gaps;
    if (leadOut > std::numeric_limits<qint32>::max() / 2)
        return failed(0, QStringLiteral("the disc is longer than any disc"));
    result.toc.leadOut = qint32(leadOut);
    if (!result.toc.isValid())
        return failed(0, QStringLiteral("the tracks do not follow one another"));
    return result;
}

CueSheetResult CueSheet::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(0, QStringLiteral("cannot open %1").arg(path));
    const QByteArray text = file.read(kMaxBytes + 1);
    return parse(text, filesBeside(path));
}

CueSheet::DataSize CueSheet::filesBeside(const QString &cueSheetPath)
{
    const QDir dir = QFileInfo(cueSheetPath).absoluteDir();
    return [dir](const QString &name, const QString &type) -> qint64 {
        QFileInfo info(dir, name);
        if (!info.exists()) {
            // A path written on another computer: "C:\Music\disc.bin".
            QString last = name;
            last.replace(u'\\', u'/');
            last = last.section(u'/', -1);
            info = QFileInfo(dir, last);
        }
        if (!info.isFile())
            return -1;
        if (type == u"BINARY" || type == u"MOTOROLA")
            return info.size();
        if (type == u"WAVE") {
            QFile f(info.filePath());
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            return waveDataBytes(f.read(64 * 1024), info.size());
        }
        return -1; // MP3, AIFF and the like: their length in sectors is not in the name
    };
}

qint64 CueSheet::waveDataBytes(const QByteArray &head, qint64 fileSize)
{
    const auto le32 = [&head](qsizetype at) -> qint64 {
        const auto b = [&head, at](int i) { return qint64(quint8(head.at(at + i))); };
        return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    };
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    qsizetype at = 12;
    while (at + 8 <= head.size()) {
        const QByteArray id = head.mid(at, 4);
        const qint64 size = le32(at + 4);
        if (id == "data")
            return std::min(size, std::max<qint64>(0, fileSize - (at + 8)));
        at += 8 + size + (size & 1);
    }
    return -1;
}

} // namespace cx
