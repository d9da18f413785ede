#include "tools/decode/Decoder.h"

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "platform/ReadLine.h"
#include "serial/FrameAssembler.h"
#include "tools/decode/DocumentPrinter.h"
#include "tools/decode/FieldEscape.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

const char kUsage[] =
    "Usage: corvane-decode [--brief] [--hex] [--summary] [--stream] [FILE ...]\n"
    "       corvane-decode --document FILE\n"
    "\n"
    "Decodes packets of the SC serial interface captured from a serial line.\n"
    "Reads the FILEs in order, or standard input when none is given or a FILE is \"-\".\n"
    "\n"
    "Input:\n"
    "  Each line holds one whole packet as hexadecimal bytes: pairs of hex digits,\n"
    "  upper or lower case, spaces allowed between pairs. Blank lines and lines whose\n"
    "  first non-blank character is '#' are skipped.\n"
    "  --stream    all hex bytes of the input, in order, are one byte stream from the\n"
    "              SC; it is cut into frames as the program's receiver does (a frame\n"
    "              starts with 05 or 06; bytes that form no frame are skipped).\n"
    "\n"
    "Output, for each packet:\n"
    "  the hex dump, the packet type name, the decoded fields, then an empty line\n"
    "  (the traffic log entry without its time and direction lines).\n"
    "  --brief     leave out the header fields\n"
    "  --hex       show user data and message bodies as hex bytes\n"
    "  --summary   instead, one line per packet with five TAB-separated fields:\n"
    "              the link acknowledgment code the DTE would answer in numbered mode\n"
    "              (0 no error, 2 invalid checksum, 6 unrecognized packet type,\n"
    "              3 invalid parameter, 5 ill-formed), the mha reference number as in\n"
    "              the list views, the type, the address and the subject. A TAB,\n"
    "              carriage return or line feed inside a field is written as \\t, \\r, \\n.\n"
    "\n"
    "  --document FILE  print a saved connection (.crv): its six header values, then\n"
    "              the Receive Log and the Send Log, one TAB-separated line per entry\n"
    "              (times in local time, so TZ applies).\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 on success; 1 when a line was not a sequence of hex bytes\n"
    "(\"corvane-decode: line N: not a sequence of hex bytes\" on standard error, N\n"
    "counting from 1 within its file; the line is skipped); 2 when a FILE cannot be\n"
    "read, a document fails to load, or the command line is wrong.\n";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class Decoder {
public:
    explicit Decoder(const DecoderOptions& options) : m_options(options) {}

    // Decodes one input file; false when it could not be read.
    bool Run(FILE* in)
    {
        char* line = nullptr;
        size_t capacity = 0;
        long number = 0;
        long n;
        std::vector<uint8_t> bytes;
        while ((n = ReadLine(&line, &capacity, in)) >= 0) {
            ++number;
            size_t length = static_cast<size_t>(n);
            if (length && line[length - 1] == '\n')
                --length;
            bool skip = false;
            if (!ParseHexLine(line, length, bytes, skip)) {
                Flush();
                std::fprintf(stderr, "corvane-decode: line %ld: not a sequence of hex bytes\n", number);
                m_badLine = true;
                continue;
            }
            if (skip)
                continue;
            if (m_options.stream)
                FeedStream(bytes);
            else
                Emit(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        bool ok = !std::ferror(in);
        std::free(line);
        Flush();
        return ok;
    }

    bool HadBadLine() const { return m_badLine; }

    void Flush()
    {
        if (!m_out.empty()) {
            std::fwrite(m_out.data(), 1, m_out.size(), stdout);
            m_out.clear();
        }
        std::fflush(stdout);
    }

private:
    void FeedStream(const std::vector<uint8_t>& bytes)
    {
        for (uint8_t b : bytes)
            if (m_assembler->PutRxByte(b))
                Emit(m_assembler->GetFrame(), static_cast<uint32_t>(m_assembler->GetFrameLength()));
    }

    void Emit(const uint8_t* bytes, uint32_t length)
    {
        uint8_t type = length > 1 ? bytes[1] : 0;
        std::unique_ptr<CPkt> p = CreatePacket(length, bytes, type);
        m_out += RenderPacket(*p, m_options);
        if (m_out.size() > (1 << 16)) {
            std::fwrite(m_out.data(), 1, m_out.size(), stdout);
            m_out.clear();
        }
    }

    DecoderOptions m_options;
    std::unique_ptr<CFrameAssembler> m_assembler = std::make_unique<CFrameAssembler>();
    std::string m_out;
    bool m_badLine = false;
};

} // namespace

int LinkAckCodeFor(const CPkt& p)
{
    if (!p.IsChecksumValid())
        return 2;
    if (!IsKnownPacketType(p.GetType()))
        return 6;
    if (p.GetType() == 0x01)
        return 0;
    if (!p.AreFieldsValid())
        return 3;
    if (!p.IsLengthValid())
        return 5;
    return 0;
}

std::string RenderPacket(const CPkt& p, const DecoderOptions& options)
{
    std::string out;
    if (options.summary) {
        char code[8];
        std::snprintf(code, sizeof code, "%d\t", LinkAckCodeFor(p));
        out += code;
        uint8_t ref = 0;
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
        return out;
    }
    out += p.HexDump();
    out += GetPacketTypeName(p.GetType());
    out += p.Describe(!options.brief, options.hex);
    out += '\n';
    return out;
}

bool ParseHexLine(const char* line, size_t length, std::vector<uint8_t>& bytes, bool& skip)
{
    bytes.clear();
    size_t i = 0;
    while (i < length && IsBlank(line[i]))
        ++i;
    skip = i == length || line[i] == '#';
    if (skip)
        return true;
    while (i < length) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (i + 1 >= length)
            return false;
        int hi = HexValue(line[i]);
        int lo = HexValue(line[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

int RunDecoder(int argc, char** argv)
{
    DecoderOptions options;
    std::vector<std::string> files;
    std::string document;
    bool wantDocument = false;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!optionsDone && a[0] == '-' && a[1] == '-') {
            if (std::strcmp(a, "--") == 0) {
                optionsDone = true;
            } else if (std::strcmp(a, "--brief") == 0) {
                options.brief = true;
            } else if (std::strcmp(a, "--hex") == 0) {
                options.hex = true;
            } else if (std::strcmp(a, "--summary") == 0) {
                options.summary = true;
            } else if (std::strcmp(a, "--stream") == 0) {
                options.stream = true;
            } else if (std::strcmp(a, "--help") == 0) {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (std::strcmp(a, "--document") == 0) {
                if (i + 1 >= argc) {
                    std::fputs("corvane-decode: --document needs a FILE\n", stderr);
                    return 2;
                }
                wantDocument = true;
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
        if (!files.empty() || options.brief || options.hex || options.summary || options.stream) {
            std::fputs("corvane-decode: --document takes one FILE and no other option\n", stderr);
            return 2;
        }
        return PrintDocument(document, std::cout, std::cerr);
    }

    if (files.empty())
        files.emplace_back("-");

    Decoder decoder(options);
    bool unreadable = false;
    for (const std::string& name : files) {
        FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "corvane-decode: cannot read %s: %s\n", name.c_str(), std::strerror(errno));
            unreadable = true;
            continue;
        }
        bool ok = decoder.Run(in);
        int err = errno;
        if (in != stdin)
            std::fclose(in);
        if (!ok) {
            std::fprintf(stderr, "corvane-decode: cannot read %s: %s\n",
                         name == "-" ? "standard input" : name.c_str(), std::strerror(err));
            unreadable = true;
        }
    }
    decoder.Flush();
    if (unreadable)
        return 2;
    return decoder.HadBadLine() ? 1 : 0;
}
