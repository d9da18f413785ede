#pragma once
// Checks on what packets render, for tests.

#include "packets/Pkt.h"

#include <cstdint>
#include <string>

// The rendering is the short-packet notice for a packet that needs `needed`
// bytes to show every field.
bool IsShortText(const std::string& s, uint32_t needed);

// What a packet of a kind that has no mha_ref_num and no kind name of its
// own, and whose rendering does not depend on the display options, does
// with any bytes: Describe gives DescribeFields in every mode (a fatal
// failure otherwise: call it in ASSERT_NO_FATAL_FAILURE), GetMhaRefNum is
// false, GetKindName is empty, and the validity tests and AwaitsReply can be
// asked. text receives the rendering; where names the case in failures.
void CheckPlainRendering(const CPkt& p, const std::string& where, std::string& text);
