/*
 * Carries a mail command from the menu to the send queue. A command checks the connection, seeds a
 * record from the cached SC defaults, lets the dialog edit it, turns it into a Submission with one
 * of the Build functions and passes that to QueueAndRecord, which logs, journals and queues the
 * packet. Message and Report also need the defaults read and composable before their dialog opens.
 * The seed and build steps work only on their arguments; the reference counter, logs and queue
 * belong to the document.
 */
#include "mail/MailFlow.h"

#include "document/VeltraxDoc.h"
#include "packets/MessagePackets.h"
#include "packets/PacketTypeTable.h"
#include "packets/ReportPackets.h"
#include "params/ParamFlow.h"
#include "params/ScParamCache.h"
#include "params/ScQueries.h"

#include <algorithm>

const char kUnsupportedBodyTypeText[] =
    "Default Message Body Type isn't currently supported.\nPlease change Default Message Body "
    "Type([Tool]->[Parameter Settings...])\nand try again.";
const char kUnsupportedServTypeText[] =
    "Default Service Type isn't currently supported.\nPlease change Default Service "
    "Type([Tool]->[Parameter Settings...])\nand try again.";

namespace {

// The report and GlobalGram packets are given their type code by the Build functions below; the
// two message packets are constructed without one.
constexpr uint8_t kTypeIbReport = 0x08;
constexpr uint8_t kTypeIbDefaultReport = 0x09;
constexpr uint8_t kTypeIbGGram = 0x0A;
constexpr uint8_t kGlobalGramLevel = 4;

} // namespace

bool IsComposableBodyType(uint8_t bodyType)
{
    // One byte holds two fields, which BuildMessage separates again: the message body type in the
    // low four bits and the auxiliary type in the high four.
    return bodyType == 0x0E || bodyType == 0x20 || bodyType == 0x50;
}

bool IsComposableServType(uint8_t servType)
{
    return servType == 0 || servType == 2 || servType == 4 || servType == 10;
}

// Body, recipients, recipient count and subject keep the record's empty initial values. nextRef is
// for display only; the number that goes into the packet is passed to BuildMessage separately.
ComposedMessage SeedMessage(const CScParamCache& c, uint8_t nextRef)
{
    ComposedMessage m;
    m.bodyType = c.m_defMsgBodyType;
    m.defaultBodyType = c.m_defMsgBodyType;
    m.polled = c.m_defPolled;
    m.priority = c.m_defPriority;
    m.ackLevel = c.m_defAckLevel;
    m.gwyId = c.m_desiredGwyId;
    m.defaultOrInd = c.m_defMsgOrInd;
    m.shownRef = nextRef;
    m.useDefaults = false;
    return m;
}

// Polled, service type, indicator and gateway are each stored twice: once as the editable value
// and once as the default to go back to, so an edit in the dialog doesn't lose the SC's value.
ComposedReport SeedReport(const CScParamCache& c, uint8_t nextRef)
{
    ComposedReport r;
    r.servType = c.m_defServType;
    r.defaultServType = c.m_defServType;
    r.defaultPolled = c.m_defPolled;
    r.polled = c.m_defPolled;
    r.defaultOrInd = c.m_defRepOrInd;
    r.to = c.m_defRepOrInd;
    r.defaultGwyId = c.m_desiredGwyId;
    r.gwyId = c.m_desiredGwyId;
    r.shownRef = nextRef;
    r.useDefaults = false;
    return r;
}

// The To indicator starts from the default that reports use, m_defRepOrInd, not from the one for
// messages.
ComposedGlobalGram SeedGlobalGram(const CScParamCache& c, uint8_t nextRef)
{
    ComposedGlobalGram g;
    g.gwyId = c.m_desiredGwyId;
    g.to = c.m_defRepOrInd;
    g.shownRef = nextRef;
    return g;
}

