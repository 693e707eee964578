// Cantorix: a catalogue of a personal music collection. The program works in
// its working directory: the catalogue file and the window layout live there.
#include "app/application.h"

int main(int argc, char **argv)
{
    return cx::runCantorix(argc, argv);
}
