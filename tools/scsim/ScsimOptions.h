#pragma once
// The command line of corvane-scsim: the simulated SC's configuration, the
// faults it starts with, and where to link its device.

#include "tools/scsim/SimulatedSc.h"

#include <string>
#include <vector>

struct CScsimOptions {
    CSimulatedSc::Config config;
    // A symbolic link to make to the device (removed on exit), refused while
    // another simulator holds it; empty: none.
    std::string linkPath;
    // Faults in force from the start.
    int ignoreDte = 0;
    int loseAcks = 0;
    int bufferUnavailable = 0;
    bool silent = false;
    // Only the device path, the events and the command replies: no packets.
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments (without the program name). False, with the reason
// in error, for an unknown option or a value out of range.
bool ParseScsimOptions(const std::vector<std::string>& args, CScsimOptions& out, std::string& error);

// The --help text: every option and every command of standard input.
std::string ScsimUsage();

// The --version text: the program, the suite and its version.
std::string ScsimVersion();

// Puts the faults of the options into force.
void ApplyStartFaults(const CScsimOptions& options, CSimulatedSc& sc);

// A whole decimal number within lo .. hi.
bool ParseScsimInt(const std::string& text, long lo, long hi, long& out);
// Gateway ids, comma-separated ("130,131"), or "none" for no gateway.
bool ParseScsimGateways(const std::string& text, std::vector<ScGateway>& out);
