/*
 * Sets up ReleaseToYear for the album table's release date, with its own progress caption.
 */
#include "maintenance/convertalbumdatetoyear.h"

namespace cx {

ConvertAlbumDateToYear::ConvertAlbumDateToYear(Program &program)
    : ReleaseToYear(program, TableId::Album, alb::ReleaseDate,
                    QCoreApplication::translate("cx::ConvertAlbumDateToYear", "Converting Album Dates"))
{
}

} // namespace cx
