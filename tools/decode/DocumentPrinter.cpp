/*
 * Loads a saved connection and prints it as plain text, header values first and then both logs.
 * PrintDocument builds the whole text in memory, with AppendRow adding each log entry as a line,
 * and writes it in one go at the end. Load messages go to the error stream before that.
 */
#include "tools/decode/DocumentPrinter.h"

#include "document/DocumentFile.h"
#include "document/LogColumns.h"
#include "packets/Formatters.h"
#include "tools/decode/FieldEscape.h"

#include <ostream>
#include <vector>

namespace {

void AppendRow(std::string& out, const std::vector<std::string>& columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        // A TAB goes before each column but the first, so a row of four columns has three TABs and
        // none at its end.
        if (i)
            out += '\t';
        AppendField(out, columns[i]);
    }
    out += '\n';
}

} // namespace

int PrintDocument(const std::string& path, std::ostream& out, std::ostream& err)
{
    CDocumentFileData doc;
    CDocumentFileReport report;
    std::string error;
    if (!LoadDocumentFile(path, doc, error, &report)) {
        err << "corvane-decode: " << error << "\n";
        return 2;
    }
    if (!report.IsEmpty())
        err << "corvane-decode: warning: " << report.Summary();

    std::string text;
    AppendPrintf(text, "port_number : %d\n", doc.portNumber);
    AppendPrintf(text, "baud_rate : %d\n", static_cast<int>(doc.baudRate));
    AppendPrintf(text, "parity : %d\n", doc.parity);
    AppendPrintf(text, "stop_bits : %d\n", doc.stopBits);
    AppendPrintf(text, "data_bits : %d\n", doc.dataBits);
    AppendPrintf(text, "mha_ref_num : %d\n", doc.mhaRefNum);

    // A loaded document's lists run parallel to their records.
    AppendPrintf(text, "Receive Log : %zu\n", doc.receiveLog.size());
    // One index serves both lists, so they must be of equal length.
    for (size_t i = 0; i < doc.receiveLog.size(); ++i)
        AppendRow(text, ReceiveLogRow(*doc.receiveLog[i], doc.rcvLogRecords[i]));
    AppendPrintf(text, "Send Log : %zu\n", doc.sendLog.size());
    for (size_t i = 0; i < doc.sendLog.size(); ++i)
        AppendRow(text, SendLogRow(*doc.sendLog[i], doc.sendLogRecords[i]));
    out << text;
    out.flush();
    // The stream is tested after the flush, so a failed write, as on a full disk, also gives 2.
    return out ? 0 : 2;
}
