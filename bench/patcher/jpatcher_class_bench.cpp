// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher class's table at start-up: declaring every attribute with its type, access, save
   marks and inspector hints on a fresh class, plus the undocumented message block around the
   document's window, view, transform and small code-only messages. Paid once per start;
   target under 5 ms. */
#include <benchmark/benchmark.h>

#include "patcher/document/attributes/jpatcher_class_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "bench/support/bench_target.h"
#include "zol_object.h"

namespace {

void BM_PatcherClassTable(benchmark::State &state)
{
    jpatcher_initclass();  // the accessors of other files' attributes come from the real class
    for (auto _ : state) {
        t_class *c = class_new("bench_jpatcher", nullptr, nullptr, sizeof(t_jpatcher), nullptr,
                               ZOL_ARG_GIMME, 0);
        jpatcher_class_begin(c);
        jpatcher_window_addmethods(c);
        jpatcher_document_addmethods(c);
        jpatcher_transforms_addmethods(c);
        jpatcher_smallmessages_addmethods(c);
        jpatcher_class_complete(c);
        class_free(c);
    }
}
ZOL_BENCH_TARGET(BM_PatcherClassTable, "< 5 ms");
BENCHMARK(BM_PatcherClassTable)->Unit(benchmark::kMicrosecond);

}  // namespace
