// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the binary atom file reader on bytes held in memory, as bf_singlefast and the binbuf
   reader see them: the header, every lead byte, numbers, names and their indices, and data
   that ends anywhere. Nothing is evaluated, so no message reaches an object. */
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_start.h"
#include "zol_binfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    t_handle h = sysmem_newhandle(size);
    if (!h) return 0;
    if (size) std::memcpy(*h, data, size);
    t_toolfile *t = toolfile_newfromhandle(h, size);
    if (t && binfile_beginread(t, 1) == 0) {
        t_atom a;
        while (binfile_readatom(&a) == 0) {
            if (a.a_type == atomtype_sym && !a.a_w.w_sym) __builtin_trap();
        }
        binfile_endread();
    } else if (t) {
        object_free(t);
    }
    sysmem_freehandle(h);
    return 0;
}
