/*
 * Cuts the answer text out of a received packet, as a view without a copy, for the parameter cache
 * to read.
 */
#include "params/ScAnswer.h"

#include "packets/Pkt.h"

const char kVersionWarningText[] =
    "Veltrax's feature is limited under this SC software version.\nInstalling latest software is "
    "recommended.";

std::string_view ScAnswerText(const CPkt& pkt)
{
    // Five bytes before the payload and two checksum bytes after it.
    if (pkt.GetLength() < 7)
        return {};
    const char* payload = reinterpret_cast<const char*>(pkt.GetData(5));
    std::string_view text(payload, pkt.PayloadEnd() - 5);
    return text.substr(0, text.find('\0'));
}
