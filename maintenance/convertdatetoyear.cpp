/*
 * Sets up ReleaseToYear for the song table's release date, with its own progress caption.
 */
#include "maintenance/convertdatetoyear.h"

namespace cx {

ConvertDateToYear::ConvertDateToYear(Program &program)
    : ReleaseToYear(program, TableId::Songs, mus::ReleaseDate,
                    QCoreApplication::translate("cx::ConvertDateToYear", "Converting Song Dates"))
{
}

} // namespace cx
