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
#include "support/ExercisePacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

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
    ExercisePacket(*p);
    RoundTrip(*p);
    // The same bytes taken as a packet of the kind the first byte names.
    if (size > 0) {
        const uint8_t picked = PacketTypeTable[data[0] % kPacketTypeCount].code;
        if (picked != ownType)
            ExercisePacket(*CreatePacket(length, data, picked));
    }
    return 0;
}
