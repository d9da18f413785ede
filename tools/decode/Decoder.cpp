/*
 * Turns captured packets into text, either a full dump or one summary line each. RunDecoder reads
 * the command line and sends each input through one Decoder, whose Run methods differ only in how
 * they obtain packet bytes; all of them end in Emit, which builds a packet object and has
 * AppendPacket format it. Text gathers in the Decoder's buffer and reaches standard output through
 * Flush, which must run before anything is written to standard error and once more before the exit
 * status is chosen. Bad input and failed writes are remembered as flags, so later input is still
 * processed.
 */
#include "tools/decode/Decoder.h"

#include "capture/CaptureFile.h"
#include "document/LogTime.h"
#include "packets/ControlPackets.h"
#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "platform/Files.h"
#include "platform/ReadLine.h"
#include "serial/FrameAssembler.h"
#include "serial/LinkState.h"
#include "tools/decode/DocumentPrinter.h"
#include "tools/decode/FieldEscape.h"
#include "tools/decode/TrafficLogReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <unistd.h>

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: corvane-decode [--brief] [--hex] [--summary [--header]] [--stream] [FILE ...]\n"
    "       corvane-decode --pcap [--brief] [--hex] [--summary [--header]] FILE ...\n"
    "       corvane-decode --log [--brief] [--hex] [--summary [--header]] FILE ...\n"
    "       corvane-decode --document FILE\n"
    "\n"
    "Decodes packets of the SC serial interface captured from a serial line.\n"
    "Reads the FILEs in order, or standard input when none is given or a FILE is \"-\".\n"
    "\n"
    "Input:\n"
    "  Each line holds one whole packet as hexadecimal bytes: pairs of hex digits,\n"
    "  upper or lower case, run together or set apart by spaces, ':' or ','; a group\n"
    "  of pairs may start with 0x. A byte-order mark at the start of a line and a\n"
    "  '#' comment at its end are passed over; blank lines and lines holding only a\n"
    "  comment are skipped.\n"
    "  --stream    all hex bytes of the input, in order, are one byte stream from the\n"
    "              SC; it is cut into frames as the program's receiver does (a frame\n"
    "              starts with 05 or 06; bytes that form no frame are skipped).\n"
    "  --pcap      the FILEs are captures (pcap or pcapng, link type USER0 = 147, as\n"
    "              the desktop program exports them): each record is a direction byte\n"
    "              (0 from the SC, 1 to the SC) and one packet.\n"
    "  --log       the FILEs are traffic logs of the desktop program: each entry's\n"
    "              packet is taken from its hex line; the rest of the entry is checked\n"
    "              against this decoder's own decoding, and a difference reported.\n"
    "\n"
    "Output, for each packet:\n"
    "  the hex dump, the packet type name, the decoded fields, then an empty line\n"
    "  (the traffic log entry without its time and direction lines). With --pcap and\n"
    "  --log a line with the packet's time (ISO 8601 UTC from a capture, the log's\n"
    "  minutes and seconds from a log) and its direction (<- from the SC, -> to the\n"
    "  SC) comes first. A packet that fails the link's tests has the line\n"
    "  \"*** Link test failed: TEXT ***\" after its hex dump, TEXT being the\n"
    "  acknowledgment the DTE would answer in numbered mode (\"Invalid checksum\",\n"
    "  \"Unrecognized packet type\", \"Invalid parameter\" or \"Ill-formed\").\n"
    "  --brief     leave out the header fields\n"
    "  --hex       show user data and message bodies as hex bytes\n"
    "  --summary   instead, one line per packet with five TAB-separated fields:\n"
    "              the link acknowledgment code the DTE would answer in numbered mode\n"
    "              (0 no error, 2 invalid checksum, 6 unrecognized packet type,\n"
    "              3 invalid parameter, 5 ill-formed), the mha reference number as in\n"
    "              the list views, the type, the address and the subject; with --pcap\n"
    "              and --log the time and the direction (<- or ->) come first. A TAB,\n"
    "              carriage return or line feed inside a field is written as \\t, \\r, \\n.\n"
    "  --header    with --summary, a first line naming the columns\n"
    "\n"
    "  --document FILE  print a saved connection (.crv): its six header values, then\n"
    "              the Receive Log and the Send Log, one TAB-separated line per entry\n"
    "              (times in local time, so TZ applies).\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: 0 on success; 1 when some input was not as described: a line that\n"
    "is not a sequence of hex bytes (\"corvane-decode: FILE: line N: not a sequence\n"
    "of hex bytes\" on standard error, FILE being \"-\" for standard input and N\n"
    "counting from 1 within its file; the line is skipped), a capture record or a\n"
    "traffic-log entry in error (\"corvane-decode: FILE: record N: ...\", \"... line N:\n"
    "...\"); 2 when a FILE cannot be read, a document fails to load, or the command\n"
    "line is wrong.\n";

