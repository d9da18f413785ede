/*
 * Finds the serial device for COM1 without the desktop program's own settings library.
 * DesktopCom1Device locates and reads the settings file, FindPortDevice picks the value out of its
 * text, and the built-in default path serves whenever either step yields nothing.
 */
#include "tools/cli/DesktopSettings.h"

#include "serial/PortDeviceMap.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& s)
{
    // Dropping the carriage return matters for files with CRLF ends, since getline removes only
    // the line feed.
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

} // namespace

std::optional<std::string> FindPortDevice(const std::string& iniText, int portNumber)
{
    const std::string key = "Port" + std::to_string(portNumber) + "_device";
    std::istringstream in(iniText);
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inSettings = line == "[Settings]";
            continue;
        }
        const size_t eq = line.find('=');
        // Keys outside [Settings] are ignored, and the first match decides: Port1_device =
        // "/dev/ttyS3" gives /dev/ttyS3 without the quotes.
        if (!inSettings || eq == std::string::npos || Trim(line.substr(0, eq)) != key)
            continue;
        std::string value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.empty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::string DesktopCom1Device()
{
    std::string dir;
    // An XDG_CONFIG_HOME that is set but empty counts as unset, so HOME is tried next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.config";
    if (!dir.empty()) {
        std::ifstream file(dir + "/NXL/Corvane.conf");
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            if (std::optional<std::string> device = FindPortDevice(text.str(), 1))
                return *device;
        }
    }
    return CPortDeviceMap::GetDefaultPath(1);
}
