#pragma once
// Cue sheets: the text file that describes a disc image as tracks over one or
// more data files ("FILE", "TRACK", "INDEX", "PREGAP", "POSTGAP"; the other
// commands carry titles and flags and are passed over). From it and the sizes
// of the data files comes the disc's table of contents.
//
// The track positions are worked out here rather than left to the CD library:
// the library (as packaged here) takes the data from a file named like the
// cue sheet with ".bin", whatever its FILE lines say, and places every track
// of a second data file at sector 0.
#include "platform/mci/disctoc.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace cx
{

struct CueSheetResult {
    DiscToc toc;
    QString error; // empty when the sheet was read; otherwise what is wrong, for a log

    bool ok() const { return error.isEmpty(); }
};

class CueSheet
{
public:
    // A cue sheet larger than this is no cue sheet.
    static constexpr qsizetype kMaxBytes = 256 * 1024;

    // The bytes of sound or sector data a FILE line names, given the name as
    // written and its type word ("BINARY", "WAVE", ...); -1 when the file is
    // missing, unreadable or of a kind whose length cannot be known.
    using DataSize = std::function<qint64(const QString &name, const QString &type)>;

    static CueSheetResult parse(const QByteArray &text, const DataSize &dataSize);
    // Reads the cue sheet at path, its data files looked up beside it.
    static CueSheetResult read(const QString &path);

    // The data files' sizes as read(): a name is taken beside the cue sheet
    // unless it is absolute, and a name with a directory that does not exist
    // (a path written on another computer) is tried as its last part beside
    // the sheet. BINARY and MOTOROLA files count whole; a WAVE file counts the
    // bytes of its "data" chunk.
    static DataSize filesBeside(const QString &cueSheetPath);
    // The bytes of sound in a RIFF WAVE file's header and chunks (the first
    // bytes of the file are enough); -1 when it is not one.
    static qint64 waveDataBytes(const QByteArray &head, qint64 fileSize);
};

} // namespace cx
