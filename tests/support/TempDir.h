#pragma once
// TempDir: a folder of its own under the system's temporary directory for
// one test, removed with everything in it when the test is done.

#include <string>
#include <string_view>
#include <vector>

class TempDir {
public:
    // <temporary directory>/corvane-XXXXXX, made afresh.
    TempDir();
    // Owner permissions on the folder are restored first, so that a test
    // that took them away still leaves nothing behind.
    ~TempDir();

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const;
    // Writes a file of these contents in the folder; its path.
    std::string File(const std::string& name, std::string_view contents) const;

private:
    std::string m_path;
};
