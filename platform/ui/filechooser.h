#pragma once
// Every file dialog of the program: a file to import, to export to, to save a
// page or a report as, a picture or a sound for an album.
//
// The catalogue lives in the working directory, and closing any descriptor of
// a catalogue file drops every lock the process holds on it (see
// platform/storage/cataloguefiles.h): so these dialogs never open a file to
// learn its type (they type by name), never leave it to a dialog of the
// desktop that might, start away from the working directory unless the caller
// names a place there, and refuse a file of the catalogue with a message.
#include <QString>

class QWidget;

namespace cx {

// An existing file to read; empty when cancelled. start is a file or a
// directory to begin at; empty begins at the user's documents.
QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
// A file to write (it may exist, and then the dialog asks before replacing
// it); empty when cancelled.
QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &start, const QString &filter);

// Where a dialog begins when its caller names no place: the user's documents,
// else the home directory; never the working directory.
QString defaultChooserDirectory();

} // namespace cx
