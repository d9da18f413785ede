#pragma once
// A program run through the shell as a user runs it, for tests.

#include "support/TempDir.h"

#include <string>

struct CommandResult {
    int status = -1;  // the exit status; -1 when the program did not exit
    std::string out;  // what it wrote to its standard output
    std::string err;  // and to its standard error
};

// Runs the command line with its output and errors going to files in dir.
CommandResult RunCommand(const std::string& commandLine, const TempDir& dir);
