// SPDX-License-Identifier: GPL-3.0-or-later
/* For readers that take a file: one scratch file per fuzzing process, rewritten with each
   input and removed when the process ends. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The folder of the scratch file and its name in it.
struct FuzzScratch {
    std::string folder;
    std::string name;
    std::string fullname() const { return folder + "/" + name; }
};

// Writes the input to the scratch file, whose name ends with suffix (fixed for the process).
const FuzzScratch &fuzz_scratch_write(const uint8_t *data, size_t size, const char *suffix);
