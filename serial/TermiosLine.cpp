/*
 * Translates line settings to Linux termios and back; fetching the termios from a device and
 * setting it there is left to the caller. ApplyLineSettings refuses what it cannot express before
 * it edits a copy, and stores that copy in one assignment at the end. ReadLineSettings uses the
 * same codes, so the result can be compared with what was asked for.
 */
#include "serial/TermiosLine.h"

#include "packets/Formatters.h"

namespace {

struct BaudSpeed {
    uint32_t baud;
    speed_t speed;
};

// Both directions of the lookup use this table, so a new row serves ApplyLineSettings and
// ReadLineSettings alike. B0 has no row: as a speed it means hang up, and it reads back as 0,
// unknown.
constexpr BaudSpeed kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;

} // namespace

bool BaudToSpeed(uint32_t baudRate, speed_t& speed)
{
    for (const BaudSpeed& s : kSpeeds)
        if (s.baud == baudRate) {
            speed = s.speed;
            return true;
        }
    return false;
}

uint32_t SpeedToBaud(speed_t speed)
{
    for (const BaudSpeed& s : kSpeeds)
        if (s.speed == speed)
            return s.baud;
    return 0;
}

bool ApplyLineSettings(const CLineSettings& settings, termios& t, std::string& error)
{
    speed_t speed = B0;
    if (!BaudToSpeed(settings.baudRate, speed)) {
        error = StrPrintf("%u baud is not supported", static_cast<unsigned>(settings.baudRate));
        return false;
    }
    tcflag_t size = 0;
    switch (settings.dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default:
        error = StrPrintf("%d data bits are not supported", settings.dataBits);
        return false;
    }
    // Parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    tcflag_t parity = 0;
    // CMSPAR makes the parity bit constant instead of computed: 1 with PARODD (mark), 0 without it
    // (space).
    switch (settings.parity) {
    case 0: break;
    case 1: parity = PARENB | PARODD; break;
    case 2: parity = PARENB; break;
    case 3: parity = PARENB | CMSPAR | PARODD; break;
    case 4: parity = PARENB | CMSPAR; break;
    default:
        error = StrPrintf("parity code %d is not supported", settings.parity);
        return false;
    }
    // Stop-bit codes: 0 one, 1 one and a half, 2 two.
    if (settings.stopBits != 0 && settings.stopBits != 2) {
        error = settings.stopBits == 1 ? std::string("one and a half stop bits are not supported")
                                       : StrPrintf("stop-bit code %d is not supported", settings.stopBits);
        return false;
    }

    termios out = t;
    out.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                          IXON | IXOFF | IXANY | IMAXBEL);
    // Depends on IGNPAR and PARMRK being cleared above: with the first a bad byte would vanish,
    // with the second it would arrive behind marker bytes.
    out.c_iflag |= INPCK;
    out.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    out.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // The old bits must go before the new ones are or-ed in. CSIZE is a field of two bits, not a
    // flag: CS7 put on top of a leftover CS6 would read as CS8.
    out.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    out.c_cflag |= size | parity | CREAD | CLOCAL;
    if (settings.stopBits == 2)
        out.c_cflag |= CSTOPB;
    if (settings.flowFlags & 0x02)
        out.c_cflag |= CRTSCTS;
    if (settings.flowFlags & 0x04)
        out.c_iflag |= IXON | IXOFF;
    out.c_cc[VSTART] = kXon;
    out.c_cc[VSTOP] = kXoff;
    // With VMIN 1 and VTIME 0 a blocking read waits for its first byte without a time limit. The
    // two slots have this meaning only because ICANON is off.
    out.c_cc[VMIN] = 1;
    out.c_cc[VTIME] = 0;
    cfsetispeed(&out, speed);
    cfsetospeed(&out, speed);
    t = out;
    return true;
}

CLineSettings ReadLineSettings(const termios& t)
{
    CLineSettings s;
    // The output speed speaks for both directions, as ApplyLineSettings sets them alike.
    s.baudRate = SpeedToBaud(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        s.parity = 0;
    else if (t.c_cflag & CMSPAR)
        s.parity = (t.c_cflag & PARODD) ? 3 : 4;
    else
        s.parity = (t.c_cflag & PARODD) ? 1 : 2;
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
    s.flowFlags = 0;
    if (t.c_cflag & CRTSCTS)
        s.flowFlags |= 0x02;
    // XON/XOFF is reported only when it works both ways; a device with IXON alone reads back as
    // having none.
    if ((t.c_iflag & IXON) && (t.c_iflag & IXOFF))
        s.flowFlags |= 0x04;
    return s;
}
