// Any bytes as a packet of any kind: CreatePacket with the type the bytes
// carry and with the type the first byte picks, then every rendering, summary
// and test a view, the traffic log, the link or corvane-decode asks of it, and
// the binary archive both ways.

#include "document/LogColumns.h"
#include "document/RcvLog.h"
#include "document/SendLog.h"
#include "packets/Archive.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "params/ScAnswer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

size_t Exercise(const CPkt& p)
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

void RoundTrip(CPkt& p)
{
    // The packet as the document file stores it, read back: the same bytes.
    CArchive out;
    p.Serialize(out);
    const std::vector<uint8_t>& stored = out.GetBuffer();
    CArchive in(stored.data(), stored.size());
    CPkt back;
    back.Serialize(in);
    if (in.Ok() && (back.GetLength() != p.GetLength() ||
                    (p.GetLength() && std::memcmp(back.GetData(0), p.GetData(0), p.GetLength()) != 0)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65535)
        return 0;  // a packet's length field holds at most this
    const auto length = static_cast<uint32_t>(size);
    const uint8_t ownType = size > 1 ? data[1] : 0;
    std::unique_ptr<CPkt> p = CreatePacket(length, data, ownType);
    if (p->GetLength() != length)
        std::abort();
    Exercise(*p);
    RoundTrip(*p);
    // The same bytes taken as a packet of the kind the first byte names.
    if (size > 0) {
        const uint8_t picked = PacketTypeTable[data[0] % kPacketTypeCount].code;
        if (picked != ownType)
            Exercise(*CreatePacket(length, data, picked));
    }
    return 0;
}
