/*
 * Interprets one line of console text as an order to the simulated SC. RunScsimCommand splits the
 * line into words, picks the branch by the first one, checks the arguments and only then calls the
 * simulator. The result is true with an optional message in reply, or false with the reason there.
 * Free text is cut from the original line instead of being joined from the words, so its inner
 * spacing survives.
 */
#include "tools/scsim/ScsimCommands.h"

#include "packets/Formatters.h"
#include "tools/scsim/ScsimOptions.h"
#include "tools/scsim/SimulatedSc.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Splits at white space, runs of it included, so a blank line gives an empty list.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The text after the command word, without the blanks around it.
std::string RestOf(const std::string& line, const std::string& command)
{
    // The command is the first word of the line, so the first match is the command itself even if
    // the text repeats it. "message  Hi  there" yields "Hi  there", with both inner blanks kept.
    size_t pos = line.find(command);
    pos = pos == std::string::npos ? line.size() : pos + command.size();
    const size_t first = line.find_first_not_of(" \t", pos);
    if (first == std::string::npos)
        return {};
    const size_t last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

bool ParseHexByte(const std::string& text, uint8_t& out)
{
    // strtol would read an empty string as 0 with nothing left over, so that case has to be
    // refused before the call.
    if (text.empty() || text.size() > 2)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 16);
    // A leftover character means the text was not all hex: "4g" stops at g. The sign test is
    // needed because strtol takes "-1" as a number.
    if (*end != '\0' || v < 0 || v > 255)
        return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// Only the exact lower-case words count; for other text out keeps its value.
bool ParseOnOff(const std::string& text, bool& out)
{
    if (text == "on") {
        out = true;
        return true;
    }
    if (text == "off") {
        out = false;
        return true;
    }
    return false;
}

// Uses the first configured gateway, or 130 when none is configured, the same id ScObMessage has
// by default.
uint8_t GatewayForDelivery(const CSimulatedSc& sc)
{
    const auto& gateways = sc.GetConfig().gateways;
    return gateways.empty() ? 130 : gateways.front().id;
}

} // namespace

std::string ScsimCommandHelp()
{
    // This list is kept by hand beside the branches of RunScsimCommand, so a new command or a
    // changed default has to be entered in both.
    return "Commands on standard input, one per line:\n"
           "  message [TEXT]             hold an OB message (body TEXT) for the DTE to fetch\n"
           "  ggram [TEXT]               hold a GlobalGram carrying TEXT\n"
           "  usercmd [XX ...]           hold a User Command with up to five data bytes (hex)\n"
           "  sats N                     satellites in view\n"
           "  gateways ID,...|none       gateways in view\n"
           "  ignore N                   neither acknowledge nor handle the next N DTE packets\n"
           "  lose-acks N                send no acknowledgment for the next N DTE packets\n"
           "  buffer-unavailable N       refuse the next N packets with \"Buffer unavailable\"\n"
           "  corrupt                    damage the checksum of the SC's next packet\n"
           "  corrupt-ack                damage the SC's next acknowledgment\n"
           "  repeat                     send the SC's next packet twice\n"
           "  unknown [XX]               send a packet of an unknown type (hex, 42)\n"
           "  silent on|off              answer and send nothing / speak again\n"
           "  numbered on|off            numbered or unnumbered mode\n"
           "  state                      the queues and the network as the SC sees them\n"
           "  help                       this list\n"
           "The end of standard input does not stop the simulator.\n";
}

