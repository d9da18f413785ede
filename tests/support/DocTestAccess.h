#pragma once
// CDocTestAccess: the tests' way into the connection document's state where
// no operation of the document sets it up (a packet put straight into a list,
// a record marked, the statistics' clock). Used sparingly: a test that can
// reach a state through the document's operations does so.

#include "document/VeltraxDoc.h"

class CDocTestAccess {
public:
    static CDocLogs& Logs(CVeltraxDoc& doc) { return doc.m_logs; }
};
