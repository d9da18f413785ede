#pragma once
// The simulated SC's log lines as corvane-scsim prints them: a '#' line with
// the time (seconds since the start) and what happened, and for a frame
// received or sent the packet as the decoder shows it: its hex dump, its
// type name and its rendering with all content.

#include "tools/scsim/SimulatedSc.h"

#include <string>

// withPackets false: the '#' line only.
std::string RenderScLogEntry(const ScLogEntry& entry, bool withPackets = true);
