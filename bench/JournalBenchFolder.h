#pragma once
// Where the benchmarks' documents keep their receive journal: a folder of
// their own under $TMPDIR (or /tmp), on the disk, so that every note is a
// real write and fdatasync. A benchmark without a journal turns it off on the
// document (SetUntitledJournal).

#include <cstdlib>
#include <string>
#include <unistd.h>

class CJournalBenchFolder {
public:
    CJournalBenchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-bench-state-XXXXXX";
        if (!::mkdtemp(m_path.data()))
            m_path.clear();
        ::setenv("XDG_STATE_HOME", m_path.c_str(), 1);
    }
    ~CJournalBenchFolder()
    {
        std::string command = "rm -rf '" + m_path + "'";
        if (!m_path.empty() && std::system(command.c_str()) != 0)
            return;
    }

private:
    std::string m_path;
};
