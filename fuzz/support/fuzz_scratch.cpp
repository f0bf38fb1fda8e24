// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/support/fuzz_scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The first call makes the folder and registers its removal; each call then refills the same file.
FuzzScratch *made = nullptr;

void remove_scratch()
{
    std::error_code ignored;
    // Takes the whole folder, so files a target wrote beside the input go too.
    if (made) std::filesystem::remove_all(made->folder, ignored);
}

}  // namespace

const FuzzScratch &fuzz_scratch_write(const uint8_t *data, size_t size, const char *suffix)
{
    if (!made) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-fuzz-XXXXXX");
        // mkdtemp fills in the X's within pattern itself, so pattern then holds the real path.
        if (!mkdtemp(pattern.data())) std::abort();
        made = new FuzzScratch{pattern, std::string("input") + suffix};
        std::atexit(remove_scratch);
    }
    FILE *f = std::fopen(made->fullname().c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return *made;
}
