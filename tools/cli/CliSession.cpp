#include "tools/cli/CliSession.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace {

// How long the end of a session waits for the last acknowledgment.
constexpr uint64_t kDrainMs = 20000;

// The stem of corvane-cli's untitled journals: its own, so that the desktop
// program never offers what a corvane-cli session received.
const char* const kUntitledJournalName = "cli-untitled";

// The folder a document file goes into.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(PathSeparators());
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CCliSession::CCliSession(const CCliOptions& options, CCliLoop& loop, SerialDeviceFactory factory, std::FILE* out,
                         std::FILE* err)
    : m_options(options), m_loop(loop), m_out(out), m_ui(loop, out, err)
{
    m_doc = std::make_unique<CVeltraxDoc>(m_ui);
    // An untitled session is not kept, and so corvane-cli offers no untitled
    // journal back: recovered into a document thrown away at the end, its
    // changes would be lost with it.
    m_doc->SetUntitledJournalName(kUntitledJournalName);
    m_loop.Attach(*m_doc, m_ui.Timers());
    m_doc->GetPort().SetDeviceFactory(std::move(factory));
    m_ui.Views().SetTextLogger([this](std::string_view text) { m_doc->LogText(text); });
    m_ui.Views().SetQuiet(options.quiet);
    m_ui.Prompts().SetQuiet(options.quiet);
    m_ui.Prompts().SetAnswerYes(options.yes);
    m_deadline = m_loop.NowMs() + static_cast<uint64_t>(std::llround(options.timeoutSeconds * 1000.0));
    m_ui.Prompts().SetDeadline(m_deadline);
    m_doc->SetPacketListener([this](const CPkt& p, bool incoming) {
        if (incoming && p.GetType() == CStatusPkt::kType)
            m_lastStatus = CreatePacket(p.GetLength(), p.GetData(0), p.GetType());
        if (m_packetHook)
            m_packetHook(p, incoming);
    });
}

CCliSession::~CCliSession()
{
    if (m_doc)
        m_doc->ClosePort();
}

int CCliSession::Begin(int viewMode)
{
    m_ui.Views().SetViewMode(viewMode);
    CVeltraxDoc& doc = *m_doc;
    if (const std::string& path = m_options.document; !path.empty()) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) {
            if (!doc.OnOpenDocument(path))
                return kExitFile;
        } else if (!IsFolder(FolderOf(path))) {
            // Found out now, not when a week of receiving is to be saved.
            Error(path + " cannot be made: there is no folder " + FolderOf(path) + ".");
            return kExitFile;
        } else {
            // A document that does not exist yet is made at the end; until
            // then its journal is beside its name.
            doc.OnNewDocumentAt(path);
        }
    }
    CPortSettings s = doc.GetPortSettings();
    s.portNumber = 1;
    if (m_options.baud)
        s.baudRate = *m_options.baud;
    if (m_options.dataBits)
        s.dataBits = static_cast<uint8_t>(*m_options.dataBits);
    if (m_options.parity)
        s.parity = *m_options.parity == "odd" ? 1 : *m_options.parity == "even" ? 2 : 0;
    if (m_options.stopBits)
        s.stopBits = *m_options.stopBits == 2 ? 2 : 0;
    doc.SetPortSettings(s);
    if (!m_options.log.empty()) {
        m_ui.Prompts().SetLogPath(m_options.log);
        doc.OnOpenLogFile();
        if (!doc.IsLogFileOpen())
            return kExitFile;
    }
    m_messagesAtStart = m_ui.Prompts().Messages().size();
    if (!doc.OpenPort())
        return kExitPort;
    if (!doc.GetPort().IsOpen())
        return TimedOut() ? kExitTimeout : kExitSc;
    return -1;
}

bool CCliSession::TimedOut() const { return m_ui.Prompts().TimedOut() || m_loop.NowMs() >= m_deadline; }

void CCliSession::DropDeadline()
{
    m_deadline = UINT64_MAX;
    m_ui.Prompts().SetDeadline(m_deadline);
}

bool CCliSession::RunUntil(const std::function<bool()>& done, uint64_t untilMs)
{
    m_loop.Run(std::min(m_deadline, untilMs), done);
    // Asked again because Run gives no reason for returning; done must therefore bear being called
    // once more after it has held.
    return done();
}

int CCliSession::LineStatus() const
{
    // The order ranks the causes: a lost port outranks a requested stop, which outranks the
    // deadline, and a failure box counts last.
    if (m_doc->GetPort().IsLineLost() || m_lost)
        return kExitPort;
    if (m_loop.StopRequested())
        return kExitDone;
    if (TimedOut())
        return kExitTimeout;
    const auto& shown = m_ui.Prompts().Messages();
    for (size_t i = m_messagesAtStart; i < shown.size(); ++i)
        if (shown[i].icon == MsgIcon::Exclamation)
            return kExitSc;
    return kExitDone;
}

int CCliSession::Finish(int status)
{
    CVeltraxDoc& doc = *m_doc;
    if (doc.GetPort().IsLineLost())
        m_lost = true;
    if (doc.GetPort().IsOpen()) {
        // The last acknowledgment: the head of the queue retired. Only the
        // poll's status request may still be waiting.
        const uint64_t until = std::min(m_deadline, m_loop.NowMs() + kDrainMs);
        m_loop.Run(until, [&doc] { return doc.GetSendQueue().empty() || !doc.GetPort().IsOpen(); });
        if (m_ui.GetViewMode() == kViewTerminal)
            doc.LeaveTerminalMode();
    }
    if (doc.GetPort().IsLineLost() || doc.IsWaitingForDevice())
        m_lost = true;
    // A lost device is not waited for: the program ends with status 2.
    doc.StopWaitingForDevice();
    doc.ClosePort();
    doc.OnCloseLogFile();
    // An untitled session is not kept, nor its journal; a named one's
    // journal ends with its save, and stays when the save fails.
    if (m_options.document.empty())
        doc.DiscardUntitledJournal();
    else if (!doc.OnSaveDocument(m_options.document))
        status = kExitFile;
    if (m_lost && status == kExitDone)
        status = kExitPort;
    return status;
}
