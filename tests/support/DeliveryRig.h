#pragma once
// DeliveryRig: the simulated SC rig with the steps the delivery and fault
// suites play: connecting, submitting a report marked by a tag, and reading
// back what the SC took and what the Send Log shows.

#include "support/SimScRig.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DeliveryRig : SimScRig {
    explicit DeliveryRig(const CSimulatedSc::Config& config, int viewMode = kViewSendLog)
        : SimScRig(config, viewMode)
    {
    }

    // Opens the port and lets the set-up run; true when the port stayed open.
    bool Connect();
    // Closes the port and connects again.
    void Reconnect();
    // Mail > Report with six bytes of user data marked by tag; atOk runs as
    // the user presses OK (after the defaults were read).
    void SubmitReport(uint8_t tag, std::function<void()> atOk = {});
    // The user data tags of the submissions the SC took, in order.
    std::vector<uint8_t> TakenTags() const;
    // Per Send Log entry: "accepted", or its Receive Ack Level text.
    std::vector<std::string> ReceiveAckColumn();
};

// The simulated SC's configuration in numbered mode.
CSimulatedSc::Config NumberedSc();
