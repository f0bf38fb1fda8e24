// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" box's messages, the module loaded by class name as a document loads it:
   "dump" of 100,000 cells into a receiver that counts them, "set all 7" on 100 x 100, reading
   a text file of 100,000 cell lines, and how many symbols the one-symbol output mode adds while
   it streams cells. */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_object.h"

namespace tablegrid_messages_bench {

t_atom atom_from(const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    return a;
}

/* Counts the lists it is sent. */
struct Counter {
    t_object ob;
    long lists;
};

void counter_list(Counter *x, t_symbol *, long, t_atom *)
{
    ++x->lists;
}

t_class *counter_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_tablegrid_counter", nullptr, nullptr, sizeof(Counter),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(counter_list), "list", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A patcher with one grid box of the size, loaded from its text; freed with the struct. */
struct Grid {
    Grid(int cols, int rows)
    {
        const std::string text = R"({ "patcher" : { "boxes" : [ { "box" : { "id" : "obj-1",
            "zolclass" : "vyx.tablegrid", "patching_rect" : [ 0, 0, 200, 200 ], "cols" : )" +
                                 std::to_string(cols) + R"(, "rows" : )" + std::to_string(rows) +
                                 R"( } } ], "lines" : [ ] } })";
        patcher =
            jpatcher_load_frombuffer("grid.zolpat", 0, text.c_str(), text.size(), 0, nullptr);
        t_object *box = patcher ? static_cast<t_object *>(
                                      object_attr_getobj(patcher, gensym("firstobject")))
                                : nullptr;
        grid = box ? jbox_get_object(box) : nullptr;
        if (!grid) return;
        counter = static_cast<Counter *>(object_alloc(counter_class()));
        outlet_add(outlet_nth(grid, 0), counter);
    }
    ~Grid()
    {
        if (grid && counter) outlet_rm(outlet_nth(grid, 0), counter);
        if (patcher) object_free(patcher);
        if (counter) object_free(counter);
    }
    Grid(const Grid &) = delete;
    Grid &operator=(const Grid &) = delete;
    void send(const char *selector, std::initializer_list<t_atom> atoms)
    {
        typedmess(grid, gensym(selector), static_cast<int32_t>(atoms.size()),
                  const_cast<t_atom *>(atoms.begin()));
    }
    /* Cell (col, row) holds base plus its place as one number, or as a float a quarter more
       when fraction is set. */
    void fill(int cols, int rows, bool fraction = false, long base = 0)
    {
        for (int col = 0; col < cols; ++col)
            for (int row = 0; row < rows; ++row) {
                const long v = base + col * rows + row;
                send("set", {integer(col), integer(row),
                             fraction ? real(static_cast<double>(v) + 0.25) : integer(v)});
            }
    }
    static t_atom integer(long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        return a;
    }
    static t_atom real(double f)
    {
        t_atom a;
        atom_setfloat(&a, f);
        return a;
    }
    t_object *patcher = nullptr;
    t_object *grid = nullptr;
    Counter *counter = nullptr;
};

void BM_TablegridDump(benchmark::State &state)
{
    Grid g(100, 1000);
    if (!g.grid) {
        state.SkipWithError("no grid box");
        return;
    }
    g.fill(100, 1000);
    for (auto _ : state) {
        g.counter->lists = 0;
        g.send("dump", {});
        if (g.counter->lists != 100000) {
            state.SkipWithError("the dump missed cells");
            break;
        }
    }
}
BENCHMARK(BM_TablegridDump)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridDump, "< 150 ms per dump of 100,000 cells into a counting receiver");

void BM_TablegridSetAll(benchmark::State &state)
{
    Grid g(100, 100);
    if (!g.grid) {
        state.SkipWithError("no grid box");
        return;
    }
    for (auto _ : state) g.send("set", {atom_from("all"), Grid::integer(7)});
}
BENCHMARK(BM_TablegridSetAll)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridSetAll, "< 50 ms per \"set all 7\" on 100 x 100");

void BM_TablegridReadFile(benchmark::State &state)
{
    Grid g(100, 1000);
    if (!g.grid) {
        state.SkipWithError("no grid box");
        return;
    }
    g.fill(100, 1000);
    char name[] = "/tmp/zol_tablegrid_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    g.send("write", {atom_from(name)});
    for (auto _ : state) g.send("read", {atom_from(name)});
    std::remove(name);
}
BENCHMARK(BM_TablegridReadFile)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridReadFile, "< 1 s per read of a 100,000-line file");

/* Every distinct cell text under outmode 2 is a new symbol that stays: the growth of the first
   dump of 10,000 cells of values not seen before is reported, not judged; the timed dumps then
   stream the same texts again. */
void BM_TablegridSymbolGrowth(benchmark::State &state)
{
    Grid g(100, 100);
    if (!g.grid) {
        state.SkipWithError("no grid box");
        return;
    }
    static long base = 0;  // new values in every run of the function
    base += 10000;
    g.fill(100, 100, true, base);
    object_attr_setlong(g.grid, gensym("outmode"), 2);
    const t_atom_long before = symbol_countall();
    g.send("dump", {});
    const t_atom_long added = symbol_countall() - before;
    const long outputs = g.counter->lists;
    for (auto _ : state) g.send("dump", {});
    state.counters["symbols_added"] = static_cast<double>(added);
    state.counters["symbols_per_output"] =
        outputs ? static_cast<double>(added) / static_cast<double>(outputs) : 0.0;
}
BENCHMARK(BM_TablegridSymbolGrowth)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridSymbolGrowth,
                 "reported: symbols added by a first outmode 2 dump of 10,000 new cells");

}  // namespace tablegrid_messages_bench
