#pragma once
// Mail > Message, Report and Global Gram, and Tool > Setting Mha_ref_num.
//
// The document's commands (CVeltraxDoc::OnMailMessage and the others, in
// MailFlow.cpp) make sure the SC's defaults are known, refuse defaults the
// tool cannot compose, seed the composition dialog, and on OK take the next
// message reference number, build the packet, record it in the Send Log and
// send it. The seeding and the mapping of a composed record to its packet
// are the pure steps below.

#include "mail/ComposedMail.h"

#include <cstdint>
#include <memory>

class CPkt;
class CScParamCache;

// Strings 62297 and 62298: the SC's default body type or service type is
// one the tool cannot compose.
extern const char kUnsupportedBodyTypeText[];
extern const char kUnsupportedServTypeText[];

// 0x50 "IA5TEXT ia5", 0x20 "IA5TEXT ita2", 14 "Bilaterally Defined(binary data)".
bool IsComposableBodyType(uint8_t bodyType);
// 0, 2, 4 and 10.
bool IsComposableServType(uint8_t servType);

// The records as the dialogs open, from the SC's defaults and the number the
// next submission will carry.
ComposedMessage SeedMessage(const CScParamCache& cache, uint8_t nextRef);
ComposedReport SeedReport(const CScParamCache& cache, uint8_t nextRef);
ComposedGlobalGram SeedGlobalGram(const CScParamCache& cache, uint8_t nextRef);

// A packet to submit with the acknowledgment level its Send Log record
// requests.
struct Submission {
    std::unique_ptr<CPkt> packet;
    uint8_t mhaRef = 0;
    uint8_t requestedLevel = 0;
};

// An IB Message, or with "Default" an IB Default Message carrying the body
// only (its record requests the SC's default acknowledgment level).
Submission BuildMessage(const ComposedMessage& message, const CScParamCache& cache, uint8_t mhaRef);
// An IB Report, or with "Default" an IB Default Report carrying the user
// data only. The record requests the service type modulo 5 (the SC's default
// one for a default report): 0, 2 and 4 stand for themselves, 10 for 0.
Submission BuildReport(const ComposedReport& report, const CScParamCache& cache, uint8_t mhaRef);
// An IB GGram; its record requests level 4.
Submission BuildGlobalGram(const ComposedGlobalGram& globalGram, uint8_t mhaRef);
