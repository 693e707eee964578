#pragma once
// What the CD library is used for by both kinds of drive: reading a table of
// contents, and keeping the library's own warnings off the program's output.
// Only the drive layer's sources include this (and through it the library).
#include "platform/mci/disctoc.h"

#include <cdio/cdio.h>

#include <optional>

namespace cx
{

// The table of contents the library read from a drive or an image; nothing
// when it has none (no disc) or one this program cannot use.
std::optional<DiscToc> readCdioToc(CdIo_t *cdio);

// Sends the library's messages to the program's debug log rather than the
// terminal; done once, before the first use of the library.
void quietCdioLog();

} // namespace cx
