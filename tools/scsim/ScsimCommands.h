#pragma once
// The commands corvane-scsim reads from its standard input, one per line:
// traffic to deliver, the network in view, and faults to inject.

#include <string>

class CSimulatedSc;

// Carries out one command line on the simulated SC. reply is what to show
// the user (often empty: the simulator reports what it did as an event).
// False for an unknown command or bad arguments; reply says why.
bool RunScsimCommand(CSimulatedSc& sc, const std::string& line, std::string& reply);

// The list of commands, for --help and the "help" command.
std::string ScsimCommandHelp();
