/*
 * Converts a set of port flags to and from a comma-joined list of port numbers.
 */
#include "params/AnalogPortSet.h"

void CAnalogPortSet::Reset()
{
    m_ports.fill(0);
    m_ports[0] = 1;
    m_ports[1] = 1;
}

void CAnalogPortSet::CopyFrom(const CAnalogPortSet& other)
{
    if (this != &other)
        *this = other;
}

std::string CAnalogPortSet::ToText() const
{
    std::string text;
    for (int port = 1; port <= kPortCount; ++port) {
        if (m_ports[static_cast<size_t>(port - 1)] == 0)
            continue;
        if (!text.empty())
            text += ',';
        // One character is enough because ports end at 7: flags 1,1,0,0,0,0,1 give "1,2,7".
        text += static_cast<char>('0' + port);
    }
    return text;
}

bool CAnalogPortSet::FromText(CTextCursor& c)
{
    m_ports.fill(0);
    // A repeated number sets the same flag again but still uses up one of the seven reads.
    for (int n = 0; n < kPortCount; ++n) {
        int32_t v = IntegerAt(c);
        if (v < 1 || v > kPortCount)
            return false;
        m_ports[static_cast<size_t>(v - 1)] = 1;
        if (!NextField(c))
            break;
    }
    return HasAny();
}

bool CAnalogPortSet::HasAny() const
{
    for (int32_t v : m_ports)
        if (v != 0)
            return true;
    return false;
}
