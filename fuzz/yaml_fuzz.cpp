// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the YAML file reader and the writer on what it reads. A file that reads is written and
   read again; the second reading must describe the same dictionary as the first. */
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/support/fuzz_scratch.h"
#include "fuzz/support/fuzz_start.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// The dictionary as JSON text, to compare two readings.
std::string json_of(t_dictionary *d)
{
    t_handle text = nullptr;
    object_method(d, gensym("serializeblob"), &text);
    std::string out = text ? std::string(*text) : std::string();
    if (text) sysmem_freehandle(text);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    const FuzzScratch &scratch = fuzz_scratch_write(data, size, ".yaml");
    static int16_t path = 0;
    if (!path && path_frompathname(scratch.folder.c_str(), &path, nullptr) != 0) __builtin_trap();
    t_dictionary *first = nullptr;
    if (dictionary_read_yaml(scratch.name.c_str(), path, &first) != ZOL_ERR_NONE) {
        if (first) __builtin_trap();
        return 0;
    }
    if (!first) __builtin_trap();
    if (dictionary_write_yaml(first, "again.yaml", path) == ZOL_ERR_NONE) {
        t_dictionary *second = nullptr;
        if (dictionary_read_yaml("again.yaml", path, &second) != ZOL_ERR_NONE || !second)
            __builtin_trap();
        const std::string before = json_of(first), after = json_of(second);
        if (before != after) {
            std::fprintf(stderr, "read:\n%s\nread again:\n%s\n", before.c_str(), after.c_str());
            __builtin_trap();
        }
        object_free(second);
    }
    object_free(first);
    return 0;
}
