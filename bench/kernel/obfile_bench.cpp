// SPDX-License-Identifier: GPL-3.0-or-later
/* Typed reads of the obfile object, as a script reads a binary file: "readint32" of a million
   big-endian values in one call, which reads, swaps and wraps each in an atom of a new atom
   array. The target is 500 MB a second of file bytes. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "kernel/files/io/obfile_internal.h"
#include "bench/support/bench_target.h"
#include "zol_atomarray.h"
#include "zol_attr.h"

namespace {

void BM_ObfileReadInt32(benchmark::State &state)
{
    const t_atom_long values = state.range(0);
    char name[] = "/tmp/zol-obfile-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string bytes(static_cast<size_t>(values) * 4, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 13 + 1);
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    obfile_initclass();
    t_atom args[2];
    atom_setsym(&args[0], gensym(name));
    atom_setsym(&args[1], gensym("read"));
    void *x = object_new_typed(gensym("nobox"), gensym("obfile"), 2, args);
    if (!written || !x || object_attr_getlong(x, gensym("isopen")) != 1) {
        state.SkipWithError("cannot open");
    } else {
        object_attr_setsym(x, gensym("byteorder"), gensym("big"));
    }
    for (auto _ : state) {
        if (!x) break;
        object_attr_setlong(x, gensym("position"), 0);
        t_atom count, rv;
        atom_setlong(&count, values);
        object_method_typed(x, gensym("readint32"), 1, &count, &rv);
        auto *array = static_cast<t_atomarray *>(atom_getobj(&rv));
        if (!array || atomarray_getsize(array) != values) {
            state.SkipWithError("short read");
            break;
        }
        object_free(array);
    }
    if (x) object_free(x);
    std::remove(name);
    state.SetBytesProcessed(state.iterations() * values * 4);
}
ZOL_BENCH_TARGET(BM_ObfileReadInt32, ">= 500 MB/s");
BENCHMARK(BM_ObfileReadInt32)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
