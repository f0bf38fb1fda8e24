// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector's questions at the sizes a large selection brings: the attribute names 100
   boxes of 150 attributes share, 10,000 changed-from-default tests with and without the
   defaults file on the search path, and the cell texts of 200 rows. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "kernel/object/attributes/attr_dirty_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/inspector/attreditor.h"
#include "ui/inspector/objectlist.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

constexpr int ATTRIBUTES = 150;

struct Wide {
    t_object ob;
    struct hashtab *obex;
    double values[ATTRIBUTES];
};

t_class *wide_class()
{
    static t_class *made = [] {
        t_class *c = class_new("zb_inspectee", nullptr, nullptr, sizeof(Wide), nullptr, 0);
        class_obexoffset_set(c, static_cast<int32_t>(offsetof(Wide, obex)));
        for (int i = 0; i < ATTRIBUTES; ++i) {
            const std::string name = "a" + std::to_string(i);
            class_addattr(c, attr_offset_new(name.c_str(), gensym("float64"), 0, nullptr,
                                             nullptr,
                                             static_cast<int32_t>(offsetof(Wide, values) +
                                                                  sizeof(double) * i)));
        }
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

std::vector<t_object *> make_wide(int n)
{
    std::vector<t_object *> made;
    for (int i = 0; i < n; ++i) made.push_back(static_cast<t_object *>(object_alloc(wide_class())));
    return made;
}

void free_all(const std::vector<t_object *> &objects)
{
    for (t_object *x : objects) object_free(x);
}

void BM_CommonAttrNames100x150(benchmark::State &state)
{
    std::vector<t_object *> boxes = make_wide(100);
    t_objectlist *list = objectlist_new(100, boxes.data());
    for (auto _ : state) {
        int32_t count = 0;
        t_symbol **names = nullptr;
        objectlist_commonattrnames(list, &count, &names);
        benchmark::DoNotOptimize(count);
        sysmem_freeptr(names);
    }
    object_free(list);
    free_all(boxes);
}
ZOL_BENCH_TARGET(BM_CommonAttrNames100x150, "under 10 ms");
BENCHMARK(BM_CommonAttrNames100x150)->Unit(benchmark::kMillisecond);

// 10k tests of a set attribute; with the argument 1 the defaults file is on the search path.
void BM_GetDirty10k(benchmark::State &state)
{
    const bool with_file = state.range(0) != 0;
    char folder[] = "/tmp/zolbench_dirtyXXXXXX";
    int16_t added = 0;
    attr_dirty_forgetdefaults();
    if (with_file && mkdtemp(folder)) {
        const std::string file = std::string(folder) + "/transform-defaults.json";
        if (FILE *out = std::fopen(file.c_str(), "w")) {
            std::fputs(R"({"zb_inspectee": {"a0": [0.5]}})", out);
            std::fclose(out);
        }
        path_buildfromname(1, gensym(folder), 0);
        char name[ZOL_PATH_MAX] = "";
        path_frompathname(folder, &added, name);
    }
    std::vector<t_object *> one = make_wide(1);
    object_attr_setfloat(one[0], gensym("a0"), 0.5);
    t_symbol *name = gensym("a0");
    for (auto _ : state) {
        int32_t dirty = 0;
        for (int i = 0; i < 10000; ++i) dirty += object_attr_getdirty(one[0], name);
        benchmark::DoNotOptimize(dirty);
    }
    free_all(one);
    attr_dirty_forgetdefaults();
    if (added) path_removepath(added);
    if (with_file) {
        std::remove((std::string(folder) + "/transform-defaults.json").c_str());
        std::remove(folder);
    }
}
ZOL_BENCH_TARGET(BM_GetDirty10k, "under 5 ms, with (1) and without (0) the defaults file");
BENCHMARK(BM_GetDirty10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct BenchInspector {
    t_object ob;
    t_inspector_rowstate state;
};

void *bench_rowstate(BenchInspector *x) noexcept
{
    return &x->state;
}

t_class *inspector_class()
{
    static t_class *made = [] {
        t_class *c = class_new("zb_inspector", nullptr, nullptr, sizeof(BenchInspector), nullptr,
                               0);
        class_addcodemethod(c, as_method(bench_rowstate), "inspector_rowstate");
        inspector_addrowmethods(c);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

void BM_CellText200Rows(benchmark::State &state)
{
    std::vector<t_object *> one = make_wide(1);
    t_objectlist *list = objectlist_new(1, one.data());
    auto *inspector = static_cast<BenchInspector *>(object_alloc(inspector_class()));
    inspector->state.rows = hashtab_new(0);
    inspector->state.inspectees = list;
    std::vector<t_attreditor *> rows;
    for (int i = 0; i < 200; ++i) {
        t_symbol *name = gensym(("a" + std::to_string(i % ATTRIBUTES)).c_str());
        if (i >= ATTRIBUTES) name = gensym(("a" + std::to_string(i - ATTRIBUTES)).c_str());
        rows.push_back(attreditor_new(&inspector->state, list, name, 1, 0));
    }
    t_symbol *columns[] = {gensym("name"), gensym("value")};
    for (auto _ : state) {
        char text[512];
        for (t_attreditor *row : rows) {
            for (t_symbol *column : columns)
                object_method(&inspector->ob, gensym("getcelltext"), column, row, text,
                              static_cast<t_ptr_int>(sizeof text));
        }
        benchmark::DoNotOptimize(text[0]);
    }
    object_free(inspector->state.rows);
    object_free(inspector);
    object_free(list);
    free_all(one);
}
ZOL_BENCH_TARGET(BM_CellText200Rows, "under 2 ms");
BENCHMARK(BM_CellText200Rows)->Unit(benchmark::kMillisecond);

}  // namespace
