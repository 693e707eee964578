#pragma once
// The entry points of the CD reader for the windows: each reads the disc with
// the progress window over parent, keeps the user's input away from the other
// windows while the drive answers, and leaves what it read in the program's
// album buffer. Each returns true when the disc was read (and what belongs
// to the catalogue was written); on false its message has been shown.
#include "store/program.h"

class QWidget;

namespace cx
{

// The album form's "Read": ALB:CDIdentifier of the album buffer from the disc.
bool readCdIdentifier(Program &program, QWidget *parent);

// The album form's "Load Song Information from CD Player": ALB:CDIdentifier
// and ALB:TotalTime of the album buffer, and for an album with a number
// (ALB:AlbumID) one song per track: a song the album has for that track
// takes the track's time, a missing one is added ("Track n", the album's
// artist, title, media, file number, release and category).
bool loadSongsFromCd(Program &program, QWidget *parent);

// The wizards' "&Read Compact Disc Information": ALB:CDIdentifier and
// ALB:TotalTime of the album buffer, and one track row per track for the
// wizard whose owner number is given: an existing row takes the track's
// time, a missing one is added ("Track n", the album's artist or "Various").
bool readCdIntoWizard(Program &program, qint64 owner, QWidget *parent);

// All three: the two flags of the reader (see CompactDiscReader::read).
bool readCompactDisc(Program &program, bool identifierOnly, bool forWizard, qint64 owner,
                     QWidget *parent);

} // namespace cx
