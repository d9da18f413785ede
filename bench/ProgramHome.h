#pragma once
// A home of its own for each desktop program a benchmark starts: its
// settings, data, receive journal and the single-instance lock in a
// temporary folder (removed at the end), off screen, so that it neither meets
// the user's running copy nor leaves anything behind.

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class CProgramHome {
public:
    // Under $TMPDIR (or /tmp), or under base when one is given.
    explicit CProgramHome(const std::string& base = {})
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = (base.empty() ? std::string(tmp && *tmp ? tmp : "/tmp") : base) + "/corvane-bench-home-XXXXXX";
        if (!::mkdtemp(m_path.data())) {
            m_path.clear();
            return;
        }
        for (const char* sub : {"runtime", "config", "data", "state"})
            ::mkdir(Path(sub).c_str(), 0700);
    }
    ~CProgramHome()
    {
        if (m_path.empty())
            return;
        const std::string command = "rm -rf '" + m_path + "'";
        if (std::system(command.c_str()) != 0)
            return;
    }
    CProgramHome(const CProgramHome&) = delete;
    CProgramHome& operator=(const CProgramHome&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

    // The environment the program runs in ("NAME=VALUE" each).
    std::vector<std::string> Environment() const
    {
        return {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + Path("runtime"),
                "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data"),
                "XDG_STATE_HOME=" + Path("state")};
    }

private:
    std::string m_path;
};
