// The user's texts for a serial open that failed, above all a refused
// permission: who owns the device, and what the user can do about it.

#include "serial/PosixSerialDevice.h"
#include "serial/SerialStatusText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the texts FormatOpenError builds from a CSerialOpenError, first from errors filled in by
// hand, then from a device that was really refused. The hand-made refusals describe a character
// device owned by root and vary only group, mode and membership, which decide the advice given.
// The real refusal needs the superuser: a forked child gives up its privileges, tries to open a
// file and sends the resulting text back to the test through a pipe.
CSerialOpenError Refused(const char* group, unsigned mode, bool inGroup, bool sessionHasGroup)
{
    CSerialOpenError e;
    e.status = SerialStatus::PermissionDenied;
    e.device = "/dev/ttyUSB0";
    e.access.known = true;
    e.access.characterDevice = true;
    e.access.owner = "root";
    e.access.group = group;
    e.access.mode = mode;
    e.access.user = "alice";
    e.access.userInGroup = inGroup;
    e.access.sessionHasGroup = sessionHasGroup;
    return e;
}

TEST(OpenErrorText, PermissionDeniedSaysWhoMayOpenAndWhatToDo)
{
    struct Case {
        CSerialOpenError error;
        std::string text;
    };
    const std::string head = "/dev/ttyUSB0: permission denied (owner root, group ";
    // The advice when joining the group would not help. The rule matches on ttyUSB0, the device
    // path without its directory.
    const std::string udev =
        "\nNo group of the user alice may open it: a udev rule can give the device to one (in "
        "/etc/udev/rules.d/: KERNEL==\"ttyUSB0\", GROUP=\"<group>\", MODE=\"0660\"), then add the user to that "
        "group and log in again.";
    // The mode is checked before membership matters: 0660 gives the group read and write, so the
    // advice is about joining it or logging in again. 0620 prints as crw--w----, where the group
    // can write but not read, so it ends in the udev advice just like 0600.
    const Case cases[] = {
        {Refused("dialout", 0660, false, false),
         head + "dialout, mode crw-rw----)\nThe user alice is not in the group dialout: add it (sudo adduser alice "
                "dialout), then log out and in again."},
        // Another group is named as it is; dialout is not blamed.
        {Refused("uucp", 0660, false, false),
         head + "uucp, mode crw-rw----)\nThe user alice is not in the group uucp: add it (sudo adduser alice uucp), "
                "then log out and in again."},
        {Refused("dialout", 0660, true, false),
         head + "dialout, mode crw-rw----)\nThe user alice is in the group dialout, but this session started before "
                "it was added: log out and in again."},
        // The group may not use it: membership would not help.
        {Refused("dialout", 0600, false, false), head + "dialout, mode crw-------)" + udev},
        {Refused("tty", 0620, false, false), head + "tty, mode crw--w----)" + udev},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatOpenError(c.error), c.text);
    }

    // Here access stays as constructed, so the text ends after the reason, without owner, mode or
    // advice.
    CSerialOpenError unknown;
    unknown.status = SerialStatus::PermissionDenied;
    unknown.device = "/dev/ttyS0";
    EXPECT_EQ(FormatOpenError(unknown), "/dev/ttyS0: permission denied");
}

TEST(OpenErrorText, EveryStatusHasItsReason)
{
    struct Case {
        SerialStatus status;
        const char* reason;
    };
    const Case cases[] = {
        {SerialStatus::NotFound, "device not found"},
        {SerialStatus::Busy, "busy, held by another program"},
        {SerialStatus::NotSerial, "not a serial device"},
        {SerialStatus::Unsupported, "line settings not accepted"},
        {SerialStatus::Lost, "the device was disconnected"},
        {SerialStatus::TimedOut, "timed out"},
        {SerialStatus::Closed, "not open"},
        {SerialStatus::Failed, "cannot be opened"},
    };
    for (const Case& c : cases) {
        CSerialOpenError e;
        e.status = c.status;
        e.device = "/dev/ttyS1";
        EXPECT_EQ(FormatOpenError(e), std::string("/dev/ttyS1: ") + c.reason);
        // A detail takes the place of the status's general reason, whichever status is set.
        e.detail = "230400 baud is not supported";
        EXPECT_EQ(FormatOpenError(e), "/dev/ttyS1: 230400 baud is not supported");
    }
    // An error that was never filled in gives no text at all, not even a separator.
    EXPECT_EQ(FormatOpenError(CSerialOpenError()), "");
}

// The text a user other than the superuser gets for path: opened in a child
// process that runs as that user.
std::string OpenAs(uid_t uid, gid_t gid, const std::string& path)
{
    int fds[2];
    if (::pipe(fds) < 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        // The order matters: once setuid has dropped the superuser's rights, the groups can no
        // longer be changed. Clearing the supplementary groups keeps the child from opening the
        // file through a group inherited from the test.
        if (::setgroups(0, nullptr) < 0 || ::setgid(gid) < 0 || ::setuid(uid) < 0) {
            text = "could not become the user";
        } else {
            CPosixSerialDevice device(path);
            device.Open(CLineSettings());
            text = device.GetOpenErrorText();
        }
        // The child leaves through _exit, so the copied test runner neither runs its exit handlers
        // nor flushes output buffered before the fork.
        [[maybe_unused]] const ssize_t n = ::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    // Ends at end of file, which comes only when no write end is left open; that is why the parent
    // closes its own copy first.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

TEST(OpenErrorText, AnotherUserIsToldWhatItTakes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "opening as another user needs the superuser; run as root to test the permission text";
    const passwd* nobody = ::getpwnam("nobody");
    const group* dialout = ::getgrnam("dialout");
    if (!nobody || !dialout)
        GTEST_SKIP() << "this machine has no user nobody or no group dialout";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const gid_t dialoutGid = dialout->gr_gid;

    char dir[] = "/tmp/corvane-perm-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    // mkdtemp makes the directory 0700. Without search permission for others, the child would be
    // refused at the directory instead of at the file's own mode.
    ASSERT_EQ(::chmod(dir, 0755), 0);
    const std::string ofDialout = std::string(dir) + "/ttyDialout";
    const std::string ofRoot = std::string(dir) + "/ttyRoot";
    for (const std::string& path : {ofDialout, ofRoot}) {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_EQ(::chown(ofDialout.c_str(), 0, dialoutGid), 0);
    ASSERT_EQ(::chmod(ofDialout.c_str(), 0660), 0);

    const std::string user = nobody->pw_name;
    EXPECT_EQ(OpenAs(uid, gid, ofDialout),
              ofDialout + ": permission denied (owner root, group dialout, mode -rw-rw----)\nThe user " + user +
                  " is not in the group dialout: add it (sudo adduser " + user +
                  " dialout), then log out and in again.");
    const std::string rootOnly = OpenAs(uid, gid, ofRoot);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // this way. The mode starts with a dash because this is a regular file.
    EXPECT_EQ(rootOnly.rfind(ofRoot + ": permission denied (owner root, group root, mode -rw-------)\nNo group of the "
                                      "user " + user + " may open it: a udev rule",
                             0),
              0u)
        << rootOnly;
    EXPECT_EQ(rootOnly.find("dialout"), std::string::npos) << rootOnly;

    ::unlink(ofDialout.c_str());
    ::unlink(ofRoot.c_str());
    ::rmdir(dir);
}

} // namespace