Submission BuildMessage(const ComposedMessage& m, const CScParamCache& c, uint8_t mhaRef)
{
    Submission s;
    s.mhaRef = mhaRef;
    // Lengths never reach past the record's buffers.
    const uint32_t bodyLength = std::min(m.bodyLength, kMaxMessageBody);
    // The level comes from the cache here, because the dialog's ackLevel isn't part of this packet
    // and must not decide what the log record expects.
    if (m.useDefaults) {
        s.packet = std::make_unique<CIbDefMsgPkt>(kDteStart, mhaRef, m.body.data(), bodyLength);
        s.requestedLevel = c.m_defAckLevel;
        return s;
    }
    const uint32_t recipientLength = std::min(m.recipientLength, kMaxRecipientBytes);
    // A subject ends at its NUL on the line: it is cut there, and at the
    // dialog's limit.
    std::string_view subject = m.subject;
    // Without a NUL, find returns npos and min picks the limit of 80; substr then stops at the
    // real end of a shorter subject. "ab\0cd" becomes "ab", and a subject that starts with NUL
    // becomes empty, which also sets subjectInd to 0.
    subject = subject.substr(0, std::min<size_t>(subject.find('\0'), kMaxSubject));
    const uint8_t subjectInd = subject.empty() ? 0 : 1;
    // The body type is split over two arguments: 0x50 gives type 0 and auxiliary type 5, 0x0E
    // gives type 14 and auxiliary type 0.
    s.packet = std::make_unique<CIbMsgPkt>(
        kDteStart, m.gwyId, m.polled, m.ackLevel, m.priority, static_cast<uint8_t>(m.bodyType & 0x0F), mhaRef,
        m.recipientCount, subjectInd, m.recipients.data(), recipientLength,
        reinterpret_cast<const uint8_t*>(subject.data()), static_cast<uint32_t>(subject.size()), m.body.data(),
        bodyLength, static_cast<uint8_t>(m.bodyType >> 4));
    s.requestedLevel = m.ackLevel;
    return s;
}

Submission BuildReport(const ComposedReport& r, const CScParamCache& c, uint8_t mhaRef)
{
    Submission s;
    s.mhaRef = mhaRef;
    if (r.useDefaults) {
        s.packet = std::make_unique<CIbDefReportPkt>(kDteStart, kTypeIbDefaultReport, mhaRef, r.userData.data());
        s.requestedLevel = static_cast<uint8_t>(c.m_defServType % 5);
        return s;
    }
    // The mask turns a polled value of -1, no button selected, into 255, which stays distinct from
    // 0 and 1.
    s.packet = std::make_unique<CIbReportPkt>(kDteStart, kTypeIbReport, r.gwyId, static_cast<uint8_t>(r.polled & 0xFF),
                                              r.servType, r.to, mhaRef, r.userData.data());
    s.requestedLevel = static_cast<uint8_t>(r.servType % 5);
    return s;
}

Submission BuildGlobalGram(const ComposedGlobalGram& g, uint8_t mhaRef)
{
    Submission s;
    s.mhaRef = mhaRef;
    s.packet = std::make_unique<CGGramPkt>(kDteStart, kTypeIbGGram, g.gwyId, mhaRef, g.to, g.body.data(),
                                           std::min(g.bodyLength, kMaxGlobalGramBody));
    s.requestedLevel = kGlobalGramLevel;
    return s;
}

// ---- The document's mail commands -------------------------------------------

bool CVeltraxDoc::EnsureDefaultsRead()
{
    // One successful read serves the later commands for as long as the flag stays set. A failed
    // read leaves it clear, so the next command tries again.
    if (m_scParams.m_defaultsRead)
        return true;
    if (!ReadFromSc(kReadingParameterCaption, DefaultsQueries()))
        return false;
    m_scParams.m_defaultsRead = true;
    return true;
}

