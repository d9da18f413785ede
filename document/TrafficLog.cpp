#include "document/TrafficLog.h"

#include "document/LogTime.h"
#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// FormatTrafficEntry with its time line already made, appended to entry.
void AppendTrafficEntry(std::string& entry, const CPkt& packet, bool incoming, std::string_view stamp)
{
    entry.append(stamp);
    entry += incoming ? "<- " : "-> ";
    AppendHex(entry, packet.GetData(0), packet.GetLength());
    if (const PacketTypeEntry* type = FindPacketType(packet.GetType()))
        (entry += type->name) += '\n';
    else
        entry += GetPacketTypeName(packet.GetType());
    packet.AppendDescription(entry, true, false);
    entry += '\n';
}

} // namespace

std::string FormatTrafficEntry(const CPkt& packet, bool incoming, std::time_t when)
{
    std::string entry;
    entry.reserve(64 + packet.GetLength() * 4);
    AppendTrafficEntry(entry, packet, incoming, FormatTrafficTime(when));
    return entry;
}

CTrafficLog::~CTrafficLog() { Close(); }

bool CTrafficLog::Open(const std::string& path, std::string* error)
{
    Close();
    std::string why;
    int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, why);
    if (fd < 0) {
        if (error)
            *error = "Cannot open the log file \"" + path + "\": " + why;
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_writeError.clear();
    return true;
}

void CTrafficLog::Close()
{
    if (m_fd < 0)
        return;
    Flush();
    // Every entry is already with the system; this puts it on the disk.
    SyncFileData(m_fd);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

void CTrafficLog::LogPacket(const CPkt& packet, bool incoming, std::time_t when)
{
    if (m_fd < 0)
        return;
    // Most entries share their second with the one before.
    if (m_stampText.empty() || when != m_stampTime) {
        m_stampText = FormatTrafficTime(when);
        m_stampTime = when;
    }
    // Formatted where it waits (held), or in a buffer kept for the next one.
    if (m_holds == 0 && m_pending.empty()) {
        m_entry.clear();
        AppendTrafficEntry(m_entry, packet, incoming, m_stampText);
        Write(m_entry);
        return;
    }
    AppendTrafficEntry(m_pending, packet, incoming, m_stampText);
    if (m_holds == 0 || m_pending.size() >= 64 * 1024)
        WritePending();
}

void CTrafficLog::LogText(std::string_view text)
{
    if (m_fd < 0 || text.empty())
        return;
    Emit(text);
}

void CTrafficLog::Emit(std::string_view bytes)
{
    if (m_holds == 0 && m_pending.empty()) {
        Write(bytes);
        return;
    }
    m_pending.append(bytes.data(), bytes.size());
    if (m_holds == 0 || m_pending.size() >= 64 * 1024)
        WritePending();
}

void CTrafficLog::Release()
{
    // Whatever the nesting, the entries of the chunk that ends here are
    // written now.
    if (m_holds > 0)
        --m_holds;
    WritePending();
}

void CTrafficLog::Defer()
{
    if (m_holds > 0)
        --m_holds;
    if (m_holds == 0 && m_pending.size() >= 64 * 1024)
        WritePending();
}

void CTrafficLog::Flush()
{
    // A modal box is about to open: the chunks handled inside its loop, and
    // the packets its timers send, must not wait for it to close.
    m_holds = 0;
    WritePending();
}

void CTrafficLog::WritePending()
{
    if (m_pending.empty())
        return;
    if (m_fd >= 0)
        Write(m_pending);
    m_pending.clear();
}

void CTrafficLog::Write(std::string_view bytes)
{
    // One write call; the loop only finishes a write the system cut short
    // (a signal, a nearly full disk).
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (m_writeError.empty()) {
                m_writeError = "Cannot write to the log file \"" + m_path + "\": " +
                               (n < 0 ? std::strerror(errno) : "nothing written");
                if (m_errorSink)
                    m_errorSink(m_writeError);
            }
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}