enum class InputForm { HexLines, Pcap, TrafficLog };

const char* DirectionText(uint8_t direction) { return direction == kToSc ? "->" : "<-"; }

// The link's tests in the order the DTE makes them: the checksum and the type,
// then, except for a Link Level Acknowledgment, the fields and the length.
uint8_t LinkTestCode(const CPkt& p)
{
    // One constant link state serves every call, so the result depends on the packet alone and not
    // on packets decoded earlier. The checks also report whether an acknowledgment is needed,
    // which is ignored here.
    static const CLinkState link;
    bool needAck = false;
    uint8_t code = 0;
    if (!link.CheckReceived(p, needAck, code))
        return code;
    if (p.GetType() == CLinkAckPkt::kType)
        return 0;
    if (!link.CheckContents(p, needAck, code))
        return code;
    return 0;
}

// Holds the output buffer, the stream's frame assembler and the error flags for a whole run. One
// instance serves all the files, so the flags add up across them and a frame in stream mode may
// begin in one file and end in the next. The destructor writes nothing: text not flushed is lost.
class Decoder {
public:
    // The spare 4096 bytes let a packet of ordinary size cross the flush threshold without the
    // buffer being reallocated.
    explicit Decoder(const DecoderOptions& options) : m_options(options) { m_out.reserve(kFlushSize + 4096); }

    bool HadBadInput() const { return m_badInput; }

    void WriteHeader(bool withOrigin)
    {
        if (withOrigin)
            m_out += "time\tdirection\t";
        m_out += "ack_code\tmha_ref_num\ttype\taddress\tsubject\n";
    }

