#pragma once
// The device the desktop program maps COM1 to, read from its per-user
// settings file without Qt: ~/.config/NXL/Corvane.conf (or under
// $XDG_CONFIG_HOME), an INI file whose [Settings] group holds Port1_device.

#include <optional>
#include <string>

// The Port<n>_device value of the settings file text; nothing when absent.
std::optional<std::string> FindPortDevice(const std::string& iniText, int portNumber);
// The COM1 device of the desktop settings, else /dev/ttyS0.
std::string DesktopCom1Device();
