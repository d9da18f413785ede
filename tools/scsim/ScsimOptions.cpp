/*
 * Turns the command line of the simulator into a CScsimOptions and supplies the version and help
 * texts. ParseScsimOptions walks the arguments once, writing network and timing values into the
 * embedded config and the link path, start faults and output switches into the options themselves.
 * Numbers go through ParseScsimInt and gateway lists through ParseScsimGateways, which uses the
 * same number check for each id. The start faults have no effect until ApplyStartFaults hands them
 * to a constructed CSimulatedSc, so it has to be called after parsing and after construction.
 */
#include "tools/scsim/ScsimOptions.h"

#include "tools/scsim/ScsimCommands.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdlib>

namespace {

// One day, 86,400,000 ms: the upper limit for the delay and retransmit options. It still fits a
// 32-bit long.
constexpr long kMaxMs = 24L * 3600 * 1000;

} // namespace

// Stricter than strtol alone: the text is checked character by character first, and out is written
// only on success, so a caller's earlier value survives a refusal.
bool ParseScsimInt(const std::string& text, long lo, long hi, long& out)
{
    // Twelve characters are enough for the ranges used here and keep absurdly long input away from
    // the conversion.
    if (text.empty() || text.size() > 12)
        return false;
    // Only digits pass, with a minus sign allowed in first place when something follows it. This
    // shuts out what strtol would quietly accept: leading blanks, a plus sign, and trailing text
    // as in "12ms".
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1))
            return false;
    // strtol sets errno on overflow but does not clear it on success, so a leftover value would
    // make a good number look bad. Where long has 32 bits, twelve digits can still overflow.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

