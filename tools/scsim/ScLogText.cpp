/*
 * Renders one log entry as a time-stamped line and, for a received or sent frame that has bytes,
 * appends the packet decoded afresh from those bytes.
 */
#include "tools/scsim/ScLogText.h"

#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"

std::string RenderScLogEntry(const ScLogEntry& entry, bool withPackets)
{
    // A negative time counts as 0; 12345 ms prints as "# 12.345 ".
    const long long ms = entry.timeMs < 0 ? 0 : static_cast<long long>(entry.timeMs);
    std::string out = StrPrintf("# %lld.%03lld ", ms / 1000, ms % 1000);
    switch (entry.kind) {
    case ScLogEntry::Kind::Received: out += "DTE -> SC: "; break;
    case ScLogEntry::Kind::Sent: out += "SC -> DTE: "; break;
    case ScLogEntry::Kind::Event: break;
    }
    out += entry.text;
    out += '\n';
    if (!withPackets || entry.kind == ScLogEntry::Kind::Event || entry.bytes.empty())
        return out;
    const auto length = static_cast<uint32_t>(entry.bytes.size());
    // The type is the frame's second byte; a one-byte frame is decoded as type 0.
    const uint8_t type = entry.bytes.size() > 1 ? entry.bytes[1] : 0;
    std::unique_ptr<CPkt> p = CreatePacket(length, entry.bytes.data(), type);
    out += p->HexDump();
    out += GetPacketTypeName(p->GetType());
    out += p->Describe(true, false);
    out += '\n';
    return out;
}
