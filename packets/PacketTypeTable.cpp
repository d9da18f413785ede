#include "packets/PacketTypeTable.h"

namespace {

template <class Kind>
std::unique_ptr<CPkt> Make(uint32_t length, const uint8_t* bytes)
{
    return std::make_unique<Kind>(length, bytes);
}

} // namespace

// Searched in this order; the first entry with the code wins.
const PacketTypeEntry PacketTypeTable[kPacketTypeCount] = {
    {0x01, 7, nullptr, "Link Level Acknowledgment"},
    {0x02, 20, nullptr, "Configuration Command"},
    {0x03, 13, nullptr, "Communication Command"},
    {0x04, 10, nullptr, "System Announcement"},
    {0x05, 0, nullptr, "Status"},
    {0x06, 0, nullptr, "IB Message"},
    {0x07, 0, nullptr, "IB Default Message"},
    {0x08, 18, nullptr, "IB Report"},
    {0x09, 14, nullptr, "IB Default Report"},
    {0x0A, 0, nullptr, "IB GGram"},
    {0x0B, 15, nullptr, "System Response"},
    {0x0C, 0, nullptr, "OB Message"},
    {0x0D, 13, nullptr, "User Command"},
    {0x0E, 0, nullptr, "OB GGram"},
    {0x0F, 8, nullptr, "Position Command"},
    {0x10, 18, nullptr, "Position Status"},
    {0x11, 14, nullptr, "IB Position Report"},
    {0x12, 8, nullptr, "Get Parameter"},
    {0x13, 0, nullptr, "Set Parameter"},
    {0x14, 0, nullptr, "Parameter Response"},
    {0x15, 23, nullptr, "Satellite State Vector"},
    {0x16, 16, nullptr, "Satellite Orbital Elements"},
    {0x17, 28, nullptr, "Satellite Plane Orbital Elements"},
    {0x1E, 11, nullptr, "(Q)Nxl System Response"},
    {0x31, 0, nullptr, "(Q)IB Message Reference"},
    {0x32, 18, nullptr, "(Q)IB Report Reference"},
    {0x33, 0, nullptr, "(Q)IB GGram Reference"},
    {0x34, 18, nullptr, "(Q)IB Position Report Reference"},
    {0x35, 18, nullptr, "(Q)IB About Report Reference"},
    {0x36, 0, nullptr, "(Q)IB Byte Mode Message Reference"},
    {0x37, 18, nullptr, "(Q)IB Byte Mode Report Reference"},
    {0x38, 0, nullptr, "(Q)IB Byte Mode GGram Reference"},
    {0x39, 0, nullptr, "(Q)IB Digital I/O Message Reference"},
    {0x3A, 20, nullptr, "(Q)IB ST Condition Report Reference"},
    {0x3B, 15, nullptr, "(Q)IB Remote Self Diagnostic Report Reference"},
    {0x3C, 0, nullptr, "(Q)IB User Message Reference"},
    {0x3D, 0, nullptr, "(Q)IB Position Message Reference"},
    {0x3E, 0, nullptr, "(Q)IB GPS Position Message Reference"},
    {0x3F, 0, nullptr, "(Q)IB Battery Message Reference"},
    {0x40, 0, nullptr, "(Q)IB Binary Message Reference"},
    {0x41, 0, nullptr, "(Q)IB Analog I/O Message Reference"},
    {0x45, 9, nullptr, "(Q)Digital I/O Status Reference"},
    {0x46, 8, nullptr, "(Q)Battery Status Reference"},
    {0x47, 8, nullptr, "(Q)Message TX Control Status Reference"},
    {0x48, 8, nullptr, "(Q)RF Block Status Reference"},
    {0x49, 15, nullptr, "(Q)Analog Status Reference"},
    {0x4A, 0, nullptr, "(Q)IB User App Message Reference"},
    {0x4B, 18, nullptr, "(Q)IB User App Report Reference"},
    {0x4C, 0, nullptr, "(Q)IB User App GGram Reference"},
    {0x4D, 18, nullptr, "(Q)IB User App Position Report Reference"},
    {0x50, 0, nullptr, "(Q)IB Subject"},
    {0x60, 0, nullptr, "(Q)TX Log"},
    {0x70, 0, nullptr, "(Q)Gps Position Information"},
    {0x71, 0, nullptr, "(Q)Function Command"},
};

const PacketTypeEntry* FindPacketType(uint8_t type)
{
    for (const PacketTypeEntry& e : PacketTypeTable)
        if (e.code == type)
            return &e;
    return nullptr;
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