// Splits at commas and appends one gateway per id. For "130,131" the first comma is at 3, giving
// "130"; start becomes 4, no further comma is found, and "131" is the last item. On failure out
// keeps the ids read before the bad one.
bool ParseScsimGateways(const std::string& text, std::vector<ScGateway>& out)
{
    // Cleared first, so a list replaces what was there, including a default, and "none" leaves it
    // empty.
    out.clear();
    if (text == "none")
        return true;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long id = 0;
        // An empty item fails the number check, so an empty text, "130," and "130,,131" are all
        // refused. The size test stops the list at 255 gateways. Repeated ids are not filtered
        // out.
        if (!ParseScsimInt(item, 0, 255, id) || out.size() >= 255)
            return false;
        out.push_back(ScGateway{static_cast<uint8_t>(id), 0});
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// Options are applied in order, so a later one overrides an earlier one of the same name, and
// fields not mentioned keep what out held on entry. On failure, out may already carry the options
// read before the bad one.
bool ParseScsimOptions(const std::vector<std::string>& args, CScsimOptions& out, std::string& error)
{
    CSimulatedSc::Config& c = out.config;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Options without a value.
        if (name == "--help" || name == "-h") {
            // Parsing goes on after --help and --version, so a wrong argument further along still
            // makes the whole command line fail.
            out.help = true;
            continue;
        }
        if (name == "--version") { out.version = true; continue; }
        if (name == "--quiet") { out.quiet = true; continue; }
        if (name == "--numbered") { c.numbered = true; continue; }
        if (name == "--dual-port") { c.dualPort = true; continue; }
        if (name == "--no-gps") { c.gpsPresent = false; continue; }
        if (name == "--no-satellite-response") { c.outcome.satelliteResponse = false; continue; }
        if (name == "--silent") { out.silent = true; continue; }

        // Every name here needs its own branch in the chain below. A name with no branch would
        // take its value and silently do nothing with it.
        static const char* const kWithValue[] = {
            "--link", "--retransmit", "--max-transmissions", "--answer-delay", "--rom", "--gps-version",
            "--user-app", "--satellites", "--gateways", "--queued-ib", "--queued-ob", "--send-delay",
            "--gwy-delay", "--recipient-delay", "--gwy-status", "--recipient-status", "--ignore",
            "--lose-acks", "--buffer-unavailable",
        };
        // Checked before looking for a value, so an unknown option in last place is reported as
        // unknown and not as lacking a value.
        if (std::find(std::begin(kWithValue), std::end(kWithValue), name) == std::end(kWithValue)) {
            error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument " + name;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "option " + name + " needs a value";
            return false;
        }
        // Advancing i takes the value out of the loop, so it is not read as an option itself. It
        // may start with a dash: "--queued-ib -1" reaches the range check and is refused there.
        const std::string& value = args[++i];
        long n = 0;
        // Leaves the number in n, or fills error with the permitted range and returns false. Each
        // branch must return at once on false, since n then still holds 0 and not the user's
        // value.
        auto number = [&](long lo, long hi) {
            if (ParseScsimInt(value, lo, hi, n))
                return true;
            error = "option " + name + ": " + value + " is not a number from " + std::to_string(lo) + " to " +
                    std::to_string(hi);
            return false;
        };
        if (name == "--link") {
            // An empty linkPath means that no link is wanted, so an empty value here would
            // silently drop the request.
            if (value.empty()) {
                error = "option --link needs a path";
                return false;
            }
            out.linkPath = value;
        } else if (name == "--retransmit") {
            if (!number(100, kMaxMs)) return false;
            c.retransmitMs = n;
        } else if (name == "--max-transmissions") {
            if (!number(1, 100)) return false;
            c.maxTransmissions = static_cast<int>(n);
        } else if (name == "--answer-delay") {
            if (!number(0, kMaxMs)) return false;
            c.answerDelayMs = n;
        } else if (name == "--rom") {
            c.romVersion = value;
        } else if (name == "--gps-version") {
            c.gpsVersion = value;
        } else if (name == "--user-app") {
            // Both fields are needed: the version banner shows the name only when userAppPresent
            // is set, and NONE otherwise.
            c.userAppPresent = true;
            c.userAppName = value;
        } else if (name == "--satellites") {
            if (!number(0, 255)) return false;
            // The range 0 to 255 was enforced just above, so the narrowing cast loses nothing; the
            // status options below rely on the same check.
            c.satellitesInView = static_cast<uint8_t>(n);
        } else if (name == "--gateways") {
            if (!ParseScsimGateways(value, c.gateways)) {
                error = "option --gateways: " + value + " is not a list of gateway ids 0 to 255, or none";
                return false;
            }
        } else if (name == "--queued-ib") {
            if (!number(0, 255)) return false;
            c.initialQueuedIb = static_cast<int>(n);
        } else if (name == "--queued-ob") {
            if (!number(0, 255)) return false;
            c.initialQueuedOb = static_cast<int>(n);
        } else if (name == "--send-delay") {
            if (!number(0, kMaxMs)) return false;
            c.sendDelayMs = n;
        } else if (name == "--gwy-delay") {
            if (!number(0, kMaxMs)) return false;
            c.gwyDelayMs = n;
        } else if (name == "--recipient-delay") {
            if (!number(0, kMaxMs)) return false;
            c.recipientDelayMs = n;
        } else if (name == "--gwy-status") {
            if (!number(0, 255)) return false;
            c.outcome.gwyStatus = static_cast<uint8_t>(n);
        } else if (name == "--recipient-status") {
            if (!number(0, 255)) return false;
            c.outcome.recipientStatus = static_cast<uint8_t>(n);
        } else if (name == "--ignore") {
            // The fault counts stay in the options and not in the config, because they are set on
            // the simulated SC after it has been built.
            if (!number(0, 1000000)) return false;
            out.ignoreDte = static_cast<int>(n);
        } else if (name == "--lose-acks") {
            if (!number(0, 1000000)) return false;
            out.loseAcks = static_cast<int>(n);
        } else if (name == "--buffer-unavailable") {
            if (!number(0, 1000000)) return false;
            out.bufferUnavailable = static_cast<int>(n);
        }
    }
    return true;
}

// The literals around CORVANE_VERSION are joined by the compiler, so the macro has to expand to a
// string literal and not to a bare number.
std::string ScsimVersion()
{
    return "corvane-scsim (Corvane) " CORVANE_VERSION "\n";
}

