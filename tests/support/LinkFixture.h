#pragma once
// A document with its port open on an in-memory line and the link idle, for
// tests of the link itself: packets are queued by the test, and the scripted
// far end plays the SC byte by byte.

#include "support/DocHarness.h"

#include <gtest/gtest.h>

#include <memory>

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture();

    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }
    CScriptedFarEnd& Far() { return h.Far(); }

    // Appends a Communication Command 18 whose first value byte is tag (it
    // awaits no reply), and returns it.
    const CPkt* Queue(uint8_t tag);
    // Appends a status request (it awaits the SC's Status).
    const CPkt* QueueStatusRequest();
    // The far end sends bytes; everything due now is handled.
    void FarSends(const Bytes& bytes);

public:
    // The tag of a frame queued with Queue, -1 for any other frame.
    static int TagOf(const Bytes& frame);

protected:
    CDocHarness h;
};
