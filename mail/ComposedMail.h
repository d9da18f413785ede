#pragma once
// What the composition dialogs exchange with the mail commands: each command
// seeds a record from the SC's defaults and the message reference counter,
// the dialog edits it, and on OK the command builds the packet from it.
//
// The records are plain values; the sizes of their buffers are the limits of
// what can be composed.

#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t kMaxMessageBody = 7000;
constexpr uint32_t kMaxRecipientBytes = 896;
constexpr int kMaxRecipients = 7;
constexpr uint32_t kMaxSubject = 80;
constexpr uint32_t kMaxGlobalGramBody = 229;
constexpr int kUserDataBytes = 6;

struct ComposedMessage {
    uint8_t bodyType = 0;           // the body type chosen: msg_body_type and auxiliary type
    uint8_t defaultBodyType = 0;    // the SC's default, shown while "Default" is ticked
    uint32_t bodyLength = 0;        // 0 ... 7000
    std::array<uint8_t, kMaxMessageBody> body{};
    uint32_t recipientLength = 0;   // 0 ... 896
    std::array<uint8_t, kMaxRecipientBytes> recipients{};  // EncodeRecipients
    uint8_t priority = 0;           // 0 non-urgent, 1 normal, 2 urgent, 3 special delivery
    uint8_t polled = 0;             // 0 transfer immediately, 1 queued in the SC to be polled
    uint8_t ackLevel = 0;           // 0 ... 4
    uint8_t gwyId = 0;
    uint8_t defaultOrInd = 0;       // the indicator offered for a new recipient
    uint8_t recipientCount = 0;     // rcpnt_quan, 1 ... 7
    bool useDefaults = false;       // "Default": an IB Default Message with the body only
    uint8_t shownRef = 0;           // the reference the message will carry (display only)
    std::string subject;            // at most 80 characters; may be empty
};

struct ComposedReport {
    uint8_t servType = 0;           // serv_type
    // The SC's defaults, which "Default" puts back into the fields.
    uint8_t defaultPolled = 0;
    uint8_t defaultServType = 0;
    uint8_t defaultOrInd = 0;
    uint8_t defaultGwyId = 0;
    std::array<uint8_t, kUserDataBytes> userData{};
    uint8_t gwyId = 0;
    uint8_t to = 0;                 // or_ind
    uint8_t shownRef = 0;           // display only
    int polled = 0;                 // 0, 1, or -1 when no button is selected
    bool useDefaults = false;       // "Default": an IB Default Report with the user data only
};

struct ComposedGlobalGram {
    std::array<uint8_t, kMaxGlobalGramBody> body{};
    uint32_t bodyLength = 0;        // 0 ... 229
    uint8_t gwyId = 0;
    uint8_t to = 0;                 // or_ind, 0 ... 15
    uint8_t shownRef = 0;           // display only
};
