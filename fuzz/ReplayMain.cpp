// Replays files through a fuzz target's LLVMFuzzerTestOneInput without
// fuzzing, for `make test`: every argument is a file or a folder, searched
// recursively; every regular file is one input. Built with the ordinary
// compiler, so the same inputs run in the optimised and the sanitizer builds.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace fs = std::filesystem;

namespace {

bool Replay(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that the sanitizers see any
    // read past its end.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    uint8_t* data = exact.empty() ? nullptr : exact.data();
    LLVMFuzzerTestOneInput(data, exact.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    long count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                ok = Replay(f) && ok;
                ++count;
            }
        } else {
            ok = Replay(arg) && ok;
            ++count;
        }
    }
    std::fprintf(stderr, "replayed %ld inputs\n", count);
    if (count == 0) {
        std::fputs("no inputs found\n", stderr);
        return 1;
    }
    return ok ? 0 : 1;
}
