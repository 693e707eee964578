#pragma once
// The media formats the catalogue ships with: written to an empty media list
// at start-up, so a new catalogue offers them from the first song on.
#include <QStringList>

namespace cx {

class Program;

// The formats, in the order they are written.
QStringList standardMedia();

// Fills an empty media list with the standard formats, all or none in one
// transaction (another copy starting at the same moment sees the whole list
// or none of it, and nothing is written twice). Media must be open.
void fillStandardMedia(Program &program);

// Catalogues made while media names were 20 characters wide hold the shipped
// "Cassette (Prerecorded)" cut to "Cassette (Prerecorde". Puts the whole name
// back in the media list and in every song and album that carries the cut
// one, in one transaction; does nothing when the cut name is not stored or
// the whole one is already there. Media, Cantorix and Album must be open.
void restoreCutMediaNames(Program &program);

} // namespace cx
