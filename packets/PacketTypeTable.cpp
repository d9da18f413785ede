#include "packets/PacketTypeTable.h"

#include "packets/ControlPackets.h"
#include "packets/ExtStatusPackets.h"
#include "packets/MessagePackets.h"
#include "packets/ParamPackets.h"
#include "packets/PositionPackets.h"
#include "packets/ReportPackets.h"

namespace {

template <class Kind>
std::unique_ptr<CPkt> Make(uint32_t length, const uint8_t* bytes)
{
    return std::make_unique<Kind>(length, bytes);
}

} // namespace

// Searched in this order; the first entry with the code wins.
const PacketTypeEntry PacketTypeTable[kPacketTypeCount] = {
    {0x01, 7, &Make<CLinkAckPkt>, "Link Level Acknowledgment"},
    {0x02, 20, &Make<CConfigCmdPkt>, "Configuration Command"},
    {0x03, 13, &Make<CCommCmdPkt>, "Communication Command"},
    {0x04, 10, &Make<CSysAnnouncePkt>, "System Announcement"},
    {0x05, 0, &Make<CStatusPkt>, "Status"},
    {0x06, 0, &Make<CIbMsgPkt>, "IB Message"},
    {0x07, 0, &Make<CIbDefMsgPkt>, "IB Default Message"},
    {0x08, 18, &Make<CIbReportPkt>, "IB Report"},
    {0x09, 14, &Make<CIbDefReportPkt>, "IB Default Report"},
    {0x0A, 0, &Make<CGGramPkt>, "IB GGram"},
    {0x0B, 15, &Make<CSysResponsePkt>, "System Response"},
    {0x0C, 0, &Make<CObMsgPkt>, "OB Message"},
    {0x0D, 13, &Make<CUserCmdPkt>, "User Command"},
    {0x0E, 0, &Make<CGGramPkt>, "OB GGram"},
    {0x0F, 8, &Make<CPosCmdPkt>, "Position Command"},
    {0x10, 18, &Make<CPosStatusPkt>, "Position Status"},
    {0x11, 14, &Make<CIbDefReportPkt>, "IB Position Report"},
    {0x12, 8, &Make<CGetParamPkt>, "Get Parameter"},
    {0x13, 0, &Make<CSetParamPkt>, "Set Parameter"},
    {0x14, 0, &Make<CParamResponsePkt>, "Parameter Response"},
    {0x15, 23, &Make<CSatStateVectorPkt>, "Satellite State Vector"},
    {0x16, 16, &Make<CSatOrbitalPkt>, "Satellite Orbital Elements"},
    {0x17, 28, &Make<CSatPlaneOrbitalPkt>, "Satellite Plane Orbital Elements"},
    {0x1E, 11, &Make<CExtSysResponsePkt>, "(Q)Nxl System Response"},
    {0x31, 0, &Make<CIbMsgPkt>, "(Q)IB Message Reference"},
    {0x32, 18, &Make<CIbReportPkt>, "(Q)IB Report Reference"},
    {0x33, 0, &Make<CGGramPkt>, "(Q)IB GGram Reference"},
    {0x34, 18, &Make<CIbReportPkt>, "(Q)IB Position Report Reference"},
    {0x35, 18, &Make<CIbReportPkt>, "(Q)IB About Report Reference"},
    {0x36, 0, &Make<CIbMsgPkt>, "(Q)IB Byte Mode Message Reference"},
    {0x37, 18, &Make<CIbReportPkt>, "(Q)IB Byte Mode Report Reference"},
    {0x38, 0, &Make<CGGramPkt>, "(Q)IB Byte Mode GGram Reference"},
    {0x39, 0, &Make<CIbIoMsgRefPkt>, "(Q)IB Digital I/O Message Reference"},
    {0x3A, 20, &Make<CStConditionReportPkt>, "(Q)IB ST Condition Report Reference"},
    {0x3B, 15, &Make<CSelfDiagReportPkt>, "(Q)IB Remote Self Diagnostic Report Reference"},
    {0x3C, 0, &Make<CIbMsgPkt>, "(Q)IB User Message Reference"},
    {0x3D, 0, &Make<CIbIoMsgRefPkt>, "(Q)IB Position Message Reference"},
    {0x3E, 0, &Make<CIbIoMsgRefPkt>, "(Q)IB GPS Position Message Reference"},
    {0x3F, 0, &Make<CIbIoMsgRefPkt>, "(Q)IB Battery Message Reference"},
    {0x40, 0, &Make<CIbIoMsgRefPkt>, "(Q)IB Binary Message Reference"},
    {0x41, 0, &Make<CIbIoMsgRefPkt>, "(Q)IB Analog I/O Message Reference"},
    {0x45, 9, &Make<CDigitalIoStatusPkt>, "(Q)Digital I/O Status Reference"},
    {0x46, 8, &Make<CBatteryStatusPkt>, "(Q)Battery Status Reference"},
    {0x47, 8, &Make<COnOffStatusPkt>, "(Q)Message TX Control Status Reference"},
    {0x48, 8, &Make<COnOffStatusPkt>, "(Q)RF Block Status Reference"},
    {0x49, 15, &Make<CAnalogStatusPkt>, "(Q)Analog Status Reference"},
    {0x4A, 0, &Make<CIbMsgPkt>, "(Q)IB User App Message Reference"},
    {0x4B, 18, &Make<CIbReportPkt>, "(Q)IB User App Report Reference"},
    {0x4C, 0, &Make<CGGramPkt>, "(Q)IB User App GGram Reference"},
    {0x4D, 18, &Make<CIbReportPkt>, "(Q)IB User App Position Report Reference"},
    {0x50, 0, &Make<CIbSubjectPkt>, "(Q)IB Subject"},
    {0x60, 0, &Make<CTxLogPkt>, "(Q)TX Log"},
    {0x70, 0, &Make<CGpsPositionPkt>, "(Q)Gps Position Information"},
    {0x71, 0, &Make<CFunctionCmdPkt>, "(Q)Function Command"},
};

namespace {

// Index of every type code into the table (first entry wins), built once.
struct TypeIndex {
    const PacketTypeEntry* byCode[256] = {};
    TypeIndex()
    {
        for (const PacketTypeEntry& e : PacketTypeTable)
            if (!byCode[e.code])
                byCode[e.code] = &e;
    }
};

} // namespace

const PacketTypeEntry* FindPacketType(uint8_t type)
{
    static const TypeIndex index;
    return index.byCode[type];
}

std::unique_ptr<CPkt> CreatePacket(uint32_t length, const uint8_t* bytes, uint8_t type)
{
    const PacketTypeEntry* e = FindPacketType(type);
    if (e && e->create)
        return e->create(length, bytes);
    return std::make_unique<CPkt>(length, bytes);
}

std::string GetPacketTypeName(uint8_t type)
{
    const PacketTypeEntry* e = FindPacketType(type);
    return e ? std::string(e->name) + "\n" : std::string("Undefined Packet Type\n");
}

bool IsKnownPacketType(uint8_t type) { return FindPacketType(type) != nullptr; }
bool IsIbTrafficType(uint8_t type) { return type >= 6 && type <= 10; }
bool IsIbQueueRefType(uint8_t type) { return (type >= 49 && type <= 65) || (type >= 74 && type <= 77); }
bool IsObTrafficType(uint8_t type) { return type >= 12 && type <= 14; }
