#pragma once
// A dialog that holds up only the window that opened it. A form called from a
// list window waits for the user as a modal dialog would (the caller's code
// goes on when it ends), but the rest of the program stays usable: songs can
// be dragged onto an album form from a song list, another list can be opened
// beside it. The window that opened it takes no input meanwhile (the dialog
// may be its child window), and closing that window first ends the dialog as
// Cancel would.
class QDialog;
class QWidget;

namespace cx {

// Shows the dialog and waits for it to end; returns its result.
int execOwned(QDialog &dialog, QWidget *owner);

// The newest dialog waiting this way, for ending the program: nullptr when none.
QDialog *newestOwnedDialog();

} // namespace cx
