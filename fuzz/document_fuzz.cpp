// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the document loader on what a file may hold: the first byte picks the route, the rest
   is the document. 'd': a device file (its chunks, then the patcher in its 'ptch' chunk), read
   from disk; anything else: a patcher text in memory, JSON or not, whose boxes make objects of
   the registered classes from their texts. Whatever loads is freed again. */
#include <cstdint>

#include "app/shell/loading/loaddevice_internal.h"
#include "fuzz/support/fuzz_scratch.h"
#include "fuzz/support/fuzz_start.h"
#include "zol_loader.h"
#include "zol_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    if (size < 1) return 0;
    t_object *loaded = nullptr;
    if (data[0] == 'd') {
        const FuzzScratch &scratch = fuzz_scratch_write(data + 1, size - 1, ".azod");
        static int16_t path = 0;
        if (!path && path_frompathname(scratch.folder.c_str(), &path, nullptr) != 0)
            __builtin_trap();
        loaded = loader_loaddevice(scratch.name.c_str(), path);
    } else {
        loaded = lowload_jpatcher_frombuffer(reinterpret_cast<const char *>(data + 1), size - 1);
    }
    if (loaded) object_free(loaded);
    return 0;
}
