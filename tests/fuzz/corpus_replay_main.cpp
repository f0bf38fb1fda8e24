// SPDX-License-Identifier: GPL-3.0-or-later
/* The main of a corpus replay: a fuzz target's entry point, built without the fuzzer, is fed
   every file of the target's corpus folder in name order, so past findings stay fixed in the
   ordinary sanitizer build. A crash, a sanitizer report or a broken law of the target fails the
   run; the file being fed is named first. An empty or missing folder fails too, so a wrong path
   cannot pass. A toolkit assertion or leak report fails the run as well (toolkit_faults.h). */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/support/fuzz_start.h"
#include "support/test_home.h"
#include "support/toolkit_faults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<std::filesystem::path> corpus_files(const char *folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char **argv)
{
    toolkit_faults::install();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    test_home_make();
    const std::vector<std::filesystem::path> files = corpus_files(argv[1]);
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files in %s\n", argv[1]);
        return 1;
    }
    for (const std::filesystem::path &file : files) {
        std::fprintf(stderr, "replaying %s\n", file.c_str());
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    fuzz_stop_kernel();
    std::fprintf(stderr, "replayed %zu files\n", files.size());
    return toolkit_faults::result(0);
}
