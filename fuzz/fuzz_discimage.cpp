// Disc image files the program reads itself: cue sheets and the file names
// in cdrdao TOC files. Must not crash or reach undefined behaviour, and what
// a cue sheet gives must be a disc the drive layer can play.
//
// Input: the first byte chooses the reader (even: cue sheet, odd: TOC file),
// the rest is the file. A cue sheet's data files are as long as their names
// say (a number of sectors made from the name's letters), so the sheet is
// read through to the end; a name of "missing" is a file that is not there.
#include "platform/mci/cuesheet.h"
#include "platform/mci/tocfile.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>

using namespace cx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const auto sizes = [](const QString &name, const QString &) -> qint64 {
            if (name == u"missing")
                return -1;
            const size_t h = qHash(name);
            return qint64(h % 200000) * 2352 + qint64(h % 5);
        };
        const CueSheetResult r = CueSheet::parse(text, sizes);
        if (r.ok()) {
            if (!r.toc.isValid())
                std::abort();
            for (int t = 1; t <= r.toc.trackCount(); ++t)
                if (r.toc.trackFrames(t) <= 0)
                    std::abort();
        }
        (void)CueSheet::waveDataBytes(text, qint64(size) * 1000);
    } else {
        const QByteArray copy = TocFile::withAbsolutePaths(text, QStringLiteral("/images"));
        // Only names after the file keywords change.
        if (!text.contains("FILE") && copy != text)
            std::abort();
    }
    return 0;
}
