#pragma once
// The frame as the import and export windows see it (csv/transferwindows.h):
// their windows are children of the frame, their dialogs open over it, and
// Help shows the page on importing and exporting.
#include "csv/transferwindows.h"

namespace cx {

class MainFrame;

// `ended` runs after an import or export has run (a song list refreshes).
TransferHost transferHost(MainFrame &frame, std::function<void()> ended = {});

} // namespace cx
