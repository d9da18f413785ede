/*
 * Measures and renders the addresses stored one after another in a byte field. An address is
 * either a single indicator byte or a run of characters closed by a terminal byte.
 * GetAddressLength finds the extent, AppendAddress renders it and moves the position past it, and
 * the list functions repeat that pair. Reads are bounded by the span, and malformed input becomes
 * error text in the output.
 */
#include "packets/OrAddress.h"

#include "packets/Formatters.h"

namespace {

// The low nibble of all three is zero, which lets the same values serve as the high nibble of an
// indicator byte.
constexpr uint8_t kPrimary = 0x00;
constexpr uint8_t kBlind = 0x80;
constexpr uint8_t kCopied = 0x90;

bool IsTerminal(uint8_t b)
{
    return b == kPrimary || b == kBlind || b == kCopied;
}

// The high nibble of an indicator byte is its terminal.
bool IsIndicator(uint8_t b)
{
    // 0x93 is the copied terminal with indicator 3, while 'A' (0x41) leaves 0x40 and so begins a
    // character address.
    return IsTerminal(b & 0xF0);
}

} // namespace

uint32_t GetAddressLength(std::span<const uint8_t> field, uint32_t pos)
{
    const size_t end = field.size();
    if (pos >= end)
        return 0;
    if (IsIndicator(field[pos]))
        return 1;
    uint32_t count = 1;
    while (pos + count < end) {
        const uint8_t b = field[pos + count];
        ++count;
        // The whole byte is compared, so 0x93 inside a character address does not end it. 'A',
        // 'B', 0x90 has length 3, terminal included. Without a terminal the length runs to the end
        // of the field, and AppendAddress reports the wrong last byte.
        if (IsTerminal(b))
            break;
    }
    return count;
}

void AppendAddress(std::string& out, std::span<const uint8_t> field, uint32_t& pos, uint32_t length,
                   bool originator, bool& valid)
{
    // Never read past the field, whatever length the caller passes.
    if (pos >= field.size())
        length = 0;
    else if (length > field.size() - pos)
        length = static_cast<uint32_t>(field.size() - pos);

    valid = true;
    if (length == 0) {
        // pos does not move in this case, so a caller that loops must stop on valid being false.
        valid = false;
        out += "*** Format Error (Address Length is zero) ***";
        return;
    }

    uint8_t terminal;
    if (length == 1) {
        const uint8_t b = field[pos];
        terminal = b & 0xF0;
        const int indicator = b & 0x0F;
        // Returns before the terminal is examined, which is why pos is advanced here as well.
        if (originator && indicator == 0) {
            pos += length;
            out += "Unknown";
            return;
        }
        AppendPrintf(out, "Indicator %d", indicator);
    } else {
        AppendChars(out, field.data() + pos, length - 1);
        terminal = field[pos + length - 1];
    }
    // Done before the terminal is judged, so pos moves past a malformed address too.
    pos += length;

    switch (terminal) {
    case kPrimary:
        // An originator gets no suffix, yet its terminal is still checked by the default case.
        if (!originator)
            out += "(primary) ";
        break;
    case kBlind:
        if (!originator)
            out += "(blind) ";
        break;
    case kCopied:
        if (!originator)
            out += "(copied) ";
        break;
    default:
        out += "*** Format Error (Undefined Address Terminal) *** ";
        valid = false;
        break;
    }
}

std::string FormatAddress(std::span<const uint8_t> field, uint32_t& pos, uint32_t length,
                          bool originator, bool& valid)
{
    std::string out;
    AppendAddress(out, field, pos, length, originator, valid);
    return out;
}

void AppendOriginator(std::string& out, std::span<const uint8_t> field, uint32_t offset,
                      uint32_t count)
{
    if (count == 0) {
        out += "(No Data)";
        return;
    }
    bool valid;
    // offset is this function's own copy, so the caller's position stays put. The valid flag is
    // dropped because any error is already in the text.
    AppendAddress(out, field, offset, GetAddressLength(field, offset), true, valid);
}

std::string FormatOriginator(std::span<const uint8_t> field, uint32_t offset, uint32_t count)
{
    std::string out;
    AppendOriginator(out, field, offset, count);
    return out;
}

void AppendRecipients(std::string& out, std::span<const uint8_t> field, uint32_t offset,
                      uint32_t count, bool hasOriginator)
{
    if (count == 0) {
        out += "Rcpnt quan is zero ";
        return;
    }
    uint32_t pos = offset;
    uint32_t recipients = count;
    if (hasOriginator) {
        // The count includes the originator, so 1 leaves no recipients.
        if (count == 1) {
            out += "(No Data)";
            return;
        }
        const uint32_t originatorLength = GetAddressLength(field, pos);
        if (originatorLength == 0) {
            out += "Format Error ";
            return;
        }
        pos += originatorLength;
        --recipients;
    }

    for (uint32_t i = 0; i < recipients; ++i) {
        if (i > 0)
            out += ", ";
        bool valid;
        AppendAddress(out, field, pos, GetAddressLength(field, pos), false, valid);
        // Stops at the first bad address, so a count of 5 over a field holding two addresses shows
        // both and then one error, not three.
        if (!valid)
            break;
    }
}

std::string FormatRecipients(std::span<const uint8_t> field, uint32_t offset, uint32_t count,
                             bool hasOriginator)
{
    std::string out;
    AppendRecipients(out, field, offset, count, hasOriginator);
    return out;
}
