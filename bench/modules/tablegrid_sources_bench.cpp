// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" box's outside sources: the poll and redraw of a 10,000-entry coll after a
   change (target under 20 ms: the entries walked for the grid's size and the shown cells drawn
   again), a frame of a 256 x 256 one-plane matrix in a real patcher view (target under 10 ms),
   and the signal meter's perform routine over 64 channels of 64 samples (target under 5 us per
   call, allocating nothing). The module's sources are compiled in, so the perform routine can be
   called on the box the loaded module made. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "kernel/sched/queue_internal.h"
#include "modules/vyx.tablegrid/sources.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "outside/coll_internal.h"
#include "outside/vyx_matrix_internal.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_jbox.h"

namespace {

void grid_size(t_dictionary *d)
{
    dictionary_appendlong(d, gensym("colwidth"), 30);
    dictionary_appendlong(d, gensym("rowheight"), 18);
}

struct Frame {
    Frame() : f("vyx.tablegrid", 1219, 559, grid_size, 1300, 620)
    {
        if (f.component)
            image = juce::Image(juce::Image::ARGB, f.component->getWidth(),
                                f.component->getHeight(), true);
    }
    tablegrid *grid() const
    {
        return f.box ? reinterpret_cast<tablegrid *>(jbox_get_object(f.box)) : nullptr;
    }
    void paint()
    {
        juce::Graphics g(image);
        f.component->paintEntireComponent(g, true);
    }
    void send(const char *selector, t_symbol *name)
    {
        t_atom a;
        atom_setsym(&a, name);
        typedmess(jbox_get_object(f.box), gensym(selector), 1, &a);
    }
    OneBox f;
    juce::Image image;
};

void BM_TablegridCollPollAndRedraw(benchmark::State &state)
{
    coll_initclass();
    t_atom name;
    atom_setsym(&name, gensym("zol_bench_tablegrid_coll"));
    auto *coll = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("coll"), 1, &name));
    Frame frame;
    if (!coll || !frame.f.component) {
        state.SkipWithError("no coll or no grid");
        if (coll) object_free(coll);
        return;
    }
    for (t_atom_long i = 0; i < 10000; ++i) {
        t_atom entry[3];
        atom_setlong(&entry[0], i);
        atom_setlong(&entry[1], i * 3);
        atom_setsym(&entry[2], gensym("x"));
        typedmess(coll, gensym("store"), 3, entry);
    }
    frame.send("refer", gensym("zol_bench_tablegrid_coll"));
    tablegrid *x = frame.grid();
    if (!x || x->rows != 10000) state.SkipWithError("the coll is not shown");
    frame.paint();
    t_atom changed[2];
    atom_setlong(&changed[0], 5);
    for (auto _ : state) {
        atom_setlong(&changed[1], state.iterations());
        typedmess(coll, gensym("store"), 2, changed);  // a change the poll finds
        x->cells->operations.update(x->cells);
        sched_dequeue();  // the redraw step
        frame.paint();
    }
    frame.send("deref", gensym(""));
    object_free(coll);
}
BENCHMARK(BM_TablegridCollPollAndRedraw)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridCollPollAndRedraw,
                 "< 20 ms per poll and redraw of a changed 10,000-entry coll");

void BM_TablegridMatrixPaint(benchmark::State &state)
{
    if (!vyx_engine_bind()) {
        state.SkipWithError("no video engine");
        return;
    }
    const int32_t dims[2] = {256, 256};
    t_object *m = vyx_matrix_make(gensym("zol_bench_tablegrid_matrix"), gensym("char"), 1, 2, dims);
    Frame frame;
    if (!m || !frame.f.component) {
        state.SkipWithError("no matrix or no grid");
    } else {
        frame.send("vyx_matrix", gensym("zol_bench_tablegrid_matrix"));
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
        tablegrid *x = frame.grid();
        if (!x || x->cols != 256 || x->rows != 256) state.SkipWithError("the matrix is not shown");
        frame.paint();  // the layers are made once before anything is measured
        for (auto _ : state) {
            jbox_invalidate_layer(frame.f.box, nullptr, nullptr);
            frame.paint();
        }
        frame.send("vyx_deref", gensym(""));
    }
    if (m) object_free(m);
    vyx_engine_unbind();
}
BENCHMARK(BM_TablegridMatrixPaint)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridMatrixPaint, "< 10 ms per frame of a 256 x 256 one-plane matrix");

/* A chain stand-in for the box's audio set-up alone: it answers the channel count. */
struct BenchChain {
    t_object ob;
};

t_atom_long bench_channels(BenchChain *, t_object *, t_atom_long) noexcept
{
    return 64;
}

void BM_TablegridSignalPerform(benchmark::State &state)
{
    tablegrid_sources_setup();  // this copy's meter tag, as the module's own set-up makes it
    static t_class *chain_class = [] {
        t_class *c = class_new("zol_bench_tablegrid_chain", nullptr, nullptr, sizeof(BenchChain),
                               nullptr, 0);
        class_addmethod(c, reinterpret_cast<method>(bench_channels), "getnuminputchannels",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    Frame frame;
    auto *chain = static_cast<t_object *>(object_alloc(chain_class));
    tablegrid *x = frame.grid();
    if (!x || !chain) {
        state.SkipWithError("no grid");
        if (chain) object_free(chain);
        return;
    }
    object_attr_setsym(x, gensym("signalmode"), gensym(state.range(0) ? "rms" : "peak"));
    int16_t counts[1] = {1};
    object_method(x, gensym("dsp64"), chain, counts, nullptr, nullptr, nullptr);
    std::vector<std::vector<double>> samples(64, std::vector<double>(64, 0.25));
    std::vector<double *> ins;
    for (std::vector<double> &channel : samples) ins.push_back(channel.data());
    const long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        tablegrid_perform64(&x->box.z_box.b_ob, chain, ins.data(), 64, nullptr, 0, 64, 0,
                            nullptr);
    state.counters["allocations"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    typedmess(&x->box.z_box.b_ob, gensym("deref"), 0, nullptr);
    object_free(chain);
}
BENCHMARK(BM_TablegridSignalPerform)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_TablegridSignalPerform,
                 "< 5 us per call of 64 channels x 64 samples (peak, rms), no allocation");

}  // namespace
