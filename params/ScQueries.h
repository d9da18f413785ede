#pragma once
// The text queries the program sends to the SC, and the fixed sets of them
// the flows use. A query is "$QZ" + name; the document sends each as a
// (Q)Function Command built with the text constructor (which appends CR LF),
// one packet per query, in the order of the list.

#include <string>
#include <string_view>
#include <vector>

// "$QZ" + name, for example "$QZS37".
std::string FormatQuery(std::string_view name);

// The version banner query, "$QZCHK".
std::string VersionQuery();
// The serial-port query, "$QZS43".
std::string PortQuery();
// The message and report defaults: "$QZS01" ... "$QZS08".
std::vector<std::string> DefaultsQueries();
// The 26 queries behind the parameter sheet, in the order they are sent.
std::vector<std::string> ParamQueries();
// The 16 monitor queries; the digital I/O triggers are asked for as B05 on
// an SC with two serial ports and as A05 otherwise.
std::vector<std::string> MonitorQueries(bool dualPort);
// Sent after monitor conditions were written: "$QZS18", "$QZS37", whose
// answers refresh continuous positioning and the power-down mode.
std::vector<std::string> MonitorRereadQueries();
