// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the compressed-text reader, with and without markers. Besides crashes and sanitizer
   reports it checks that a decoded text compresses and decodes back to itself. */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_start.h"
#include "zol_compression.h"

namespace {

void round_trip(const std::string &json)
{
    t_handle h = sysmem_newhandle(0);
    if (compression_compressjson(json.data(), json.size(), h) != 0) std::abort();
    const std::string packed = *h;
    if (compression_decompressjson(packed.data(), packed.size(), h) != 0) std::abort();
    if (std::string(*h) != json) std::abort();
    sysmem_freehandle(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (int headless = 0; headless < 2; ++headless) {
        t_handle h = sysmem_newhandle(0);
        t_zol_err rc = headless ? compression_decompressjson_headless(text.data(), text.size(), h)
                                : compression_decompressjson(text.data(), text.size(), h);
        if (rc == 0 && size < 4096) round_trip(std::string(*h));
        sysmem_freehandle(h);
    }
    compression_hasbeginmarker(text.data(), text.size());
    return 0;
}
