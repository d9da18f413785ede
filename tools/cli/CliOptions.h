#pragma once
// The command line of corvane-cli: global options, the command and its
// arguments, read with CLI11.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Exit statuses.
constexpr int kExitDone = 0;
constexpr int kExitUsage = 1;
constexpr int kExitPort = 2;
constexpr int kExitSc = 3;
constexpr int kExitTimeout = 4;
constexpr int kExitFile = 5;

struct CCliOptions {
    // Global options.
    std::string device;                 // empty: the desktop's COM1 device
    std::optional<uint32_t> baud;       // 300 ... 9600
    std::optional<int> dataBits;        // 7, 8
    std::optional<std::string> parity;  // none, odd, even
    std::optional<int> stopBits;        // 1, 2
    std::string flow = "none";
    std::string document;
    std::string log;
    double timeoutSeconds = 120;
    bool timeoutGiven = false;
    bool json = false;
    bool quiet = false;
    bool yes = false;
    bool no = false;

    // The command: status, watch, send, params, monitor, ibqueue, terminal.
    std::string command;
    // send: message, report, globalgram; params and monitor: get, set;
    // ibqueue: delete.
    std::string action;
    // params/monitor: names or NAME=VALUE; ibqueue delete: the reference.
    std::vector<std::string> args;

    // watch
    std::optional<double> forSeconds;
    bool untilIdle = false;

    // send
    std::vector<std::string> to, cc, bcc;
    std::optional<std::string> subject;
    std::optional<std::string> body;
    std::optional<std::string> bodyFile;
    std::optional<int> ack;
    std::optional<int> priority;
    std::optional<int> polled;
    std::optional<int> gwy;
    std::optional<int> orInd;           // report and GlobalGram: --to
    std::optional<int> bodyType;
    std::optional<int> servType;
    std::vector<int> userData;
    std::string wait = "accepted";
};

// Reads argv. Returns -1 when the command is to run; otherwise the exit
// status, after printing the help, the version or the usage error.
int ParseCliOptions(int argc, const char* const* argv, CCliOptions& out);
