// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading text with line-break conversion, the way documents and text files are loaded: the
   target is 200 MB a second, from a file in the page cache and from memory, for text with
   breaks of all three kinds every 40 bytes or so. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/support/bench_target.h"
#include "zol_charset.h"
#include "zol_path.h"
#include "zol_sysfile.h"

namespace {

// Repeats four lines, 119 bytes in all, that end in CRLF, LF, CR and CRLF, then cuts the result to
// exactly size bytes. For 65,536 bytes that is 550 full rounds (65,450 bytes), the first two
// lines, and 21 bytes of the third, so the text may end mid-line.
std::string sample_text(size_t size)
{
    static const char *const lines[] = {"#N vpatcher 10 59 610 459;\r\n",
                                        "#P newex 40 100 45 196617 metro 250;\n",
                                        "#P message 40 60 30 196617 bang;\r",
                                        "#P connect 0 0 1 0;\r\n"};
    std::string text;
    // The loop overshoots size by less than one line (the longest has 37 bytes), so 64 spare bytes
    // rule out a reallocation.
    text.reserve(size + 64);
    for (size_t i = 0; text.size() < size; i++) text += lines[i % 4];
    text.resize(size);
    return text;
}

void BM_ReadTextFileFromDisk(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    // A writable array, since mkstemp puts the real name in place of the X's; the opens and the
    // final remove use it.
    char name[] = "/tmp/zol-readtext-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string text = sample_text(size);
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("short write");
    }
    close(fd);
    charset_initclass();
    // One handle serves all rounds, so it is made and freed outside the timed loop.
    t_handle h = sysmem_newhandle(0);
    for (auto _ : state) {
        t_sysfile *f = nullptr;
        // Opening and closing are timed along with the read. A failed open breaks out, so the
        // handle and the file are still cleaned up below.
        if (path_opensysfile(name, 0, &f, 1) != 0) {
            state.SkipWithError("cannot open");
            break;
        }
        sysfile_readtextfile(f, h, 0, ZOL_TEXT_BREAK_LF | ZOL_TEXT_TERMINATE);
        benchmark::DoNotOptimize(*h);
        sysfile_close(f);
    }
    sysmem_freehandle(h);
    std::remove(name);
    // Counts source bytes, before conversion changes the length.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
ZOL_BENCH_TARGET(BM_ReadTextFileFromDisk, ">= 200 MB/s");
BENCHMARK(BM_ReadTextFileFromDisk)->Arg(64 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadTextFileFromMemory(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    // Has to outlive the loop, as each round opens this same buffer.
    std::string text = sample_text(size);
    charset_initclass();
    t_handle h = sysmem_newhandle(0);
    for (auto _ : state) {
        t_sysfile *f = nullptr;
        sysfile_openptrsize(text.data(), text.size(), 0, &f);
        // Converts to CRLF, so lone LF and CR breaks grow by a byte, where the disk run shortens
        // CRLF to LF.
        sysfile_readtextfile(f, h, 0, ZOL_TEXT_BREAK_CRLF);
        benchmark::DoNotOptimize(*h);
        sysfile_close(f);
    }
    sysmem_freehandle(h);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
ZOL_BENCH_TARGET(BM_ReadTextFileFromMemory, ">= 200 MB/s");
BENCHMARK(BM_ReadTextFileFromMemory)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
