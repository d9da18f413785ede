#pragma once
// CScsimLink: the fixed name (--link PATH) of a simulator's device, held by
// one running simulator at a time.
//
// Beside the link lies its lock file, PATH.lock, which holds the process id
// of the simulator that owns the link and stays locked (flock) for as long
// as that simulator runs. A second simulator asking for the same PATH finds
// the lock taken and is refused with the owner's process id; a link left by
// a simulator that ended without cleaning up (killed) has an unlocked lock
// file and is taken over.

#include <string>
#include <sys/types.h>

class CScsimLink {
public:
    CScsimLink() = default;
    // Releases the link.
    ~CScsimLink();

    CScsimLink(const CScsimLink&) = delete;
    CScsimLink& operator=(const CScsimLink&) = delete;

    // Takes PATH for this process and makes it a symbolic link to device.
    // False, with the reason in error, when another running simulator holds
    // PATH (the reason names its process), when PATH exists and is not a
    // symbolic link, or when the lock file or the link cannot be made.
    bool Claim(const std::string& path, const std::string& device, std::string& error);

    // Removes the link (only while it still points at this simulator's
    // device) and the lock file; no effect when nothing is claimed.
    void Release();

    bool IsClaimed() const { return m_lockFd >= 0; }

    // The lock file of a link path.
    static std::string LockPathFor(const std::string& path);

private:
    bool LockFile(const std::string& lockPath, std::string& error);
    // The refusal, naming the process that holds the path (0: unknown).
    std::string HeldMessage(pid_t owner) const;

    std::string m_path;
    std::string m_device;
    int m_lockFd = -1;
};

// The name of a running process ("corvane-scsim"), empty when it cannot be
// read.
std::string ProcessName(pid_t pid);
