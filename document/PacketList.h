#pragma once
// The lists of the document: each owns its packets.

#include "packets/Pkt.h"

#include <deque>
#include <memory>

using PacketList = std::deque<std::unique_ptr<CPkt>>;
