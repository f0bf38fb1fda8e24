// SPDX-License-Identifier: GPL-3.0-or-later
/* Fills as painting meets them: one fill dictionary decoded and set as a context's source over
   a box (target under 3 us, as every paint decodes again), first from the dictionary itself,
   then read from an object's fill attribute under its lock; and 1,000 gradient rectangles of
   an object's fill painted with jgraphics_attr_fillrect into a 1000 x 1000 surface (target
   under 20 ms). */
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

#include "bench/support/bench_target.h"
#include "graphics/context/jfill.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"

namespace {

t_dictionary *gradient_fill()
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    t_atom c1[4], c2[4];
    const double red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        atom_setfloat(c1 + i, red[i]);
        atom_setfloat(c2 + i, blue[i]);
    }
    dictionary_appendatoms(d, gensym("color1"), 4, c1);
    dictionary_appendatoms(d, gensym("color2"), 4, c2);
    dictionary_appendatoms(d, gensym("color"), 4, c2);
    dictionary_appendfloat(d, gensym("angle"), 270);
    dictionary_appendfloat(d, gensym("proportion"), 0.39);
    return d;
}

struct Holder {
    t_object ob;
    t_object *fill;
};

t_class *holder_class()
{
    static t_class *c = [] {
        t_class *made = class_new("jfill_bench_holder", nullptr, nullptr, sizeof(Holder), nullptr,
                                  0);
        class_addattr(made, attr_offset_new("fill", gensym("object"), 0, nullptr, nullptr,
                                            static_cast<int32_t>(offsetof(Holder, fill))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_FillDecodeAndSource(benchmark::State &state)
{
    t_dictionary *d = gradient_fill();
    t_jgraphics *g = jgraphics_create(nullptr);
    for (auto _ : state) {
        t_jfill fill;
        object_fill_fromdictionary(d, &fill);
        jgraphics_pattern_destroy(jgraphics_set_source_fill(g, &fill, {0, 0, 120, 22}));
    }
    jgraphics_destroy(g);
    object_free(d);
}
ZOL_BENCH_TARGET(BM_FillDecodeAndSource, "under 3 us");
BENCHMARK(BM_FillDecodeAndSource)->Unit(benchmark::kMicrosecond);

void BM_AttrSetfill(benchmark::State &state)
{
    auto *x = static_cast<Holder *>(object_alloc(holder_class()));
    t_dictionary *d = gradient_fill();
    x->fill = reinterpret_cast<t_object *>(d);
    t_jgraphics *g = jgraphics_create(nullptr);
    const t_rect box = {0, 0, 120, 22};
    t_symbol *name = gensym("fill");
    for (auto _ : state)
        jgraphics_pattern_destroy(jgraphics_attr_setfill(&x->ob, g, name, &box));
    jgraphics_destroy(g);
    object_free(x);
    object_free(d);
}
ZOL_BENCH_TARGET(BM_AttrSetfill, "under 3 us");
BENCHMARK(BM_AttrSetfill)->Unit(benchmark::kMicrosecond);

void BM_AttrFillrect1000(benchmark::State &state)
{
    auto *x = static_cast<Holder *>(object_alloc(holder_class()));
    t_dictionary *d = gradient_fill();
    x->fill = reinterpret_cast<t_object *>(d);
    t_jsurface *surface = jgraphics_image_surface_create(0, 1000, 1000);
    t_jgraphics *g = jgraphics_create(surface);
    t_symbol *name = gensym("fill");
    for (auto _ : state) {
        // A patcher's worth of boxes: 1,000 rectangles of 100 x 20 in rows over the surface.
        for (int i = 0; i < 1000; ++i) {
            const t_rect r = {static_cast<double>((i % 10) * 100),
                              static_cast<double>((i / 10) * 10), 100, 20};
            jgraphics_attr_fillrect(&x->ob, g, name, &r);
        }
    }
    jgraphics_destroy(g);
    jgraphics_surface_destroy(surface);
    object_free(x);
    object_free(d);
}
ZOL_BENCH_TARGET(BM_AttrFillrect1000, "under 20 ms");
BENCHMARK(BM_AttrFillrect1000)->Unit(benchmark::kMillisecond);

}  // namespace
