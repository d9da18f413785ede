/*
 * Turns short names into the query texts for the SC. The single queries call FormatQuery directly,
 * while the fixed sets go through Queries, which calls it for each name and keeps the order given.
 * Nothing is stored between calls, so a caller owns the list it gets.
 */
#include "params/ScQueries.h"

namespace {

std::vector<std::string> Queries(std::initializer_list<const char*> names)
{
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const char* name : names)
        out.push_back(FormatQuery(name));
    return out;
}

} // namespace

std::string FormatQuery(std::string_view name)
{
    std::string text = "$QZ";
    text += name;
    return text;
}

std::string VersionQuery()
{
    return FormatQuery("CHK");
}

std::string PortQuery()
{
    return FormatQuery("S43");
}

std::vector<std::string> DefaultsQueries()
{
    return Queries({"S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08"});
}

std::vector<std::string> ParamQueries()
{
    return Queries({"S43", "S53", "S45", "S46", "S47", "S48", "S37", "S39", "S40",
                    "S63", "S18", "S24", "S21", "S23", "S52", "S66", "S67", "S70",
                    "S68", "S69", "S14", "S71", "S72", "S84", "S85", "S50"});
}

std::vector<std::string> MonitorQueries(bool dualPort)
{
    std::vector<std::string> out = Queries({dualPort ? "B05" : "A05"});
    // The temporary list lives until the loop ends, so its strings can be moved out. These 15
    // follow the port-dependent query.
    for (std::string& q : Queries({"B01", "B02", "M01", "S25", "S55", "S56", "S60", "S74",
                                   "S75", "S76", "S57", "S58", "S79", "S64", "S86"}))
        out.push_back(std::move(q));
    return out;
}

std::vector<std::string> MonitorRereadQueries()
{
    return Queries({"S18", "S37"});
}
