#pragma once
// Opens the album browse as a child window of the frame.
class QWidget;

namespace cx
{

class MainFrame;
class Program;

// A new album browse in the frame, where it was last closed; nullptr when its
// tables could not be opened (the message has been shown).
QWidget *openBrowseAlbums(Program &program, MainFrame &frame);

} // namespace cx
