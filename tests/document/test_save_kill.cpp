// A save killed at any moment: a child process saves a large document over an
// older one and is killed with SIGKILL at a random moment of the save, again
// and again. The file is always the old or the new document, whole and
// loadable, and the new file a killed save leaves behind is gone once the
// next save has finished.

#include "document/DocumentFile.h"
#include "packets/Archive.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRounds = 300;

// count Receive Log packets of size bytes, each one's bytes and time from seed.
CDocumentFileData MakeDocument(int count, uint32_t size, uint8_t seed)
{
    CDocumentFileData d;
    d.mhaRefNum = seed;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<CPkt>(0x05, 0x0C, size);
        for (uint32_t k = 5; k + 2 < size; ++k)
            p->SetByte(k, static_cast<uint8_t>(seed + i + k));
        p->SetChecksum();
        d.receiveLog.push_back(std::move(p));
        d.rcvLogRecords.emplace_back(static_cast<uint32_t>(1700000000 + seed + i));
    }
    return d;
}

Bytes Store(CDocumentFileData& d)
{
    CArchive ar;
    SerializeDocumentFile(ar, d);
    return ar.TakeBuffer();
}

// Saves data to path in a child process; its pid. The child exits 0 when the
// save succeeded.
pid_t StartSave(const std::string& path, CDocumentFileData& data)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        _exit(SaveDocumentFile(path, data, error) ? 0 : 1);
    }
    return pid;
}

// The pid in the name of a save's new file (".doc.crv.saving-PID-N"), or 0.
long SaverOf(const std::string& entry)
{
    const std::string prefix = ".doc.crv.saving-";
    if (entry.rfind(prefix, 0) != 0)
        return 0;
    return std::strtol(entry.c_str() + prefix.size(), nullptr, 10);
}

TEST(SaveKilled, TheFileIsAlwaysTheOldOrTheNewDocumentAndLeftoversGoWithTheNextSave)
{
    TempDir dir;
    const std::string path = dir / "doc.crv";
    CDocumentFileData older = MakeDocument(200, 120, 1);
    CDocumentFileData newer = MakeDocument(1500, 200, 2);  // about 300 kB
    const Bytes oldBytes = Store(older);
    const Bytes newBytes = Store(newer);

    // Both documents load; the file is checked against their bytes below.
    for (const Bytes* bytes : {&oldBytes, &newBytes}) {
        WriteFile(path, *bytes);
        CDocumentFileData loaded;
        std::string error;
        ASSERT_TRUE(LoadDocumentFile(path, loaded, error)) << error;
        ASSERT_EQ(loaded.receiveLog.size(), bytes == &oldBytes ? 200u : 1500u);
    }

    // How long a whole save takes here (the quickest of a few): the kills
    // are spread over it.
    long saveUs = 0;
    for (int i = 0; i < 5; ++i) {
        WriteFile(path, oldBytes);
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t timed = StartSave(path, newer);
        int status = 0;
        ASSERT_EQ(waitpid(timed, &status, 0), timed);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const long us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - t0).count();
        saveUs = i == 0 ? us : std::min(saveUs, us);
    }

    std::mt19937 rng(20261218);
    std::uniform_int_distribution<long> delay(0, saveUs + saveUs / 4);
    std::set<long> killedSinceLastSave;
    int keptOld = 0, gotNew = 0, finished = 0, leftovers = 0, status = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        WriteFile(path, oldBytes);
        const pid_t pid = StartSave(path, newer);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool completed = WIFEXITED(status);
        if (completed) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed";
            ++finished;
            killedSinceLastSave.clear();
        } else {
            killedSinceLastSave.insert(pid);
        }

        const Bytes now = ReadFile(path);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "a file of " << now.size() << " bytes";
        (now == oldBytes ? keptOld : gotNew)++;

        // Only the killed saves since the last finished one may have left
        // their new file; a finished save leaves the folder tidy.
        for (const std::string& entry : dir.Entries()) {
            if (entry == "doc.crv")
                continue;
            ++leftovers;
            EXPECT_TRUE(killedSinceLastSave.count(SaverOf(entry))) << entry;
        }
        if (completed) {
            EXPECT_EQ(dir.Entries(), std::vector<std::string>{"doc.crv"});
        }
    }
    // And a save in this process tidies up after the last killed one.
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, older, error)) << error;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"doc.crv"});
    EXPECT_EQ(ReadFile(path), oldBytes);

    std::printf("%d saves killed at random moments (a whole save takes %ld us): %d kept the old "
                "document, %d had put the new one in place, %d finished before the kill; %d "
                "leftover new files seen, each gone after the next save\n",
                kRounds, saveUs, keptOld, gotNew, finished, leftovers);
}

} // namespace
