/*
 * Turns the program's arguments into a CCliOptions. ParseCliOptions declares the options and
 * subcommands with CLI11 and binds them to fields, so the parse itself fills the structure. Fixed
 * choices such as the baud rate are refused here, while the number ranges of the Mail options are
 * left to the commands. Several subcommands share a field, so o.command and o.action, set after
 * the parse, decide how it is to be read.
 */
#include "tools/cli/CliOptions.h"

#include "serial/PlatformSerialDevice.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace {

// The two parts are joined by the compiler, so the build has to define CORVANE_VERSION as a string
// literal.
const char kVersion[] = "corvane-cli " CORVANE_VERSION;

// These lists are checked later by CheckRecipients, not here. Report and globalgram do not use
// them: each declares its own --to, a single number kept in o.orInd.
void AddSendOptions(CLI::App& cmd, CCliOptions& o, bool withRecipients)
{
    if (withRecipients) {
        cmd.add_option("--to", o.to, "primary recipient: an O/R address, or an O/R indicator 0 ... 15")->required();
        cmd.add_option("--cc", o.cc, "copied recipient");
        cmd.add_option("--bcc", o.bcc, "blind recipient");
    }
}

} // namespace

// Returns -1 when a command is to be run, otherwise the exit status to end with: after help or the
// version, or on a usage error.
int ParseCliOptions(int argc, const char* const* argv, CCliOptions& o)
{
    CLI::App app{"corvane-cli: the Corvane DTE without a window. Every command opens the port, runs the "
                 "connection set-up as the desktop program does, does its work and closes the port.",
                 "corvane-cli"};
    app.set_version_flag("--version", kVersion);
    app.footer("Commands: status, watch, send message|report|globalgram, params get|set, monitor get|set, "
               "ibqueue [delete REF], terminal; `corvane-cli help COMMAND` gives a command's options.\n"
               "Message boxes are lines on standard error with the desktop's texts; a question is answered "
               "Cancel unless --yes is given (so a receive journal that --document's file left after a kill "
               "is kept aside, not recovered, without --yes).\n"
               "Exit status: 0 done; 1 usage error or a value refused (nothing sent); 2 the port could not be "
               "opened or went away; 3 the SC did not answer or refused; 4 timeout; 5 a document or log file "
               "could not be read or written.");
    // Exactly one command has to be given; none at all is a parse error.
    app.require_subcommand(1);
    // Lets the general options stand after the command, as in "status --json". Subcommands inherit
    // this setting when they are created, so it has to come before the first add_subcommand.
    app.fallthrough();

    // The platform's default device is only put into the help text here; it is not stored in
    // o.device.
    app.add_option("--device", o.device, "serial device (default: the COM1 device of the desktop settings, else " +
                                             GetPlatformDefaultDevice(1) + ")");
    // A value outside the list fails the parse and so ends in kExitUsage before any port is
    // opened.
    app.add_option("--baud", o.baud, "baud rate")->check(CLI::IsMember({300, 600, 1200, 2400, 4800, 9600}));
    app.add_option("--data-bits", o.dataBits, "data bits")->check(CLI::IsMember({7, 8}));
    app.add_option("--parity", o.parity, "parity")->check(CLI::IsMember({"none", "odd", "even"}));
    app.add_option("--stop-bits", o.stopBits, "stop bits")->check(CLI::IsMember({1, 2}));
    app.add_option("--flow", o.flow, "flow control (the port runs without)")->check(CLI::IsMember({"none"}));
    app.add_option("--document", o.document, "open this document first and save the session into it at the end");
    app.add_option("--log", o.log, "write the traffic log to this file");
    // The option is kept in a variable because the value alone cannot tell a default from the same
    // number typed by the user; RunWatch needs to know which it was.
    auto* timeout = app.add_option("--timeout", o.timeoutSeconds,
                                   "overall limit in seconds (default 120; watch: only when given)")
                        ->check(CLI::PositiveNumber);
    app.add_flag("--json", o.json, "machine-readable output");
    app.add_flag("--quiet", o.quiet, "no notices or progress");
    // The exclusion makes giving both --yes and --no a usage error, so neither silently wins.
    auto* yes = app.add_flag("--yes", o.yes, "answer OK to the questions (retry, send a shortened body)");
    app.add_flag("--no", o.no, "answer Cancel to the questions (the default)")->excludes(yes);

    auto* status = app.add_subcommand("status", "one Status after set-up: the status bar and every field");
    auto* watch = app.add_subcommand("watch", "stay connected, poll, acknowledge and file everything; "
                                              "SIGINT/SIGTERM end it");
    watch->add_option("--for", o.forSeconds, "end after this many seconds")->check(CLI::PositiveNumber);
    watch->add_flag("--until-idle", o.untilIdle, "end when nothing is left to send or to deliver");

    auto* send = app.add_subcommand("send", "compose and submit as the Mail dialogs do");
    send->require_subcommand(1);
    auto* message = send->add_subcommand("message", "Mail > Message");
    AddSendOptions(*message, o, true);
    message->add_option("--subject", o.subject, "subject, at most 80 characters");
    auto* body = message->add_option("--body", o.body, "body text");
    // Text and file cannot be combined, but both may be left out; RunSend then passes empty
    // strings for them.
    message->add_option("--body-file", o.bodyFile, "file holding the body")->excludes(body);
    // No range check is attached to this and the following number options: RunSend checks them and
    // words the refusals like the dialogs.
    message->add_option("--ack", o.ack, "acknowledgment level 0 ... 4 (default: the SC's)");
    message->add_option("--priority", o.priority, "0 non-urgent ... 3 special delivery (default: the SC's)");
    message->add_option("--polled", o.polled, "0 transfer immediately, 1 queued to be polled");
    message->add_option("--gwy", o.gwy, "gateway id 0 ... 255 (default: the desired gateway)");
    message->add_option("--body-type", o.bodyType, "80, 32 or 14 (default: the SC's)");
    // RunSend compares the value only with "delivered"; otherwise it stops waiting at the
    // acceptance.
    message->add_option("--wait", o.wait, "accepted or delivered")->check(CLI::IsMember({"accepted", "delivered"}));
    auto* report = send->add_subcommand("report", "Mail > Report");
    report->add_option("--to", o.orInd, "O/R indicator 0 ... 255 (default: the SC's)");
    // Takes exactly six values, so five or seven fail the parse; RunSend then checks that each
    // fits a byte.
    report->add_option("--data", o.userData, "the six user data bytes, 0 ... 255 each")->expected(6);
    report->add_option("--gwy", o.gwy, "gateway id 0 ... 255");
    report->add_option("--polled", o.polled, "0 or 1");
    report->add_option("--wait", o.wait, "accepted or delivered")->check(CLI::IsMember({"accepted", "delivered"}));
    auto* gram = send->add_subcommand("globalgram", "Mail > Global Gram");
    gram->add_option("--to", o.orInd, "O/R indicator 0 ... 15 (default: the SC's)");
    // Has its own variable because the exclusion on the next line must name this subcommand's
    // --body, not the one of message.
    auto* gbody = gram->add_option("--body", o.body, "body text, at most 229 bytes");
    gram->add_option("--body-file", o.bodyFile, "file holding the body")->excludes(gbody);
    gram->add_option("--gwy", o.gwy, "gateway id 0 ... 255");
    gram->add_option("--wait", o.wait, "accepted or delivered")->check(CLI::IsMember({"accepted", "delivered"}));

    auto* params = app.add_subcommand("params", "the SC's parameters (Tool > Parameter Settings)");
    params->require_subcommand(1);
    // o.args serves params, monitor, ibqueue delete and help alike, since only one of them can be
    // parsed in a run. For get it may stay empty, which prints everything.
    params->add_subcommand("get", "read and print NAME=VALUE")->add_option("NAME", o.args, "settings to print");
    params->add_subcommand("set", "check, write what differs, read back")
        ->add_option("NAME=VALUE", o.args, "settings to write")
        ->required();
    auto* monitor = app.add_subcommand("monitor", "the monitor conditions (Tool > Monitor)");
    monitor->require_subcommand(1);
    monitor->add_subcommand("get", "read and print NAME=VALUE")->add_option("NAME", o.args, "settings to print");
    monitor->add_subcommand("set", "check, write what differs, read back")
        ->add_option("NAME=VALUE", o.args, "settings to write")
        ->required();
    // Unlike params and monitor, this command does not require a subcommand: without one it lists
    // the queue, and delete is the only action.
    auto* ibqueue = app.add_subcommand("ibqueue", "the SC's IB Queue after set-up");
    ibqueue->add_subcommand("delete", "delete an entry as the desktop does")
        ->add_option("REF", o.args, "the entry's mha reference number")
        ->required();
    auto* terminal = app.add_subcommand("terminal", "Terminal mode: standard input to the SC, its text to "
                                                    "standard output; end of input leaves it");
    auto* help = app.add_subcommand("help", "help for a command");
    help->add_option("COMMAND", o.args, "command (and subcommand: help send message)");

    // CLI11 also reports --help and --version by throwing. exit prints the text and returns 0 for
    // those; its other codes are all mapped to kExitUsage so that they cannot be mistaken for this
    // program's own statuses.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitDone : kExitUsage;
    }
    if (help->parsed()) {
        // help send message: the options of the innermost command named.
        CLI::App* target = &app;
        // Goes one level down for each word: "help send message" moves from the program to send
        // and then to message, and prints that one's options. Without words the target stays the
        // program itself.
        for (const std::string& name : o.args) {
            CLI::App* next = nullptr;
            // The empty filter lists all declared subcommands; a call without arguments would give
            // only those that were parsed.
            for (CLI::App* sub : target->get_subcommands({}))
                if (sub->get_name() == name && sub != help)
                    next = sub;
            if (!next) {
                std::cerr << "corvane-cli: no command " << name << "\n";
                return kExitUsage;
            }
            target = next;
        }
        std::cout << target->help();
        return kExitDone;
    }
    o.timeoutGiven = timeout->count() > 0;
    // Here only the parsed subcommands are visited, so "params get" gives the command "params" and
    // the action "get". A command without an inner one leaves o.action alone.
    for (CLI::App* sub : app.get_subcommands()) {
        o.command = sub->get_name();
        for (CLI::App* inner : sub->get_subcommands())
            o.action = inner->get_name();
    }
    (void)status;
    (void)terminal;
    (void)ibqueue;
    // Negative, so it cannot be confused with the exit statuses, which start at 0.
    return -1;
}
