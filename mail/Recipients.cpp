/*
 * Gives each recipient class its terminal byte and display name, and packs the rows of a recipient
 * list into one buffer. EncodeRecipients gets the class byte from RecipientTerminal and either
 * appends it to the address or merges it into the indicator byte.
 */
#include "mail/Recipients.h"

#include <algorithm>

uint8_t RecipientTerminal(RecipientClass recipientClass)
{
    switch (recipientClass) {
    case RecipientClass::Copied: return 0x90;
    case RecipientClass::Blind: return 0x80;
    case RecipientClass::Primary: break;
    }
    return 0x00;
}

const char* RecipientClassName(RecipientClass recipientClass)
{
    switch (recipientClass) {
    case RecipientClass::Copied: return "Copied";
    case RecipientClass::Blind: return "Blind";
    case RecipientClass::Primary: break;
    }
    return "Primary";
}

EncodedRecipients EncodeRecipients(std::span<const RecipientRow> rows)
{
    EncodedRecipients out;
    const size_t n = std::min(rows.size(), static_cast<size_t>(kMaxRecipients));
    for (size_t i = 0; i < n; ++i) {
        const RecipientRow& row = rows[i];
        const uint8_t terminal = RecipientTerminal(row.recipientClass);
        if (!row.address.empty()) {
            const size_t len = std::min(row.address.size(), static_cast<size_t>(kMaxAddressLength));
            std::copy_n(row.address.begin(), len, out.bytes.begin() + out.length);
            out.length += static_cast<uint32_t>(len);
            out.bytes[out.length++] = terminal;
        } else {
            // Terminals use only the high four bits, so the OR keeps the indicator intact:
            // indicator 3 becomes 0x93 for Copied and 0x83 for Blind.
            out.bytes[out.length++] = static_cast<uint8_t>((row.indicator & 0x0F) | terminal);
        }
    }
    // Counts the rows encoded, not those given: nine rows yield 7.
    out.count = static_cast<uint8_t>(n);
    return out;
}
