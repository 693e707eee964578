#pragma once
// The files of the catalogues this process works on, for the places that
// take a file name from the user (file dialogs, a sound file to play).
//
// Nothing in the process may open a catalogue file except the storage
// layer's connections: closing any other descriptor of it drops every lock
// the process holds on it (see filelocks.h), and exporting over it would
// replace the catalogue itself. These look only with stat(), never by opening.
#include <QString>

namespace cx {

// Whether path is the file of a catalogue a Database of this process was made
// for, or its log, shared memory or journal beside it: the same file under
// any name (a link, another spelling of the directory) by device and inode,
// and a name the engine would make there even while no such file exists.
bool isCatalogueFile(const QString &path);

// Called by Database as it is made and ends.
void registerCatalogue(const QString &path);
void unregisterCatalogue(const QString &path);

} // namespace cx
