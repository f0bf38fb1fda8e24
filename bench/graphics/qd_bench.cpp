// SPDX-License-Identifier: GPL-3.0-or-later
/* The older drawing calls on the path boxes drawn by older code take: 10,000 qd_FrameRect
   calls on a 1024 x 768 surface (under 20 ms). */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "zol_jgraphics.h"
#include "zol_qd.h"

namespace {

void BM_QdFrameRect10000(benchmark::State &state)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 1024, 768);
    t_jgraphics *g = jgraphics_create(s);
    t_qd *x = qd_new(g);  // the class is registered by the start-up the bench runs
    if (!x) state.SkipWithError("no qd class");
    qd_PenSize(x, 2, 2);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            auto left = static_cast<int16_t>((i * 37) % 1000);
            auto top = static_cast<int16_t>((i * 53) % 740);
            Rect r;
            qd_SetRect(&r, left, top, static_cast<int16_t>(left + 24),
                       static_cast<int16_t>(top + 18));
            qd_FrameRect(x, &r);
        }
    }
    if (x) freeobject(reinterpret_cast<t_object *>(x));
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
}
ZOL_BENCH_TARGET(BM_QdFrameRect10000, "under 20 ms");
BENCHMARK(BM_QdFrameRect10000)->Unit(benchmark::kMillisecond);

}  // namespace
