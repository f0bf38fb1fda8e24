// SPDX-License-Identifier: GPL-3.0-or-later
/* Byte-at-a-time reading through a tool file's 512-byte buffer, the way the binary atom file
   reader walks a file: the target is 200 MB a second with toolfile_getc over a 64 MB file in
   the page cache. */
#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/support/bench_target.h"
#include "zol_path.h"
#include "zol_toolfile.h"

namespace {

constexpr size_t file_size = 64 << 20;

// A temporary file of file_size patterned bytes, removed when the holder goes.
struct PatternFile {
    char name[32] = "/tmp/zol-toolfile-XXXXXX";
    bool made = false;
    PatternFile()
    {
        int fd = mkstemp(name);
        if (fd < 0) return;
        std::string bytes(file_size, '\0');
        for (size_t i = 0; i < file_size; i++) bytes[i] = static_cast<char>(i * 31 + 7);
        made = write(fd, bytes.data(), file_size) == static_cast<ssize_t>(file_size);
        close(fd);
    }
    ~PatternFile()
    {
        std::remove(name);
    }
};

void BM_ToolfileGetc(benchmark::State &state)
{
    PatternFile file;
    if (!file.made) state.SkipWithError("no temporary file");
    for (auto _ : state) {
        if (!file.made) break;
        t_toolfile *t = toolfile_new(file.name, 0, 0);
        if (!t) {
            state.SkipWithError("cannot open");
            break;
        }
        uint32_t sum = 0;
        for (int32_t c; (c = toolfile_getc(t)) >= 0;) sum += static_cast<uint32_t>(c);
        benchmark::DoNotOptimize(sum);
        object_free(t);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file_size));
}
ZOL_BENCH_TARGET(BM_ToolfileGetc, ">= 200 MB/s (floors: BM_BareRead512Floor, BM_BareGetc512Floor)");
BENCHMARK(BM_ToolfileGetc)->Unit(benchmark::kMillisecond);

// The machine's floor for the one above: the same bytes summed straight from read() calls of
// 512 bytes, the tool file's buffer size. Where this reads under 200 MB/s, system calls on
// this machine cost more than the target allows.
void BM_BareRead512Floor(benchmark::State &state)
{
    PatternFile file;
    if (!file.made) state.SkipWithError("no temporary file");
    for (auto _ : state) {
        if (!file.made) break;
        int fd = open(file.name, O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("cannot open");
            break;
        }
        unsigned char block[512];
        uint32_t sum = 0;
        for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
            for (ssize_t i = 0; i < got; ++i) sum += block[i];
        }
        benchmark::DoNotOptimize(sum);
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file_size));
}
ZOL_BENCH_TARGET(BM_BareRead512Floor, "machine floor of BM_ToolfileGetc");
BENCHMARK(BM_BareRead512Floor)->Unit(benchmark::kMillisecond);

/* The same reads, each byte taken through a call that the compiler may not inline, the way
   toolfile_getc hands them out: what any byte-at-a-time reader over 512-byte reads costs on
   this machine. Where it reads under 200 MB/s, the target is beyond this kind of reader. */
struct BareReader {
    int fd;
    unsigned char *cursor;
    unsigned char *end;
    unsigned char block[512];
};

[[gnu::noinline]] int bare_getc(BareReader *r)
{
    if (r->cursor < r->end) return *r->cursor++;
    const ssize_t got = read(r->fd, r->block, sizeof r->block);
    if (got <= 0) return -1;
    r->cursor = r->block;
    r->end = r->block + got;
    return *r->cursor++;
}

void BM_BareGetc512Floor(benchmark::State &state)
{
    PatternFile file;
    if (!file.made) state.SkipWithError("no temporary file");
    for (auto _ : state) {
        if (!file.made) break;
        BareReader r{open(file.name, O_RDONLY), nullptr, nullptr, {}};
        if (r.fd < 0) {
            state.SkipWithError("cannot open");
            break;
        }
        uint32_t sum = 0;
        for (int c; (c = bare_getc(&r)) >= 0;) sum += static_cast<uint32_t>(c);
        benchmark::DoNotOptimize(sum);
        close(r.fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file_size));
}
ZOL_BENCH_TARGET(BM_BareGetc512Floor, "a bare byte-per-call reader, beside BM_ToolfileGetc");
BENCHMARK(BM_BareGetc512Floor)->Unit(benchmark::kMillisecond);

}  // namespace
