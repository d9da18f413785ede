#pragma once
// The simulated SC's parameters: every parameter the DTE reads or writes
// with the text commands "$QZ" + name (a query) and "$QZ" + name + "=" +
// value (a setting), each held as the canonical text the SC answers with.
//
// A setting is checked against the parameter's syntax and ranges and stored
// in canonical form (integers as "%d", positions with explicit signs, data
// item lists sorted, ...), so a later query reads back what the DTE's answer
// parser understands. A refused setting leaves the stored value alone.
//
// Answer forms (one packet's text):
//   simple value       QZS37=1 CR LF
//   text value         QZS71=SC01 CR, QZM01=text CR: one terminator character,
//                      which the DTE drops from a text value
//   appointed times    QZB01=1,<condition> CR LF ... QZB01=6,<condition> CR LF
//   I/O triggers       QZA05=0,<trigger> CR LF QZA05=1,<trigger> CR LF (or B05)
//   serial ports       QZS43=4,2,1,8 CR LF, or QZS43=4,2,1,8/4,2,1,8 CR LF on
//                      an SC with two serial ports
//   roaming gateways   QZS85=g1,...,g12 CR LF
//   anything refused   ERROR CR LF, then the current value's answer when the
//                      name is known

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CScParamStore {
public:
    explicit CScParamStore(bool dualPort = false);

    // Every parameter back to the SC's factory defaults.
    void ResetToDefaults();

    void SetDualPort(bool dualPort) { m_dualPort = dualPort; }
    bool IsDualPort() const { return m_dualPort; }

    // Splits a command text "$QZ" + name [+ "=" + value] (trailing CR and LF
    // ignored) into its upper-cased name and value. False when the text is
    // not a "$QZ" command.
    static bool SplitCommand(const std::string& text, std::string& name, std::string& value,
                             bool& isSetting);

    // Names are not case-sensitive.
    // The answer text to the query of name; false (and "ERROR" CR LF) for a
    // name the SC does not know.
    bool Query(const std::string& name, std::string& answer) const;

    // Stores a setting; answer = the new value's answer text (the SC echoes
    // what it now holds). False when refused: answer = "ERROR" CR LF and,
    // for a known name, the current value's answer.
    bool Set(const std::string& name, const std::string& value, std::string& answer);
    bool Set(const std::string& name, const std::string& value);

    // The canonical value text of name, or of one entry of an indexed
    // parameter (B01: 1..6; A05/B05: 0..1; S43: 0..1; S85: 0..11). Empty for
    // an unknown name or index.
    std::string Value(const std::string& name, int index = -1) const;
    // The integer a value starts with (0 when none), as the DTE reads it.
    int IntValue(const std::string& name) const;

    // Every queryable name, in ascending order.
    std::vector<std::string> Names() const;

    // How a value is read and written back.
    enum class Kind {
        Int,       // one integer within lo .. hi
        Text,      // verbatim text of at most hi characters (S71: four digits or capitals)
        Fields,    // comma-separated fields, see FieldRule
        Indexed,   // "index," + fields; entries first .. first + count - 1
        BodyType,  // S07: type, and the auxiliary type for types 0 and 15
        Serial,    // S43: baud, parity, stop bits, data bits, per serial port
        Roaming,   // S85: twelve gateway ids, set one at a time as "entry,id"
    };
    enum class FieldType { Int, Real1, SignedReal4, Zone, DataSet, PortSet, Days };
    struct FieldRule {
        FieldType type;
        double lo = 0;
        double hi = 0;
    };
    struct Param {
        Kind kind = Kind::Int;
        int lo = 0;
        int hi = 0;
        int first = 0;  // first entry number of an indexed parameter
        std::vector<FieldRule> fields;
        std::vector<std::string> defaults;
        std::vector<std::string> values;  // one per entry
    };

private:
    void Add(const std::string& name, Param p);
    const Param* Find(const std::string& name) const;
    std::string AnswerFor(const std::string& name, const Param& p, int onlyEntry) const;
    // The entries a setting of value changes (slot in values, canonical
    // text), or false when it is refused.
    bool Canonical(const Param& p, const std::string& value,
                   std::vector<std::pair<size_t, std::string>>& updates) const;

    bool m_dualPort;
    std::map<std::string, Param> m_params;
};
