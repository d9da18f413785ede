/*
 * Hands the command to the shell with both output streams redirected to files, waits for it to end
 * and reads the files back.
 */
#include "support/ShellCommand.h"

#include "support/FileContents.h"

#include <cstdlib>
#include <sys/wait.h>

CommandResult RunCommand(const std::string& commandLine, const TempDir& dir)
{
    const std::string out = dir / "stdout", err = dir / "stderr";
    const std::string cmd = commandLine + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    CommandResult r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}