void CVeltraxDoc::QueueAndRecord(std::unique_ptr<CPkt> packet, uint8_t mhaRef, uint8_t requestedLevel)
{
    // The Send Log keeps its own copy, made as a received packet would be.
    const uint64_t id = m_logs.AppendSent(CreatePacket(packet->GetLength(), packet->GetData(0), packet->GetType()),
                                          CSendLog(mhaRef, requestedLevel, RecordTimeNow()));
    // Both arguments pick the newest entry, so this must directly follow AppendSent, before
    // anything else is added to the Send Log.
    m_journal.NoteSubmitted(m_logs.At(kSendLog, m_logs.Count(kSendLog) - 1), m_logs.SendRecords().back(),
                            m_mhaRefNum);
    // The id returned by the log ties the queued packet and the link statistics to the same Send
    // Log record. It has to be set before the move below, which leaves packet null.
    packet->SetSubmissionId(id);
    m_linkStats.OnSubmitted(id);
    m_sendQueue.push_back(std::move(packet));
    QueueStatusRequest();
    SendNextPacket(false);
    SetModifiedFlag();
    RefreshViewsIf(kViewSendLog, kHintListContents);
    ReportJournalTrouble();
}

void CVeltraxDoc::OnMailMessage()
{
    // The order matters: without a usable connection the defaults are not requested from the SC.
    if (!CanUseConnection() || !EnsureDefaultsRead())
        return;
    if (!IsComposableBodyType(m_scParams.m_defMsgBodyType)) {
        m_ui.ShowMessage(kUnsupportedBodyTypeText, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    ComposedMessage message = SeedMessage(m_scParams, PeekMhaRefNum());
    // Noted before the dialog opens, so that after OK the check concerns the connection the user
    // started with. If it fails, nothing is built and no reference number is used up.
    const uint64_t connection = GetConnectionSerial();
    if (!m_ui.ComposeMessage(message) || !ConnectionOutlivedDialog(connection))
        return;
    // The number is taken only now: a cancelled dialog never uses one.
    Submission s = BuildMessage(message, m_scParams, NextMhaRefNum());
    QueueAndRecord(std::move(s.packet), s.mhaRef, s.requestedLevel);
}

void CVeltraxDoc::OnMailReport()
{
    if (!CanUseConnection() || !EnsureDefaultsRead())
        return;
    // Refused before the dialog opens, as for messages, so neither the counter nor the log is
    // touched.
    if (!IsComposableServType(m_scParams.m_defServType)) {
        m_ui.ShowMessage(kUnsupportedServTypeText, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    ComposedReport report = SeedReport(m_scParams, PeekMhaRefNum());
    const uint64_t connection = GetConnectionSerial();
    if (!m_ui.ComposeReport(report) || !ConnectionOutlivedDialog(connection))
        return;
    // The packet carries the number taken here, not report.shownRef, which was only peeked at when
    // the dialog was seeded.
    Submission s = BuildReport(report, m_scParams, NextMhaRefNum());
    QueueAndRecord(std::move(s.packet), s.mhaRef, s.requestedLevel);
}

void CVeltraxDoc::OnMailGlobalGram()
{
    // No defaults gate: the dialog starts from whatever the cache holds.
    if (!CanUseConnection())
        return;
    ComposedGlobalGram globalGram = SeedGlobalGram(m_scParams, PeekMhaRefNum());
    const uint64_t connection = GetConnectionSerial();
    if (!m_ui.ComposeGlobalGram(globalGram) || !ConnectionOutlivedDialog(connection))
        return;
    // No cache is passed, since the requested level of a GlobalGram is fixed.
    Submission s = BuildGlobalGram(globalGram, NextMhaRefNum());
    QueueAndRecord(std::move(s.packet), s.mhaRef, s.requestedLevel);
}

void CVeltraxDoc::OnSettingMhaRefNum()
{
    // The dialog edits a copy, so cancelling leaves the counter as it was.
    uint8_t value = PeekMhaRefNum();
    if (!m_ui.EditMhaRefNum(value))
        return;
    // The counter never holds 255, whatever the dialog let through.
    SetMhaRefNum(value);
}
