// Any bytes as what the SC sends: a connection document on the in-memory
// line with the test harness's scripted user (every message box answered,
// timers fired on the virtual clock), fed through OnDataReceived. The first
// byte sets the scene (connection set-up or a bare open port, view mode, the
// far end's automatic acknowledgments); the rest is a sequence of steps:
// raw bytes, well-formed frames of any type (checksum right or damaged), time
// passing, the user's next answers, packets of ours to send, and the modem
// lines. Afterwards the record lists are still parallel to their packet
// lists, no chunk is left in transit, and the harness saw no failure.

#include "FuzzInput.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "support/DocHarness.h"
#include "support/DocTestAccess.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void QueueOurPacket(CVeltraxDoc& doc, uint8_t tag)
{
    const uint8_t value[4] = {tag, 0, 0, 0};
    CDocTestAccess::SendQueue(doc).push_back(
        std::make_unique<CCommCmdPkt>(kDteStart, CCommCmdPkt::kDeleteIbMessage, 0, value));
}

void Run(FuzzInput& in)
{
    const uint8_t scene = in.Byte();
    CDocHarness h((scene & 2) ? kViewTerminal : static_cast<int>(scene >> 4) % 3);
    CVeltraxDoc& doc = h.Doc();
    if (scene & 4)
        h.Far().SetAutoAck((scene & 8) ? 0 : 4);
    if (scene & 1) {
        if (!doc.StartConnection())
            return;
    } else if (!h.OpenPortOnly()) {
        return;
    }

    int steps = 0;
    while (!in.Empty() && ++steps < 400) {
        const uint8_t op = in.Byte();
        const uint8_t start = (op & 0x10) ? kScStartNumbered : kScStart;
        switch (op & 0x0F) {
        case 0:
        case 1:
        case 2: { // raw bytes, up to 64 at a time
            const std::vector<uint8_t> raw = in.Take(1 + (in.Byte() & 0x3F));
            h.Far().Send(raw);
            h.Pump();
            break;
        }
        case 3:
        case 4:
        case 5: { // a whole frame: a known type, or any type
            const uint8_t t = in.Byte();
            const uint8_t type = (op & 0x20) ? t : PacketTypeTable[t % kPacketTypeCount].code;
            const uint8_t seq = in.Byte();
            const std::vector<uint8_t> payload = in.Take(in.Byte());
            Bytes frame = MakeFrame(start, type, seq, payload);
            if (op & 0x40)
                frame = WithBadChecksum(frame);
            h.Far().Send(frame);
            h.Pump();
            break;
        }
        case 6: // an acknowledgment with any code
            h.Far().Send(AckFrame(in.Byte(), start));
            h.Pump();
            break;
        case 7: // a length field that promises more than follows
            h.Far().Send(Bytes{start, in.Byte(), in.Byte(), in.Byte()});
            h.Pump();
            break;
        case 8:
        case 9: // time passes: up to 12.75 seconds; timers fire
            h.RunFor(static_cast<uint64_t>(in.Byte()) * 50);
            break;
        case 10: { // the user's answer to the next message box, maybe late
            const uint8_t a = in.Byte();
            h.Ui().QueueAnswer((a & 1) ? MsgAnswer::Cancel : MsgAnswer::Ok, (a >> 1) * 100ull);
            break;
        }
        case 11: // a packet of ours to send
            QueueOurPacket(doc, in.Byte());
            doc.SendNextPacket(false);
            h.Pump();
            break;
        case 12: // a status request, awaiting the SC's Status
            doc.QueueStatusRequest();
            doc.SendNextPacket(false);
            h.Pump();
            break;
        case 13: { // the modem lines change
            const uint8_t lines = in.Byte();
            h.Line().SetCts(lines & 1);
            h.Line().SetCd(lines & 2);
            h.Pump();
            break;
        }
        case 14: // the user switches the view
            h.Ui().SetViewMode(in.Byte() % 4);
            break;
        default: // a burst of one byte repeated
        {
            const uint8_t b = in.Byte();
            h.Far().Send(Bytes(1 + in.Byte(), b));
            h.Pump();
            break;
        }
        }
        Check(doc.GetLogs().RcvRecords().size() == doc.GetLogs().Count(kReceiveLog), "Receive Log records parallel");
    }
    h.RunFor(5000);
    Check(!doc.GetPort().IsRxBusy(), "no chunk left in transit");
    Check(doc.GetLogs().RcvRecords().size() == doc.GetLogs().Count(kReceiveLog), "Receive Log records parallel");
    Check(doc.GetLogs().SendRecords().size() == doc.GetLogs().Count(kSendLog), "Send Log records parallel");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    Run(in);
    // The harness reports what it finds (a modal loop nested too deep, a
    // loop that makes no progress) as test failures.
    Check(!::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed(), "the harness found no fault");
    return 0;
}
