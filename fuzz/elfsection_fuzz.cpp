// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the ELF section reader that takes a module's properties from its file without loading
   it: headers of either class and byte order, section tables and name tables whose offsets,
   counts and sizes point anywhere. The input is the whole file. A section it answers must fit
   the buffer and the file. */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell/elfsection_internal.h"

namespace {

// One scratch file for the run, rewritten for every input.
const std::string &scratch_name()
{
    static const std::string name = [] {
        std::string pattern = "/tmp/zol-elffuzz-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { unlink(scratch_name().c_str()); });
        return pattern;
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &name = scratch_name();
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    static char out[64 * 1024];
    for (size_t capacity : {sizeof out, size_t{16}}) {
        size_t got = 12345;
        if (elf_readsection(name.c_str(), ".zolprops", out, capacity, &got) == 0) {
            if (got > capacity || got > size) __builtin_trap();
        }
    }
    return 0;
}
