#pragma once
// CAnsweringSc: a scripted SC for the tests of the parameter, monitor and
// mail flows, played over the scripted far end. It acknowledges every packet,
// answers status requests with an idle Status, answers each "$QZ" query from
// its table of values and takes every setting without changing its table,
// answering with a text that holds no item (so only what it answers to
// queries reaches the document's parameter cache).

#include "support/ScriptedFarEnd.h"

#include <map>
#include <string>
#include <vector>

class CAnsweringSc {
public:
    explicit CAnsweringSc(CScriptedFarEnd& far);

    // Parameter name ("S01", "B01", "M01") -> the answer text, for example
    // "QZS01=99\r\n". A query of a name without an entry is answered with
    // "ERROR\r\n"; "CHK" is answered with the banner.
    std::map<std::string, std::string> answers;
    std::string banner = "ROM Ver. : X3B0\r\nUSER APPL: NONE\r\nGPS Ver. : 2.10\r\n";
    // Sets answers[name] to "QZ" + name + "=" + value + CR LF.
    void SetValue(const std::string& name, const std::string& value);

    uint8_t ackCode = 0;
    // Records what arrives but sends nothing at all.
    bool silent = false;
    bool answerQueries = true;
    // Settings are answered with the setting itself when set, as an SC that
    // confirms the new value would.
    bool echoSettings = false;

    // What the DTE sent, in order.
    std::vector<std::string> queries;   // the names queried ("S01", "CHK")
    std::vector<std::string> settings;  // setting texts without "$" and CR LF ("QZS01=7")
    std::vector<std::string> commands;  // both, in one list: "?S01" for a query, "QZS01=7" for a setting
    std::vector<uint8_t> types;         // the type of every packet
    int statusRequests = 0;

    void ClearRecords();

private:
    void OnFrame(const Bytes& frame);

    CScriptedFarEnd& m_far;
    uint8_t m_seq = 0;
};
