// The document's life: New, Open, Save, the document file and the traffic
// log.

#include "document/VeltraxDoc.h"

#include "document/DocumentFile.h"
#include "packets/Archive.h"

#include <unistd.h>

namespace {

// An existing file that this user may not write.
bool IsReadOnlyFile(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
}

} // namespace

void CVeltraxDoc::ResetForNewDocument()
{
    m_pathName.clear();
    m_journal.SetDocument(m_pathName);
    m_modified = false;
    m_mhaRefNum = 0;
    SetPortSettings(CPortSettings());
    m_selection = nullptr;
    m_scStatus.Clear();
}

bool CVeltraxDoc::OnNewDocument()
{
    if (!ConfirmDisconnect())
        return false;
    if (!DeleteContents())
        return false;
    ResetForNewDocument();
    m_ui.UpdateAllViews(kHintListContents);
    // A new document is saved at once; having no path yet, it asks for one.
    // The new document exists whether or not it was saved.
    DoFileSave();
    return true;
}

bool CVeltraxDoc::OnOpenDocument(const std::string& path)
{
    if (!ConfirmDisconnect())
        return false;
    // Read completely before anything is replaced, so that a damaged file
    // leaves the current document as it was.
    CDocumentFileData data;
    CDocumentFileReport report;
    std::string error;
    if (!LoadDocumentFile(path, data, error, &report)) {
        std::string text = "Failed to open document.";
        if (!error.empty())
            text += "\n" + error;
        m_ui.ShowMessage(text, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    if (!DeleteContents())
        return false;
    TakeFileData(data);
    m_pathName = path;
    m_modified = false;
    m_selection = nullptr;
    m_scStatus.Clear();
    m_ui.UpdateAllViews(kHintListContents);
    if (!report.IsEmpty())
        m_ui.ShowMessage(report.Summary(), MsgIcon::Exclamation, MsgButtons::Ok);
    OfferJournalRecovery();
    return true;
}

bool CVeltraxDoc::OnNewDocumentAt(const std::string& path)
{
    if (!DeleteContents())
        return false;
    ResetForNewDocument();
    m_pathName = path;
    m_ui.UpdateAllViews(kHintListContents);
    OfferJournalRecovery();
    return true;
}

bool CVeltraxDoc::DeleteContents()
{
    if (!ConfirmDisconnect())
        return false;
    LeaveJournal();
    m_selection = nullptr;
    for (int i = 0; i < kLogCount; ++i)
        ClearList(i);
    ClearSendQueue();
    ClearHoldList();
    return true;
}

bool CVeltraxDoc::SaveModified()
{
    return !m_modified || DoFileSave();
}

bool CVeltraxDoc::DoFileSave()
{
    if (m_pathName.empty() || IsReadOnlyFile(m_pathName))
        return DoSaveAs();
    return OnSaveDocument(m_pathName);
}

bool CVeltraxDoc::DoSaveAs()
{
    std::optional<std::string> path = m_ui.AskSaveAsPath(m_pathName);
    if (!path || path->empty())
        return false;
    return OnSaveDocument(*path);
}

void CVeltraxDoc::LendFileData(CDocumentFileData& data)
{
    data.portNumber = m_portSettings.portNumber;
    data.baudRate = m_portSettings.baudRate;
    data.parity = m_portSettings.parity;
    data.stopBits = m_portSettings.stopBits;
    data.dataBits = m_portSettings.dataBits;
    data.mhaRefNum = m_mhaRefNum;
    m_logs.LendFileData(data);
}

void CVeltraxDoc::TakeFileData(CDocumentFileData& data)
{
    m_portSettings.portNumber = data.portNumber;
    m_portSettings.baudRate = data.baudRate;
    m_portSettings.parity = data.parity;
    m_portSettings.stopBits = data.stopBits;
    m_portSettings.dataBits = data.dataBits;
    // 255 is "no number" and never given out: a file holding it (written by
    // hand or damaged) continues from 0.
    m_mhaRefNum = data.mhaRefNum == kNoMhaRefNum ? 0 : data.mhaRefNum;
    m_logs.TakeFileData(data);
}

bool CVeltraxDoc::OnSaveDocument(const std::string& path)
{
    CDocumentFileData data;
    LendFileData(data);
    CDocumentFileReport report;
    std::string error;
    const bool saved = SaveDocumentFile(path, data, error, &report);
    // The oldest entries, which the file could not hold, are kept in a new
    // journal based on the file just written (until they have a home of
    // their own), so that neither a kill nor a closing loses them.
    const bool leftOut = saved && (report.receiveLogLeftOut != 0 || report.sendLogLeftOut != 0);
    const bool kept = leftOut && m_journal.NoteLeftOut(path, data, report.receiveLogLeftOut, report.sendLogLeftOut);
    // The lists come back as they went: the views hear of nothing.
    m_logs.ReturnFileData(data);
    if (!saved) {
        std::string text = "Failed to save document.";
        if (!error.empty())
            text += "\n" + error;
        m_ui.ShowMessage(text, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    m_pathName = path;
    // A packet the file could not be opened with again was left out: it is
    // still only in memory.
    const bool damagedLeftOut = !report.damagedLeftOut.empty();
    if (leftOut) {
        // Not all of the document is in its file: it stays modified.
        m_modified = true;
    } else {
        m_modified = damagedLeftOut;
        // Everything the journal held is in the file now.
        m_journal.End();
        m_journal.SetDocument(m_pathName);
    }
    if (!report.IsEmpty()) {
        std::string text = report.Summary();
        if (kept)
            text += "They are kept in the receive journal, and the document stays modified.\n";
        m_ui.ShowMessage(text, MsgIcon::Exclamation, MsgButtons::Ok);
    }
    ReportJournalTrouble();
    return true;
}

bool CVeltraxDoc::Serialize(CArchive& ar)
{
    CDocumentFileData data;
    if (ar.IsStoring()) {
        LendFileData(data);
        SerializeDocumentFile(ar, data);
        m_logs.ReturnFileData(data);
        return ar.Ok();
    }
    // Loading: the members are replaced only by a file read completely.
    SerializeDocumentFile(ar, data);
    if (!ar.Ok())
        return false;
    m_selection = nullptr;
    TakeFileData(data);
    return true;
}

void CVeltraxDoc::OnOpenLogFile()
{
    std::optional<std::string> path = m_ui.AskLogFilePath();
    if (!path || path->empty())
        return;
    m_logFile.Close();
    std::string error;
    if (!m_logFile.Open(*path, &error))
        m_ui.ShowMessage("File Open Error\n" + error, MsgIcon::Exclamation, MsgButtons::Ok);
}

void CVeltraxDoc::OnCloseLogFile()
{
    m_logFile.Close();
}

void CVeltraxDoc::LogPacket(const CPkt& packet, bool incoming)
{
    if (m_logFile.IsOpen())
        m_logFile.LogPacket(packet, incoming, m_ui.WallTime());
    if (m_packetListener)
        m_packetListener(packet, incoming);
}

void CVeltraxDoc::LogText(std::string_view text)
{
    if (m_logFile.IsOpen())
        m_logFile.LogText(text);
}
