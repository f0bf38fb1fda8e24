// SPDX-License-Identifier: GPL-3.0-or-later
/* Message text speed: binbuf_text should read 1 MB of message text at 50 MB/s or more,
   binbuf_totext should write it at 100 MB/s or more, and 10,000 one-integer messages should
   evaluate in under 5 ms (one iteration of EvalTenThousand). */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_target.h"
#include "zol_binbuf.h"

namespace {

/* About 1 MB of messages of integers, floats and a few names. */
std::string message_text()
{
    std::string text;
    int i = 0;
    while (text.size() < (1u << 20)) {
        text += "gain " + std::to_string(i % 1000) + " " + std::to_string(i % 97) + ".25 ramp";
        // Seven pieces in eight end in a comma, the eighth in a semicolon and CR LF: i = 6 gives
        // "gain 6 6.25 ramp, " and i = 7 gives "gain 7 7.25 ramp;" with the line end.
        text += (i % 8 == 7) ? ";\r\n" : ", ";
        i++;
    }
    return text;
}

// The object header has to stay the first member, because the pointer from object_alloc is used as
// a Sink.
struct Sink {
    t_object ob;
};

// Empty on purpose of the timing: what is measured is evaluation and dispatch, not work in the
// receiver.
void *sink_int(Sink *, t_atom_long)
{
    return nullptr;
}

void BM_BinbufText(benchmark::State &state)
{
    std::string text = message_text();
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    for (auto _ : state) {
        binbuf_text(b, &p, static_cast<t_atom_long>(text.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    object_free(b);
}
ZOL_BENCH_TARGET(BM_BinbufText, ">= 50 MB/s");
BENCHMARK(BM_BinbufText)->Unit(benchmark::kMillisecond);

void BM_BinbufTotext(benchmark::State &state)
{
    std::string text = message_text();
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    // Parsed once ahead of the loop, so only the writing is timed.
    binbuf_text(b, &p, static_cast<t_atom_long>(text.size()));
    t_handle h = sysmem_newhandle(0);
    t_ptr_size size = 0;
    for (auto _ : state) {
        binbuf_totext(b, h, &size);
        benchmark::DoNotOptimize(*h);
    }
    // size is the length written by the last pass, so the rate counts output text, not the source
    // text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    sysmem_freehandle(h);
    object_free(b);
}
ZOL_BENCH_TARGET(BM_BinbufTotext, ">= 100 MB/s");
BENCHMARK(BM_BinbufTotext)->Unit(benchmark::kMillisecond);

void BM_EvalTenThousand(benchmark::State &state)
{
    t_class *c = class_new("binbufbench_sink", nullptr, nullptr, sizeof(Sink), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(sink_int), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("nobox"), c);
    auto *sink = static_cast<Sink *>(object_alloc(c));
    // Binds the name that starts each message to the sink; this must be in place before
    // binbuf_eval looks up the receiver.
    gensym("bench_sink")->s_thing = &sink->ob;
    std::string text;
    for (int i = 0; i < 10000; i++) text += "bench_sink " + std::to_string(i) + ";\n";
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    binbuf_text(b, &p, static_cast<t_atom_long>(text.size()));
    // One iteration sends all 10,000 messages, so 5 ms allows 500 ns for each.
    for (auto _ : state) binbuf_eval(b, 0, nullptr, nullptr);
    object_free(b);
    // Unbound before the sink is freed, since symbols outlive this function and would keep a
    // dangling pointer.
    gensym("bench_sink")->s_thing = nullptr;
    object_free(sink);
}
ZOL_BENCH_TARGET(BM_EvalTenThousand, "< 5 ms");
BENCHMARK(BM_EvalTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
