/*
 * Copies what a Send Log record needs out of a System Response packet, so that both packet
 * overloads here end in their plain-field counterparts.
 */
#include "document/SendLog.h"

#include "packets/ControlPackets.h"

CSysResponseFields CSysResponseFields::From(const CSysResponsePkt& response)
{
    CSysResponseFields f;
    f.origin = response.GetOrigin();
    f.originId = response.GetOriginId();
    f.status = response.GetStatus();
    f.diagCode = response.GetDiagCode();
    f.mhaRefNum = response.GetResponseMhaRefNum();
    f.gwyRefNum = response.GetGwyRefNum();
    f.ackMask = response.GetAckMask();
    // A 14-byte response is one short of 15: its fields are still filled, but must not pick a
    // record.
    f.complete = response.GetLength() >= kNeededLength;
    return f;
}

bool CSendLog::ApplyResponse(const CSysResponsePkt& response, bool* changed)
{
    return ApplyResponse(CSysResponseFields::From(response), changed);
}

int ApplySysResponse(std::deque<CSendLog>& records, const CSysResponsePkt& response, bool& changed)
{
    return ApplySysResponse(records, CSysResponseFields::From(response), changed);
}
