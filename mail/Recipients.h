#pragma once
// The recipient list of a message as the SC takes it: each recipient is an
// O/R indicator, one byte holding the indicator and the class's terminal
// bits, or an O/R address, its characters followed by the class's terminal
// byte. Recipients are packed back to back, in list order.

#include "mail/ComposedMail.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

enum class RecipientClass : uint8_t { Primary, Copied, Blind };

// One row of the Message dialog's recipient list: an address when it is not
// empty, otherwise the indicator.
struct RecipientRow {
    RecipientClass recipientClass = RecipientClass::Primary;
    uint8_t indicator = 0;      // 0 ... 15
    std::string address;        // 1 ... 79 characters, or empty
};

constexpr uint32_t kMaxAddressLength = 79;

// The terminal byte of a class: Primary 0x00, Copied 0x90, Blind 0x80.
uint8_t RecipientTerminal(RecipientClass recipientClass);
// "Primary", "Copied", "Blind": the "Identify" column.
const char* RecipientClassName(RecipientClass recipientClass);

struct EncodedRecipients {
    std::array<uint8_t, kMaxRecipientBytes> bytes{};
    uint32_t length = 0;
    uint8_t count = 0;
};

// Encodes the rows in order. At most seven rows are taken, an address up to
// 79 characters and an indicator by its low four bits, so the result always
// fits: seven addresses of 79 characters make 560 bytes.
EncodedRecipients EncodeRecipients(std::span<const RecipientRow> rows);
