/*
 * Keeps a table of parameters, each with its syntax, defaults and current texts, and serves
 * queries and settings from it. The constructor fills the table; after that a setting runs through
 * Set, which finds the entry, has Canonical parse the text into a list of slot updates, stores
 * them and lets AnswerFor render the result. Query uses the same lookup and rendering, so an echo
 * and a later query agree. The free functions above the class code parse single tokens or field
 * lists and write them back in one fixed form. The dual-port flag affects only how serial settings
 * are read and shown.
 */
#include "tools/scsim/ScParamStore.h"

#include "packets/Formatters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

using Kind = CScParamStore::Kind;
using FieldType = CScParamStore::FieldType;
using FieldRule = CScParamStore::FieldRule;
using Param = CScParamStore::Param;

// Strips blanks and tabs only. A CR or LF inside a token stays there and makes the number parsers
// refuse it.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Comma-separated tokens; an empty text has none.
std::vector<std::string> Split(const std::string& s, char sep = ',')
{
    std::vector<std::string> out;
    if (s.empty())
        return out;
    size_t start = 0;
    // Empty tokens are kept: "1,,2" gives three tokens and "1," gives two. The number parsers
    // refuse an empty token, so a stray comma fails a numeric setting instead of being skipped.
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(Trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

std::string Join(const std::vector<std::string>& parts, const char* sep = ",")
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}

// A decimal integer with an optional sign and nothing else.
bool ParseInt(const std::string& tok, long& v)
{
    // Twelve characters can still exceed a 32-bit long. strtol then returns the limit of long,
    // which lies outside every range the callers check, so such a number is refused all the same.
    if (tok.empty() || tok.size() > 12)
        return false;
    size_t i = (tok[0] == '+' || tok[0] == '-') ? 1 : 0;
    if (i == tok.size())
        return false;
    for (size_t k = i; k < tok.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(tok[k])))
            return false;
    v = std::strtol(tok.c_str(), nullptr, 10);
    return true;
}

bool ParseIntIn(const std::string& tok, long lo, long hi, long& v)
{
    return ParseInt(tok, v) && v >= lo && v <= hi;
}

