// SPDX-License-Identifier: GPL-3.0-or-later
/* Snapshots: writing and reading back a snapshot file of a 1 MB payload should take at most
   50 ms; capturing a patcher of 1,000 parameters into its snapshot list and restoring it at
   most 20 ms; proposing a file name in a folder of 1,000 snapshot files at most 50 ms. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "params/snapshots/snapshot_format_internal.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"
#include "zol_atom.h"
#include "zol_path.h"

namespace {

// A fresh folder under the temporary folder, removed with its files.
struct BenchFolder {
    // Stays empty when no folder could be made, and the destructor then removes nothing.
    std::string path;
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-snapbench-XXXXXX");
        // mkdtemp replaces the X characters inside pattern itself, so the string holds the real
        // folder name by the time it is copied.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchFolder()
    {
        // With an error code remove_all reports a file system failure there instead of throwing
        // out of the destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

void BM_SnapshotFileWriteRead1MB(benchmark::State &state)
{
    BenchFolder folder;
    int16_t path = 0;
    // The reader takes the folder as this path number while the writer is given its name; both
    // must mean the same folder for the read to find the file.
    path_frompathname(folder.path.c_str(), &path, nullptr);
    t_dictionary *payload = dictionary_new();
    const std::string chunk(1000, 'v');
    // 1,000 distinct keys with 1,000 characters each make 1,000,000 characters of text; a repeated
    // key would shrink the payload.
    for (int i = 0; i < 1000; ++i)
        dictionary_appendstring(payload, gensym(("key" + std::to_string(i)).c_str()), chunk.c_str());
    t_snapshotwriter *w = snapshotwriter_new(gensym("big"), gensym("bench"), "patcher", "Undefined", 0);
    snapshotwriter_addpayload(w, payload);
    // Released before the first write, so the writer has to manage without this reference to the
    // payload.
    object_free(payload);
    snapshotwriter_setfile(w, gensym("big.zolsnap"), gensym(folder.path.c_str()), -1);
    bool read = true;
    for (auto _ : state) {
        // Every turn writes the same file name, and the reader then opens that file anew. One
        // failed turn clears read for good, since the line that sets it again includes its old
        // value.
        if (snapshotwriter_writefile(w) != 0) read = false;
        t_snapshotreader *r = snapshotreader_fromfile("big.zolsnap", path);
        // The order matters: the payload is asked for only when a reader exists. The reader is
        // freed below even if an earlier turn had failed.
        read = read && r && snapshotreader_haspayload(r);
        if (r) object_free(r);
    }
    object_free(w);
    if (!read) state.SkipWithError("the file was not written or read back");
}
ZOL_BENCH_TARGET(BM_SnapshotFileWriteRead1MB, "<= 50 ms");
BENCHMARK(BM_SnapshotFileWriteRead1MB)->Unit(benchmark::kMillisecond);

// A parameter's object: its value as getvalueof and setvalueof answer it.
struct SnapValue {
    // First member, so that the pointer from object_alloc can serve as a SnapValue.
    t_object ob;
    double value;
};

t_zol_err snapvalue_get(SnapValue *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    // Reached only when atom_alloc succeeded; otherwise the caller gets the error and no value.
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err snapvalue_set(SnapValue *x, int32_t ac, t_atom *av) noexcept
{
    // An empty or null list changes nothing and is no error.
    if (ac > 0 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

t_class *snapvalue_class()
{
    // Built once on the first call and shared by all 1,000 objects.
    static t_class *c = [] {
        t_class *made = class_new("bench_snapvalue", nullptr, nullptr, sizeof(SnapValue), nullptr, 0);
        class_addmethod(made, as_method(snapvalue_get), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(snapvalue_set), "setvalueof", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_SnapshotCaptureRestore1000(benchmark::State &state)
{
    t_object *patcher = benchpatcher_new();
    param_hub_get(patcher, 1);
    std::vector<SnapValue *> values;
    std::vector<t_param_object *> records;
    for (int i = 0; i < 1000; ++i) {
        auto *v = static_cast<SnapValue *>(object_alloc(snapvalue_class()));
        // Ties the object to the patcher as its parent without creating a box for it.
        object_obex_storeflags(&v->ob, gensym("#P"), patcher, ZOL_OBJ_FLAG_REF);
        t_param_object *p = param_object_new(&v->ob);
        // The index makes the names distinct, and the name has to be in place before the record is
        // registered on the next line.
        p->parameter_longname = gensym(("snap " + std::to_string(i)).c_str());
        param_object_loadfn(p);
        values.push_back(v);
        records.push_back(p);
    }
    t_object *list = snapshotlist_get(patcher, 1);
    // The same object under its record type, needed for snapshotlist_count.
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    t_atom at;
    // Both messages get this one atom, so each turn restores the snapshot it has just captured.
    atom_setlong(&at, 0);
    for (auto _ : state) {
        // Sets the records only. The objects' own value is not touched here, so finding 0.25 there
        // at the end shows that it was delivered to them.
        for (t_param_object *p : records) p->parameter_automation_value = 0.25;
        object_method_typed(patcher, gensym("snapshot"), 1, &at, nullptr);
        object_method_typed(patcher, gensym("restore"), 1, &at, nullptr);
    }
    // Read before anything is freed. A count of 1 shows that repeated captures replaced the one
    // snapshot instead of adding another each turn.
    const bool restored = snapshotlist_count(x) == 1 && values.back()->value == 0.25;
    // Records are freed before the objects they were made for, and the patcher after the objects
    // that refer to it.
    for (t_param_object *p : records) object_free(p);
    for (SnapValue *v : values) object_free(v);
    object_free(patcher);
    if (!restored) state.SkipWithError("the values were not captured and restored");
}
ZOL_BENCH_TARGET(BM_SnapshotCaptureRestore1000, "<= 20 ms");
BENCHMARK(BM_SnapshotCaptureRestore1000)->Unit(benchmark::kMillisecond);

// The names tried first are all taken: Snap, Snap with today's date, and 998 numbered ones.
void BM_SnapshotProposeFileName1000(benchmark::State &state)
{
    BenchFolder folder;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions; January, month 0,
    // prints as 01.
    std::snprintf(date, sizeof date, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::vector<std::string> taken{"Snap.zolsnap", std::string("Snap_") + date + ".zolsnap"};
    // Numbers 1 to 998 plus the two names above make 1,000 files and leave 999 as the first free
    // number.
    for (int i = 1; i <= 998; ++i) taken.push_back(std::string("Snap_") + date + "_" + std::to_string(i) + ".zolsnap");
    // The files stay empty, as only their names have to be taken.
    for (const std::string &name : taken)
        if (std::FILE *f = std::fopen((folder.path + "/" + name).c_str(), "w")) std::fclose(f);
    t_snapshotwriter *w = snapshotwriter_new(gensym("Snap"), gensym("bench"), "patcher", "Undefined", 1);
    snapshotwriter_setfile(w, gensym(""), gensym(folder.path.c_str()), -1);
    t_symbol *proposed = nullptr;
    // Proposing creates no file here, so each turn has to get past the same taken names.
    for (auto _ : state) proposed = snapshotwriter_proposefilename(w);
    object_free(w);
    if (!proposed || std::string(proposed->s_name) != std::string("Snap_") + date + "_999.zolsnap")
        state.SkipWithError("no free name was proposed");
}
ZOL_BENCH_TARGET(BM_SnapshotProposeFileName1000, "<= 50 ms");
BENCHMARK(BM_SnapshotProposeFileName1000)->Unit(benchmark::kMillisecond);

}  // namespace