    // Hex lines, one packet or a piece of the stream each; false when the
    // file could not be read.
    bool RunHexLines(FILE* in, const std::string& name)
    {
        char* line = nullptr;
        size_t capacity = 0;
        long number = 0;
        long n;
        std::vector<uint8_t> bytes;
        // ReadLine allocates the line buffer and enlarges it as needed, and the same buffer is
        // used for every line, so it is freed once, after the loop. A negative result means either
        // end of file or a read error; ferror tells them apart below.
        while ((n = ReadLine(&line, &capacity, in)) >= 0) {
            ++number;
            size_t length = static_cast<size_t>(n);
            // The last line of a file may have no line feed. A carriage return before the line
            // feed is left in place, as ParseHexLine treats it as a separator: "05 01\r\n" is
            // passed on as six characters.
            if (length && line[length - 1] == '\n')
                --length;
            bool skip = false;
            if (!ParseHexLine(line, length, bytes, skip)) {
                // The parser may have stored some bytes before it met the fault. They are dropped
                // with the line, and the next call clears them.
                Problem(name, "line", number, "not a sequence of hex bytes");
                continue;
            }
            if (skip)
                continue;
            // In stream mode line ends mean nothing: a frame may span several lines, and one line
            // may complete several frames. Otherwise each line is one packet, whatever its length.
            if (m_options.stream)
                FeedStream(bytes);
            else
                Emit(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
        }
        bool ok = !std::ferror(in);
        std::free(line);
        Flush();
        return ok;
    }

    bool RunPcap(const std::string& name, std::string& error)
    {
        // One origin is refilled for every record. That works because Emit has finished with it by
        // the time the callback returns.
        PacketOrigin origin;
        bool ok = ReadCaptureFile(
            name,
            [&](const CaptureRecord& r) {
                if (r.direction != kFromSc && r.direction != kToSc)
                    return;  // reported as a problem; no packet to decode
                origin.time = FormatIsoUtcTime(static_cast<std::time_t>(r.seconds), r.micros);
                origin.direction = r.direction;
                Emit(r.packet.data(), static_cast<uint32_t>(r.packet.size()), &origin);
            },
            [&](const CaptureProblem& p) { Problem(name, "record", p.record, p.text); }, error);
        Flush();
        return ok;
    }

    // Takes the whole log in memory and has no failure result: an entry in error goes through
    // Problem, which sets the bad-input flag, and reading the file is the caller's part.
    void RunTrafficLog(std::string_view text, const std::string& name)
    {
        PacketOrigin origin;
        ReadTrafficLog(
            text,
            [&](const TrafficLogEntry& e) {
                origin.time = e.time;
                origin.direction = e.direction;
                Emit(e.packet.data(), static_cast<uint32_t>(e.packet.size()), &origin);
            },
            [&](const TrafficLogProblem& p) { Problem(name, "line", p.line, p.text); });
        Flush();
    }

    // Writes straight to the descriptor, past stdio's buffer for stdout, and goes on after a short
    // write: if 100 bytes are pending and 60 are taken, the next write starts at byte 60 with 40
    // left.
    void Flush()
    {
        const char* p = m_out.data();
        size_t left = m_out.size();
        while (left > 0) {
            ssize_t n = ::write(STDOUT_FILENO, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            // A result of zero counts as failure too, since retrying it could loop forever. The
            // rest of the buffer is discarded and the flag stays set, which makes the exit status
            // 2 while decoding carries on.
            if (n <= 0) {
                m_writeFailed = true;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        m_out.clear();
    }

    bool WriteFailed() const { return m_writeFailed; }

private:
    // 262144 bytes. The size is tested after a packet has been added, so the buffer can pass this
    // mark by the text of one packet.
    static constexpr size_t kFlushSize = 1 << 18;

    void Problem(const std::string& name, const char* where, long number, const std::string& text)
    {
        // The packets decoded so far go out first, so that on a terminal showing both streams the
        // message appears after them and before the packets that follow.
        Flush();
        std::fprintf(stderr, "corvane-decode: %s: %s %ld: %s\n", name.c_str(), where, number, text.c_str());
        m_badInput = true;
    }

    void FeedStream(const std::vector<uint8_t>& bytes)
    {
        // A true result means this byte completed a frame. The frame is formatted at once, before
        // the next byte is put into the assembler. Bytes of a frame still incomplete when the
        // input ends produce no output.
        for (uint8_t b : bytes)
            if (m_assembler->PutRxByte(b))
                Emit(m_assembler->GetFrame(), static_cast<uint32_t>(m_assembler->GetFrameLength()), nullptr);
    }

    void Emit(const uint8_t* bytes, uint32_t length, const PacketOrigin* origin)
    {
        // The type is the packet's second byte: "05 01 07" has type 1. A packet of one byte or
        // none has no such byte and is given type 0, which avoids reading past its end.
        uint8_t type = length > 1 ? bytes[1] : 0;
        std::unique_ptr<CPkt> p = CreatePacket(length, bytes, type);
        AppendPacket(m_out, *p, m_options, origin);
        if (m_out.size() >= kFlushSize)
            Flush();
    }

    DecoderOptions m_options;
    std::unique_ptr<CFrameAssembler> m_assembler = std::make_unique<CFrameAssembler>();
    std::string m_out;
    bool m_badInput = false;
    bool m_writeFailed = false;
};

// The whole of a file (or of standard input for "-"); false with errno set.
bool ReadWhole(const std::string& name, std::string& text)
{
    int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | FileOpenFlags());
    if (fd < 0)
        return false;
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        // Reads until a result of zero, so pipes and files of unknown size work as well. A call
        // interrupted by a signal is repeated; after any other error, text keeps what was read up
        // to then.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    // close may change errno, and the caller builds its message from it, so the value is saved
    // first and put back afterwards. Standard input is left open, as this function did not open
    // it.
    int err = errno;
    if (fd != STDIN_FILENO)
        ::close(fd);
    errno = err;
    return ok;
}

// Returns the exit status for a wrong command line, so that callers can report and leave in a
// single return statement.
int UsageError(const char* text)
{
    std::fprintf(stderr, "corvane-decode: %s\nTry 'corvane-decode --help'.\n", text);
    return 2;
}

} // namespace

int LinkAckCodeFor(const CPkt& p) { return LinkTestCode(p); }

void AppendPacket(std::string& out, const CPkt& p, const DecoderOptions& options, const PacketOrigin* origin)
{
    if (options.summary) {
        // These two columns must stay in step with WriteHeader: with an origin a line has seven
        // fields, without one five. The direction is one of two fixed strings and needs no
        // escaping.
        if (origin) {
            AppendField(out, origin->time);
            out += '\t';
            out += DirectionText(origin->direction);
            out += '\t';
        }
        // Writes the code as one character, which holds for codes 0 to 9: code 2 becomes '2'.
        out += static_cast<char>('0' + LinkTestCode(p));
        out += '\t';
        uint8_t ref = 0;
        // A packet without a reference number, or with 255, leaves the field empty, but the TAB
        // after it is still written so that later columns keep their places. Others are padded to
        // three places: 7 gives two spaces and "7".
        if (p.GetMhaRefNum(ref) && ref != 255) {
            char text[8];
            std::snprintf(text, sizeof text, "%3d", ref);
            out += text;
        }
        out += '\t';
        AppendField(out, p.GetKindName());
        out += '\t';
        AppendField(out, p.GetAddressSummary());
        out += '\t';
        AppendField(out, p.GetSubjectSummary());
        out += '\n';
        return;
    }
    if (origin) {
        out += origin->time;
        out += ' ';
        out += DirectionText(origin->direction);
        out += '\n';
    }
    AppendHex(out, p.GetData(0), p.GetLength());
    // Code 0 means every test passed, and then no line is written. A packet that fails is still
    // described in full below.
    if (uint8_t code = LinkTestCode(p)) {
        out += "*** Link test failed: ";
        out += LinkAckStatusText(code);
        out += " ***\n";
    }
    // A type found in the table gets its name and a line feed; for any other, the text of
    // GetPacketTypeName is added as it comes.
    if (const PacketTypeEntry* type = FindPacketType(p.GetType()))
        (out += type->name) += '\n';
    else
        out += GetPacketTypeName(p.GetType());
    out += p.Describe(!options.brief, options.hex);
    out += '\n';
}

std::string RenderPacket(const CPkt& p, const DecoderOptions& options)
{
    std::string out;
    AppendPacket(out, p, options);
    return out;
}

// Each call has its own Decoder, so a frame left unfinished by one input does not run on into the
// next. Messages name the input "-", and badLine is set even when the result is false.
bool DecodeInput(FILE* in, const DecoderOptions& options, bool& badLine)
{
    Decoder decoder(options);
    const bool ok = decoder.RunHexLines(in, "-");
    badLine = decoder.HadBadInput();
    return ok;
}

int RunDecoder(int argc, char** argv)
{
    DecoderOptions options;
    InputForm form = InputForm::HexLines;
    // form keeps only the last choice, so the count is what reveals a conflict: --pcap --log
    // leaves form at TrafficLog with forms at 2.
    int forms = 0;  // --pcap and --log given
    std::vector<std::string> files;
    std::string document;
    bool wantDocument = false;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Help and version take effect as soon as they are reached, before the checks on how
        // options combine and before any file is opened.
        if (!optionsDone && std::strcmp(a, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A lone "-" has no second dash, so it falls through to the file list, where it stands for
        // standard input. After "--" every argument is a file name, even one that starts with
        // dashes.
        if (!optionsDone && a[0] == '-' && a[1] == '-') {
            if (std::strcmp(a, "--") == 0) {
                optionsDone = true;
            } else if (std::strcmp(a, "--brief") == 0) {
                options.brief = true;
            } else if (std::strcmp(a, "--hex") == 0) {
                options.hex = true;
            } else if (std::strcmp(a, "--summary") == 0) {
                options.summary = true;
            } else if (std::strcmp(a, "--header") == 0) {
                options.header = true;
            } else if (std::strcmp(a, "--stream") == 0) {
                options.stream = true;
            } else if (std::strcmp(a, "--pcap") == 0) {
                form = InputForm::Pcap;
                ++forms;
            } else if (std::strcmp(a, "--log") == 0) {
                form = InputForm::TrafficLog;
                ++forms;
            } else if (std::strcmp(a, "--help") == 0) {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (std::strcmp(a, "--version") == 0) {
                std::fputs("corvane-decode " CORVANE_VERSION "\n", stdout);
                return 0;
            } else if (std::strcmp(a, "--document") == 0) {
                if (i + 1 >= argc)
                    return UsageError("--document needs a FILE");
                wantDocument = true;
                // Takes the next argument whatever it looks like, and moves i past it so that it
                // is not read again as an option or a file.
                document = argv[++i];
            } else {
                std::fprintf(stderr, "corvane-decode: unknown option %s\n"
                                     "Try 'corvane-decode --help'.\n", a);
                return 2;
            }
            continue;
        }
        files.emplace_back(a);
    }

    if (wantDocument) {
        // Checked after the whole command line has been read, so the order of the arguments does
        // not matter.
        if (!files.empty() || options.brief || options.hex || options.summary || options.stream ||
            options.header || form != InputForm::HexLines)
            return UsageError("--document takes one FILE and no other option");
        return PrintDocument(document, std::cout, std::cerr);
    }
    if (forms > 1)
        return UsageError("--pcap and --log cannot be used together");
    if (options.stream && form != InputForm::HexLines)
        return UsageError("--stream reads hex lines; it cannot be used with --pcap or --log");
    if (options.header && !options.summary)
        return UsageError("--header goes with --summary");

    if (files.empty())
        files.emplace_back("-");

    Decoder decoder(options);
    // Written once for the run, not once per file. The time and direction columns are named only
    // for captures and logs, the inputs whose packets carry an origin.
    if (options.header)
        decoder.WriteHeader(form != InputForm::HexLines);
    bool unreadable = false;
    // An unreadable file does not end the run: what was decoded before it is written first, the
    // message follows, and the loop goes on to the next file.
    auto cannotRead = [&](const std::string& name, const std::string& why) {
        decoder.Flush();
        std::fprintf(stderr, "corvane-decode: %s: %s\n", name.c_str(), why.c_str());
        unreadable = true;
    };
    for (const std::string& name : files) {
        if (form == InputForm::Pcap) {
            std::string error;
            if (!decoder.RunPcap(name, error))
                cannotRead(name, error);
            continue;
        }
        if (form == InputForm::TrafficLog) {
            std::string text;
            if (!ReadWhole(name, text))
                cannotRead(name, std::strerror(errno));
            else
                decoder.RunTrafficLog(text, name);
            continue;
        }
        FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
        if (!in) {
            cannotRead(name, std::strerror(errno));
            continue;
        }
        bool ok = decoder.RunHexLines(in, name);
        int err = errno;
        if (in != stdin)
            std::fclose(in);
        if (!ok)
            cannotRead(name, std::strerror(err));
    }
    // Must come before the status is worked out, since this last write can itself fail and set the
    // flag tested next.
    decoder.Flush();
    // Status 2 outranks 1: a run with both a malformed line and a missing file returns 2.
    if (unreadable || decoder.WriteFailed())
        return 2;
    return decoder.HadBadInput() ? 1 : 0;
}
