// corvane-cli on Windows: the same program as tools/cli/main.cpp, on the
// Windows loop (CWin32CliLoop) and the console's Ctrl-C handler in place of
// poll(2) and signals. See --help.

#include "platform/Files.h"
#include "serial/PlatformSerialDevice.h"
#include "serial/PortDeviceMap.h"
#include "tools/cli/CliCommands.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/CliSession.h"
#include "tools/cli/Win32CliLoop.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace {

CWin32CliLoop* g_loop = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (g_loop)
            g_loop->RequestStop();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int main(int argc, char** argv)
{
    CCliOptions options;
    if (const int status = ParseCliOptions(argc, argv, options); status >= 0)
        return status;
    // The SC's bytes go through as they are (Terminal mode), and the output
    // is the Linux program's byte for byte.
    SetBinaryMode(stdin);
    SetBinaryMode(stdout);
    // There is no desktop program on Windows to take the port from: COM1,
    // unless --device names another.
    CPortDeviceMap devices;
    devices.SetDevicePath(1, options.device.empty() ? GetPlatformDefaultDevice(1) : options.device);

    CWin32CliLoop loop;
    g_loop = &loop;
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    CCliSession session(options, loop, devices.MakeFactory(), stdout, stderr);
    session.Ui().Prompts().SetShowProgress(_isatty(_fileno(stderr)) != 0);
    session.Doc().GetPort().SetNotify([&loop](uint32_t message, size_t count) { loop.Post(message, count); });
    const int status = RunCliCommand(session);
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_loop = nullptr;
    return status;
}
