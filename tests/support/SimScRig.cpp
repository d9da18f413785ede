/*
 * Connects the simulator to the harness on construction, and counts logged events by a fragment of
 * their text.
 */
#include "support/SimScRig.h"

SimScRig::SimScRig(const CSimulatedSc::Config& config, int viewMode) : sc(config), h(viewMode)
{
    h.UseSimulatedSc(sc);
}

int CountEvents(const CSimulatedSc& sc, const std::string& text)
{
    int n = 0;
    for (const ScLogEntry& e : sc.Log())
        n += e.kind == ScLogEntry::Kind::Event && e.text.find(text) != std::string::npos;
    return n;
}