// A finite decimal real number and nothing else.
bool ParseReal(const std::string& tok, double& v)
{
    if (tok.empty())
        return false;
    // strtod alone would also take leading blanks, exponents, hexadecimal, "inf" and "nan"; this
    // filter leaves plain decimals only. Misplaced signs or points, as in "1.2.3" or "1-2", pass
    // here and fail the end check below.
    for (char c : tok)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    char* end = nullptr;
    v = std::strtod(tok.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// The text form of a time zone index 0..47: sign, hours, minutes.
std::string FormatZone(int index)
{
    // Index 23 is +0,0 and each step is half an hour, so odd indexes are whole hours. Index 41
    // gives (41 - 23) / 2 = +9,0; index 22 gives 11 - 11 = 0 and 30 minutes, hence -0,30; index 0
    // gives -11,30.
    const bool negative = index < 23;
    const int hours = negative ? 11 - index / 2 : (index - 23) / 2;
    const int minutes = index % 2 == 0 ? 30 : 0;
    return StrPrintf("%c%d,%d", negative ? '-' : '+', hours, minutes);
}

bool ParseZone(const std::string& hoursTok, const std::string& minutesTok, int& index)
{
    long h = 0, m = 0;
    if (!ParseIntIn(hoursTok, -12, 12, h) || !ParseInt(minutesTok, m) || (m != 0 && m != 30))
        return false;
    // The sign comes from the text because the number loses it for zero hours: "-0,30" must become
    // index 22, not 24. The token is not empty here, since ParseIntIn has accepted it.
    const bool negative = hoursTok[0] == '-';
    // The inverse of FormatZone. "+9,0" gives 18 + 23 = 41 and "-11,30" gives -23 + 23 = 0. The
    // hour range alone is too wide: "-12,0" gives -1 and "+12,30" gives 48, both refused by the
    // next check.
    const long i = (2 * std::labs(h) + (m == 30 ? 1 : 0)) * (negative ? -1 : 1) + 23;
    if (i < 0 || i > 47)
        return false;
    index = static_cast<int>(i);
    return true;
}

// A list of numbers lo..hi, sorted and without repeats; allowZero: the list
// "0" alone is the empty set.
bool ParseNumberSet(const std::vector<std::string>& toks, size_t from, long lo, long hi, bool allowZero,
                    std::string& out)
{
    // The set does the sorting and drops repeats, so "3,1,3" is stored as "1,3".
    std::set<long> items;
    for (size_t i = from; i < toks.size(); ++i) {
        long v = 0;
        if (!ParseInt(toks[i], v))
            return false;
        // Zero means the empty set only when it stands alone. In a longer list it falls through to
        // the range check, which refuses it because lo is 1 for both callers.
        if (v == 0 && allowZero && toks.size() - from == 1)
            break;
        if (v < lo || v > hi)
            return false;
        items.insert(v);
    }
    std::vector<std::string> parts;
    for (long v : items)
        parts.push_back(StrPrintf("%ld", v));
    out = parts.empty() && allowZero ? "0" : Join(parts);
    return true;
}

// Walks the rules and the tokens together, with pos as the next unread token, and rebuilds the
// text from the parsed values. The caller passes pos 1 to skip an entry number. out is written
// only when every rule and the final length check succeed.
bool ParseFields(const std::vector<FieldRule>& rules, const std::vector<std::string>& toks, size_t pos,
                 std::string& out)
{
    std::vector<std::string> parts;
    for (const FieldRule& f : rules) {
        switch (f.type) {
        case FieldType::Int: {
            long v = 0;
            if (pos >= toks.size() || !ParseIntIn(toks[pos++], static_cast<long>(f.lo), static_cast<long>(f.hi), v))
                return false;
            parts.push_back(StrPrintf("%ld", v));
            break;
        }
        case FieldType::Real1:
        case FieldType::SignedReal4: {
            double v = 0;
            if (pos >= toks.size() || !ParseReal(toks[pos++], v) || v < f.lo || v > f.hi)
                return false;
            if (v == 0)
                v = 0;  // no "-0"
            parts.push_back(StrPrintf(f.type == FieldType::Real1 ? "%.1f" : "%+.4f", v));
            break;
        }
        case FieldType::Zone: {
            int index = 0;
            // A zone takes two tokens, hours and minutes, so one rule can account for more than
            // one token.
            if (pos + 1 >= toks.size() || !ParseZone(toks[pos], toks[pos + 1], index))
                return false;
            pos += 2;
            parts.push_back(FormatZone(index));
            break;
        }
        case FieldType::DataSet:
        case FieldType::PortSet: {
            const bool data = f.type == FieldType::DataSet;
            // A data set needs at least one token, "0" if it is to be empty. A port set may have
            // none and is then stored as an empty text.
            if (data && pos >= toks.size())
                return false;
            std::string set;
            if (!ParseNumberSet(toks, pos, 1, data ? 8 : 7, data, set))
                return false;
            // A set takes all remaining tokens, so its rule has to be the last one in a field
            // list.
            pos = toks.size();
            parts.push_back(set);
            break;
        }
        case FieldType::Days: {
            if (pos >= toks.size())
                return false;
            const std::string& t = toks[pos++];
            if (t.empty() || t.size() > 7 || t.find_first_not_of("01") != std::string::npos)
                return false;
            // Missing leading digits count as 0: "101" is stored as "0000101", always seven
            // digits.
            parts.push_back(std::string(7 - t.size(), '0') + t);
            break;
        }
        }
    }
    // Tokens left over after the last rule refuse the whole setting.
    if (pos != toks.size())
        return false;
    out = Join(parts);
    return true;
}

// Parses the four numbers of one port. Canonical calls it once per port, so an entry number or a
// slash must already be split off.
bool ParseSerial(const std::string& text, std::string& out)
{
    const std::vector<std::string> t = Split(text);
    long baud = 0, parity = 0, stop = 0, data = 0;
    if (t.size() != 4 || !ParseIntIn(t[0], 0, 5, baud) || !ParseIntIn(t[1], 0, 2, parity) ||
        !ParseIntIn(t[2], 1, 2, stop) || !ParseIntIn(t[3], 7, 8, data))
        return false;
    out = StrPrintf("%ld,%ld,%ld,%ld", baud, parity, stop, data);
    return true;
}

FieldRule I(double lo, double hi) { return {FieldType::Int, lo, hi}; }
FieldRule R1(double lo, double hi) { return {FieldType::Real1, lo, hi}; }
FieldRule SR4(double lo, double hi) { return {FieldType::SignedReal4, lo, hi}; }
const FieldRule kZone{FieldType::Zone};
const FieldRule kData{FieldType::DataSet};

Param IntParam(int lo, int hi, int def)
{
    Param p;
    p.kind = Kind::Int;
    p.lo = lo;
    p.hi = hi;
    p.defaults = {StrPrintf("%d", def)};
    return p;
}

Param FieldsParam(std::vector<FieldRule> fields, std::string def)
{
    Param p;
    p.kind = Kind::Fields;
    p.fields = std::move(fields);
    p.defaults = {std::move(def)};
    return p;
}

// Every entry starts with the same default. The number of entries is not stored separately:
// Canonical and Value take it from the size of values.
Param IndexedParam(int first, int count, std::vector<FieldRule> fields, std::string def)
{
    Param p;
    p.kind = Kind::Indexed;
    p.first = first;
    p.fields = std::move(fields);
    p.defaults.assign(static_cast<size_t>(count), def);
    return p;
}

// For text, lo holds the exact length, with 0 meaning that only the maximum applies, and hi holds
// the maximum.
Param TextParam(int exactLength, int maxLength, std::string def)
{
    Param p;
    p.kind = Kind::Text;
    p.lo = exactLength;
    p.hi = maxLength;
    p.defaults = {std::move(def)};
    return p;
}

Param SimpleParam(Kind kind, std::vector<std::string> defaults)
{
    Param p;
    p.kind = kind;
    p.defaults = std::move(defaults);
    return p;
}

// B05 is the name of the digital I/O triggers on an SC with two serial
// ports, A05 on one with a single port; both name the same two triggers.
std::string StorageName(const std::string& name) { return name == "B05" ? "A05" : name; }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The defaults given here are stored as they are, without passing through Canonical. A new default
// must therefore already be in canonical form, such as "+35.6812" with its sign and four decimals,
// or a query would return a form that a setting never produces.
CScParamStore::CScParamStore(bool dualPort) : m_dualPort(dualPort)
{
    const struct {
        const char* name;
        int lo, hi, def;
    } ints[] = {
        {"S01", 0, 255, 130}, {"S02", 0, 1, 0},   {"S03", 0, 3, 1},     {"S04", 0, 3, 1},
        {"S05", 0, 15, 1},    {"S06", 0, 4, 2},   {"S08", 0, 15, 2},    {"S14", 0, 4, 0},
        {"S18", 0, 1, 0},     {"S21", 0, 4, 1},   {"S24", 0, 1, 1},     {"S25", 0, 1, 0},
        {"S37", 0, 1, 1},     {"S39", 0, 86400, 0}, {"S40", 0, 1, 0},   {"S45", 0, 1, 0},
        {"S46", 0, 1, 0},     {"S47", 0, 1, 1},   {"S48", 1, 7, 4},     {"S50", 0, 9999, 0},
        {"S52", 0, 100, 1},   {"S53", 0, 1, 1},   {"S60", 0, 2, 0},     {"S64", 0, 1, 0},
        {"S66", 0, 1, 0},     {"S67", 0, 1, 0},   {"S68", 0, 2, 0},     {"S69", 0, 2, 0},
        {"S70", 0, 1, 0},     {"S72", 0, 1, 0},   {"S74", 0, 1, 0},     {"S75", 0, 1, 1},
        {"S76", 0, 255, 0},   {"S79", 5, 20, 10}, {"S84", 0, 2, 0},
    };
    for (const auto& i : ints)
        Add(i.name, IntParam(i.lo, i.hi, i.def));

    Add("S07", SimpleParam(Kind::BodyType, {"0,5"}));
    Add("S23", FieldsParam({SR4(-90, 90), SR4(-180, 180)}, "+35.6812,+139.7671"));
    // Both port entries exist even with a single port. The second is merely left out of the
    // answer, so switching the dual-port flag later needs no change to the table.
    Add("S43", SimpleParam(Kind::Serial, {"4,2,1,8", "4,2,1,8"}));
    Add("S55", FieldsParam({{FieldType::PortSet}}, "1,2"));
    Add("S56", FieldsParam({R1(0, 9999), I(0, 2)}, "1.0,0"));
    Add("S57", FieldsParam({SR4(-90, 90), SR4(-180, 180), R1(0, 9999), I(0, 2)},
                           "+35.6812,+139.7671,1.0,0"));
    Add("S58", FieldsParam({I(0, 255), I(0, 2)}, "10,0"));
    Add("S63", FieldsParam({I(0, 1), kZone, I(0, 23), I(0, 59), I(0, 23), I(0, 59)}, "0,+9,0,8,0,17,0"));
    Add("S71", TextParam(4, 4, "SC01"));
    Add("S85", SimpleParam(Kind::Roaming, std::vector<std::string>(12, "0")));
    Add("S86", FieldsParam({{FieldType::Days}}, "1111111"));
    Add("M01", TextParam(0, 200, ""));
    Add("B01", IndexedParam(1, 6, {kZone, I(0, 23), I(0, 59), I(0, 30), I(0, 15), kData}, "+0,0,0,0,0,1,0"));
    Add("B02", FieldsParam({kZone, I(0, 23), I(0, 59), I(0, 44640), I(0, 30), I(0, 15), kData},
                           "+0,0,0,0,0,0,1,0"));
    Add("A05", IndexedParam(0, 2, {I(0, 3), I(0, 15), kData}, "0,1,0"));
}

void CScParamStore::Add(const std::string& name, Param p)
{
    p.values = p.defaults;
    m_params[name] = std::move(p);
}

// Only the values go back; the dual-port flag stays as it is.
void CScParamStore::ResetToDefaults()
{
    for (auto& [name, p] : m_params)
        p.values = p.defaults;
}

// Both the case folding and the B05 alias are resolved here, so callers may pass a name as the DTE
// wrote it. The pointer refers into the table and is null for an unknown name.
const CScParamStore::Param* CScParamStore::Find(const std::string& name) const
{
    auto it = m_params.find(StorageName(Upper(name)));
    return it == m_params.end() ? nullptr : &it->second;
}

bool CScParamStore::SplitCommand(const std::string& text, std::string& name, std::string& value,
                                 bool& isSetting)
{
    std::string t = text;
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n'))
        t.pop_back();
    if (t.size() < 3 || t.compare(0, 3, "$QZ") != 0)
        return false;
    // The first "=" ends the name and later ones belong to the value: "$QZM01=a=b" gives M01 and
    // "a=b".
    const size_t eq = t.find('=', 3);
    isSetting = eq != std::string::npos;
    name = Upper(Trim(t.substr(3, isSetting ? eq - 3 : std::string::npos)));
    // The value is not trimmed, because a text parameter keeps its blanks. The other kinds trim
    // each token in Split.
    value = isSetting ? t.substr(eq + 1) : std::string();
    return !name.empty();
}

// name is the name as asked, not the storage name, so a query for B05 is answered with "QZB05="
// although the values lie under A05. onlyEntry is a slot counted from 0, or -1 for all entries,
// and matters only for indexed parameters.
std::string CScParamStore::AnswerFor(const std::string& name, const Param& p, int onlyEntry) const
{
    const std::string head = "QZ" + name + "=";
    switch (p.kind) {
    case Kind::Text:
        // One terminator character: the DTE takes a text value up to, not
        // including, the last character of the answer.
        return head + p.values[0] + "\r";
    case Kind::Indexed: {
        std::string out;
        // The printed number is the slot plus first: slot 0 of B01 appears as entry 1, slot 0 of
        // A05 as entry 0.
        for (size_t i = 0; i < p.values.size(); ++i)
            if (onlyEntry < 0 || static_cast<size_t>(onlyEntry) == i)
                out += head + StrPrintf("%d,", p.first + static_cast<int>(i)) + p.values[i] + "\r\n";
        return out;
    }
    case Kind::Serial:
        return head + p.values[0] + (m_dualPort ? "/" + p.values[1] : std::string()) + "\r\n";
    case Kind::Roaming:
        return head + Join(p.values) + "\r\n";
    default:
        return head + p.values[0] + "\r\n";
    }
}

bool CScParamStore::Query(const std::string& asked, std::string& answer) const
{
    const std::string name = Upper(asked);
    const Param* p = Find(name);
    if (!p) {
        answer = "ERROR\r\n";
        return false;
    }
    answer = AnswerFor(name, *p, -1);
    return true;
}

// Only checks and converts; the table is not touched. On failure updates may already hold some
// entries, so the caller must discard it. On success it holds at least one, which Set relies on.
bool CScParamStore::Canonical(const Param& p, const std::string& value,
                              std::vector<std::pair<size_t, std::string>>& updates) const
{
    const std::vector<std::string> toks = Split(value);
    std::string out;
    switch (p.kind) {
    case Kind::Int: {
        long v = 0;
        if (toks.size() != 1 || !ParseIntIn(toks[0], p.lo, p.hi, v))
            return false;
        updates.emplace_back(0, StrPrintf("%ld", v));
        return true;
    }
    case Kind::Text:
        // Text is checked on the raw value, not on the tokens, so commas and blanks in it survive.
        if (static_cast<int>(value.size()) > p.hi || (p.lo > 0 && static_cast<int>(value.size()) != p.lo))
            return false;
        if (p.lo > 0)
            for (char c : value)
                if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'Z'))
                    return false;
        updates.emplace_back(0, value);
        return true;
    case Kind::Fields:
        if (!ParseFields(p.fields, toks, 0, out))
            return false;
        updates.emplace_back(0, out);
        return true;
    case Kind::Indexed: {
        long index = 0;
        // The first token selects the entry and the fields start at the second. For B01,
        // "2,+9,0,8,0,0,1,0" changes slot 2 - 1 = 1.
        if (toks.empty() ||
            !ParseIntIn(toks[0], p.first, p.first + static_cast<long>(p.values.size()) - 1, index) ||
            !ParseFields(p.fields, toks, 1, out))
            return false;
        updates.emplace_back(static_cast<size_t>(index - p.first), out);
        return true;
    }
    case Kind::BodyType: {
        long type = 0, aux = 0;
        if (toks.empty() || toks.size() > 2 || !ParseIntIn(toks[0], 0, 15, type) ||
            (toks.size() == 2 && !ParseIntIn(toks[1], 0, 15, aux)))
            return false;
        // The auxiliary type is kept only for types 0 and 15, as 0 if not given: "0" is stored as
        // "0,0", while "3,7" is stored as "3".
        updates.emplace_back(0, type == 0 || type == 15 ? StrPrintf("%ld,%ld", type, aux)
                                                        : StrPrintf("%ld", type));
        return true;
    }
    case Kind::Serial: {
        // With a slash the value sets both ports at once, which needs a dual-port SC. Both halves
        // must parse before either is recorded.
        const size_t slash = value.find('/');
        if (slash != std::string::npos) {
            std::string second;
            if (!m_dualPort || !ParseSerial(value.substr(0, slash), out) ||
                !ParseSerial(value.substr(slash + 1), second))
                return false;
            updates.emplace_back(0, out);
            updates.emplace_back(1, second);
            return true;
        }
        // Without a slash, an optional fifth number selects the port: "4,2,1,8,1" sets the second
        // one. With four numbers entry stays 0, the first port.
        long entry = 0;
        if (toks.size() == 5 && !ParseIntIn(toks[4], 0, m_dualPort ? 1 : 0, entry))
            return false;
        if (toks.size() < 4 || toks.size() > 5 ||
            !ParseSerial(Join({toks[0], toks[1], toks[2], toks[3]}), out))
            return false;
        updates.emplace_back(static_cast<size_t>(entry), out);
        return true;
    }
    case Kind::Roaming: {
        long entry = 0, id = 0;
        // As many tokens as entries replace the whole list; two tokens are an entry number from 0
        // and an id, so "3,20" puts 20 in the fourth place.
        if (toks.size() == p.values.size()) {
            for (size_t i = 0; i < toks.size(); ++i) {
                if (!ParseIntIn(toks[i], 0, 255, id))
                    return false;
                updates.emplace_back(i, StrPrintf("%ld", id));
            }
            return true;
        }
        if (toks.size() != 2 || !ParseIntIn(toks[0], 0, static_cast<long>(p.values.size()) - 1, entry) ||
            !ParseIntIn(toks[1], 0, 255, id))
            return false;
        updates.emplace_back(static_cast<size_t>(entry), StrPrintf("%ld", id));
        return true;
    }
    }
    return false;
}

