// CScParamCache::ParseAnswer: reading the items of an SC answer into the cache.
//
// An answer holds one or more items "QZ" + letter + two digits + one
// separator character (the "=", never examined) + value. Items are acted on
// in the order they stand in the text. The value's leading integer b is the
// standard decimal conversion at the value; structured values are read by
// their value classes from a cursor at the value.

#include "params/ScParamCache.h"

#include <iterator>
#include <optional>

namespace {

uint8_t Low8(int32_t v)
{
    return static_cast<uint8_t>(v);
}

// The rest of the text from v without the answer's terminator: the M and S71
// values. A line end (CR, LF or CR LF) is the terminator when the text ends
// with one; otherwise its last character is. Empty when nothing follows v.
std::string TextValue(std::string_view text, size_t v)
{
    std::string_view rest = text.substr(v);
    if (rest.ends_with("\r\n"))
        rest.remove_suffix(2);
    else if (rest.ends_with('\r') || rest.ends_with('\n'))
        rest.remove_suffix(1);
    else if (!rest.empty())
        rest.remove_suffix(1);
    return std::string(rest);
}

} // namespace

void CScParamCache::ParseSerialPorts(CTextCursor c)
{
    CSerialSetting x;
    if (!x.FromText(c))
        return;
    // c stands on the data bits, the last number read.
    if (c.Peek(1) == '/') {
        CTextCursor second = c;
        second.Advance(2);
        CSerialSetting y;
        if (y.FromText(second)) {
            m_serial[0] = x;
            m_serial[1] = y;
            m_dualPort = true;
        }
        return;
    }
    if (NextField(c)) {
        // A trailing entry index. Only the two entries exist: any other index
        // is a malformed item and changes nothing.
        int32_t k = IntegerAt(c);
        if (k == 0 || k == 1) {
            m_serial[static_cast<size_t>(k)] = x;
            m_dualPort = true;
        }
        return;
    }
    m_serial[0] = x;
}

