// SPDX-License-Identifier: GPL-3.0-or-later
/* JSON on the document-load path: parsing and writing a patcher-like document of about 2 MB
   (a patcher dictionary with 5,000 boxes, each a dictionary of eleven entries with rectangles,
   texts, lists and saved attributes, and the patch cords), reported as bytes per second of
   JSON text, and the memory the parsed document holds against its text size. The
   document is written by the writer itself, so it has the layout of saved documents: tab
   indents, CR LF line ends. A megabyte of numbers in one array shows the reader's own pace,
   apart from the cost of making and freeing the kernel objects a document is built of. */
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "kernel/object/objects/object_heap.h"
#include "bench/support/bench_target.h"
#include "bench/support/patcher_document.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

std::string write(t_dictionary *d)
{
    void *writer = jsonwriter_new();
    object_method(writer, gensym("writedictionary"), d);
    t_handle text = nullptr;
    object_method(writer, gensym("getoutput"), &text);
    std::string out = *text;
    object_free(writer);
    return out;
}

// About 2 MB of JSON.
const std::string &document()
{
    static const std::string text = [] {
        t_dictionary *d = bench_patcher_document(5000);
        std::string out = write(d);
        object_free(d);
        return out;
    }();
    return text;
}

void BM_JsonParsePatcher(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    for (auto _ : state) {
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        state.PauseTiming();
        object_free(result.a_w.w_obj);
        state.ResumeTiming();
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParsePatcher)->Unit(benchmark::kMillisecond);

void BM_JsonParseAndFreePatcher(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    for (auto _ : state) {
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        object_free(result.a_w.w_obj);
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseAndFreePatcher)->Unit(benchmark::kMillisecond);

// The general heap plus the object slots in use; the object heap's regions are in the general
// heap's figure as a whole and are taken out of it.
size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    const ObjectHeapUse objects = objectheap_use();
    return info.uordblks + info.hblkhd - objects.reserved + objects.in_slots;
}

/* The heap a document load holds at its end, against the text size: the parsed document and
   what a fresh reader keeps while it works (its stack, token buffer and look-ahead records),
   which is the peak of the load (the counters; the time is only that of the one parse). */
void BM_JsonParsedMemory(benchmark::State &state)
{
    const std::string &text = document();
    size_t held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = heap_in_use();
        void *reader = jsonreader_new();
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        held = heap_in_use() - before;
        state.PauseTiming();
        object_free(reader);
        object_free(result.a_w.w_obj);
        state.ResumeTiming();
    }
    state.counters["document_bytes"] = static_cast<double>(text.size());
    state.counters["parsed_bytes"] = static_cast<double>(held);
    state.counters["parsed_per_text_byte"] =
        static_cast<double>(held) / static_cast<double>(text.size());
}
ZOL_BENCH_TARGET(BM_JsonParsedMemory, "parsed_per_text_byte <= 2");
BENCHMARK(BM_JsonParsedMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader's own pace, with almost nothing to build: 1 MB of numbers in one array.
void BM_JsonParseNumbers(benchmark::State &state)
{
    std::string text = "[";
    for (int i = 0; text.size() < 1000000; ++i) {
        text += std::to_string(i * 37) + (i % 3 ? ", " : ".25, ") + (i % 16 ? "" : "\r\n\t");
    }
    text += "0]";
    void *reader = jsonreader_new();
    for (auto _ : state) {
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        object_free(result.a_w.w_obj);
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseNumbers)->Unit(benchmark::kMillisecond);

void BM_JsonWritePatcher(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    t_atom result;
    object_method(reader, gensym("parse"), text.c_str(), &result);
    object_free(reader);
    for (auto _ : state) {
        void *writer = jsonwriter_new();
        object_method(writer, gensym("writedictionary"), result.a_w.w_obj);
        object_free(writer);
    }
    object_free(result.a_w.w_obj);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonWritePatcher)->Unit(benchmark::kMillisecond);

}  // namespace
