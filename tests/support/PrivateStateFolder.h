#pragma once
// PrivateStateFolder: the state folder (where untitled documents' journals
// go) of one test alone, in a temporary folder, for as long as it lives;
// the one before is put back after.

#include "support/TempDir.h"

#include <cstdlib>
#include <optional>
#include <string>

class PrivateStateFolder {
public:
    PrivateStateFolder()
    {
        if (const char* old = std::getenv(kVariable))
            m_saved = old;
        Set(m_dir.path().c_str());
    }
    ~PrivateStateFolder() { Set(m_saved ? m_saved->c_str() : nullptr); }

    PrivateStateFolder(const PrivateStateFolder&) = delete;
    PrivateStateFolder& operator=(const PrivateStateFolder&) = delete;

    // What the variable is set to, for a program started by the test.
    const std::string& Base() const { return m_dir.path(); }
    // The folder the untitled journals go into.
    std::string Journals() const { return m_dir.path() + kSubfolder; }

#ifdef _WIN32
    static constexpr const char* kVariable = "LOCALAPPDATA";
    static constexpr const char* kSubfolder = "\\Corvane";
#else
    static constexpr const char* kVariable = "XDG_STATE_HOME";
    static constexpr const char* kSubfolder = "/corvane";
#endif

private:
    static void Set(const char* value)
    {
#ifdef _WIN32
        ::_putenv_s(kVariable, value ? value : "");
#else
        if (value)
            ::setenv(kVariable, value, 1);
        else
            ::unsetenv(kVariable);
#endif
    }

    TempDir m_dir;
    std::optional<std::string> m_saved;
};