// An empty reply with a true result means there is nothing to report, as after a blank line or
// "sats 4". Argument errors return before the simulator is called, so a refused line leaves it
// unchanged.
bool RunScsimCommand(CSimulatedSc& sc, const std::string& line, std::string& reply)
{
    // Clears the text of an earlier command, since several branches set no reply.
    reply.clear();
    const std::vector<std::string> w = Words(line);
    if (w.empty())
        return true;
    const std::string& command = w[0];
    // Lets a branch set the reason and return false in one statement.
    auto fail = [&](const std::string& why) {
        reply = why;
        return false;
    };
    // Wants exactly one argument. The upper bound of 1000000 keeps the later casts from long to
    // int free of loss.
    auto count = [&](long& n) {
        return w.size() == 2 && ParseScsimInt(w[1], 0, 1000000, n);
    };
    long n = 0;
    bool on = false;

    if (command == "help") {
        reply = ScsimCommandHelp();
    } else if (command == "message") {
        ScObMessage m;
        m.gwyId = GatewayForDelivery(sc);
        const std::string text = RestOf(line, command);
        // Without text the default body of ScObMessage stays.
        if (!text.empty())
            m.body = text;
        sc.DeliverMessage(m);
    } else if (command == "ggram") {
        std::string text = RestOf(line, command);
        if (text.empty())
            text = "GlobalGram";
        // The reference number lives as long as the process and is shared by all calls: the first
        // GlobalGram gets 0, and after 255 it starts again at 0.
        static uint8_t refNum = 0;
        sc.DeliverGlobalGram(GatewayForDelivery(sc), refNum++, 0, std::vector<uint8_t>(text.begin(), text.end()));
    } else if (command == "usercmd") {
        // Sent when the command stands alone; arguments replace the whole set rather than its
        // first bytes.
        std::vector<uint8_t> data = {1, 2, 3, 4, 5};
        if (w.size() > 1) {
            // Six words are the command and five data bytes.
            if (w.size() > 6)
                return fail("usercmd takes at most five data bytes");
            data.clear();
            // All bytes are parsed before the delivery, so "usercmd 0A zz" fails without sending
            // the 0A.
            for (size_t i = 1; i < w.size(); ++i) {
                uint8_t b = 0;
                if (!ParseHexByte(w[i], b))
                    return fail("usercmd: " + w[i] + " is not a hex byte");
                data.push_back(b);
            }
        }
        sc.DeliverUserCommand(GatewayForDelivery(sc), data);
    } else if (command == "sats") {
        // The range limit makes the cast to uint8_t below exact.
        if (w.size() != 2 || !ParseScsimInt(w[1], 0, 255, n))
            return fail("sats N: N from 0 to 255");
        sc.SetSatellitesInView(static_cast<uint8_t>(n));
    } else if (command == "gateways") {
        std::vector<ScGateway> gateways;
        // The list has to be a single word: "gateways 1, 130" splits into three words and is
        // refused, while "gateways 1,130" has the expected two.
        if (w.size() != 2 || !ParseScsimGateways(w[1], gateways))
            return fail("gateways ID,...|none: ids from 0 to 255");
        sc.SetGateways(gateways);
    } else if (command == "ignore") {
        if (!count(n))
            return fail("ignore N");
        sc.IgnoreDtePackets(static_cast<int>(n));
        reply = StrPrintf("the next %ld DTE packets are ignored", n);
    } else if (command == "lose-acks") {
        if (!count(n))
            return fail("lose-acks N");
        sc.LoseAcks(static_cast<int>(n));
        reply = StrPrintf("the next %ld acknowledgments are lost", n);
    } else if (command == "buffer-unavailable") {
        if (!count(n))
            return fail("buffer-unavailable N");
        sc.AnswerBufferUnavailable(static_cast<int>(n));
        reply = StrPrintf("the next %ld packets are refused with Buffer unavailable", n);
    } else if (command == "corrupt") {
        sc.CorruptNextPacket();
        reply = "the next packet of the SC is damaged";
    } else if (command == "corrupt-ack") {
        sc.CorruptNextAck();
        reply = "the next acknowledgment is damaged";
    } else if (command == "repeat") {
        sc.RepeatNextPacket();
        reply = "the next packet of the SC is sent twice";
    } else if (command == "unknown") {
        uint8_t type = 0x42;
        // One word alone keeps 0x42. The size test comes first, so w[1] is read only when it
        // exists. The type is not compared with the known ones here, so "unknown 0C" passes on
        // 0x0C.
        if (w.size() > 2 || (w.size() == 2 && !ParseHexByte(w[1], type)))
            return fail("unknown [XX]: a packet type in hex");
        sc.SendUnknownPacket(type);
    } else if (command == "silent") {
        if (w.size() != 2 || !ParseOnOff(w[1], on))
            return fail("silent on|off");
        sc.SetSilent(on);
    } else if (command == "numbered") {
        if (w.size() != 2 || !ParseOnOff(w[1], on))
            return fail("numbered on|off");
        sc.SetNumbered(on);
        reply = on ? "numbered mode" : "unnumbered mode";
    } else if (command == "state") {
        const ScStatusFields s = sc.CurrentStatus();
        // The text stops after "gateways" without a blank, because " none" and each id bring their
        // own. A full reply reads "numbered mode, silent; satellites in view 4, gateways 1 130;
        // inbound queue 0, outbound held 2, waiting to be sent 1".
        reply = StrPrintf("%s mode%s; satellites in view %u, gateways", sc.IsNumbered() ? "numbered" : "unnumbered",
                          sc.IsSilent() ? ", silent" : "", static_cast<unsigned>(s.satInView));
        if (s.gateways.empty())
            reply += " none";
        for (const ScGateway& g : s.gateways)
            AppendPrintf(reply, " %u", static_cast<unsigned>(g.id));
        AppendPrintf(reply, "; inbound queue %zu, outbound held %zu, waiting to be sent %zu", sc.InboundQueueSize(),
                     sc.HeldOutboundCount(), sc.PendingTransmitCount());
    } else {
        // The first word is compared exactly, so "Help" or "msg" also ends here.
        return fail("unknown command " + command + " (help lists them)");
    }
    return true;
}
