#pragma once
// Everything a view, the traffic log, the document file's rows and the link
// call on a packet, for the tests and the fuzz target that feed packets any
// bytes: each rendering and test of every kind. The sum of the sizes keeps
// the calls from being optimised away.

#include "document/LogColumns.h"
#include "document/RcvLog.h"
#include "document/SendLog.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "params/ScAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline size_t ExercisePacket(const CPkt& p)
{
    size_t total = 0;
    for (bool all : {false, true})
        for (bool hex : {false, true})
            total += p.Describe(all, hex).size();
    total += p.DescribeFields().size();
    total += p.GetKindName().size() + p.GetAddressSummary().size() + p.GetSubjectSummary().size();
    uint8_t ref = 0;
    total += p.GetMhaRefNum(ref) ? ref : 0;
    total += p.IsLengthValid() + p.AreFieldsValid() + p.AwaitsReply() + p.IsChecksumValid();
    total += p.HexDump().size();
    total += GetPacketTypeName(p.GetType()).size();
    total += MhaRefText(p).size();
    for (const std::string& s : ReceiveLogRow(p, CRcvLog()))
        total += s.size();
    for (const std::string& s : SendLogRow(p, CSendLog()))
        total += s.size();
    for (const std::string& s : IbQueueRow(p))
        total += s.size();
    total += ScAnswerText(p).size();
    return total;
}
