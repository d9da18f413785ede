/*
 * Sorts the ports a finder has gathered, words them for display and recognises USB adapter paths
 * by their text. OrderSerialPorts ranks entries by Group, breaks ties with NaturalLess and then
 * drops repeated paths. Nothing is kept between calls.
 */
#include "serial/SerialPortFinder.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// 0 stable names, 1 ttyUSB, 2 ttyACM, 3 ttyS, 4 anything else.
int Group(const CSerialPortInfo& port)
{
    if (port.stableName)
        return 0;
    const std::string& p = port.path;
    if (p.rfind("/dev/ttyUSB", 0) == 0)
        return 1;
    if (p.rfind("/dev/ttyACM", 0) == 0)
        return 2;
    if (p.rfind("/dev/ttyS", 0) == 0)
        return 3;
    return 4;
}

// Names with their numbers in numeric order: ttyS2 before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ie = i;
            size_t je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie])))
                ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je])))
                ++je;
            const std::string na = a.substr(i, ie - i);
            const std::string nb = b.substr(j, je - j);
            // The longer run of digits counts as the larger number, so nothing is converted and
            // nothing can overflow: for ttyS2 and ttyS10 the lengths are 1 and 2, and ttyS2 goes
            // first. Leading zeros count as digits too, so 007 sorts after 10.
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // At least one name has run out here. The one with nothing left goes first, and equal names
    // give false, as the sort's strict ordering needs.
    return a.size() - i < b.size() - j;
}

} // namespace

void OrderSerialPorts(std::vector<CSerialPortInfo>& ports)
{
    std::stable_sort(ports.begin(), ports.end(), [](const CSerialPortInfo& a, const CSerialPortInfo& b) {
        const int ga = Group(a);
        const int gb = Group(b);
        return ga != gb ? ga < gb : NaturalLess(a.path, b.path);
    });
    // This must follow the sort: of several entries with one path the first stays, which is then
    // the one from the earliest group.
    std::set<std::string> seen;
    ports.erase(std::remove_if(ports.begin(), ports.end(),
                               [&](const CSerialPortInfo& p) { return !seen.insert(p.path).second; }),
                ports.end());
}

std::string DescribeSerialPort(const CSerialPortInfo& port)
{
    std::string text = port.path;
    std::string about = port.product;
    if (!port.serial.empty())
        about += (about.empty() ? "serial " : ", serial ") + port.serial;
    if (!about.empty())
        text += " - " + about;
    return text;
}

bool IsUsbAdapterPath(const std::string& path)
{
    // Only the text is looked at, so the answer is the same while the device is unplugged.
    return path.rfind("/dev/ttyUSB", 0) == 0 || path.rfind("/dev/ttyACM", 0) == 0 ||
           path.rfind("/dev/serial/by-id/usb-", 0) == 0;
}
