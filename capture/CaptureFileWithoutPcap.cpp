// The capture file functions of a build without libpcap (Windows): every
// call fails and says why, so that the programs still build and run
// without pcap captures.

#include "capture/CaptureFile.h"

namespace {

const char kNoPcap[] = "pcap captures are not available in this build (it has no libpcap)";

} // namespace

bool FormatCapture(const std::vector<CaptureRecord>&, std::string&, std::string& error)
{
    error = kNoPcap;
    return false;
}

bool WriteCaptureFile(const std::string&, const std::vector<CaptureRecord>&, std::string& error)
{
    error = kNoPcap;
    return false;
}

bool ReadCaptureFile(const std::string&, const std::function<void(const CaptureRecord&)>&,
                     const std::function<void(const CaptureProblem&)>&, std::string& error)
{
    error = kNoPcap;
    return false;
}
