/*
 * Walks a traffic log with a single cursor, Lines, which hands out one line at a time and can also
 * jump over a block of text. ReadTrafficLog looks for a time line, parses the hex on the line
 * after it, builds the packet and renders it again, then compares that rendering with the text at
 * the cursor. Problems go to one callback and entries to the other; an entry whose text differs
 * reaches both.
 */
#include "tools/decode/TrafficLogReader.h"

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "tools/decode/HexLine.h"

#include <memory>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "[MM:SS]" with or without the CR before the line feed.
bool IsTimeLine(std::string_view l)
{
    if (!l.empty() && l.back() == '\r')
        l.remove_suffix(1);
    return l.size() == 7 && l[0] == '[' && IsDigit(l[1]) && IsDigit(l[2]) && l[3] == ':' &&
           IsDigit(l[4]) && IsDigit(l[5]) && l[6] == ']';
}

class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }
    size_t Position() const { return m_pos; }
    long Number() const { return m_number; }
    // The next line without its line feed.
    std::string_view Next()
    {
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::string_view line = m_text.substr(m_pos, end - m_pos);
        // A last line without a line feed leaves m_pos at the end of the text, which is what makes
        // AtEnd true.
        m_pos = end < m_text.size() ? end + 1 : end;
        ++m_number;
        return line;
    }
    // Moves past `count` bytes from the current position, counting their lines.
    void Skip(size_t count)
    {
        // The caller must know that count bytes remain; ReadTrafficLog has just compared them.
        for (size_t i = m_pos; i < m_pos + count; ++i)
            if (m_text[i] == '\n')
                ++m_number;
        m_pos += count;
    }
    std::string_view Rest() const { return m_text.substr(m_pos); }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    long m_number = 0;
};

} // namespace

void ReadTrafficLog(std::string_view text, const std::function<void(const TrafficLogEntry&)>& onEntry,
                    const std::function<void(const TrafficLogProblem&)>& onProblem)
{
    Lines lines(text);
    // This one entry is refilled for each packet, so a callback that wants to keep it must copy
    // it.
    TrafficLogEntry entry;
    std::vector<uint8_t> bytes;
    while (!lines.AtEnd()) {
        std::string_view timeLine = lines.Next();
        if (!IsTimeLine(timeLine))
            continue;
        entry.line = lines.Number();
        entry.time.assign(timeLine.substr(1, 5));
        if (lines.AtEnd()) {
            onProblem({entry.line, "an entry without its packet"});
            return;
        }
        std::string_view packetLine = lines.Next();
        if (packetLine.size() < 3 || (packetLine.substr(0, 3) != "<- " && packetLine.substr(0, 3) != "-> ")) {
            onProblem({lines.Number(), "not the direction and hex bytes of a packet"});
            continue;
        }
        entry.direction = packetLine[0] == '<' ? 0 : 1;
        bool skip = false;
        if (!ParseHexLine(packetLine.data() + 3, packetLine.size() - 3, bytes, skip) || skip) {
            onProblem({lines.Number(), "not a sequence of hex bytes"});
            continue;
        }
        entry.packet = bytes;
        // The packet's type is its second byte; a packet of one byte is created with type 0.
        std::unique_ptr<CPkt> p =
            CreatePacket(static_cast<uint32_t>(bytes.size()), bytes.data(), bytes.size() > 1 ? bytes[1] : 0);
        std::string expected = GetPacketTypeName(p->GetType());
        expected += p->Describe(true, false);
        expected += '\n';
        long textLine = lines.Number() + 1;
        // On a difference the cursor stays put, and the loop passes over the text line by line
        // until the next time line.
        if (lines.Rest().substr(0, expected.size()) == expected)
            lines.Skip(expected.size());
        else
            onProblem({textLine, "the entry's text is not its packet's decoding"});
        onEntry(entry);
    }
}