// Counts of 0 are skipped, which leaves the counters of sc as they are. Silence can be combined
// with the counted faults: while it lasts, incoming bytes are dropped before they become packets,
// so the counts are not used up.
void ApplyStartFaults(const CScsimOptions& options, CSimulatedSc& sc)
{
    if (options.ignoreDte)
        sc.IgnoreDtePackets(options.ignoreDte);
    if (options.loseAcks)
        sc.LoseAcks(options.loseAcks);
    if (options.bufferUnavailable)
        sc.AnswerBufferUnavailable(options.bufferUnavailable);
    if (options.silent)
        sc.SetSilent(true);
}

// The defaults in parentheses are written by hand, so a changed default in the config must be
// changed here as well, and so must the range or meaning of an option. The commands come from
// ScsimCommandHelp, which keeps their description in one place.
std::string ScsimUsage()
{
    return "Usage: corvane-scsim [OPTION ...]\n"
           "\n"
           "Plays a simulated SC on a new pseudo-terminal until it is interrupted (SIGINT or\n"
           "SIGTERM). The first line of the output is the device for the DTE to open; after it,\n"
           "every packet received and sent is printed as the decoder shows it, and every event\n"
           "of the simulated SC as a line starting with '#'. The device stays usable from one\n"
           "DTE session to the next. A pseudo-terminal has no modem lines: the DTE sees\n"
           "clear-to-send and carrier detect on.\n"
           "\n"
           "  --link PATH                also make PATH a symbolic link to the device\n"
           "                             (removed on exit; refused while another\n"
           "                             simulator holds PATH, whose lock file PATH.lock\n"
           "                             names that simulator's process)\n"
           "  --quiet                    print no packets, only events and replies\n"
           "  -h, --help                 this text\n"
           "  --version                  the program's version\n"
           "\n"
           "Link:\n"
           "  --numbered                 numbered mode: start byte 0x06, sequence numbers\n"
           "  --retransmit MS            repeat an unacknowledged packet after MS (5000)\n"
           "  --max-transmissions N      give a packet up after N transmissions (6)\n"
           "  --answer-delay MS          from a request to its answer (0)\n"
           "\n"
           "The SC:\n"
           "  --dual-port                two serial ports: S43 answers with both\n"
           "  --rom VERSION              ROM version in the version banner (X3B0)\n"
           "  --no-gps                   no GPS receiver\n"
           "  --gps-version VERSION      GPS version in the banner (2.10)\n"
           "  --user-app NAME            a user application of this name\n"
           "\n"
           "The network:\n"
           "  --satellites N             satellites in view (2)\n"
           "  --gateways ID,...|none     gateways in view (130)\n"
           "  --queued-ib N              inbound reports held at start (0)\n"
           "  --queued-ob N              outbound messages waiting at start (0)\n"
           "  --send-delay MS            a submission leaves the SC after MS at the head of\n"
           "                             the inbound queue, with a satellite in view (3000)\n"
           "  --gwy-delay MS             then the gateway answers after MS (4000)\n"
           "  --recipient-delay MS       then the recipient answers after MS (6000)\n"
           "  --no-satellite-response    no System Response from the satellite\n"
           "  --gwy-status N             the gateway's answer: 15 Ack; 0, 1 or 10 Nack (15)\n"
           "  --recipient-status N       the recipient's answer, likewise (15)\n"
           "\n"
           "Faults from the start:\n"
           "  --ignore N                 neither acknowledge nor handle the next N DTE packets\n"
           "  --lose-acks N              handle the next N DTE packets but send no\n"
           "                             acknowledgment\n"
           "  --buffer-unavailable N     refuse the next N packets with \"Buffer unavailable\"\n"
           "  --silent                   answer and send nothing (until \"silent off\")\n"
           "\n" +
           ScsimCommandHelp() +
           "\n"
           "Exit status: 0 when stopped by a signal; 1 when no pseudo-terminal can be made,\n"
           "the --link PATH is refused, or the pseudo-terminal fails; 2 when the command line\n"
           "is wrong.\n";
}