void CScParamCache::ParseRoamingGateways(CTextCursor c)
{
    // The list as a query answers it (the first entries, in order), or one
    // entry as a setting names it: "index,gateway", which is how the SC
    // answers a setting it took. Two numbers with an index of an entry are
    // read as such a pair.
    int32_t values[12] = {};
    size_t count = 0;
    for (;;) {
        values[count++] = IntegerAt(c);
        if (count == std::size(values) || !NextField(c))
            break;
    }
    if (count == 2 && values[0] >= 0 && values[0] < static_cast<int32_t>(std::size(m_roamingGwy))) {
        m_roamingGwy[static_cast<size_t>(values[0])] = Low8(values[1]);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        m_roamingGwy[i] = Low8(values[i]);
}

void CScParamCache::ParseAnswer(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    // Only the last S71 item counts (each takes the rest of the text); it is
    // stored once the scan is over rather than copied for every item.
    std::optional<size_t> setupIdAt;
    const CFieldStops stops(text);
    size_t s = 0;
    for (;;) {
        size_t p = text.find("QZ", s);
        if (p == std::string_view::npos)
            break;
        CTextCursor item(text, p);
        char letter = item.Peek(2);
        if (!IsDecimalDigit(item.Peek(3))) {
            s = p + 3;
            continue;
        }
        if (!IsDecimalDigit(item.Peek(4))) {
            s = p + 4;
            continue;
        }
        int number = 10 * (item.Peek(3) - '0') + (item.Peek(4) - '0');
        size_t v = std::min(p + 6, text.size());
        CTextCursor c(text, v, &stops);
        int32_t b = IntegerAt(c);
        s = v;

        switch (letter) {
        case 'A':
        case 'B':
            if (number == 0 && b == 0) {
                if (letter == 'A') {
                    for (CIoTriggerCond& t : m_ioTriggers)
                        t.Reset();
                } else {
                    for (CApptTimeCond& t : m_apptTimes)
                        t.Reset();
                    m_interval.Reset();
                }
            } else if (number == 5) {
                if (b >= 0 && b <= 1 && NextField(c))
                    m_ioTriggers[static_cast<size_t>(b)].FromText(c);
            } else if (letter == 'B' && number == 1) {
                if (b >= 1 && b <= 6 && NextField(c))
                    m_apptTimes[static_cast<size_t>(b - 1)].FromText(c);
            } else if (letter == 'B' && number == 2) {
                m_interval.FromText(c);
            }
            break;
        case 'M':
            m_fixedMessage = TextValue(text, v);
            s = text.size();
            break;
        case 'S':
            switch (number) {
            case 1: m_desiredGwyId = Low8(b); break;
            case 2: m_defPolled = Low8(b); break;
            case 3: m_defPriority = Low8(b); break;
            case 4: m_defRepOrInd = Low8(b); break;
            case 5: m_defMsgOrInd = Low8(b); break;
            case 6: m_defAckLevel = Low8(b); break;
            case 7:
                if (b != 0 && b != 15) {
                    m_defMsgBodyType = Low8(b);
                } else {
                    uint32_t h = 0;
                    if (NextField(c))
                        h = static_cast<uint32_t>(IntegerAt(c));
                    m_defMsgBodyType = static_cast<uint8_t>(h * 16u + static_cast<uint32_t>(b));
                }
                break;
            case 8: m_defServType = Low8(b); break;
            case 14: m_gwySearchMode = Low8(b); break;
            case 18: m_contPosition = Low8(b); break;
            case 21:
                if (b == 0)
                    m_posSource = m_gpsPresent ? 0 : 1;
                else
                    m_posSource = b >= 1 && b <= 3 ? 1 : 2;
                break;
            case 23: {
                double latitude;
                if (ParseSignedReal(c, latitude)) {
                    m_latitude = latitude;
                    double longitude;
                    if (NextField(c) && ParseSignedReal(c, longitude))
                        m_longitude = longitude;
                }
                break;
            }
            case 24: m_posEnabled = b; break;
            case 25: m_gpsInfoFormat = Low8(b); break;
            case 37: m_powerDown = Low8(b); break;
            case 39: m_powerDownMinutes = b; break;
            case 40: m_powerSave = b; break;
            case 43: ParseSerialPorts(c); break;
            case 45: m_ibOverwrite = b; break;
            case 46: m_obOverwrite = b; break;
            case 47: m_requeue = b; break;
            case 48: m_queueSplit = Low8(b); break;
            case 50: m_pinCode = static_cast<uint32_t>(b); break;
            case 52: m_gpsDatum = Low8(b); break;
            case 53: m_rtsNormal = b; break;
            case 55: m_analogPorts.FromText(c); break;
            case 56: m_distance.FromText(c); break;
            case 57: m_area.FromText(c); break;
            case 58: m_speed.FromText(c); break;
            case 60: m_txDataType = Low8(b); break;
            case 63: m_timeWindow.FromText(c); break;
            case 64: m_quickPowerDown = b; break;
            case 66: m_releaseDoppler = b; break;
            case 67: m_userAppAtPowerOn = b; break;
            case 68: m_dteDataManager = b; break;
            case 69: m_satDataManager = Low8(b); break;
            case 70: m_userAppDebug = b; break;
            case 71: setupIdAt = v; break;
            case 72: m_remoteSetResponse = b; break;
            case 74: m_binaryMode = Low8(b); break;
            case 75: m_typeChangeMode = Low8(b); break;
            case 79: m_detectTime = Low8(b); break;
            case 84: m_roamingMode = Low8(b); break;
            case 85: ParseRoamingGateways(c); break;
            case 86: m_apptDays.FromText(c); break;
            default: break;  // S76 and unknown numbers: not stored
            }
            break;
        default:
            break;
        }
        if (letter == 'M')
            break;
    }
    if (setupIdAt)
        m_setupId = TextValue(text, *setupIdAt);
}
