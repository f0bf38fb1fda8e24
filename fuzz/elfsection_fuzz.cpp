// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the ELF section reader that takes a module's properties from its file without loading
   it: headers of either class and byte order, section tables and name tables whose offsets,
   counts and sizes point anywhere. The input is the whole file. A section it answers must fit
   the buffer and the file. */
#include <cstdint>

#include "app/shell/system/elfsection_internal.h"
#include "fuzz/support/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string file = fuzz_scratch_write(data, size, ".zxt64").fullname();
    static char out[64 * 1024];
    for (size_t capacity : {sizeof out, size_t{16}}) {
        size_t got = 12345;
        if (elf_readsection(file.c_str(), ".zolprops", out, capacity, &got) == 0) {
            if (got > capacity || got > size) __builtin_trap();
        }
    }
    return 0;
}
