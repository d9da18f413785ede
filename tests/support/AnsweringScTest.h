#pragma once
// AnsweringScTest: a fixture with a connection document on the harness and
// CAnsweringSc at the far end of its line, for the tests of the parameter,
// monitor and mail commands.

#include "support/AnsweringSc.h"
#include "support/DocHarness.h"

#include <gtest/gtest.h>

struct AnsweringScTest : ::testing::Test {
    explicit AnsweringScTest(int viewMode = kViewReceiveLog) : h(viewMode) {}

    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }
    const CScParamCache& Cache() { return h.Doc().GetScParams(); }

    // Opens the port, runs the connection set-up and forgets what the SC
    // recorded of it.
    void Connect()
    {
        ASSERT_TRUE(Doc().OpenPort());
        h.Pump();
        sc.ClearRecords();
    }

    CDocHarness h;
    CAnsweringSc sc{h.Far()};
};
