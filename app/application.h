#pragma once
// One run of the program, from the application object to the frame's end:
// main() is this call and nothing else, so a test copy of the program runs
// exactly the same steps with a hook of its own.
#include <functional>

namespace cx {

class MainFrame;
class Program;

// Called once the program context and the frame exist and the log-off watch
// is in place, just before the start-up runs.
using BeforeStartup = std::function<void(Program &, MainFrame &)>;

// Runs the program in the working directory and returns the process's exit
// status: 0 after the frame's end. A fatal failure does not return: the
// process ends with status 1 once its closing message has been answered.
int runCantorix(int &argc, char **argv, const BeforeStartup &beforeStartup = {});

} // namespace cx
