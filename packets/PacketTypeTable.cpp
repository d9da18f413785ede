/*
 * Maps a packet's type byte to the class that represents it and to its display name. The table
 * rows come from Entry, which points each one at a Make function for its class, so one class can
 * serve several codes. Lookups by code go through FindPacketType and its 256-slot index, and
 * CreatePacket then calls the creator of the row it gets back. The traffic and queue tests at the
 * end use plain numeric ranges and do not consult the table.
 */
#include "packets/PacketTypeTable.h"

#include "packets/ControlPackets.h"
#include "packets/ExtStatusPackets.h"
#include "packets/MessagePackets.h"
#include "packets/ParamPackets.h"
#include "packets/PositionPackets.h"
#include "packets/ReportPackets.h"

namespace {

// A constructor has no address, so this wrapper gives every kind the one function pointer type
// that PacketTypeEntry stores.
template <class Kind>
std::unique_ptr<CPkt> Make(uint32_t length, const uint8_t* bytes)
{
    return std::make_unique<Kind>(length, bytes);
}

// A kind's fixed length is its own kLength; a kind without one is variable.
template <class Kind>
constexpr PacketTypeEntry Entry(uint8_t code, const char* name)
{
    // An inherited kLength would count too. CGetParamPkt declares kLength 8, so its row gets 8;
    // CSetParamPkt has none, so its row keeps 0.
    uint16_t fixedLength = 0;
    if constexpr (requires { Kind::kLength; })
        fixedLength = static_cast<uint16_t>(Kind::kLength);
    return {code, fixedLength, &Make<Kind>, name};
}

} // namespace

// Searched in this order; the first entry with the code wins.
const PacketTypeEntry PacketTypeTable[kPacketTypeCount] = {
    Entry<CLinkAckPkt>(0x01, "Link Level Acknowledgment"),
    Entry<CConfigCmdPkt>(0x02, "Configuration Command"),
    Entry<CCommCmdPkt>(0x03, "Communication Command"),
    Entry<CSysAnnouncePkt>(0x04, "System Announcement"),
    Entry<CStatusPkt>(0x05, "Status"),
    Entry<CIbMsgPkt>(0x06, "IB Message"),
    Entry<CIbDefMsgPkt>(0x07, "IB Default Message"),
    Entry<CIbReportPkt>(0x08, "IB Report"),
    Entry<CIbDefReportPkt>(0x09, "IB Default Report"),
    Entry<CGGramPkt>(0x0A, "IB GGram"),
    Entry<CSysResponsePkt>(0x0B, "System Response"),
    Entry<CObMsgPkt>(0x0C, "OB Message"),
    Entry<CUserCmdPkt>(0x0D, "User Command"),
    Entry<CGGramPkt>(0x0E, "OB GGram"),
    Entry<CPosCmdPkt>(0x0F, "Position Command"),
    Entry<CPosStatusPkt>(0x10, "Position Status"),
    Entry<CIbDefReportPkt>(0x11, "IB Position Report"),
    Entry<CGetParamPkt>(0x12, "Get Parameter"),
    Entry<CSetParamPkt>(0x13, "Set Parameter"),
    Entry<CParamResponsePkt>(0x14, "Parameter Response"),
    Entry<CSatStateVectorPkt>(0x15, "Satellite State Vector"),
    Entry<CSatOrbitalPkt>(0x16, "Satellite Orbital Elements"),
    Entry<CSatPlaneOrbitalPkt>(0x17, "Satellite Plane Orbital Elements"),
    Entry<CExtSysResponsePkt>(0x1E, "(Q)Nxl System Response"),
    Entry<CIbMsgPkt>(0x31, "(Q)IB Message Reference"),
    Entry<CIbReportPkt>(0x32, "(Q)IB Report Reference"),
    Entry<CGGramPkt>(0x33, "(Q)IB GGram Reference"),
    Entry<CIbReportPkt>(0x34, "(Q)IB Position Report Reference"),
    Entry<CIbReportPkt>(0x35, "(Q)IB About Report Reference"),
    Entry<CIbMsgPkt>(0x36, "(Q)IB Byte Mode Message Reference"),
    Entry<CIbReportPkt>(0x37, "(Q)IB Byte Mode Report Reference"),
    Entry<CGGramPkt>(0x38, "(Q)IB Byte Mode GGram Reference"),
    Entry<CIbIoMsgRefPkt>(0x39, "(Q)IB Digital I/O Message Reference"),
    Entry<CStConditionReportPkt>(0x3A, "(Q)IB ST Condition Report Reference"),
    Entry<CSelfDiagReportPkt>(0x3B, "(Q)IB Remote Self Diagnostic Report Reference"),
    Entry<CIbMsgPkt>(0x3C, "(Q)IB User Message Reference"),
    Entry<CIbIoMsgRefPkt>(0x3D, "(Q)IB Position Message Reference"),
    Entry<CIbIoMsgRefPkt>(0x3E, "(Q)IB GPS Position Message Reference"),
    Entry<CIbIoMsgRefPkt>(0x3F, "(Q)IB Battery Message Reference"),
    Entry<CIbIoMsgRefPkt>(0x40, "(Q)IB Binary Message Reference"),
    Entry<CIbIoMsgRefPkt>(0x41, "(Q)IB Analog I/O Message Reference"),
    Entry<CDigitalIoStatusPkt>(0x45, "(Q)Digital I/O Status Reference"),
    Entry<CBatteryStatusPkt>(0x46, "(Q)Battery Status Reference"),
    Entry<COnOffStatusPkt>(0x47, "(Q)Message TX Control Status Reference"),
    Entry<COnOffStatusPkt>(0x48, "(Q)RF Block Status Reference"),
    Entry<CAnalogStatusPkt>(0x49, "(Q)Analog Status Reference"),
    Entry<CIbMsgPkt>(0x4A, "(Q)IB User App Message Reference"),
    Entry<CIbReportPkt>(0x4B, "(Q)IB User App Report Reference"),
    Entry<CGGramPkt>(0x4C, "(Q)IB User App GGram Reference"),
    Entry<CIbReportPkt>(0x4D, "(Q)IB User App Position Report Reference"),
    Entry<CIbSubjectPkt>(0x50, "(Q)IB Subject"),
    Entry<CTxLogPkt>(0x60, "(Q)TX Log"),
    Entry<CGpsPositionPkt>(0x70, "(Q)Gps Position Information"),
    Entry<CFunctionCmdPkt>(0x71, "(Q)Function Command"),
};

