#pragma once
// CScriptedSc: a minimal SC played over the scripted far end, for tests of
// the document's flows: it acknowledges every packet with a chosen code,
// answers status requests with a Status built from its fields, lists its
// inbound queue on Communication Command 48, delivers one User Command on 52,
// and answers (Q)Function queries with "QZ" + name + "=1".

#include "support/ScriptedFarEnd.h"

#include <string>
#include <vector>

class CScriptedSc {
public:
    explicit CScriptedSc(CScriptedFarEnd& far);

    uint8_t ackCode = 0;
    bool answerStatus = true;
    bool answerQueries = true;
    uint8_t state = 0;
    uint8_t satInView = 2;
    std::vector<uint8_t> gwyIds = {1, 12};
    uint8_t queuedOb = 0;
    // The mha reference numbers of the messages in the SC's inbound queue.
    std::vector<uint8_t> inboundQueue;

    // How many packets of each kind the SC received.
    int statusRequests = 0;
    int queueListings = 0;
    int obRequests = 0;
    std::vector<std::string> queries;

private:
    void OnFrame(const Bytes& frame);

    CScriptedFarEnd& m_far;
};
