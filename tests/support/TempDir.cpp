/*
 * Makes a folder under a fresh name and deletes it with its contents at the end. If none can be
 * made, the running test gets a failure and the path stays empty, which tells the destructor to
 * delete nothing.
 */
#include "support/TempDir.h"

#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // A name nobody has: create_directory fails on one that exists.
    static std::atomic<unsigned> counter{0};
    const unsigned seed = std::random_device{}();
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    // A folder that already exists gives false without an error, so the next number is tried; a
    // real error sets ec and ends the loop.
    for (int attempt = 0; attempt < 100 && !ec; ++attempt) {
        char name[32];
        // Seed 1a2b3c4d and counter 5 give corvane-1a2b3c4d0005.
        std::snprintf(name, sizeof name, "corvane-%08x%04x", seed, counter++ & 0xffffu);
        const fs::path candidate = base / name;
        if (fs::create_directory(candidate, ec)) {
            m_path = candidate.generic_string();
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder in " << base << ": " << ec.message();
}

TempDir::~TempDir()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::vector<std::string> TempDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_path))
        names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TempDir::File(const std::string& name, std::string_view contents) const
{
    const std::string path = *this / name;
    WriteText(path, contents);
    return path;
}