namespace {

// Index of every type code into the table (first entry wins), built once.
struct TypeIndex {
    const PacketTypeEntry* byCode[256] = {};
    TypeIndex()
    {
        // The loop runs over kPacketTypeCount rows, not over the rows written out. Were the
        // constant larger than the list, the zero-filled rest would be indexed as code 0 with a
        // null name, so change both together.
        for (const PacketTypeEntry& e : PacketTypeTable)
            if (!byCode[e.code])
                byCode[e.code] = &e;
    }
};

} // namespace

// A uint8_t cannot exceed the 256 slots, so the index needs no range test; codes without a row
// find the nullptr their slot was initialized with. The index is built during the first call.
const PacketTypeEntry* FindPacketType(uint8_t type)
{
    static const TypeIndex index;
    return index.byCode[type];
}

// Only the type argument selects the class; it is not compared with byte 1 of the buffer, so the
// caller must pass the matching code.
std::unique_ptr<CPkt> CreatePacket(uint32_t length, const uint8_t* bytes, uint8_t type)
{
    const PacketTypeEntry* e = FindPacketType(type);
    if (e && e->create)
        return e->create(length, bytes);
    // A plain CPkt describes itself as a hex dump, so bytes of an unknown type can still be
    // displayed.
    return std::make_unique<CPkt>(length, bytes);
}

std::string GetPacketTypeName(uint8_t type)
{
    const PacketTypeEntry* e = FindPacketType(type);
    return e ? std::string(e->name) + "\n" : std::string("Undefined Packet Type\n");
}

bool IsKnownPacketType(uint8_t type) { return FindPacketType(type) != nullptr; }
bool IsIbTrafficType(uint8_t type) { return type >= 6 && type <= 10; }
// In hex the ranges are 0x31 to 0x41 and 0x4A to 0x4D. The status references 0x45 to 0x49 lie
// between them and are left out. A type added to the table joins a group only if its code falls
// inside one of these ranges.
bool IsIbQueueRefType(uint8_t type) { return (type >= 49 && type <= 65) || (type >= 74 && type <= 77); }
bool IsObTrafficType(uint8_t type) { return type >= 12 && type <= 14; }
