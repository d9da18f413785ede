#pragma once
// SimScRig: a connection document on the in-memory line with the simulated
// SC at its far end, both on the harness's virtual clock; SimScTest is the
// same as a test fixture, with the SC as it comes.

#include "support/DocHarness.h"
#include "tools/scsim/SimulatedSc.h"

#include <gtest/gtest.h>

#include <string>

struct SimScRig {
    explicit SimScRig(const CSimulatedSc::Config& config = {}, int viewMode = kViewReceiveLog);

    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }
    const CScParamCache& Cache() { return h.Doc().GetScParams(); }

    CSimulatedSc sc;  // declared first: it outlives the harness that drives it
    CDocHarness h;
};

struct SimScTest : ::testing::Test, SimScRig {
    explicit SimScTest(int viewMode = kViewReceiveLog) : SimScRig({}, viewMode) {}
};

// Events of the simulator's log whose text contains text.
int CountEvents(const CSimulatedSc& sc, const std::string& text);
