#pragma once
// A list of packets that owns them: the document's lists, the send queue
// and the hold list.

#include "packets/Pkt.h"

#include <deque>
#include <memory>

using PacketList = std::deque<std::unique_ptr<CPkt>>;
