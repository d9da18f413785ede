#pragma once
// The line settings of a serial port in terms of Linux termios.
//
// Only what the port settings name is changed; everything else in the
// device's current termios stays as it was:
//   - baud rate (input and output alike), 5 to 8 data bits, parity none /
//     odd / even / mark / space, one or two stop bits;
//   - raw bytes: no line editing, echo, signals, CR/LF translation or output
//     processing; a read returns as soon as one byte is there;
//   - parity checking on (INPCK) whatever the parity: a byte that fails it
//     arrives as 0x00 and the link's checksum rejects the packet;
//   - the modem lines are not a reason to hang up (CLOCAL): carrier detect
//     is only reported, never acted on;
//   - flow-control bit 1 (CTS/RTS) is CRTSCTS; bit 2 is XON/XOFF both ways
//     (IXON|IXOFF, XON 0x11, XOFF 0x13). Bit 0 (DSR output flow control with
//     DTR handshaking) has no Linux equivalent: DTR stays on, DSR is not
//     watched. The kernel's XON/XOFF thresholds are fixed; there is no
//     setting for the 100-byte limits.

#include "serial/SerialDevice.h"

#include <cstdint>
#include <string>
#include <termios.h>

// The termios speed for a baud rate; false when Linux has none.
bool BaudToSpeed(uint32_t baudRate, speed_t& speed);
// The baud rate of a termios speed; 0 when it is not one of the rates above.
uint32_t SpeedToBaud(speed_t speed);

// Changes t to the settings; false, with a reason, when the settings have
// no Linux equivalent (an unknown baud rate, data bits outside 5..8, a parity
// code above 4, one and a half stop bits). t is unchanged then.
bool ApplyLineSettings(const CLineSettings& settings, termios& t, std::string& error);

// What the settings of a device, read back after they were applied, say:
// the same codes as CLineSettings (baud rate 0 when unknown).
CLineSettings ReadLineSettings(const termios& t);
