#pragma once
// CDocTestAccess: the tests' way into the connection document's state where
// no operation of the document sets it up (a packet put straight into a list
// or a queue, a record marked, the parameters the SC answered earlier). Used
// sparingly: a test that can reach a state through the document's operations
// does so.

#include "document/VeltraxDoc.h"

class CDocTestAccess {
public:
    // The lists and their records, to put packets in or mark a record.
    static CDocLogs& Logs(CVeltraxDoc& doc) { return doc.m_logs; }
    // The parameter cache, to stand for answers the SC gave earlier.
    static CScParamCache& ScParams(CVeltraxDoc& doc) { return doc.m_scParams; }
    // The link's queues, to put packets in as if queued earlier.
    static PacketList& SendQueue(CVeltraxDoc& doc) { return doc.m_sendQueue; }
    static PacketList& HoldList(CVeltraxDoc& doc) { return doc.m_holdList; }
    // The frame assembler, to see whether a frame is being received.
    static const CFrameAssembler& Assembler(const CVeltraxDoc& doc) { return doc.m_rxAssembler; }
    // The progress handle, to run a dialog as a flow would.
    static CDocProgress& Progress(CVeltraxDoc& doc) { return doc.m_progressDlg; }
    // The receive journal, to leave it as a program killed at a given step
    // would.
    static CReceiveJournal& Journal(CVeltraxDoc& doc) { return doc.m_journal; }
};
