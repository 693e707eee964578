#pragma once
// cdrdao TOC files. The CD library reads them, but looks for the data files
// they name relative to the program's working directory rather than to the
// TOC file; the program works in its catalogue's folder, not the image's.
// So the library is given a copy whose data file names are made absolute.
#include <QByteArray>
#include <QString>

namespace cx
{

class TocFile
{
public:
    // A TOC file larger than this is no TOC file.
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    // The text with every relative name after FILE, AUDIOFILE or DATAFILE
    // taken as relative to dir; everything else (comments, CD-TEXT strings,
    // line ends) is kept byte for byte.
    static QByteArray withAbsolutePaths(const QByteArray &text, const QString &dir);
};

} // namespace cx
