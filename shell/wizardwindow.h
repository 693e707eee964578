#pragma once
// Starts the album wizards as child windows of the frame: from the frame's
// Wizards menu and the album browse's two buttons (windows of their own),
// and from the song form by its add mode.
#include "songs/songform.h"
#include "wizards/albumwizard.h"

class QWidget;

namespace cx
{

class MainFrame;
class Program;

// Starts the wizard for the program's request in a new child window, where
// the single-artist wizard was last closed. With a waiter (the window that
// started it) that window takes no input until the wizard ends, and the
// response is returned; without one the call returns at once.
int startAlbumWizard(Program &program, MainFrame &frame, AlbumWizard::Kind kind,
                     AlbumWizard::Start start, QWidget *waiter);

// The song form's add modes for the song browse `waiter`: "A" asks with
// "Select Add Mode", "C" and "S" start their wizard, which the browse waits for.
SongForm::AddWizard songFormWizards(Program &program, MainFrame &frame, QWidget *waiter);

} // namespace cx