// The lookup is repeated here instead of using Find because the entry has to be modified. name
// keeps the asked form for the answer.
bool CScParamStore::Set(const std::string& asked, const std::string& value, std::string& answer)
{
    const std::string name = Upper(asked);
    auto it = m_params.find(StorageName(name));
    if (it == m_params.end()) {
        answer = "ERROR\r\n";
        return false;
    }
    Param& p = it->second;
    std::vector<std::pair<size_t, std::string>> updates;
    if (!Canonical(p, value, updates)) {
        answer = "ERROR\r\n" + AnswerFor(name, p, -1);
        return false;
    }
    // Storing starts only after the whole value has been accepted, so a list with one bad id
    // changes nothing.
    for (auto& [slot, text] : updates)
        p.values[slot] = std::move(text);
    // An indexed setting is confirmed with the entry it changed.
    const int only = p.kind == Kind::Indexed ? static_cast<int>(updates.front().first) : -1;
    answer = AnswerFor(name, p, only);
    return true;
}

bool CScParamStore::Set(const std::string& name, const std::string& value)
{
    std::string ignored;
    return Set(name, value, ignored);
}

// A negative index means the first entry. Otherwise the index is the number the DTE uses: for B01,
// 1 is slot 0, and 0 or 7 gives an empty text.
std::string CScParamStore::Value(const std::string& name, int index) const
{
    const Param* p = Find(name);
    if (!p)
        return {};
    long slot = index < 0 ? 0 : index - (p->kind == Kind::Indexed ? p->first : 0);
    if (slot < 0 || slot >= static_cast<long>(p->values.size()))
        return {};
    return p->values[static_cast<size_t>(slot)];
}

// atoi stops at the first character that does not belong to an integer, so "10,0" gives 10 and the
// empty text of an unknown name gives 0.
int CScParamStore::IntValue(const std::string& name) const
{
    return std::atoi(Value(name).c_str());
}

std::vector<std::string> CScParamStore::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, p] : m_params)
        names.push_back(name);
    // B05 has no table entry of its own and is added by hand. It lands behind the sorted map keys,
    // hence the sort that follows.
    names.push_back("B05");
    std::sort(names.begin(), names.end());
    return names;
}
