// `corvane-cli status` end to end, the whole process as a script waits for
// it: start, option parsing, port open, the connection set-up (port query,
// version query, status request, each acknowledged and answered), the
// Status, the output, the clean close. The SC is the corvane-scsim program
// with --answer-delay 0 on a pseudo-terminal, so the line and the simulator
// answer at once.
//
// Wall time is the benchmark's time. The counter cpu_ms is the program's
// own share: the CPU time (user and system, every thread) the process used,
// which leaves out all its waiting for the line and for the simulator.

#include "ChildProcess.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <string>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

struct Scsim {
    pid_t pid = -1;
    std::FILE* out = nullptr;
    std::string device;

    bool Start(const std::string& program)
    {
        int fds[2];
        if (::pipe(fds) < 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string quiet = "--quiet", delay = "--answer-delay", zero = "0";
        char* argv[] = {const_cast<char*>(program.c_str()), quiet.data(), delay.data(), zero.data(), nullptr};
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0)
            return false;
        out = ::fdopen(fds[0], "r");
        char line[512] = {};
        if (!out || !std::fgets(line, sizeof line, out))
            return false;
        device = line;
        while (!device.empty() && device.back() == '\n')
            device.pop_back();
        return true;
    }
    ~Scsim()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (out)
            std::fclose(out);
    }
};

void BM_CliStatusWholeProcess(benchmark::State& state)
{
    const std::string bin = BenchBinDir();
    Scsim sc;
    if (!sc.Start(bin + "/corvane-scsim")) {
        state.SkipWithError("corvane-scsim did not start");
        return;
    }
    const std::string cli = bin + "/corvane-cli";
    std::string deviceOpt = "--device", statusCmd = "status", timeoutOpt = "--timeout", limit = "30";
    double cpuMs = 0;
    int failures = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(cli.c_str()), deviceOpt.data(), sc.device.data(), timeoutOpt.data(),
                        limit.data(), statusCmd.data(), nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("corvane-cli did not start");
            return;
        }
        int status = 0;
        rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
        cpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    if (failures)
        state.SkipWithError("corvane-cli status failed");
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CliStatusWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

} // namespace

BENCHMARK_MAIN();
