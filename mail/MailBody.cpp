/*
 * Turns typed text or a chosen file into the bytes of a mail body, in a buffer the caller owns.
 * LoadMailBody turns down a double choice, bounds the limit and clears the outputs, then hands a
 * path to LoadFile or converts the text itself. Both ways ask the user before cutting a body that
 * is too long, and failures leave through Fail, so a caller gets either a usable body or zeroes.
 */
#include "mail/MailBody.h"

#include "document/DocumentUi.h"
#include "packets/Formatters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The constant false lets a caller clear both outputs and leave in one statement. The fill matters
// after a read that failed partway or a declined cut, when file bytes are already in the buffer.
bool Fail(std::span<uint8_t> buffer, uint32_t& length)
{
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    length = 0;
    return false;
}

class CFileCloser {
public:
    explicit CFileCloser(std::FILE* f) : m_f(f) {}
    ~CFileCloser()
    {
        if (m_f)
            std::fclose(m_f);
    }
    CFileCloser(const CFileCloser&) = delete;
    CFileCloser& operator=(const CFileCloser&) = delete;

private:
    std::FILE* m_f;
};

bool LoadFile(CDocumentUi& ui, const std::string& path, uint32_t limit, std::span<uint8_t> buffer,
              uint32_t& length)
{
    const std::string cantOpen = StrPrintf("Can't Open %s", path.c_str());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ui.ShowMessage(cantOpen, MsgIcon::Exclamation, MsgButtons::Ok);
        return Fail(buffer, length);
    }
    CFileCloser closer(f);
    // At most limit bytes into the buffer, then one more to learn whether
    // the file is longer.
    const size_t got = std::fread(buffer.data(), 1, limit, f);
    uint8_t probe = 0;
    // A full buffer alone doesn't prove the file is longer. With a limit of 229, a file of 229
    // bytes also gives got == 229, but its probe reads nothing; a file of 230 bytes yields the
    // extra byte.
    const bool longer = got == limit && std::fread(&probe, 1, 1, f) == 1;
    if (std::ferror(f)) {
        // Opened but not readable (a directory, a device that fails).
        ui.ShowMessage(cantOpen, MsgIcon::Exclamation, MsgButtons::Ok);
        return Fail(buffer, length);
    }
    if (longer &&
        ui.ShowMessage(StrPrintf("Send first %d bytes of %s", static_cast<int>(limit), path.c_str()),
                       MsgIcon::Information, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return Fail(buffer, length);
    length = static_cast<uint32_t>(got);
    return true;
}

} // namespace

std::string WithCrLfLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a CR is left alone, so "A\nB" grows to four bytes while
        // "A\r\nB" stays at four.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

bool LoadMailBody(CDocumentUi& ui, std::string_view text, const std::string& path, uint32_t limit,
                  std::span<uint8_t> buffer, uint32_t& length)
{
    if (!text.empty() && !path.empty()) {
        ui.ShowMessage("Error: Edit and File are selected", MsgIcon::Exclamation, MsgButtons::Ok);
        return Fail(buffer, length);
    }
    limit = static_cast<uint32_t>(std::min<size_t>(limit, buffer.size()));
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    length = 0;

    if (!path.empty())
        return LoadFile(ui, path, limit, buffer, length);
    if (text.empty())
        return true;

    const std::string body = WithCrLfLineBreaks(text);
    size_t n = body.size();
    // Measured after the conversion, so added CRs count: 228 letters and one line feed make 230
    // bytes, over a limit of 229.
    if (n > limit) {
        if (ui.ShowMessage(StrPrintf("Send first %d bytes", static_cast<int>(limit)), MsgIcon::Information,
                           MsgButtons::OkCancel) != MsgAnswer::Ok)
            return Fail(buffer, length);
        n = limit;
    }
    std::memcpy(buffer.data(), body.data(), n);
    length = static_cast<uint32_t>(n);
    return true;
}
