#pragma once
// The commands of corvane-cli, each on a session that has not begun yet.
// Each returns the exit status.

#include "tools/cli/CliOptions.h"

#include <string>
#include <vector>

class CCliSession;

int RunCliCommand(CCliSession& session);

// Checks the arguments of params set / monitor set before anything is sent:
// NAME=VALUE with a known name and a value the dialog would take. The
// refusals, "NAME: text", in order.
std::vector<std::string> PrecheckSettings(const CCliOptions& options);
