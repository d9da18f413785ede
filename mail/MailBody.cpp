/*
 * Fills a caller's buffer with a mail body taken from text or from a file, asking the user before
 * sending only the start of one that is too long. LoadMailBody settles the source and bounds the
 * limit, then converts and copies text itself or hands a path to LoadFile. Each refusal, read
 * error or Cancel returns through Fail, and no state is kept between calls.
 */
#include "mail/MailBody.h"

#include "document/DocumentUi.h"
#include "packets/Formatters.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool Fail(std::span<uint8_t> buffer, uint32_t& length)
{
    // A read can fail after earlier reads have stored bytes, so the whole buffer is wiped, not
    // just the length.
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    length = 0;
    return false;
}

bool LoadFile(CDocumentUi& ui, const std::string& path, uint32_t limit, std::span<uint8_t> buffer,
              uint32_t& length)
{
    const std::string cantOpen = StrPrintf("Can't Open %s", path.c_str());
    auto cannot = [&](const std::string& why) {
        ui.ShowMessage(cantOpen + " (" + why + ")", MsgIcon::Exclamation, MsgButtons::Ok);
        return Fail(buffer, length);
    };
    std::string why;
    const int fd = OpenRegularFile(path, O_RDONLY, 0, why);
    if (fd < 0)
        return cannot(why);
    // At most limit bytes into the buffer, then one more to learn whether
    // the file is longer.
    size_t got = 0;
    bool longer = false;
    for (;;) {
        uint8_t probe = 0;
        // With limit 229, a file of exactly 229 bytes fills the buffer, the one-byte probe then
        // reads 0 and no question is asked; at 230 bytes the probe gets a byte and sets longer.
        const bool probing = got == limit;
        uint8_t* into = probing ? &probe : buffer.data() + got;
        const ssize_t n = ::read(fd, into, probing ? 1 : limit - got);
        // A signal interrupted the read before it delivered data, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first because close may overwrite errno.
            const int e = errno;
            ::close(fd);
            return cannot(std::strerror(e));
        }
        if (n == 0)
            break;
        if (probing) {
            longer = true;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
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
        // "a\nb\r\n" becomes "a\r\nb\r\n": the bare line feed gains a CR, the existing pair stays
        // as it is, and a lone CR passes unchanged.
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
    // Both the file reads and the memcpy below rely on this bound to stay inside the buffer.
    limit = static_cast<uint32_t>(std::min<size_t>(limit, buffer.size()));
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    length = 0;

    if (!path.empty())
        return LoadFile(ui, path, limit, buffer, length);
    if (text.empty())
        return true;

    const std::string body = WithCrLfLineBreaks(text);
    // Measured after conversion: 228 bytes of text with two bare line feeds count as 230 and
    // exceed a limit of 229.
    size_t n = body.size();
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
